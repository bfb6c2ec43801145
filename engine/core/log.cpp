#include "engine/core/log.h"
#include "engine/core/log_redirect.h"
#include "engine/core/statics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

namespace engine {
namespace {
LogLevel g_Level = LogLevel::Info;
Log::Sink g_Sink;
thread_local LogRedirect* t_Redirect = nullptr;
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

void Log::Write(LogLevel level, std::string_view raw) {
    const std::string redacted = Redact(raw);
    const std::string_view line = redacted;
    if (const Log::Sink* redirect = LogRedirect::Current()) {
        (*redirect)(level, line);
        return;
    }
    if (g_Sink) {
        g_Sink(level, line);
        return;
    }
    const char* name = level <= LogLevel::Error ? LEVEL_NAMES[static_cast<size_t>(level)] : "off";
    std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(line.size()), line.data());
}

LogRedirect::LogRedirect(Log::Sink to) : m_To(std::move(to)), m_Previous(t_Redirect) {
    t_Redirect = this;
}

LogRedirect::~LogRedirect() {
    t_Redirect = m_Previous;
}

const Log::Sink* LogRedirect::Current() {
    return t_Redirect != nullptr ? &t_Redirect->m_To : nullptr;
}

namespace {

std::mutex g_KeysMutex;
std::shared_ptr<const std::vector<std::string>> g_Keys = std::make_shared<std::vector<std::string>>();

std::shared_ptr<const std::vector<std::string>> Keys() {
    std::lock_guard lock(g_KeysMutex);
    return g_Keys;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-' || c == '.';
}

// `text` holds `word` at `at`, case ignored.
bool HasAt(std::string_view text, size_t at, std::string_view word) {
    if (at > text.size() || text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != Lower(word[i])) return false;
    return true;
}

// A name may start at `at`: at the start, after a character that is no part of a name, or right
// after a percent escape ("%26uhash" in an encoded query).
bool NameStart(std::string_view text, size_t at) {
    if (at == 0) return true;
    if (!IsNameChar(text[at - 1])) return true;
    return at >= 3 && text[at - 3] == '%' && IsHex(text[at - 2]) && IsHex(text[at - 1]);
}

// Where the value of an address field starting at `at` ends: at a separator of fields, at the
// end of a quoted or bracketed text around it, or at an encoded separator or quote.
size_t AddressValueEnd(std::string_view text, size_t at) {
    static constexpr std::string_view STOPS = "&;# \t\r\n\"'<>,)]}\\";
    size_t i = at;
    while (i < text.size()) {
        if (STOPS.find(text[i]) != std::string_view::npos) break;
        if (HasAt(text, i, "%26") || HasAt(text, i, "%22") || HasAt(text, i, "%3B")) break;
        ++i;
    }
    return i;
}

// The JSON value at `at` (after the colon and any blanks): its start and end, quotes excluded
// for a string, or npos when there is none.
std::pair<size_t, size_t> JsonValue(std::string_view text, size_t at) {
    if (at >= text.size()) return {std::string_view::npos, 0};
    if (HasAt(text, at, "\\\"")) {  // a string inside a JSON string: \"...\"
        const size_t close = text.find("\\\"", at + 2);
        return {at + 2, close == std::string_view::npos ? text.size() : close};
    }
    if (HasAt(text, at, "%22")) {
        size_t close = at + 3;
        while (close < text.size() && !HasAt(text, close, "%22")) ++close;
        return {at + 3, close};
    }
    if (text[at] == '"') {
        size_t i = at + 1;
        while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        return {at + 1, std::min(i, text.size())};
    }
    size_t i = at;
    while (i < text.size() && std::string_view(",}] \t\r\n&").find(text[i]) == std::string_view::npos) ++i;
    return {at, i};
}

size_t SkipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return at;
}

// When a credential field begins at `at` with key `key`: the range of its value.
std::optional<std::pair<size_t, size_t>> CredentialValue(std::string_view text, size_t at,
                                                         std::string_view key) {
    const size_t after = at + key.size();
    if (HasAt(text, after, "=")) return std::pair{after + 1, AddressValueEnd(text, after + 1)};
    if (HasAt(text, after, "%3D")) return std::pair{after + 3, AddressValueEnd(text, after + 3)};
    // A JSON member: the key's closing quote, a colon, the value.
    size_t i = after;
    if (HasAt(text, i, "\\\""))
        i += 2;
    else if (HasAt(text, i, "%22"))
        i += 3;
    else if (HasAt(text, i, "\""))
        i += 1;
    else
        return std::nullopt;
    i = SkipBlanks(text, i);
    if (HasAt(text, i, ":"))
        i += 1;
    else if (HasAt(text, i, "%3A"))
        i += 3;
    else
        return std::nullopt;
    i = SkipBlanks(text, i);
    const auto [begin, end] = JsonValue(text, i);
    if (begin == std::string_view::npos) return std::nullopt;
    return std::pair{begin, end};
}

}  // namespace

void Log::AddCredentialKeys(const std::vector<std::string>& keys) {
    std::lock_guard lock(g_KeysMutex);
    auto merged = std::make_shared<std::vector<std::string>>(*g_Keys);
    for (const std::string& key : keys) {
        if (key.empty()) continue;
        bool known = false;
        for (const std::string& have : *merged) known |= HasAt(have, 0, key) && have.size() == key.size();
        if (!known) merged->push_back(key);
    }
    // Longer keys first, so that "uhash" is tried before "hash" at the same place.
    std::sort(merged->begin(), merged->end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    g_Keys = std::move(merged);
}

std::vector<std::string> Log::CredentialKeys() {
    return *Keys();
}

std::string Redact(std::string_view text) {
    return Redact(text, *Keys());
}

std::string Redact(std::string_view text, const std::vector<std::string>& keys) {
    if (keys.empty() || text.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        std::optional<std::pair<size_t, size_t>> value;
        if (NameStart(text, i))
            for (const std::string& key : keys)
                if (HasAt(text, i, key) && (value = CredentialValue(text, i, key))) break;
        if (!value) {
            out.push_back(text[i++]);
            continue;
        }
        out.append(text.substr(i, value->first - i)).append("***");
        i = value->second;
    }
    return out;
}

namespace {
// The credential keys stay: the speakers of the protocols give them once, for the whole run.
const RegisterReset logReset(EngineStatics(), "log sink and level", ResetStage::State, [] {
    Log::SetSink({});
    Log::SetLevel(LogLevel::Info);
});
}  // namespace

}  // namespace engine
