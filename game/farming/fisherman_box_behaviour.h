#pragma once
// FishermanBoxBehaviour: the fisherman's box, a production building outside the farm. Stand-in
// that keeps its configuration record and hands its queue (the BaseProductionBehaviour beside it)
// the slots and the saved products.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/core/records.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/farming_records.h"
#include "game/map/map_records.h"
#include "game/map/outmap_object.h"

namespace farm {

class FishermanBoxBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // The box's saved queue (farming_records.h). Setting it loads the queue beside the box;
    // products of an earlier load are dropped first.
    using Data = records::ProductionQueueData;
    void SetData(const Data& value) {
        m_Data = value;
        if (BaseProductionBehaviour* queue = GetComponent<BaseProductionBehaviour>()) {
            if (!queue->productBehaviours.empty()) queue->ResetFinishAllProductsTime();
            queue->SetData(value);
        }
    }
    const Data& data() const { return m_Data; }
    // Re-evaluates whether the box is locked, working or ready (counted until the box is built).
    void CheckState() { ++checkStates; }
    int checkStates = 0;
    // The production record of the box's name id: its upgrade steps.
    void SetUpgradeInfo(const records::ProductionInfo& value) { upgradeInfo = value; }
    records::ProductionInfo upgradeInfo;
    // The flags over the box while it works; hidden by every farm load.
    engine::Ref<engine::GameObject> productionFlags;

    // Keeps the record; its slots go to the box's production queue.
    void SetInfo(const records::OutmapInfo& value) {
        m_Info = value;
        if (BaseProductionBehaviour* queue = GetComponent<BaseProductionBehaviour>())
            queue->SetInfo(value.slots);
        engine::Log::Debug("FishermanBoxBehaviour.info slots ", value.slots.slots_start);
    }
    const records::OutmapInfo& info() const { return m_Info; }

private:
    records::OutmapInfo m_Info;
    Data m_Data;
};

}  // namespace farm
