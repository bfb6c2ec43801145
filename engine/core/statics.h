#pragma once
// One reset for the process-wide state that lives outside the scene: every area of the engine
// adds the reset of its statics to `EngineStatics()` in the source that defines them, and the
// game keeps a registry of its own for its statics (they survive a restart, which only rebuilds
// the scene). Tests call the resets between cases; nothing else needs to know the list.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// When a reset runs relative to the others. Objects go first, while every other static is still
// as their OnDestroy expects it; then queued work (tasks, posted calls) that could reach state
// reset later; then plain state.
enum class ResetStage { Objects, Work, State };

class StaticResets {
public:
    using Reset = void (*)();

    // Adds a reset. A name registered before keeps its first reset (a registration beside a
    // static in a header may be reached from more than one source).
    void Add(std::string_view name, ResetStage stage, Reset reset);
    // Runs every reset, stage by stage, in the order of registration within a stage.
    void RunAll() const;
    // The registered names, in the order RunAll runs them.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        ResetStage stage;
        Reset reset;
    };
    std::vector<Entry> m_Entries;
};

// Registers a reset during static initialisation, next to the statics it resets:
//   const engine::RegisterReset timeReset(engine::EngineStatics(), "time", engine::ResetStage::State,
//                                         [] { Time::Reset(); });
struct RegisterReset {
    RegisterReset(StaticResets& registry, std::string_view name, ResetStage stage,
                  StaticResets::Reset reset) {
        registry.Add(name, stage, reset);
    }
};

// The engine's registry (built on first use, so registrations in any source's static
// initialisation find it).
StaticResets& EngineStatics();
// Puts every engine static back to its state at start-up: an empty scene, no tasks or queued
// calls, no input, the clocks at zero, no UI or render passes installed, no current HTTP client
// or device store, the default resources root, font and log sink.
void ResetStatics();

}  // namespace engine
