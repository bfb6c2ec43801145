#pragma once
// Puts the platform services in place for a run of the game: the HTTP client, audio, and the
// per-frame pumps of the network and audio in the frame's pump phase. The app calls Install
// once at start; end-to-end tests install the pumps with their own HTTP client.

#include <filesystem>
#include <memory>

#include "engine/http/curl_http_client.h"

namespace engine {

struct RuntimeSettings {
    CurlHttpSettings http;
    std::filesystem::path resourceRoot;  // built-in resources (audio clips, templates, art)
    bool audio = true;
    // Worker threads that decode pictures ahead of their use (engine/assets/decode_ahead.h);
    // 0 decodes every picture on the main thread when it is asked for.
    int pictureDecoders = 0;
};

class Runtime {
public:
    // The curl client becomes HttpClient::Current(); audio starts (the null backend when there
    // is no device); the picture decoders start; the pumps are installed.
    static void Install(const RuntimeSettings& settings);
    // Installs the pump hooks alone, once per frame: NetIo::Poll() and Audio::Update() in the
    // pump phase, HttpClient::Current().Pump() right before the task phase and Flush() before
    // rendering. Installing twice changes nothing.
    static void InstallPumps();
    // Removes the pumps, stops audio and the picture decoders and drops the HTTP client installed
    // by Install.
    static void Shutdown();
};

}  // namespace engine
