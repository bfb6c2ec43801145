/*
 * Fills format texts with items of the form {index,alignment:spec} and formats numbers without
 * using a locale. Format walks the text and hands each item to FormatItem, which turns a number
 * into decimal digits plus a scale; FormatNumber then applies a letter format such as F2 or a
 * custom pattern such as #,##0.00. Layout works on those decimal digits, not on binary values. A
 * helper that fails returns nothing and leaves the reason in `why`; Format logs it and gives up
 * the whole text. FormatGeneral is a shortcut to the general layout for one double.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int MAX_PRECISION = 99;
// Checked after each digit, this also keeps the alignment from overflowing while it is read.
constexpr int MAX_ALIGNMENT = 1000;
// The digits kept for F, N and custom patterns. At 15 digits, 0.1 + 0.2 becomes 0.3 and the tail
// of 0.30000000000000004 is gone.
constexpr int DOUBLE_DIGITS = 15;
constexpr int FLOAT_DIGITS = 7;

// A decimal number: 0.d1 d2 d3 ... × 10^scale. `digits` has no leading and no trailing zeros;
// an empty `digits` is zero.
struct Decimal {
    // 123.45 is held as digits "12345" with scale 3, and 0.00123 as "123" with scale -2.
    bool negative = false;
    std::string digits;
    int scale = 0;
};

// Trailing zeros can go because the scale counts from the front: 1200 is "12" with scale 4. Zero
// always ends with scale 0, so a leftover scale cannot produce extra digits.
void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    if (magnitude == 0) return d;
    // The largest 64-bit value has 20 digits, so the buffer is always long enough.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    d.digits.assign(buf, res.ptr);
    d.scale = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

Decimal FromSigned(std::int64_t v) {
    const bool negative = v < 0;
    // The magnitude of INT64_MIN does not fit an int64; compute it in unsigned arithmetic.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return FromUnsigned(magnitude, negative);
}

// Reads the text of std::to_chars in scientific form ("-1.2345e+02", "1e-07").
Decimal FromScientificText(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    // Dropping the point leaves plain digits: "-1.2345e+02" gives "12345" and exponent 2. The
    // scale is one more than the exponent, because the text has one digit before its point and
    // Decimal has none: 0.12345 × 10^3.
    while (i < text.size() && text[i] != 'e') {
        if (text[i] != '.') d.digits.push_back(text[i]);
        ++i;
    }
    int exponent = 0;
    if (i < text.size()) {
        ++i;  // 'e'
        // std::from_chars does not accept a plus sign, so it is skipped by hand.
        if (i < text.size() && text[i] == '+') ++i;
        std::from_chars(text.data() + i, text.data() + text.size(), exponent);
    }
    // Scientific text starts with a zero only when the value is zero. All digits then go, which is
    // how Decimal stands for zero.
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.scale = exponent + 1;
    TrimTrailingZeros(d);
    return d;
}

// `significant` of 0 asks for the shortest text that reads back as the same value.
template <class F>
Decimal FromFloating(F v, int significant) {
    char buf[64];
    std::to_chars_result res{};
    // The shortest form is worked out in the argument's own type: 0.1f gives "1e-01", while as a
    // double it would need many more digits. With a fixed count the cast to double is exact, and
    // the precision counts digits after the first, hence significant - 1.
    if (significant <= 0)
        res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    else
        res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::scientific,
                            significant - 1);
    Decimal d = FromScientificText(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
    d.negative = std::signbit(v);
    return d;
}

// Keeps the first `keep` digits, rounding the rest away with halves away from zero.
void RoundDigits(Decimal& d, long keep) {
    if (keep >= static_cast<long>(d.digits.size())) return;
    // A negative count means the cut lies at least one place left of the first digit, so the value
    // is below half a unit and becomes zero. 0.004 at one decimal has scale -2, which gives keep =
    // -1.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    // The first dropped digit alone decides. The digits hold no sign, so halves move away from
    // zero for negative numbers too.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        long i = keep - 1;
        // The carry runs left through nines. For 9.996 at two decimals, "999" turns into "000", a
        // 1 goes in front and the scale rises from 1 to 2, giving 10. With keep = 0 there is no
        // digit to raise, so 0.05 at one decimal becomes "1" with scale 0, which is 0.1.
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        }
    }
    TrimTrailingZeros(d);
}

void RoundToDecimals(Decimal& d, int decimals) {
    // The scale is the number of digits before the point, so 123.456 at two decimals keeps 3 + 2 =
    // 5 digits and becomes 123.46.
    RoundDigits(d, static_cast<long>(d.scale) + decimals);
}

bool IsZero(const Decimal& d) {
    return d.digits.empty();
}

char DigitAt(const Decimal& d, long index) {
    // Places outside the stored digits are zeros on either side, so callers may ask for trimmed
    // zeros or for those right after the point.
    return index >= 0 && index < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                    : '0';
}

// The integer digits of a rounded decimal, without leading zeros ("" for a value below 1).
std::string IntegerDigits(const Decimal& d) {
    std::string out;
    // 1200 is stored as "12" with scale 4, and DigitAt supplies the two missing zeros.
    for (long i = 0; i < d.scale; ++i) out.push_back(DigitAt(d, i));
    return out;
}

std::string Grouped(const std::string& intDigits) {
    std::string out;
    for (size_t i = 0; i < intDigits.size(); ++i) {
        out.push_back(intDigits[i]);
        // Counts the digits still to come; in 1234567 a comma follows the 1 with six left and the
        // 4 with three left.
        const size_t left = intDigits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string FixedText(Decimal d, int decimals, bool grouping) {
    // Rounding comes before the sign is chosen, so -0.001 at two decimals prints "0.00" and not
    // "-0.00".
    RoundToDecimals(d, decimals);
    std::string intDigits = IntegerDigits(d);
    if (intDigits.empty()) intDigits = "0";
    std::string out;
    if (d.negative && !IsZero(d)) out.push_back('-');
    out += grouping ? Grouped(intDigits) : intDigits;
    if (decimals > 0) {
        out.push_back('.');
        // The index starts at the scale, the first place after the point. For 0.05 the scale is
        // -1, so index -1 gives 0 and index 0 gives 5.
        for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, static_cast<long>(d.scale) + i));
    }
    return out;
}

// The layout of the general format for a decimal already rounded to its significant digits.
std::string GeneralText(const Decimal& d, int maxDigits, char exponentChar) {
    if (IsZero(d)) return "0";
    std::string out;
    if (d.negative) out.push_back('-');
    const long n = static_cast<long>(d.digits.size());
    // Exponent form is for values with more integer digits than maxDigits or with more than three
    // zeros after the point: 0.0001 has scale -3 and stays plain, 0.00001 has scale -4 and prints
    // as 1E-05. Callers pass the largest int to rule out the exponent for integers.
    if (d.scale > maxDigits || d.scale < -3) {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        const int exponent = d.scale - 1;
        out.push_back(exponentChar);
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, as in E+06.
        if (magnitude < 10) out.push_back('0');
        out += std::to_string(magnitude);
        return out;
    }
    if (d.scale <= 0) {
        out += "0.";
        // A scale of -2 stands for two zeros after the point, so "123" prints as 0.00123.
        out.append(static_cast<size_t>(-d.scale), '0');
        out += d.digits;
        return out;
    }
    // The integer part can be longer than the stored digits, since trailing zeros were trimmed.
    for (long i = 0; i < d.scale; ++i) out.push_back(DigitAt(d, i));
    if (n > d.scale) {
        out.push_back('.');
        out.append(d.digits, static_cast<size_t>(d.scale));
    }
    return out;
}

// Expects a value that is not finite; any other positive number would come out as "Infinity".
std::string SpecialText(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// ---- custom numeric formats ----------------------------------------------------------------

struct CustomToken {
    enum class Type { Zero, Hash, Point, Group, Literal } type;
    std::string text;  // for literals
};

// The minimum digit counts are set by the outermost zeros: "#0##" has four integer placeholders
// and needs three digits, and ".0#0#" has four decimals and needs three.
struct CustomPattern {
    std::vector<CustomToken> tokens;
    int intPlaceholders = 0;
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    int minFracDigits = 0;
    bool grouping = false;
};

std::optional<CustomPattern> ParseCustom(std::string_view spec, std::string& why) {
    CustomPattern p;
    bool afterPoint = false;
    int firstZero = -1;          // index among the integer placeholders
    std::vector<size_t> commas;  // token indexes of "," in the integer part
    // Neighbouring literal characters are joined into one token.
    auto literal = [&p](std::string_view s) {
        if (!p.tokens.empty() && p.tokens.back().type == CustomToken::Type::Literal)
            p.tokens.back().text.append(s);
        else
            p.tokens.push_back({CustomToken::Type::Literal, std::string(s)});
    };
    for (size_t i = 0; i < spec.size(); ++i) {
        const char c = spec[i];
        switch (c) {
            case '0':
            case '#':
                if (afterPoint) {
                    ++p.fracPlaceholders;
                    // Overwritten by each further zero, so the last one decides how many decimals
                    // are always shown.
                    if (c == '0') p.minFracDigits = p.fracPlaceholders;
                } else {
                    if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
                    ++p.intPlaceholders;
                }
                p.tokens.push_back({c == '0' ? CustomToken::Type::Zero : CustomToken::Type::Hash, {}});
                break;
            case '.':
                if (afterPoint) break;  // only the first point counts; later ones are dropped
                afterPoint = true;
                p.tokens.push_back({CustomToken::Type::Point, {}});
                break;
            case ',':
                if (!afterPoint) {
                    // Whether a comma groups or scales depends on what follows it, so its place is
                    // kept until the whole pattern is read.
                    commas.push_back(p.tokens.size());
                    p.tokens.push_back({CustomToken::Type::Group, {}});
                }
                break;
            case '\\':
                if (i + 1 >= spec.size()) {
                    why = "format ends with a backslash";
                    return std::nullopt;
                }
                literal(spec.substr(++i, 1));
                break;
            case '\'':
            case '"': {
                const size_t end = spec.find(c, i + 1);
                if (end == std::string_view::npos) {
                    why = "unterminated quote in format";
                    return std::nullopt;
                }
                literal(spec.substr(i + 1, end - i - 1));
                // The loop steps past the closing quote next. Inside quotes the other quote
                // character is plain text.
                i = end;
                break;
            }
            case ';':
            case '%':
                why = "format sections and percent are not supported";
                return std::nullopt;
            case 'E':
            case 'e':
                // Without a sign or zero after it, the letter is ordinary text.
                if (i + 1 < spec.size() && (spec[i + 1] == '+' || spec[i + 1] == '-' || spec[i + 1] == '0')) {
                    why = "exponent formats are not supported";
                    return std::nullopt;
                }
                literal(spec.substr(i, 1));
                break;
            default:
                literal(spec.substr(i, 1));
        }
    }
    // This has to wait until all integer placeholders are counted.
    if (firstZero >= 0) p.minIntDigits = p.intPlaceholders - firstZero;
    // A "," groups digits when integer placeholders stand on both sides of it; one at the end of
    // the integer part would scale the value by 1000, which is not supported.
    for (size_t at : commas) {
        // In "#,##0" the comma has placeholders on both sides and turns grouping on. In "0," none
        // follows, so the pattern is refused; in ",0" none comes before, so the comma has no
        // effect.
        bool before = false;
        bool after = false;
        for (size_t t = 0; t < p.tokens.size(); ++t) {
            const auto type = p.tokens[t].type;
            if (type == CustomToken::Type::Point) break;
            if (type == CustomToken::Type::Zero || type == CustomToken::Type::Hash)
                (t < at ? before : after) = true;
        }
        if (!after) {
            why = "scaling commas are not supported";
            return std::nullopt;
        }
        if (before) p.grouping = true;
    }
    return p;
}

std::string CustomText(Decimal d, const CustomPattern& p) {
    // Rounding comes first because it can add an integer digit: 9.96 with "0.0" becomes 10.0.
    RoundToDecimals(d, p.fracPlaceholders);
    std::string intDigits = IntegerDigits(d);
    // The zeros are added here, which is why the loop below can treat 0 and # alike. A value below
    // 1 has no integer digits, so "#.##" prints 0.5 as ".5".
    if (static_cast<int>(intDigits.size()) < p.minIntDigits)
        intDigits.insert(0, static_cast<size_t>(p.minIntDigits) - intDigits.size(), '0');
    // Zeros at the end are dropped down to the required minimum: 1.5 with "0.0##" keeps "5", and 2
    // keeps one "0".
    std::string frac;
    for (int i = 0; i < p.fracPlaceholders; ++i) frac.push_back(DigitAt(d, static_cast<long>(d.scale) + i));
    while (static_cast<int>(frac.size()) > p.minFracDigits && frac.back() == '0') frac.pop_back();

    std::string out;
    if (d.negative && !IsZero(d)) out.push_back('-');
    // A pattern without placeholders prints only its own text, after a minus sign when the rounded
    // value is negative.
    if (p.intPlaceholders == 0 && p.fracPlaceholders == 0) {
        for (const auto& t : p.tokens)
            if (t.type == CustomToken::Type::Literal) out += t.text;
        return out;
    }

    const int count = static_cast<int>(intDigits.size());
    // Positions count from the right, as grouping does; a comma follows a digit whose position is
    // a multiple of three, except the last one.
    auto emitDigit = [&](int fromRight) {
        out.push_back(intDigits[static_cast<size_t>(count - 1 - fromRight)]);
        if (p.grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool inFraction = false;
    // With a pattern such as ".00" no placeholder would bring out the integer digits, so they are
    // written when the point is reached: 12.5 gives "12.50".
    bool intEmitted = p.intPlaceholders > 0;
    auto emitIntegerWithoutPlaceholders = [&] {
        if (!intEmitted) {
            for (int q = count - 1; q >= 0; --q) emitDigit(q);
            intEmitted = true;
        }
    };
    for (const auto& t : p.tokens) {
        switch (t.type) {
            case CustomToken::Type::Zero:
            case CustomToken::Type::Hash:
                if (inFraction) {
                    if (fracSeen < static_cast<int>(frac.size()))
                        out.push_back(frac[static_cast<size_t>(fracSeen)]);
                    ++fracSeen;
                } else {
                    // The first placeholder also writes all digits that exceed the placeholders.
                    // For 12345 with "00-00" it stands at position 3, so the 1 at position 4 comes
                    // out first and the result is "123-45".
                    const int position = p.intPlaceholders - 1 - intSeen;  // digit position from the right
                    if (intSeen == 0)
                        for (int q = count - 1; q > position; --q)
                            emitDigit(q);  // digits beyond the placeholders
                    // A placeholder beyond the number's length writes nothing, so 7 with "##0" is
                    // just "7".
                    if (position < count) emitDigit(position);
                    ++intSeen;
                }
                break;
            case CustomToken::Type::Point:
                emitIntegerWithoutPlaceholders();
                inFraction = true;
                // The point appears only when decimals follow it: 3 with "0.##" prints "3".
                if (!frac.empty()) out.push_back('.');
                break;
            case CustomToken::Type::Group:
                // Nothing is written at the comma's own place; emitDigit puts the separators where
                // thousands fall.
                break;
            case CustomToken::Type::Literal:
                out += t.text;
                break;
        }
    }
    emitIntegerWithoutPlaceholders();
    return out;
}

// ---- one item ---------------------------------------------------------------------------------

bool IsStandardSpec(std::string_view spec) {
    // A letter followed by digits alone, such as "F2", is a standard format; "0.0" or "F2a" is
    // read as a custom pattern. A single unknown letter counts as standard and is refused by
    // FormatNumber.
    if (spec.empty() || !((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= 'a' && spec[0] <= 'z')))
        return false;
    return std::all_of(spec.begin() + 1, spec.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric argument: an integer exactly, or a floating value with its two decimal forms.
struct NumberArg {
    bool isInteger = true;
    Decimal exact;     // the integer, or the floating value at 15 (float: 7) significant digits
    Decimal shortest;  // floating only: the shortest text that reads back as the same value
    int floatingDigits = DOUBLE_DIGITS;
    double raw = 0;  // floating only: the value itself
};

std::string RoundTripText(const NumberArg& n, char exponentChar) {
    // The shortest form can have more digits than floatingDigits, and the larger count is the
    // limit for plain notation. 1234567890123456.0 has 16 digits and prints in full, while 1e15
    // has one digit and scale 16, above 15, and prints as 1E+15.
    return GeneralText(n.shortest, std::max(n.floatingDigits, static_cast<int>(n.shortest.digits.size())),
                       exponentChar);
}

std::optional<std::string> FormatNumber(const NumberArg& n, std::string_view spec, std::string& why) {
    if (spec.empty())
        return n.isInteger ? GeneralText(n.exact, std::numeric_limits<int>::max(), 'E')
                           : RoundTripText(n, 'E');
    if (!IsStandardSpec(spec)) {
        auto pattern = ParseCustom(spec, why);
        if (!pattern) return std::nullopt;
        // Floating values go in with 15 or 7 digits, so a pattern with more decimals shows zeros
        // after those.
        return CustomText(n.exact, *pattern);
    }
    const char letter = spec[0];
    int precision = -1;
    // A letter and at most two digits keep the precision between 0 and 99.
    if (spec.size() > 3) {
        why = "precision above 99";
        return std::nullopt;
    }
    if (spec.size() > 1) std::from_chars(spec.data() + 1, spec.data() + spec.size(), precision);
    switch (letter) {
        case 'D':
        case 'd': {
            if (!n.isInteger) {
                why = "D applies to integers only";
                return std::nullopt;
            }
            std::string digits = IntegerDigits(n.exact);
            // Zero has no digits in Decimal, so it needs its own text. The precision is a minimum
            // width that leaves out the sign: -5 with D3 gives "-005".
            if (digits.empty()) digits = "0";
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return (n.exact.negative && !IsZero(n.exact) ? "-" : "") + digits;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            // -1 means no precision was given, which keeps F, with two decimals, apart from F0,
            // with none.
            return FixedText(n.exact, precision < 0 ? 2 : precision, letter == 'N' || letter == 'n');
        case 'G':
        case 'g': {
            const char e = letter == 'G' ? 'E' : 'e';
            // G0 is the same as G: integers in full, floating values in their shortest form.
            if (precision <= 0)
                return n.isInteger ? GeneralText(n.exact, std::numeric_limits<int>::max(), e)
                                   : RoundTripText(n, e);
            // A floating value is converted again from the raw number, since n.exact was already
            // rounded and may have fewer digits than asked for. An integer is exact and only needs
            // rounding: 12345 with G2 becomes 1.2E+04.
            Decimal d = n.isInteger ? n.exact : FromFloating(n.raw, precision);
            if (n.isInteger) RoundDigits(d, precision);
            return GeneralText(d, precision, e);
        }
        case 'R':
        case 'r':
            if (n.isInteger) {
                why = "R applies to doubles and floats only";
                return std::nullopt;
            }
            return RoundTripText(n, 'E');
        default:
            why = std::string("unsupported format letter ") + letter;
            return std::nullopt;
    }
}

std::optional<std::string> FormatItem(const FormatArg& arg, std::string_view spec, std::string& why) {
    return std::visit(
        [&](const auto& v) -> std::optional<std::string> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string_view>) {
                // Text arguments ignore the format part, even one that a number would refuse.
                return std::string(v);
            } else {
                NumberArg n;
                if constexpr (std::is_same_v<V, std::int64_t>) {
                    n.exact = FromSigned(v);
                } else if constexpr (std::is_same_v<V, std::uint64_t>) {
                    n.exact = FromUnsigned(v, false);
                } else {
                    // NaN and the infinities return before the format is looked at, so a bad
                    // format is not reported for them. Decimal has no way to hold them.
                    if (!std::isfinite(v)) return SpecialText(static_cast<double>(v));
                    n.isInteger = false;
                    n.floatingDigits = std::is_same_v<V, float> ? FLOAT_DIGITS : DOUBLE_DIGITS;
                    n.shortest = FromFloating(v, 0);
                    n.exact = FromFloating(v, n.floatingDigits);
                    n.raw = static_cast<double>(v);
                }
                return FormatNumber(n, spec, why);
            }
        },
        arg.value);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::string> Format(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    std::string why;
    // One bad item rejects the whole text; what was built so far is dropped.
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        Log::Warning("format text rejected (", reason, "): \"", fmt, "\"");
        return std::nullopt;
    };
    const size_t n = fmt.size();
    size_t i = 0;
    while (i < n) {
        const char c = fmt[i];
        if (c == '}') {
            // A doubled brace stands for one brace; a single closing brace outside an item is an
            // error.
            if (i + 1 < n && fmt[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            return fail("unmatched '}' at " + std::to_string(i));
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t itemStart = i;
        ++i;
        // The index has to follow the brace directly, so "{ 0}" is refused, while spaces after the
        // index are allowed.
        if (i >= n || !IsDigit(fmt[i])) return fail("item without an index at " + std::to_string(itemStart));
        size_t index = 0;
        while (i < n && IsDigit(fmt[i])) {
            index = index * 10 + static_cast<size_t>(fmt[i] - '0');
            // Testing after each digit refuses an index out of range and also keeps a long run of
            // digits from overflowing. With no arguments even {0} fails here.
            if (index >= args.size()) {
                // Keep reading the digits only to report the index; it cannot come back in range.
                while (i < n && IsDigit(fmt[i])) ++i;
                return fail("index without an argument at " + std::to_string(itemStart));
            }
            ++i;
        }
        while (i < n && fmt[i] == ' ') ++i;
        int alignment = 0;
        if (i < n && fmt[i] == ',') {
            ++i;
            while (i < n && fmt[i] == ' ') ++i;
            bool left = false;
            if (i < n && fmt[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || !IsDigit(fmt[i]))
                return fail("alignment without digits at " + std::to_string(itemStart));
            while (i < n && IsDigit(fmt[i])) {
                alignment = alignment * 10 + (fmt[i] - '0');
                if (alignment > MAX_ALIGNMENT)
                    return fail("alignment above 1000 at " + std::to_string(itemStart));
                ++i;
            }
            while (i < n && fmt[i] == ' ') ++i;
            if (left) alignment = -alignment;
        }
        std::string_view spec;
        if (i < n && fmt[i] == ':') {
            // The format runs to the nearest brace of either kind, so it cannot contain one; an
            // opening brace ends up in the "unclosed item" error below.
            const size_t specStart = ++i;
            while (i < n && fmt[i] != '}' && fmt[i] != '{') ++i;
            spec = fmt.substr(specStart, i - specStart);
        }
        if (i >= n || fmt[i] != '}') return fail("unclosed item at " + std::to_string(itemStart));
        ++i;
        std::optional<std::string> text = FormatItem(args[index], spec, why);
        if (!text) return fail(why + " at " + std::to_string(itemStart));
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // The width is a minimum and never shortens a text; it counts bytes, not displayed
        // characters. For 42, {0,5} puts three spaces in front and {0,-5} puts them behind.
        if (text->size() < width) {
            if (alignment > 0) out.append(width - text->size(), ' ');
            out += *text;
            if (alignment < 0) out.append(width - text->size(), ' ');
        } else {
            out += *text;
        }
    }
    return out;
}

std::string FormatGeneral(double v, int significantDigits) {
    if (!std::isfinite(v)) return SpecialText(v);
    // Zero or less asks for the shortest text that reads back as the same double, laid out as
    // RoundTripText does.
    if (significantDigits <= 0) {
        const Decimal shortest = FromFloating(v, 0);
        return GeneralText(shortest, std::max(DOUBLE_DIGITS, static_cast<int>(shortest.digits.size())), 'E');
    }
    // The same number is both the rounding and the limit for plain notation, so 1234567 at 3
    // digits prints as 1.23E+06.
    const int digits = std::min(significantDigits, MAX_PRECISION);
    return GeneralText(FromFloating(v, digits), digits, 'E');
}

}  // namespace engine
