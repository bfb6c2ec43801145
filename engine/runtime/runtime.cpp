#include "engine/runtime/runtime.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/frame_loop.h"
#include "engine/core/time.h"
#include "engine/runtime/bindings.h"
#include "engine/ws/websocket.h"

namespace engine {
namespace {
EventToken g_PumpToken = 0;
std::unique_ptr<CurlHttpClient> g_Http;
}  // namespace

void Runtime::InstallPumps() {
    if (g_PumpToken != 0) return;
    g_PumpToken = FrameLoop::AddHook(FramePhase::Pump, [] {
        HttpClient::Current().Poll();
        NetIo::Poll();
        Audio::Update(Time::unscaledDeltaTime());
    });
}

void Runtime::Install(const RuntimeSettings& settings) {
    g_Http = std::make_unique<CurlHttpClient>(settings.http);
    HttpClient::SetCurrent(g_Http.get());
    if (!settings.resourceRoot.empty()) {
        Resources::SetRoot(settings.resourceRoot);
        Audio::SetResourceRoot(settings.resourceRoot);
    }
    Audio::Init(settings.audio ? AudioBackendKind::Auto : AudioBackendKind::Null);
    InstallEngineBindings();
    InstallPumps();
}

void Runtime::Shutdown() {
    if (g_PumpToken != 0) FrameLoop::RemoveHook(FramePhase::Pump, g_PumpToken);
    g_PumpToken = 0;
    Audio::Shutdown();
    if (g_Http) HttpClient::SetCurrent(nullptr);
    g_Http.reset();
}

}  // namespace engine
