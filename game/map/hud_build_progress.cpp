// The HUD's build-progress badges: one over each production building under construction on the
// own farm, made from the badge template under the badge container, found by map id, sorted for
// drawing and refreshed every frame.

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/main_manager.h"
#include "game/farming/production_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"

namespace farm {

namespace {

constexpr const char* BADGE_TEMPLATE = "ui/build_progress";

// A production building is registered under the map id.
bool Registered(std::uint64_t mapId) {
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    return map != nullptr && map->GetMapObject<ProductionBehaviour>(mapId) != nullptr;
}

}  // namespace

void HudUIBehaviour::InstantiateProductionBuildProgressUIBehaviours() {
    Record("InstantiateProductionBuildProgressUIBehaviours");
    for (std::uint64_t mapId : productionBuildProgresDataList) {
        if (GetProductionBuildProgressUIBehaviour(mapId) != nullptr || !Registered(mapId)) continue;
        AddNewProductionBuildProgressUIBehaviour(mapId);
    }
    ResortProductionBuildProgressUIBehaviours();
}

void HudUIBehaviour::AddNewProductionBuildProgressUIBehaviour(std::uint64_t mapId) {
    if (GetProductionBuildProgressUIBehaviour(mapId) != nullptr || !Registered(mapId)) return;
    if (!productionBuildProgressUITemplate)
        productionBuildProgressUITemplate = MainManager::LoadTemplate(BADGE_TEMPLATE);
    engine::Transform* parent = nullptr;
    if (engine::RectTransform* container = parentProductionBuildProgressUIBehaviours.Get())
        parent = container->transform();
    engine::GameObject* object = nullptr;
    if (productionBuildProgressUITemplate && parent != nullptr)
        object = productionBuildProgressUITemplate->Instantiate(parent);
    if (object == nullptr) {
        // No panel: a bare badge keeps the state and draws nothing.
        object = engine::GameObject::Create("build_progress");
        if (parent != nullptr) object->transform()->SetParent(parent, false);
    }
    auto* badge = object->GetComponent<ProductionBuildProgressUIBehaviour>();
    if (badge == nullptr) badge = object->AddComponent<ProductionBuildProgressUIBehaviour>();
    badge->SetData(ProductionBuildProgressUIBehaviour::Data(mapId));
    m_ProductionBuildProgressUIBehaviours.emplace_back(badge);
    m_ProductionBuildProgressMapIds.push_back(mapId);
    Record("AddNewProductionBuildProgressUIBehaviour " + std::to_string(mapId));
    ResortProductionBuildProgressUIBehaviours();
}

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
    if (it == m_ProductionBuildProgressUIBehaviours.end()) return;
    m_ProductionBuildProgressUIBehaviours.erase(it);
    const std::uint64_t mapId = badge->data().map_id;
    if (const auto id =
            std::find(m_ProductionBuildProgressMapIds.begin(), m_ProductionBuildProgressMapIds.end(), mapId);
        id != m_ProductionBuildProgressMapIds.end())
        m_ProductionBuildProgressMapIds.erase(id);
    Record("RemoveProductionBuildProgressUI " + std::to_string(mapId));
    engine::Destroy(badge->gameObject());
}

void HudUIBehaviour::RemoveProductionBuildProgressUIBehaviours() {
    Record("RemoveProductionBuildProgressUIBehaviours");
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get()) engine::Destroy(badge->gameObject());
    m_ProductionBuildProgressUIBehaviours.clear();
    m_ProductionBuildProgressMapIds.clear();
}

ProductionBuildProgressUIBehaviour* HudUIBehaviour::GetProductionBuildProgressUIBehaviour(
    std::uint64_t mapId) const {
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get(); badge && badge->data().map_id == mapId)
            return badge;
    return nullptr;
}

void HudUIBehaviour::ResortProductionBuildProgressUIBehaviours() {
    auto& list = m_ProductionBuildProgressUIBehaviours;
    std::erase_if(list, [](const auto& ref) { return ref.Get() == nullptr; });
    if (list.empty()) return;
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return ProductionBuildProgressUIBehaviour::Compare(*a.Get(), *b.Get()) < 0;
    });
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->transform()->SetSiblingIndex(static_cast<int>(i));
}

void HudUIBehaviour::UpdatePositionsProductionBuildProgressUI() {
    for (const engine::Ref<ProductionBuildProgressUIBehaviour>& ref : m_ProductionBuildProgressUIBehaviours)
        if (ProductionBuildProgressUIBehaviour* badge = ref.Get()) badge->Refresh();
}

}  // namespace farm
