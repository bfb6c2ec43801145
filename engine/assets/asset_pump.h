#pragma once
// Internal to the asset area: work that asset loads spread over frames.
//
// Jobs are stepped in the frame's pump phase, every frame, in the order they were added. A frame
// lets the jobs read at most BYTES_PER_FRAME bytes between them (archive data, files), so a big
// bundle opens over several frames and no frame waits for all of it. The pump holds its jobs
// weakly: a job whose owner dropped it is forgotten, and never runs again.

#include <cstddef>
#include <memory>

namespace engine::detail {

class AssetJob {
public:
    virtual ~AssetJob() = default;
    // Does this frame's share of the work. `budget` is what this frame may still read; the job
    // takes off what it read. A job may do work that reads nothing (report progress, look at a
    // transfer) with no budget left. Returns true once the job has finished.
    virtual bool Step(std::size_t& budget) = 0;
};

class AssetPump {
public:
    static constexpr std::size_t BYTES_PER_FRAME = std::size_t{4} << 20;

    // Steps the job from the next pump phase on. Installs the pump's frame hook on first use.
    static void Add(const std::shared_ptr<AssetJob>& job);
    // One frame's steps (the frame hook; tests may call it directly).
    static void RunOnce();
    // Jobs added and not finished (owners that dropped theirs are counted until the next step).
    static std::size_t PendingCount();
    // Forgets every job (tests).
    static void Clear();
};

}  // namespace engine::detail
