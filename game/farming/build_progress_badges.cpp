// The HUD's build-progress badges (declared with the HUD, game/map/hud_ui_behaviour.h): one over
// each production building under construction on the own farm, made from the template
// "ui/build_progress" under the HUD's badge container, found by map id, sorted by depth for drawing
// when one is made or added, and refreshed every frame from the HUD.

#include <algorithm>
#include <string>
#include <vector>

#include "game/farming/production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hud_widgets.h"
#include "game/map/map_objects_manager.h"

namespace farm {

namespace {

constexpr const char* BADGE_TEMPLATE = "ui/build_progress";

// A production building is registered under the map id.
bool Registered(std::uint64_t mapId) {
    // With no map manager the answer is false, so no badge is made before the map exists.
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    return map != nullptr && map->GetMapObject<ProductionBehaviour>(mapId) != nullptr;
}

}  // namespace

// --- build-progress badges -------------------------------------------------------------------------

void HudUIBehaviour::InstantiateProductionBuildProgressUIBehaviours() {
    Record("InstantiateProductionBuildProgressUIBehaviours");
    for (std::uint64_t mapId : productionBuildProgresDataList) {
        // Ids that already have a badge are passed over, so a repeated call adds only what is
        // absent. With ids 4, 7 and 9 listed, 7 already shown and 9 not registered, only 4 gets a
        // badge.
        if (GetProductionBuildProgressUIBehaviour(mapId) != nullptr || !Registered(mapId)) continue;
        AddNewProductionBuildProgressUIBehaviour(mapId);
    }
    ResortProductionBuildProgressUIBehaviours();
}

void HudUIBehaviour::AddNewProductionBuildProgressUIBehaviour(std::uint64_t mapId) {
    // Keeps to one live badge per map id. The lookup and the removal by id both stop at the first
    // match, so they rely on this.
    if (GetProductionBuildProgressUIBehaviour(mapId) != nullptr || !Registered(mapId)) return;
    engine::GameObject* object = MakeHudWidget(productionBuildProgressUITemplate, BADGE_TEMPLATE,
                                               parentProductionBuildProgressUIBehaviours, "build_progress");
    auto* badge = object->GetComponent<ProductionBuildProgressUIBehaviour>();
    // A template without the badge component still works, because the component is added to the
    // new object here.
    if (badge == nullptr) badge = object->AddComponent<ProductionBuildProgressUIBehaviour>();
    // The data goes in before the badge is listed, since searches through the list identify a
    // badge by the map id in its data.
    badge->SetData(ProductionBuildProgressUIBehaviour::Data(mapId));
    m_ProductionBuildProgressUIBehaviours.emplace_back(badge);
    m_ProductionBuildProgressMapIds.push_back(mapId);
    Record("AddNewProductionBuildProgressUIBehaviour " + std::to_string(mapId));
    ResortProductionBuildProgressUIBehaviours();
}

// Returns straight after the first match. The overload it calls erases from the very vector this
// loop walks, so continuing would use invalid iterators. An id without a badge changes nothing.
void HudUIBehaviour::RemoveProductionBuildProgressUI(std::uint64_t mapId) {
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get(); badge && badge->data().map_id == mapId)
            return RemoveProductionBuildProgressUI(badge);
}

void HudUIBehaviour::RemoveProductionBuildProgressUI(ProductionBuildProgressUIBehaviour* badge) {
    if (badge == nullptr) return;
    const auto it = std::find_if(m_ProductionBuildProgressUIBehaviours.begin(),
                                 m_ProductionBuildProgressUIBehaviours.end(),
                                 [badge](const auto& ref) { return ref.Get() == badge; });
    // A badge that is not in the list is left alone and not destroyed, so a second call for the
    // same badge has no effect.
    if (it == m_ProductionBuildProgressUIBehaviours.end()) return;
    m_ProductionBuildProgressUIBehaviours.erase(it);
    // The id is copied while the badge is still there. It is needed for the id list and the
    // record, and the object is destroyed only as the last step.
    const std::uint64_t mapId = badge->data().map_id;
    if (const auto id =
            std::find(m_ProductionBuildProgressMapIds.begin(), m_ProductionBuildProgressMapIds.end(), mapId);
        id != m_ProductionBuildProgressMapIds.end())
        m_ProductionBuildProgressMapIds.erase(id);
    Record("RemoveProductionBuildProgressUI " + std::to_string(mapId));
    engine::Destroy(badge->gameObject());
}

// Destroys the live badges first and then empties both lists together.
// productionBuildProgresDataList is not touched, so InstantiateProductionBuildProgressUIBehaviours
// can build the badges again from it.
void HudUIBehaviour::RemoveProductionBuildProgressUIBehaviours() {
    Record("RemoveProductionBuildProgressUIBehaviours");
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get()) engine::Destroy(badge->gameObject());
    m_ProductionBuildProgressUIBehaviours.clear();
    m_ProductionBuildProgressMapIds.clear();
}

// A linear search that skips references whose badge is gone. Such an id counts as having no badge,
// and a new one can be added for it. The result is null when nothing matches.
ProductionBuildProgressUIBehaviour* HudUIBehaviour::GetProductionBuildProgressUIBehaviour(
    std::uint64_t mapId) const {
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get(); badge && badge->data().map_id == mapId)
            return badge;
    return nullptr;
}

void HudUIBehaviour::ResortProductionBuildProgressUIBehaviours() {
    ResortHudWidgets(m_ProductionBuildProgressUIBehaviours);
}

// Refresh must not add or remove badges in this list, as that would invalidate the running loop.
// The drawing order is not recomputed here.
void HudUIBehaviour::UpdatePositionsProductionBuildProgressUI() {
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get()) badge->Refresh();
}

}  // namespace farm
