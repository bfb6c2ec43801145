/*
 * Connects the fisherman's box to the production queue component on the same object. The setters
 * pass slots, saved products and flag upgrades to that queue and skip it when there is none. A
 * farm load hides the marks, loads the saved queue and then lets CheckState decide whether the
 * marks return. An unlock creates a missing queue and enters it in the map registry's list.
 */
#include "game/farming/fisherman_box_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/store_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/farming_records.h"
#include "game/records/names.h"
#include "game/records/records.h"

namespace farm {

void FishermanBoxBehaviour::SetInfo(const records::OutmapInfo& value) {
    m_Info = value;
    if (BaseProductionBehaviour* q = queue()) q->SetInfo(value.slots);
    engine::Log::Debug("FishermanBoxBehaviour.info slots ", value.slots.slots_start);
}

void FishermanBoxBehaviour::SetData(const Data& value) {
    // Stored before the queue check, so data() returns the record even when no queue is attached.
    m_Data = value;
    BaseProductionBehaviour* q = queue();
    if (q == nullptr) return;
    if (!q->productBehaviours.empty()) q->ResetFinishAllProductsTime();
    q->SetData(value);
}

void FishermanBoxBehaviour::SetUpgradeInfo(const records::ProductionInfo& value) {
    // CheckState passes the record on every run, so an unchanged upgradeInfo is not set again.
    if (BaseProductionBehaviour* q = queue(); q && q->upgradeInfo() != value.upgradeInfo)
        q->SetUpgradeInfo(value.upgradeInfo);
}

engine::GameObject* FishermanBoxBehaviour::flagsObject() const {
    if (const BaseProductionBehaviour* q = queue())
        if (engine::GameObject* flags = q->flags.Get()) return flags;
    return productionFlags.Get();
}

void FishermanBoxBehaviour::CheckState() {
    ++checkStates;
    if (const StoreManager* store = StoreManager::Singleton())
        if (const auto* record = store->productions_info.Find(NameIds::NAME_ID_FISHERMAN_BOX))
            SetUpgradeInfo(*record);
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    // Without a map registry the box counts as locked and its marks are hidden.
    const bool unlocked =
        registry != nullptr && registry->IsUnlocked(MapObjectsManager::MAP_ID_FISHERMAN_BOX);
    if (engine::GameObject* flags = flagsObject()) flags->SetActive(unlocked);
}

void FishermanBoxBehaviour::BeginFishermanBoxLoad(const records::ProductionInfo* upgrades) {
    if (engine::GameObject* flags = productionFlags.Get()) flags->SetActive(false);
    if (upgrades != nullptr) SetUpgradeInfo(*upgrades);
}

void FishermanBoxBehaviour::LoadFishermanBox(const Data& value) {
    SetData(value);
    CheckState();
}

void FishermanBoxBehaviour::OnFishermanBoxUnlocked(MapObjectsManager& registry, bool isLoad) {
    BaseProductionBehaviour* own = queue();
    if (own == nullptr) own = gameObject()->AddComponent<BaseProductionBehaviour>();
    auto& list = registry.sortedBaseProductionBehaviours;
    // A repeated unlock call finds the same queue already listed and adds no second entry.
    if (std::none_of(list.begin(), list.end(), [own](const auto& r) { return r.Get() == own; }))
        list.emplace_back(own);
    CheckState();
    // A load leaves the list in its present order; an unlock during play sorts it at once.
    if (isLoad) return;
    BaseProductionBehaviour::SortList(list);
}

}  // namespace farm
