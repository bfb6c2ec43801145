#pragma once
// FishermanBoxBehaviour: the fisherman's box outside the farm, a production queue like a
// production building's that needs no construction: it is usable once the fishing feature is
// unlocked. It hands the queue beside it (BaseProductionBehaviour) the slot record of the
// configuration, the saved products of every farm load and the flag upgrades of its kind, and
// shows the queue's flag marks exactly while the box is unlocked. The component lives for the
// whole run; its queue is emptied and reloaded with every farm load and every visit.

#include <memory>

#include "engine/core/game_object.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/outmap_object.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"

namespace farm {

class FishermanBoxBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // The box's saved queue (farming_records.h).
    using Data = records::ProductionQueueData;

    // The configuration's "outmap_fisherman_box": the unlock record and the slots, which go to
    // the queue.
    void SetInfo(const records::OutmapInfo& value);
    const records::OutmapInfo& info() const { return m_Info; }

    // Loads the saved queue; products of an earlier load are dropped first, so the queue holds
    // exactly the saved products.
    void SetData(const Data& value);
    const Data& data() const { return m_Data; }

    // The production record of the box's kind: its flag upgrades go to the queue.
    void SetUpgradeInfo(const records::ProductionInfo& value);

    // Takes the flag upgrades of the box's kind from the catalogue (when it has a record), then
    // shows the flag marks exactly when the box is unlocked. Run after every farm load, when the
    // box is unlocked, and when a visit starts and ends.
    void CheckState();
    int checkStates = 0;

    // The farm load's and the unlock's calls (game/map/outmap_object.h).
    void BeginFishermanBoxLoad(const records::ProductionInfo* upgrades) override;
    void LoadFishermanBox(const Data& value) override;
    void OnFishermanBoxUnlocked(MapObjectsManager& registry, bool isLoad) override;

    // The flag marks over the box (the queue's flags; hidden by every farm load).
    engine::Ref<engine::GameObject> productionFlags;

    BaseProductionBehaviour* queue() const { return GetComponent<BaseProductionBehaviour>(); }

private:
    engine::GameObject* flagsObject() const;

    records::OutmapInfo m_Info;
    Data m_Data;
};

}  // namespace farm
