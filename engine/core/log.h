#pragma once
// Levelled logging to stderr. Lines are written whole, one call one line.
// A sink can be installed (tests capture lines with it).

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
    // Writes one line; the values of credential fields in it are replaced by "***" (Redact).
    static void Write(LogLevel level, std::string_view line);

    // The names of the fields whose values are secrets ("uhash", ...), given by whoever speaks the
    // protocol that carries them; the engine knows none of its own. Added keys stay for the run;
    // a key is matched without regard to case.
    static void AddCredentialKeys(const std::vector<std::string>& keys);
    static std::vector<std::string> CredentialKeys();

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

// Returns the text with the value of every credential field (Log::CredentialKeys) replaced by
// "***", in each form a text can carry it: an address or form field ("uhash=v"), the same
// percent-encoded inside another value ("uhash%3Dv"), and a JSON member ("uhash":"v", also with
// escaped quotes inside a JSON string, \"uhash\":\"v\", or percent-encoded ones). Keys match
// without regard to case and only as whole names: "myhash=1" is left alone.
std::string Redact(std::string_view text);
std::string Redact(std::string_view text, const std::vector<std::string>& keys);
// The same for an address; every address that may carry the identity or a signature passes
// through this before it is logged or stored.
inline std::string RedactUrl(std::string_view url) {
    return Redact(url);
}

}  // namespace engine
