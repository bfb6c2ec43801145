/*
 * Gathers the program's settings from two sides: ParseOptions reads the command line into Options,
 * and LoadDeployment reads the config file and then the environment into a Deployment. The two
 * results meet only in main.cpp, where --config or else DefaultConfigFile picks the file and a
 * --server address goes before the deployment's. Bad input is treated differently on each side: a
 * wrong argument ends the parsing with a message, while a wrong config line is logged and skipped.
 */
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"

namespace farm::app {
namespace {

// Takes whole numbers from -1 to 1,000,000,000, so callers with a narrower range check it
// themselves. On failure out keeps its value.
bool ParseInt(const std::string& text, int& out) {
    // Without this check an empty text would pass as 0, because strtol stops at once on the
    // closing null.
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end must be reached, so "12x" fails. A number too large for long comes back as the
    // largest long, which the upper limit rejects, so errno is not needed.
    if (*end != '\0' || v < -1 || v > 1'000'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

// A positive whole number, or nothing.
std::optional<long long> ParsePositive(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would spoil a good
    // number. The check matters here because an overflow returns the largest long long, which
    // would otherwise pass as positive.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v <= 0) return std::nullopt;
    return v;
}

// Strips the carriage return as well, so files with Windows line ends read the same. Blanks inside
// the text stay.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Written by hand beside ParseOptions, so a new option has to be added in both places. The exit
// statuses listed have to agree with ReportStartup in main.cpp.
std::string UsageText() {
    return "usage: farm [--server URL] [--data-dir DIR] [--config FILE] [--headless] [--frames N]\n"
           "            [--size WxH] [--log-level debug|info|warning|error] [--screenshot FILE]\n"
           "            [--demo] [--window NAME] [--until-ready] [--sandbox-fault JSON]...\n"
           "            [--debug-filler] [--screen-points FILE]\n"
           "--until-ready exits 0 once the start-up is ready (ended, or the terms window waits for\n"
           "the player), 1 when it failed (the error class is printed), 3 when the update window\n"
           "blocks the game, 4 when --frames ran out first.\n"
           "--debug-filler puts a developer's button on the HUD that fills the farm with one object of\n"
           "every kind, on this client only (nothing is sent; a restart shows the saved farm).\n"
           "--screen-points keeps FILE up to date with the window points of the buttons, the map's\n"
           "objects and its tiles, for scripts that drive the game by pointer.\n";
}

// Reads from left to right and returns the first error, or nothing on success; fields set before
// an error stay set. A repeated option overwrites its earlier value, except --sandbox-fault, which
// collects. --help does not stop the parsing, so a wrong option after it is still reported.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands and moves i past it, so the loop does not read it
        // as an option. It fails only when the list has ended.
        auto value = [&](std::string& dst) -> bool {
            if (i + 1 >= args.size()) return false;
            dst = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--until-ready") {
            out.untilReady = true;
        } else if (a == "--debug-filler") {
            out.debugFiller = true;
        } else if (a == "--sandbox-fault") {
            if (!value(v)) return "--sandbox-fault needs a fault in JSON";
            out.sandboxFaults.push_back(v);
        } else if (a == "--server") {
            if (!value(out.serverUrl)) return "--server needs a URL";
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return "--data-dir needs a folder";
        } else if (a == "--config") {
            if (!value(out.configFile)) return "--config needs a file";
        } else if (a == "--window") {
            if (!value(out.window)) return "--window needs a window name";
        } else if (a == "--screen-points") {
            if (!value(out.screenPoints)) return "--screen-points needs a file";
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return "--screenshot needs a file";
        } else if (a == "--log-level") {
            if (!value(out.logLevel)) return "--log-level needs a level";
        } else if (a == "--frames") {
            // ParseInt lets -1 through, and a negative count means no limit in the frame loop, so
            // it is refused here. 0 is allowed and runs no frame.
            if (!value(v) || !ParseInt(v, out.frames) || out.frames < 0) return "--frames needs a count";
        } else if (a == "--size") {
            // "1280x720" splits at index 4 into "1280" and "720". With "1280x720x2" the second
            // part is "720x2", which ParseInt refuses.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), out.width) ||
                !ParseInt(v.substr(x + 1), out.height) || out.width < 16 || out.height < 16)
                return "--size needs WIDTHxHEIGHT";
        } else {
            return "unknown option: " + a;
        }
    }
    return std::nullopt;
}

// Only builds a path and does not look whether the file exists. An empty variable counts as unset,
// and the last resort is a file in the working folder.
std::string DefaultConfigFile() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/farm/farm.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/farm/farm.conf";
    return "farm.conf";
}

Deployment LoadDeployment(const std::string& configFile) {
    Deployment d;
    std::ifstream in(configFile);
    // A file that cannot be opened is passed over without a message, leaving the defaults and the
    // environment.
    if (in) {
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Counted before blank lines are skipped, so warnings give the line number an editor
            // shows.
            ++number;
            // The cut comes before the split, so a value cannot contain a '#'.
            const auto hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            line = Trim(line);
            if (line.empty()) continue;
            // Only the first '=' splits, so a value may contain more of them.
            const auto eq = line.find('=');
            if (eq == std::string::npos) {
                engine::Log::Warning("config ", configFile, ":", number, ": not a key = value line");
                continue;
            }
            const std::string key = Trim(line.substr(0, eq));
            const std::string value = Trim(line.substr(eq + 1));
            // Keys that match none of these names are ignored without a warning. An empty
            // server_url is stored as it is, and ConfigureServer then starts the embedded server
            // unless another source names one.
            if (key == "server_url")
                d.serverUrl = value;
            else if (key == "request_salt")
                d.requestSalt = value;
            else if (key == "chat_url")
                d.chatUrl = value;
            else if (key == "request_time_limit_seconds" || key == "reply_limit_bytes" ||
                     key == "download_stall_seconds" || key == "download_limit_bytes") {
                const std::optional<long long> parsed = ParsePositive(value);
                if (!parsed) {
                    engine::Log::Warning("config ", configFile, ":", number, ": ", key,
                                         " is not a positive whole number; the default stays");
                } else if (key == "request_time_limit_seconds") {
                    // The cap keeps the value within long on every platform: 200000 becomes 86400.
                    // The byte limits need none, as their fields receive the parsed number
                    // unchanged.
                    d.requestTimeLimitSeconds = static_cast<long>(std::min<long long>(*parsed, 86400));
                } else if (key == "reply_limit_bytes") {
                    d.replyLimitBytes = *parsed;
                } else if (key == "download_stall_seconds") {
                    d.downloadStallSeconds = static_cast<long>(std::min<long long>(*parsed, 86400));
                } else {
                    d.downloadLimitBytes = *parsed;
                }
            }
        }
    }
    // Read after the file so that the environment wins; an empty variable leaves the file's value
    // in place.
    if (const char* url = std::getenv("FARM_SERVER_URL"); url && *url) d.serverUrl = url;
    if (const char* salt = std::getenv("FARM_REQUEST_SALT"); salt && *salt) d.requestSalt = salt;
    if (const char* chat = std::getenv("FARM_CHAT_URL"); chat && *chat) d.chatUrl = chat;
    return d;
}

}  // namespace farm::app
