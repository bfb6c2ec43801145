#pragma once
// The desktop shell's command line and deployment settings.
//
// Deployment settings (the server's base address and the request salt) come from a config file
// and the environment; the salt is never taken from the command line, never stored in the
// source and never logged.

#include <optional>
#include <string>
#include <vector>

namespace farm::app {

struct Options {
    std::string serverUrl;   // --server, else the config's "server_url"; empty: the embedded server
    std::string dataDir;     // --data-dir, else $XDG_DATA_HOME/farm
    std::string configFile;  // --config, else $XDG_CONFIG_HOME/farm/farm.conf
    bool headless = false;   // --headless: no window, the software renderer
    int frames = -1;         // --frames N: quit after N frames (-1: run until closed)
    int width = 1280;        // --size WxH
    int height = 720;
    std::string logLevel = "info";
    std::string screenshot;    // --screenshot FILE: a PNG of the last frame
    bool demo = false;         // --demo: the toolkit's demo scene
    std::string window;        // --window NAME: one of the UI framework's windows over a backdrop
    bool untilReady = false;   // --until-ready: quit once the start-up is ready (exit status below)
    bool debugFiller = false;  // --debug-filler: the HUD's debug button that fills the map (client only)
    std::string screenPoints;  // --screen-points FILE: where the buttons and objects are (screen_points.h)
    // --sandbox-fault JSON (repeatable): a scripted failure of the embedded local server, in the
    // form of its control endpoint ({"target": "Shop/get", "status_false": true, ...}).
    std::vector<std::string> sandboxFaults;
    bool help = false;
};

struct Deployment {
    std::string serverUrl;
    std::string requestSalt;
    std::string chatUrl;  // the co-op chat socket; empty: port 8080 of the server's host
    // Transport limits; 0 keeps the transport's default (60 s, 32 MiB, 60 s, 256 MiB).
    long requestTimeLimitSeconds = 0;  // the whole time a command or load may take
    long long replyLimitBytes = 0;     // the largest reply body of a command or load
    long downloadStallSeconds = 0;     // a bundle download receiving nothing this long fails
    long long downloadLimitBytes = 0;  // the largest bundle download
};

// Parses the command line; an error text on a bad option.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out);
std::string UsageText();

// Reads "key = value" lines ('#' starts a comment). Unknown keys are ignored.
// Keys: server_url, request_salt, chat_url, request_time_limit_seconds, reply_limit_bytes,
// download_stall_seconds, download_limit_bytes (positive integers; another value is logged and
// ignored).
// The environment overrides the file: FARM_SERVER_URL, FARM_REQUEST_SALT, FARM_CHAT_URL.
Deployment LoadDeployment(const std::string& configFile);

// The config file's default location.
std::string DefaultConfigFile();

}  // namespace farm::app
