/*
 * Builds the texts for numbers and durations. The duration formatters that take a double first
 * pass through Split, then choose which parts to print and add the unit texts from Unit. Fmt does
 * the layout and turns a failed format into an empty text. RoundSeconds takes whole seconds
 * already and works by integer division alone.
 */
#include "game/core/formats.h"

#include <cmath>
#include <string>

#include "engine/text/format.h"
#include "game/core/localization_manager.h"

namespace farm {
namespace {

// A duration split into its parts, after rounding the total to whole seconds (halves away from
// zero), so that the seconds part is always a whole number below 60.
struct Parts {
    double days;
    // Includes the hours of whole days: 90000 seconds give 25 here, but 1 in days and 1 in
    // hoursOfDay.
    double hoursTotal;
    double hoursOfDay;
    double minutesOfHour;
    double secondsOfMinute;
};

Parts Split(double seconds) {
    // Rounding must come before the split so that it carries into the larger units: 3599.6 becomes
    // 3600, one hour exactly, not 59 minutes and 60 seconds.
    const double total = std::round(seconds);
    const double hoursTotal = std::floor(total / 3600);
    // The values are matched to the fields of Parts by position, so both orders must change
    // together.
    return {std::floor(total / 86400), hoursTotal, std::fmod(hoursTotal, 24),
            std::fmod(std::floor(total / 60), 60), std::fmod(total, 60)};
}

// The localized unit text; a unit that the texts lack shows as its key with spaces, and one that
// does not format shows nothing.
std::string Unit(const char* key) {
    if (const LocalizationManager* texts = LocalizationManager::Singleton())
        return texts->GetText(key).value_or("");
    return LocalizationManager::MissingText(key);
}

template <class... A>
std::string Fmt(std::string_view format, const A&... args) {
    return engine::FormatText(format, args...).value_or("");
}

}  // namespace

std::string Formats::AddX(int n) {
    return "x" + std::to_string(n);
}

std::string Formats::AddPlus(int n) {
    return "+" + std::to_string(n);
}

std::string Formats::SplitBy3(int n) {
    // The format groups with commas, which are then swapped in place: "1,234,567" becomes "1 234
    // 567".
    std::string text = Fmt("{0:N0}", n);
    for (char& c : text)
        if (c == ',') c = ' ';
    return text;
}

std::string Formats::ToK(int n) {
    const float thousands = static_cast<float>(n) / 1000.0f;
    // Seven digits hide the noise of widening a float to a double, so 999 shows as 0.999K.
    return engine::FormatGeneral(static_cast<double>(thousands), 7) + "K";
}

std::string Formats::SecondsToTimeLapseHMS(double seconds) {
    const Parts p = Split(seconds);
    // Days are not split off: 90000 seconds show as "25:00:00".
    return Fmt("{0:0}:{1:00}:{2:00}", p.hoursTotal, p.minutesOfHour, p.secondsOfMinute);
}

std::string Formats::SecondsToTimeLapseMS(double seconds) {
    const Parts p = Split(seconds);
    // 3661 seconds show as "1:01", the same as 61 seconds.
    return Fmt("{0:0}:{1:00}", p.minutesOfHour, p.secondsOfMinute);
}

std::string Formats::SecondsToHM(double seconds) {
    const Parts p = Split(seconds);
    return Fmt("{0:0}{1} {2:00}{3}", p.hoursTotal, Unit(TIME_HOUR), p.minutesOfHour, Unit(TIME_MINUTE));
}

std::string Formats::SecondsToMS(double seconds) {
    const Parts p = Split(seconds);
    return Fmt("{0:00}{1} {2:00}{3}", p.minutesOfHour, Unit(TIME_MINUTE), p.secondsOfMinute,
               Unit(TIME_SECOND));
}

std::string Formats::SecondsAuto2Max(double seconds) {
    const Parts p = Split(seconds);
    // The largest unit that is not zero decides the layout, so the tests must run from days down.
    // Smaller parts are cut, not rounded: 86400 + 3599 seconds show one day and zero hours.
    if (p.days >= 1) return Fmt("{0:0}{1} {2:0}{3}", p.days, Unit(TIME_DAYS), p.hoursOfDay, Unit(TIME_HOUR));
    // Only this layout pads its first number to two digits.
    if (p.hoursOfDay >= 1)
        return Fmt("{0:00}{1} {2:0}{3}", p.hoursOfDay, Unit(TIME_HOUR), p.minutesOfHour, Unit(TIME_MINUTE));
    if (p.minutesOfHour >= 1)
        return Fmt("{0:0}{1} {2:0}{3}", p.minutesOfHour, Unit(TIME_MINUTE), p.secondsOfMinute,
                   Unit(TIME_SECOND));
    return Fmt("{0:0}{1}", p.secondsOfMinute, Unit(TIME_SECOND));
}

std::string Formats::SecondsAuto2MaxNoLeadingZeroes(double seconds) {
    const Parts p = Split(seconds);
    constexpr std::string_view TWO = "{0:0}{1} {2:0}{3}";
    constexpr std::string_view ONE = "{0:0}{1}";
    if (p.days >= 1) return Fmt(TWO, p.days, Unit(TIME_DAYS), p.hoursOfDay, Unit(TIME_HOUR));
    // Two units appear only when both are at least 1. One hour and 5 seconds fails here because
    // its minutes are 0, and the next line then shows the hour alone.
    if (p.hoursOfDay >= 1 && p.minutesOfHour >= 1)
        return Fmt(TWO, p.hoursOfDay, Unit(TIME_HOUR), p.minutesOfHour, Unit(TIME_MINUTE));
    if (p.hoursOfDay >= 1) return Fmt(ONE, p.hoursOfDay, Unit(TIME_HOUR));
    if (p.minutesOfHour >= 1 && p.secondsOfMinute >= 1)
        return Fmt(TWO, p.minutesOfHour, Unit(TIME_MINUTE), p.secondsOfMinute, Unit(TIME_SECOND));
    if (p.minutesOfHour >= 1) return Fmt(ONE, p.minutesOfHour, Unit(TIME_MINUTE));
    return Fmt(ONE, p.secondsOfMinute, Unit(TIME_SECOND));
}

std::string Formats::RoundSeconds(int seconds) {
    // Negative values also end up here and are shown in seconds.
    if (seconds < 60) return std::to_string(seconds) + Unit(TIME_SECOND);
    if (seconds < 3600) return std::to_string(seconds / 60) + Unit(TIME_MINUTE);
    return std::to_string(seconds / 3600) + Unit(TIME_HOUR);
}

}  // namespace farm
