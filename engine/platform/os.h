#pragma once
// Calls into the operating system: links, the window's background state, language, local time.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LocalDateValue {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

class Os {
public:
    // Starts a program from an argument vector (argv[0] is the program, found on PATH) without
    // waiting for it; false when it could not be started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    // Opens an http or https address in the system browser: "xdg-open" with the address as its
    // one argument, no shell. Anything else (other schemes, no host, spaces, control or quote
    // characters) is refused with a log line. True when the browser was asked.
    static bool OpenUrl(std::string_view url);
    // Whether OpenUrl would hand the address to the browser (it is refused otherwise).
    static bool IsOpenableUrl(std::string_view url);
    // Replaces how programs are started (tests); an empty spawner restores the real one.
    static void SetSpawner(Spawner spawner);

    // The window backend sets how the app moves to the background (iconifying its window).
    static void SetMinimizeHook(std::function<void()> hook);
    // False (with a log line) when no hook is set.
    static bool MoveToBackground();

    // The two- or three-letter code of the user's message language ("en", "de", "zh"), from
    // LC_ALL, else LC_MESSAGES, else LANG; "en" when none names a language ("C", "POSIX", unset).
    static std::string SystemLanguage();
    // Today in the local time zone.
    static LocalDateValue LocalDate();
    // The local time zone's current offset from UTC in minutes (UTC+05:30 gives 330).
    static int UtcOffsetMinutes();
};

}  // namespace engine
