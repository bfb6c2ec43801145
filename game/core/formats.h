#pragma once
// Number and time formatting for the player.
// Durations are seconds as a double. They are rounded to whole seconds before they are split into
// days, hours, minutes and seconds, so a countdown never shows a seconds part of 60 ("1:60").
// Unit texts are the localized "TIME_DAYS", "TIME_HOUR", "TIME_MINUTE" and "TIME_SECOND", placed
// right after their numbers.
//
// The formats live in struct Formats at namespace level; MainManager derives from it
// (MainManager::SplitBy3, MainManager::SecondsToHM, ...).

#include <string>

namespace farm {

struct Formats {
    static constexpr const char* TIME_DAYS = "TIME_DAYS";
    static constexpr const char* TIME_HOUR = "TIME_HOUR";
    static constexpr const char* TIME_MINUTE = "TIME_MINUTE";
    static constexpr const char* TIME_SECOND = "TIME_SECOND";

    // "x" followed by n: x3.
    static std::string AddX(int n);
    // "+" followed by n.
    static std::string AddPlus(int n);
    // Groups of three digits separated by a space: 1 234 567.
    static std::string SplitBy3(int n);
    // n / 1000 in single precision, in the general format, followed by "K": 1.5K, 2K, 0.999K.
    static std::string ToK(int n);

    // "H:MM:SS" with the total hours.
    static std::string SecondsToTimeLapseHMS(double seconds);
    // "M:SS" with the minutes of the hour; whole hours are dropped.
    static std::string SecondsToTimeLapseMS(double seconds);
    // Total hours and minutes of the hour: 1h 02m.
    static std::string SecondsToHM(double seconds);
    // Minutes of the hour and seconds, both with two digits: 01m 05s.
    static std::string SecondsToMS(double seconds);
    // The two largest units: 1d 1h, 01h 2m, 2m 5s, 42s.
    static std::string SecondsAuto2Max(double seconds);
    // The two largest units, a zero second unit left out: 1h, 1h 1m, 2m, 2m 5s; days always show hours.
    static std::string SecondsAuto2MaxNoLeadingZeroes(double seconds);
    // One unit, rounded down: 59s, 1m, 59m, 2h.
    static std::string RoundSeconds(int seconds);
};

}  // namespace farm
