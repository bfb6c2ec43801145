#include "engine/core/log.h"

#include <array>
#include <cstdio>

namespace engine {
namespace {
LogLevel g_Level = LogLevel::Info;
Log::Sink g_Sink;
constexpr std::array<const char*, 4> LEVEL_NAMES = {"debug", "info", "warning", "error"};
}  // namespace

void Log::SetLevel(LogLevel level) {
    g_Level = level;
}
LogLevel Log::GetLevel() {
    return g_Level;
}

bool Log::SetLevel(std::string_view name) {
    for (size_t i = 0; i < LEVEL_NAMES.size(); ++i) {
        if (name == LEVEL_NAMES[i]) {
            g_Level = static_cast<LogLevel>(i);
            return true;
        }
    }
    if (name == "off") {
        g_Level = LogLevel::Off;
        return true;
    }
    return false;
}

void Log::SetSink(Sink sink) {
    g_Sink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view line) {
    if (g_Sink) {
        g_Sink(level, line);
        return;
    }
    const char* name = level <= LogLevel::Error ? LEVEL_NAMES[static_cast<size_t>(level)] : "off";
    std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
}

std::string RedactUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 2> SECRET_KEYS = {"uhash", "hash"};
    std::string out;
    out.reserve(url.size());
    size_t i = 0;
    while (i < url.size()) {
        // A field starts at the beginning, after '?', '&' or ';'.
        const bool fieldStart = i == 0 || url[i - 1] == '?' || url[i - 1] == '&' || url[i - 1] == ';';
        bool redacted = false;
        if (fieldStart) {
            for (std::string_view key : SECRET_KEYS) {
                if (url.compare(i, key.size(), key) == 0 && i + key.size() < url.size() &&
                    url[i + key.size()] == '=') {
                    out.append(key).append("=***");
                    i += key.size() + 1;
                    while (i < url.size() && url[i] != '&' && url[i] != ';' && url[i] != '#') ++i;
                    redacted = true;
                    break;
                }
            }
        }
        if (!redacted) out.push_back(url[i++]);
    }
    return out;
}

}  // namespace engine
