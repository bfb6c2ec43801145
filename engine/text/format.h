#pragma once
// Composite formatting of texts with numbered placeholders, and the general number format.
//
// Everything here is culture-invariant: "." is the decimal point and "," the group separator,
// whatever the process locale (only std::to_chars is used for numbers).
//
// Composite format: literal text with items "{index[,alignment][:format]}"; "{{" and "}}" stand
// for single braces. A malformed text (an unmatched brace, an index without an argument, a format
// that does not apply to the argument's kind) gives no text at all, never a partial one.
//
// Formats of an item:
//   (none)  integers in decimal; doubles and floats as their shortest round-trip text
//   Dn      integers with at least n digits ("{0:D2}" of 5 gives 05); not for doubles and floats
//   Fn      fixed point with n decimals (default 2)
//   Nn      as Fn with "," between groups of three digits ("{0:N0}" of 1234567 gives 1,234,567)
//   Gn      the general format with n significant digits (see FormatGeneral); G or G0 as none
//   R       doubles and floats: the shortest round-trip text; not for integers
//   custom  digit placeholders "0" (always a digit) and "#" (a digit when there is one), one ".",
//           "," between integer placeholders for grouping, any other character as it is,
//           "\c" and quoted '...' or "..." text literally: "{0:00}" of 7 gives 07, "{0:0.0}" of
//           2.25 gives 2.3. Sections (";"), percent signs and exponents are not supported.
// A string argument ignores the format of its item. Precision is at most 99, alignment at most 1000.
//
// Rounding: a double is first taken to 15 significant digits (a float to 7), then rounded to the
// decimals the format shows, halves away from zero ("{0:0}" of 42.5 gives 43, of 0.5 gives 1).
// A "-" is written only when the text shows a digit other than 0 ("{0:0}" of -0.2 gives 0).

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One argument of a composite format. A string argument is held as a view: arguments live only
// for the call they are passed to.
struct FormatArg {
    std::variant<std::int64_t, std::uint64_t, double, float, std::string_view> value;

    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char> && !std::same_as<I, char8_t> &&
             !std::same_as<I, char16_t> && !std::same_as<I, char32_t> && !std::same_as<I, wchar_t>)
        FormatArg(I v) {  // NOLINT(google-explicit-constructor): arguments convert implicitly
        if constexpr (std::signed_integral<I>)
            value = static_cast<std::int64_t>(v);
        else
            value = static_cast<std::uint64_t>(v);
    }
    FormatArg(double v) : value(v) {}
    FormatArg(float v) : value(v) {}
    FormatArg(std::string_view v) : value(v) {}
    FormatArg(const char* v) : value(std::string_view(v == nullptr ? "" : v)) {}
    FormatArg(const std::string& v) : value(std::string_view(v)) {}
    // A bool or a character would silently print as a number; pass a text instead.
    FormatArg(bool) = delete;
    FormatArg(char) = delete;
};

// Fills the items of `fmt` with `args`; std::nullopt (with a log line) when the text is malformed.
std::optional<std::string> Format(std::string_view fmt, std::span<const FormatArg> args);

// Format with the arguments given directly: FormatText("{0}:{1:00}", 5, 7) gives "5:07".
template <class... A>
std::optional<std::string> FormatText(std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return Format(fmt, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return Format(fmt, std::span<const FormatArg>(list));
    }
}

// The general number format with `significantDigits` significant digits (15 for a double that
// must read the same everywhere, 7 for a float): the value rounded to that many digits, trailing
// zeros of the fraction and a bare decimal point dropped, no group separator, and an exponent
// ("1.5E+20", "1E-05") only when the decimal exponent reaches the number of digits or the value is
// below 0.0001. So every value below 10^15 prints with 15 digits and no exponent. A value of 0 or
// less for `significantDigits` gives the shortest text that reads back as the same double, with the
// exponent rule applied at 15 digits (or more when the shortest text is longer).
// NaN gives "NaN", infinities "Infinity" and "-Infinity"; a zero is written "0".
std::string FormatGeneral(double v, int significantDigits);

}  // namespace engine
