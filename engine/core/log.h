#pragma once
// Levelled logging to stderr. Lines are written whole, one call one line.
// A sink can be installed (tests capture lines with it).

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    // Parses "debug", "info", "warning", "error", "off"; false leaves the level unchanged.
    static bool SetLevel(std::string_view name);
    // Replaces stderr as the destination; an empty sink restores stderr.
    static void SetSink(Sink sink);
    static bool Enabled(LogLevel level) { return level >= GetLevel(); }
    static void Write(LogLevel level, std::string_view line);

    template <class... A>
    static void Debug(const A&... a) {
        Emit(LogLevel::Debug, a...);
    }
    template <class... A>
    static void Info(const A&... a) {
        Emit(LogLevel::Info, a...);
    }
    template <class... A>
    static void Warning(const A&... a) {
        Emit(LogLevel::Warning, a...);
    }
    template <class... A>
    static void Error(const A&... a) {
        Emit(LogLevel::Error, a...);
    }

private:
    template <class... A>
    static void Emit(LogLevel level, const A&... a) {
        if (!Enabled(level)) return;
        std::ostringstream out;
        (out << ... << a);
        Write(level, out.str());
    }
};

// Returns the address with the values of credential fields ("uhash", "hash") replaced by "***".
// Every address that may carry the identity or a signature passes through this before it is logged.
std::string RedactUrl(std::string_view url);

}  // namespace engine
