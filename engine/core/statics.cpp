/*
 * Collects named reset functions in one flat list as they register, then picks them out stage by
 * stage when they are run or listed.
 */
#include "engine/core/statics.h"

#include <algorithm>

namespace engine {

void StaticResets::Add(std::string_view name, ResetStage stage, Reset reset) {
    // A null reset leaves its name free for a later registration.
    if (reset == nullptr) return;
    for (const Entry& entry : m_Entries)
        if (entry.name == name) return;
    m_Entries.push_back({std::string(name), stage, reset});
}

void StaticResets::RunAll() const {
    // A stage left out of this list would never run. Entries added as State, Objects run as
    // Objects, State.
    for (ResetStage stage : {ResetStage::Objects, ResetStage::Work, ResetStage::State})
        for (const Entry& entry : m_Entries)
            if (entry.stage == stage) entry.reset();
}

std::vector<std::string> StaticResets::Names() const {
    std::vector<std::string> names;
    // Keep these loops the same as RunAll's, or the names stop matching the run order.
    for (ResetStage stage : {ResetStage::Objects, ResetStage::Work, ResetStage::State})
        for (const Entry& entry : m_Entries)
            if (entry.stage == stage) names.push_back(entry.name);
    return names;
}

StaticResets& EngineStatics() {
    static StaticResets registry;
    return registry;
}

void ResetStatics() {
    EngineStatics().RunAll();
}

}  // namespace engine
