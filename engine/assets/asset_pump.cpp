#include "engine/assets/asset_pump.h"

#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/statics.h"

namespace engine::detail {

namespace {
struct PumpState {
    std::vector<std::weak_ptr<AssetJob>> jobs;
    bool hooked = false;
};
PumpState& State() {
    static PumpState state;
    return state;
}
}  // namespace

void AssetPump::Add(const std::shared_ptr<AssetJob>& job) {
    PumpState& state = State();
    if (!state.hooked) {
        state.hooked = true;
        FrameLoop::AddHook(FramePhase::Pump, [] { AssetPump::RunOnce(); });
    }
    state.jobs.push_back(job);
}

void AssetPump::RunOnce() {
    PumpState& state = State();
    std::size_t budget = BYTES_PER_FRAME;
    // Jobs added during this pass (a download that goes on to open its bundle) wait for the next.
    std::vector<std::weak_ptr<AssetJob>> current;
    current.swap(state.jobs);
    std::vector<std::weak_ptr<AssetJob>> keep;
    keep.reserve(current.size());
    for (auto& weak : current) {
        const std::shared_ptr<AssetJob> job = weak.lock();  // alive while it steps, whatever it calls
        if (!job) continue;
        if (!job->Step(budget)) keep.push_back(std::move(weak));
    }
    // Keep the order: survivors first, then what was added meanwhile.
    for (auto& added : state.jobs) keep.push_back(std::move(added));
    state.jobs = std::move(keep);
}

std::size_t AssetPump::PendingCount() {
    std::size_t n = 0;
    for (const auto& weak : State().jobs)
        if (!weak.expired()) ++n;
    return n;
}

void AssetPump::Clear() {
    State().jobs.clear();
}

namespace {
const RegisterReset pumpReset(EngineStatics(), "asset pump", ResetStage::Work, [] { AssetPump::Clear(); });
}  // namespace

}  // namespace engine::detail
