#pragma once
// ProductionBehaviour: a production building. Stand-in with what a purchase reply sets and the
// building's catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/statics.h"
#include "game/farming/farming_records.h"
#include "game/map/kind_placement.h"

namespace farm {

class ProductionBehaviour : public engine::Behaviour {
public:
    // The price and unlock level of one copy of the building, and the building's catalogue
    // record (farming_records.h).
    using Costs = records::ProductionCosts;
    using Info = records::ProductionInfo;
    // A building's saved record: for now its placement (a loaded building counts as built).
    using Data = records::MapObjectData;

    void SetData(const Data& value) { ApplyPlacement(*this, value); }
    // The construction is complete (its completion time is not in the future).
    bool completed(double serverNow) const { return m_BuildCompletedTime <= serverNow; }

    // Server seconds at which the construction completes.
    void SetBuildCompletedTime(int serverSeconds) { m_BuildCompletedTime = serverSeconds; }
    int buildCompletedTime() const { return m_BuildCompletedTime; }
    // Told whether it is the first building of its kind.
    void CheckIsFirst(bool first) { isFirst = first; }

    bool isFirst = false;
    // Set by the template: the mark over the building (its parent hidden at creation) and the
    // particles of a building at work.
    engine::Ref<engine::SpriteRenderer> shield;
    engine::Ref<engine::ParticleSystem> producing;

private:
    int m_BuildCompletedTime = 0;
};

// The build-progress window: the building it shows.
class ProductionBuildProgressUIBehaviour {
public:
    static inline engine::Ref<ProductionBehaviour> selectedProductionBehaviour;
};

inline const engine::RegisterReset buildProgressStatics(
    GameStatics(), "selected production building", engine::ResetStage::State,
    [] { ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr; });

}  // namespace farm
