#include "engine/platform/os.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/statics.h"

extern char** environ;

namespace engine {
namespace {

Os::Spawner g_Spawner;
std::function<void()> g_MinimizeHook;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Characters that never belong in an address we hand over: whitespace and controls (they would
// split or hide parts of it) and characters that quoting-sensitive launch scripts could act on.
bool IsForbidden(unsigned char c) {
    if (c <= 0x20 || c == 0x7f) return true;
    return std::strchr("\"'`\\<>{}|^", c) != nullptr;
}

// The problem with the address, or null when it may be opened.
const char* UrlProblem(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "only http and https addresses are opened";
    const size_t hostEnd = url.find_first_of("/?#", rest);
    if (hostEnd == rest || rest == url.size()) return "the address has no host";
    for (char c : url)
        if (IsForbidden(static_cast<unsigned char>(c)))
            return "the address contains a space, control or quote character";
    return nullptr;
}

bool PosixSpawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Error("Os: cannot start ", args[0], ": ", std::strerror(rc));
        return false;
    }
    // Reap the launcher when it ends, without holding up the frame.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string LanguageOf(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (code.size() < 2 || code.size() > 3) return {};  // also "C" and "POSIX"
    return code;
}

}  // namespace

bool Os::OpenUrl(std::string_view url) {
    if (const char* problem = UrlProblem(url)) {
        Log::Warning("Os: not opening \"", RedactUrl(url), "\": ", problem);
        return false;
    }
    Log::Info("Os: opening ", RedactUrl(url));
    const std::vector<std::string> argv = {"xdg-open", std::string(url)};
    return g_Spawner ? g_Spawner(argv) : PosixSpawn(argv);
}

bool Os::IsOpenableUrl(std::string_view url) {
    return UrlProblem(url) == nullptr;
}

void Os::SetSpawner(Spawner spawner) {
    g_Spawner = std::move(spawner);
}

void Os::SetMinimizeHook(std::function<void()> hook) {
    g_MinimizeHook = std::move(hook);
}

bool Os::MoveToBackground() {
    if (!g_MinimizeHook) {
        Log::Warning("Os: no window to move to the background");
        return false;
    }
    g_MinimizeHook();
    return true;
}

std::string Os::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // The first variable that is set decides, as for the C library's message locale.
        const std::string code = LanguageOf(value);
        return code.empty() ? "en" : code;
    }
    return "en";
}

LocalDateValue Os::LocalDate() {
    tzset();  // the zone may have changed while the game runs
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int Os::UtcOffsetMinutes() {
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

namespace {
const RegisterReset osReset(EngineStatics(), "launcher and minimize hook", ResetStage::State, [] {
    Os::SetSpawner({});
    Os::SetMinimizeHook({});
});
}  // namespace

}  // namespace engine
