/*
 * Holds composite formatting and general number formatting to tables of exact results. One table
 * of composite cases serves two tests: the first also counts warnings, the second repeats it under
 * a locale with a decimal comma, where not a character may change. That second test also reads and
 * writes JSON numbers, which have to ignore the locale in the same way. A malformed format is
 * expected to give no text and a single warning.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "tests/common/warning_count.h"

namespace {

using engine::FormatArg;

using FormatTest = farm_test::WarningCountTest;

// An empty expected value means the format must be refused, which differs from producing an empty
// text.
struct FormatCase {
    const char* fmt;
    std::vector<FormatArg> args;
    std::optional<std::string> expected;
};

// Halves round away from zero on the decimal digits: 42.5 gives 43, -0.5 gives -1, and 1.005 gives
// 1.01 although the nearest double lies just below it. A result that rounds to zero loses its
// sign, so -0.2 gives 0.
const std::vector<FormatCase>& CompositeCases() {
    // Doubled braces pair up from the left: in "{{{0}}}" the first two make a literal brace, {0}
    // is the item and the last two close it, giving {5}. Zeros set a minimum width only, so 123
    // under "00" stays 123.
    static const std::vector<FormatCase> CASES = {
        // Durations and counts as the windows build them.
        {"{0:0}:{1:00}:{2:00}", {1, 2, 5.0}, "1:02:05"},
        {"{0:0}:{1:00}:{2:00}", {25, 0, 0.0}, "25:00:00"},
        {"{0:0}{1} {2:00}{3}", {1, "h", 2, "m"}, "1h 02m"},
        {"{0:00}{1} {2:0}{3}", {1, "h", 2, "m"}, "01h 2m"},
        {"{0:0}{1}", {42.4, "s"}, "42s"},
        {"{0:0}{1}", {42.6, "s"}, "43s"},
        {"{0:0}", {42.5}, "43"},
        {"{0:0}", {0.5}, "1"},
        {"{0:0}", {-0.5}, "-1"},
        {"{0:0}", {-0.2}, "0"},
        {"{0:00}", {59.7}, "60"},
        {"{0:00}", {123}, "123"},
        {"{0} items", {5}, "5 items"},
        {"{0}/{2}{1}", {3, "x", 10}, "3/10x"},
        {"{0} {0}", {"a"}, "a a"},
        {"No arguments", {}, "No arguments"},
        // Escaped braces.
        {"{{{0}}}", {5}, "{5}"},
        {"}}{{", {}, "}{"},
        {"{{0}}", {5}, "{0}"},
        // Custom number formats.
        {"{0:0.0}", {2.25}, "2.3"},
        {"{0:0.0}", {5}, "5.0"},
        {"{0:0.00}", {1.005}, "1.01"},
        {"{0:#.##}", {1.5}, "1.5"},
        {"{0:#.##}", {2}, "2"},
        {"{0:#.0}", {0.5}, ".5"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:#,##0.00}", {-1234.5}, "-1,234.50"},
        {"{0:000}", {-7}, "-007"},
        {"{0:0 'pts'}", {3}, "3 pts"},
        {"{0:0\\#}", {3}, "3#"},
        // Standard number formats.
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234}, "-1,234"},
        {"{0:N0}", {999}, "999"},
        {"{0:N}", {1234.5}, "1,234.50"},
        {"{0:F1}", {2}, "2.0"},
        {"{0:F0}", {2.5}, "3"},
        {"{0:f3}", {0.1f}, "0.100"},
        {"{0:D2}", {5}, "05"},
        {"{0:D2}", {-5}, "-05"},
        {"{0:D}", {INT64_MIN}, "-9223372036854775808"},
        {"{0}", {UINT64_MAX}, "18446744073709551615"},
        {"{0:G3}", {12345}, "1.23E+04"},
        {"{0:g3}", {0.000012345}, "1.23e-05"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {0.1 + 0.2}, "0.30000000000000004"},
        {"{0:R}", {1.5e20}, "1.5E+20"},
        {"{0}", {1e-5}, "1E-05"},
        {"{0}", {0.0001}, "0.0001"},
        {"{0}", {-0.0}, "0"},
        {"{0}", {std::nan("")}, "NaN"},
        {"{0:F2}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
        // A text ignores the format of its item; alignment pads.
        {"{0:00}", {"ab"}, "ab"},
        {"[{0,4}]", {12}, "[  12]"},
        {"[{0,-4}]", {"ab"}, "[ab  ]"},
        {"[{0 , 3:00}]", {7}, "[ 07]"},
        // Malformed texts give no text.
        {"{0}", {}, std::nullopt},
        {"{1}", {5}, std::nullopt},
        {"{0", {5}, std::nullopt},
        {"{0:00", {5}, std::nullopt},
        {"{", {}, std::nullopt},
        {"}", {}, std::nullopt},
        {"a } b", {}, std::nullopt},
        {"{}", {5}, std::nullopt},
        {"{x}", {5}, std::nullopt},
        {"{ 0}", {5}, std::nullopt},
        {"{0,}", {5}, std::nullopt},
        {"{0:0{1}}", {5, 6}, std::nullopt},
        {"{99999999999999999999}", {5}, std::nullopt},
        {"{0,99999}", {5}, std::nullopt},
        {"{0:F100}", {5}, std::nullopt},
        {"{0:D2}", {2.5}, std::nullopt},
        {"{0:R}", {5}, std::nullopt},
        {"{0:Q}", {5}, std::nullopt},
        {"{0:0;(0)}", {5}, std::nullopt},
        {"{0:0'x}", {5}, std::nullopt},
        {"{0:%d}", {5}, std::nullopt},
    };
    return CASES;
}

TEST_F(FormatTest, CompositeTable) {
    for (const auto& c : CompositeCases()) {
        // Reset for each row, so the count checked below belongs to this format alone.
        m_Warnings = 0;
        EXPECT_EQ(engine::Format(c.fmt, c.args), c.expected) << c.fmt;
        EXPECT_EQ(m_Warnings, c.expected ? 0 : 1) << c.fmt;
    }
}

TEST_F(FormatTest, FormatTextTakesArgumentsDirectly) {
    const std::string unit = "m";
    // This is 2^32, one more than 32 bits can hold, so an argument narrowed on the way would show
    // up as a different number.
    const std::int64_t big = 4294967296LL;
    EXPECT_EQ(engine::FormatText("{0:00}{1} {2} {3}", 5, unit, big, 1.5f), "05m 4294967296 1.5");
    EXPECT_EQ(engine::FormatText("{0} {1}", std::string("tmp"), "yes"), "tmp yes");
    EXPECT_EQ(engine::FormatText("plain"), "plain");
    // The direct form refuses an item without an argument just as the table's form does.
    EXPECT_EQ(engine::FormatText("{0}"), std::nullopt);
}

TEST_F(FormatTest, GeneralFormat) {
    struct Case {
        double value;
        // Number of significant digits; 0 asks for the shortest text that reads back as the same
        // value.
        int digits;
        const char* expected;
    };
    // Digits are counted over the whole number: 1700000000.123456789 has ten before the point, so
    // 15 leave five after it, .12346. The exponent is chosen after rounding: 999999999999999.6
    // becomes 10^15, which needs 16 digits, and so prints as 1E+15.
    const Case cases[] = {
        // Request ids: server seconds with 15 significant digits, never an exponent below 10^15.
        {1700000000.123456789, 15, "1700000000.12346"},
        {1700000000.5, 15, "1700000000.5"},
        {1700000000.0, 15, "1700000000"},
        {1700000000.000001, 15, "1700000000"},
        {123456789012345.6, 15, "123456789012346"},
        {999999999999999.4, 15, "999999999999999"},
        {999999999999999.6, 15, "1E+15"},
        {1e15, 15, "1E+15"},
        {0.0001, 15, "0.0001"},
        {0.00001234, 15, "1.234E-05"},
        {-2.5, 15, "-2.5"},
        {-0.0, 15, "0"},
        // Thousands in single precision, seven digits.
        {static_cast<double>(1500 / 1000.0f), 7, "1.5"},
        {static_cast<double>(2000 / 1000.0f), 7, "2"},
        {static_cast<double>(1234 / 1000.0f), 7, "1.234"},
        {static_cast<double>(999 / 1000.0f), 7, "0.999"},
        {static_cast<double>(static_cast<float>(2147483647) / 1000.0f), 7, "2147484"},
        {12345678.0, 7, "1.234568E+07"},
        // Shortest round-trip text.
        {0.1, 0, "0.1"},
        {1e16, 0, "1E+16"},
        {123456789012345678.0, 0, "1.2345678901234568E+17"},
        {std::numeric_limits<double>::infinity(), 15, "Infinity"},
        {std::nan(""), 7, "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::FormatGeneral(c.value, c.digits), c.expected) << c.expected;
}

// Sets a locale whose decimal separator is "," for the C library and the C++ streams, if one is installed.
class CommaLocale {
public:
    CommaLocale() {
        // A null name only asks for the current locale. The answer is copied because later
        // setlocale calls may overwrite its storage.
        m_OldC = std::setlocale(LC_ALL, nullptr);
        // Names differ between systems, so they are tried in turn and the first that works for
        // both libraries is kept.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            try {
                // std::locale throws for a name it does not know, even where the C library has
                // accepted it.
                m_OldCpp = std::locale::global(std::locale(name));
                m_Active = true;
            } catch (const std::exception&) {
                // Takes back the C half, so a failed name never leaves the two libraries in
                // different locales.
                std::setlocale(LC_ALL, m_OldC.c_str());
                continue;
            }
            return;
        }
    }
    ~CommaLocale() {
        // Nothing to undo here: failed attempts have already restored the C locale.
        if (!m_Active) return;
        // Setting a named global C++ locale also sets the C one, so the saved C locale is restored
        // last.
        std::locale::global(m_OldCpp);
        std::setlocale(LC_ALL, m_OldC.c_str());
    }
    bool Active() const { return m_Active; }

private:
    std::string m_OldC;
    std::locale m_OldCpp;
    bool m_Active = false;
};

TEST_F(FormatTest, InvariantUnderACommaLocale) {
    // Restored by its destructor on each way out, including the early returns of the failure and
    // the skip below.
    const CommaLocale locale;
    if (!locale.Active()) {
        // ./check makes one available (LOCPATH) and says so: there the test must not be skipped.
        const char* required = std::getenv("FARM_REQUIRE_COMMA_LOCALE");
        if (required != nullptr && std::string(required) == "1")
            FAIL() << "FARM_REQUIRE_COMMA_LOCALE=1 but no locale with a decimal comma could be set";
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // Proves the comma is in force; otherwise the checks below could pass without testing
    // anything.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    for (const auto& c : CompositeCases()) EXPECT_EQ(engine::Format(c.fmt, c.args), c.expected) << c.fmt;
    EXPECT_EQ(engine::FormatGeneral(1700000000.5, 15), "1700000000.5");
    const engine::JsonNode n = engine::JsonNode::Parse(R"({"a":"1.5","b":2.25,"c":"1,5"})");
    EXPECT_DOUBLE_EQ(n["a"].AsDouble(), 1.5);
    // "1,5" must count as no number and give the default, even though the C library's own parsing
    // would read it as 1.5 here.
    EXPECT_DOUBLE_EQ(n["c"].AsDouble(-1), -1.0);
    EXPECT_EQ(n["b"].AsString(), "2.25");
    // A comma written into the number would split the member in two and break the JSON.
    EXPECT_EQ(n.ToString(), R"({"a":"1.5","b":2.25,"c":"1,5"})");
}

}  // namespace
