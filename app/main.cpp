// The desktop shell: reads the command line and the deployment settings, opens the device store
// and runs the frame loop in a window or headless.

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/options.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "engine/store/data_dir.h"
#include "engine/store/device_store.h"

namespace {

using farm::app::Options;

constexpr float HEADLESS_DELTA = 1.0f / 60.0f;

int Run(const Options& options) {
    if (!options.dataDir.empty()) engine::SetDataDir(options.dataDir);
    engine::DeviceStore::SetCurrent(engine::DeviceStore::Open(engine::DataDir() / "device.sqlite"));

    const farm::app::Deployment deployment =
        farm::app::LoadDeployment(options.configFile.empty() ? farm::app::DefaultConfigFile() : options.configFile);
    const std::string server = options.serverUrl.empty() ? deployment.serverUrl : options.serverUrl;
    engine::Log::Info("farm: data folder ", engine::DataDir().string(), ", server ",
                      server.empty() ? std::string("(embedded)") : engine::RedactUrl(server));

    engine::RuntimeSettings runtime;
    runtime.resourceRoot = FARM_RESOURCE_DIR;
    engine::Runtime::Install(runtime);

    engine::Scene& scene = engine::Scene::Current();
    scene.SetBuilder([] {});
    scene.Load();

    // Headless runs step a fixed delta so that what they draw does not depend on the machine.
    engine::Time::UseManualClock(options.headless);
    const auto frameBudget = std::chrono::microseconds(1'000'000 / std::max(1, engine::Time::targetFrameRate()));
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        engine::FrameLoop::RunFrame(options.headless ? HEADLESS_DELTA : -1.0f);
        if (engine::FrameLoop::quitRequested()) break;
        if (!options.headless) std::this_thread::sleep_until(begin + frameBudget);
    }
    scene.Clear();
    engine::Runtime::Shutdown();
    engine::DeviceStore::Current().Save();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = farm::app::ParseOptions(args, options)) {
        std::fprintf(stderr, "farm: %s\n%s", error->c_str(), farm::app::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(farm::app::UsageText().c_str(), stdout);
        return 0;
    }
    if (!engine::Log::SetLevel(options.logLevel)) {
        std::fprintf(stderr, "farm: unknown log level '%s'\n", options.logLevel.c_str());
        return 2;
    }
    return Run(options);
}
