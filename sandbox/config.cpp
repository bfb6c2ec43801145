/*
 * Turns the text of a settings file into a Config, line by line. Each line is trimmed, split at
 * its first "=", checked for its key and stored over the default, so a key given twice keeps its
 * last value. The first bad line ends the load and the half-filled Config is dropped, so a caller
 * gets complete settings or none. The salt is the one key that must be present.
 */
#include "sandbox/config.h"

#include <charconv>
#include <fstream>

namespace sandbox {
namespace {

// The carriage return is among the blanks because getline leaves it on lines with Windows endings.
// Text of blanks alone gives an empty string.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

template <class T>
bool ParseNumber(const std::string& text, T* out) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "80x" fails, and so does a value too large for T, such as
    // 70000 for a 16-bit port. The output is left untouched on failure.
    if (result.ec != std::errc() || result.ptr != end) return false;
    *out = value;
    return true;
}

}  // namespace

// Compares plain character ranges, so the result does not depend on the locale.
bool IsValidSalt(const std::string& salt) {
    if (salt.size() != 20) return false;
    for (char c : salt) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

std::optional<Config> LoadConfigFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read config file " + file.string();
        return std::nullopt;
    }
    // Empty when the file is named without a folder; relative paths then stay relative to the
    // working directory.
    const auto base = file.parent_path();
    const auto resolve = [&base](const std::string& value) {
        std::filesystem::path path(value);
        return path.is_absolute() ? path : base / path;
    };
    Config config;
    std::string line;
    int lineNumber = 0;
    // Captures the line number by reference, so a message names the line being read at the time of
    // the call, as in "sandbox.conf:3: expected key = value".
    const auto fail = [&](const std::string& what) {
        if (error) *error = file.string() + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string text = Trim(line);
        // Only a whole line can be a comment: "http_port = 80 # web" is refused, since the tail
        // belongs to the value.
        if (text.empty() || text[0] == '#') continue;
        const auto eq = text.find('=');
        if (eq == std::string::npos) return fail("expected key = value");
        const std::string key = Trim(text.substr(0, eq));
        const std::string value = Trim(text.substr(eq + 1));
        if (key == "host") {
            config.host = value;
        } else if (key == "http_port") {
            if (!ParseNumber(value, &config.httpPort)) return fail("http_port is not a port number");
        } else if (key == "ws_port") {
            if (!ParseNumber(value, &config.wsPort)) return fail("ws_port is not a port number");
        } else if (key == "data_dir") {
            // An empty value must skip resolve, which would turn it into the config file's own
            // folder and so lose the meaning "keep everything in memory".
            config.dataDir = value.empty() ? std::filesystem::path() : resolve(value);
        } else if (key == "fixtures_dir") {
            config.fixturesDir = resolve(value);
        } else if (key == "files_dir") {
            config.filesDir = resolve(value);
        } else if (key == "salt") {
            // The value itself is never repeated in a message.
            if (!IsValidSalt(value)) return fail("salt must be 20 lower-case letters and digits");
            config.salt = value;
        } else if (key == "max_request_bytes") {
            if (!ParseNumber(value, &config.maxRequestBytes) || config.maxRequestBytes == 0)
                return fail("max_request_bytes is not a positive number");
        } else if (key == "request_time_limit_ms") {
            // Read as a signed number, so that "-5" parses and is then refused by the range check.
            long long ms = 0;
            if (!ParseNumber(value, &ms) || ms <= 0)
                return fail("request_time_limit_ms is not a positive number");
            config.requestTimeLimit = std::chrono::milliseconds(ms);
        } else if (key == "request_head_limit_ms") {
            long long ms = 0;
            if (!ParseNumber(value, &ms) || ms <= 0)
                return fail("request_head_limit_ms is not a positive number");
            config.requestHeadLimit = std::chrono::milliseconds(ms);
        } else if (key == "timer_grace_s") {
            long long seconds = 0;
            // Zero is allowed here, unlike for the limits above. Only whole seconds parse, so
            // "2.5" is refused.
            if (!ParseNumber(value, &seconds) || seconds < 0)
                return fail("timer_grace_s is not a number of seconds");
            config.timerGraceSeconds = static_cast<double>(seconds);
        } else if (key == "repeat_window_s") {
            long long seconds = 0;
            if (!ParseNumber(value, &seconds) || seconds < 0)
                return fail("repeat_window_s is not a number of seconds");
            config.repeatWindowSeconds = static_cast<double>(seconds);
        } else if (key == "max_connections") {
            if (!ParseNumber(value, &config.maxConnections) || config.maxConnections == 0)
                return fail("max_connections is not a positive number");
        } else {
            // Names the key but not its value, so a mistyped salt key does not put the salt into
            // the message.
            return fail("unknown key " + key);
        }
    }
    if (config.salt.empty()) {
        lineNumber = 0;
        return fail("no salt given");
    }
    return config;
}

}  // namespace sandbox
