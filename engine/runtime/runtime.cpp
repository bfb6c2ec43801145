/*
 * Starts and stops the services the engine shares: HTTP, audio, picture decoding, bindings and the
 * hooks that drive network and sound each frame. Install sets them up and Shutdown takes them
 * down, with the file's globals recording what is in place.
 */
#include "engine/runtime/runtime.h"

#include "engine/assets/decode_ahead.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/frame_loop.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/runtime/bindings.h"
#include "engine/ws/websocket.h"

namespace engine {
namespace {
EventToken g_PumpToken = 0;
EventToken g_ReceiveToken = 0;
EventToken g_SendToken = 0;
std::unique_ptr<CurlHttpClient> g_Http;
}  // namespace

void Runtime::InstallPumps() {
    // One token stands for all three hooks, so a repeated call adds no duplicates.
    if (g_PumpToken != 0) return;
    g_PumpToken = FrameLoop::AddHook(FramePhase::Pump, [] {
        NetIo::Poll();
        Audio::Update(Time::unscaledDeltaTime());
    });
    // The client is looked up on each run, so the hooks follow a later SetCurrent.
    g_ReceiveToken = FrameLoop::AddHook(FramePhase::Receive, [] { HttpClient::Current().Pump(); });
    g_SendToken = FrameLoop::AddHook(FramePhase::Send, [] { HttpClient::Current().Flush(); });
}

void Runtime::Install(const RuntimeSettings& settings) {
    g_Http = std::make_unique<CurlHttpClient>(settings.http);
    HttpClient::SetCurrent(g_Http.get());
    if (!settings.resourceRoot.empty()) {
        Resources::SetRoot(settings.resourceRoot);
        Audio::SetResourceRoot(settings.resourceRoot);
    }
    Audio::Init(settings.audio ? AudioBackendKind::Auto : AudioBackendKind::Null);
    DecodeAhead::SetWorkers(settings.pictureDecoders);
    InstallEngineBindings();
    InstallPumps();
}

void Runtime::Shutdown() {
    if (g_PumpToken != 0) FrameLoop::RemoveHook(FramePhase::Pump, g_PumpToken);
    if (g_ReceiveToken != 0) FrameLoop::RemoveHook(FramePhase::Receive, g_ReceiveToken);
    if (g_SendToken != 0) FrameLoop::RemoveHook(FramePhase::Send, g_SendToken);
    // Zeroed tokens let Shutdown run twice and InstallPumps add the hooks again.
    g_PumpToken = g_ReceiveToken = g_SendToken = 0;
    Audio::Shutdown();
    DecodeAhead::SetWorkers(0);
    // HttpClient holds a plain pointer, so it is cleared before the client is destroyed.
    if (g_Http) HttpClient::SetCurrent(nullptr);
    g_Http.reset();
}

namespace {
const RegisterReset runtimeReset(EngineStatics(), "runtime", ResetStage::State, [] { Runtime::Shutdown(); });
}  // namespace

}  // namespace engine
