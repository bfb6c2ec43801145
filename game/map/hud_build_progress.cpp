// The HUD's widgets over map objects, on the own farm: the friend-help avatars, one over each
// object a friend helped, and the build-progress badges, one over each production building under
// construction. Each family is made from its template under its container, found by map id and
// sorted by depth for drawing when it is made (the badges also when one is added); the badges are
// refreshed every frame from here, the avatars refresh themselves.

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/asset_lookup.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hud_widget_faces.h"
#include "game/map/map_object_kind.h"
#include "game/map/map_objects_manager.h"
#include "game/records/social_records.h"

namespace farm {

namespace {

constexpr const char* BADGE_TEMPLATE = "ui/build_progress";
constexpr const char* AVATAR_TEMPLATE = "ui/help";

// A production building is registered under the map id.
bool Registered(std::uint64_t mapId) {
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    const MapObjectKind* kind = map ? map->GetMapObject<MapObjectKind>(mapId) : nullptr;
    return kind != nullptr && kind->isProductionBuilding();
}

// Larger world z first (the comparison's -1), then each widget's drawing order among its siblings
// is its place, so the nearer ones are drawn over the farther.
template <class T>
void Resort(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const auto& ref) { return ref.Get() == nullptr; });
    if (list.empty()) return;
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.Get()->CompareDepth(*b.Get()) < 0; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->transform()->SetSiblingIndex(static_cast<int>(i));
}

// A widget from the template under the container; a bare object when either is missing.
engine::GameObject* MakeWidget(std::shared_ptr<const engine::Template>& source, const char* templateName,
                               const engine::Ref<engine::RectTransform>& container, const char* bareName) {
    if (!source) source = AssetLookup::LoadTemplate(templateName);
    engine::Transform* parent = nullptr;
    if (engine::RectTransform* rect = container.Get()) parent = rect->transform();
    engine::GameObject* object = nullptr;
    if (source && parent != nullptr) object = source->Instantiate(parent);
    if (object == nullptr) {
        object = engine::GameObject::Create(bareName);
        if (parent != nullptr) object->transform()->SetParent(parent, false);
    }
    return object;
}

// The widget's component: the template's, or the one its subsystem registered under the face's
// type name; none (logged) when that type is not registered.
template <class Face>
Face* WidgetComponent(engine::GameObject& object) {
    if (Face* face = object.GetComponent<Face>()) return face;
    const engine::ComponentRegistry::Type* type = engine::ComponentRegistry::Find(Face::TYPE_NAME);
    if (type == nullptr) {
        engine::Log::Warning("HudUIBehaviour: the component type ", Face::TYPE_NAME,
                             " is not registered; no widget is made");
        return nullptr;
    }
    return dynamic_cast<Face*>(type->add(object));
}

bool HasObject(std::uint64_t mapId) {
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    return map != nullptr && map->GetBaseMapObject(mapId) != nullptr;
}

}  // namespace

// --- help avatars ----------------------------------------------------------------------------------

void HudUIBehaviour::InstantiateHelpUIBehaviours() {
    Record("InstantiateHelpUIBehaviours");
    // A copy: binding an avatar never changes the records, but a caller's may.
    const std::vector<records::HelpData> records = helpData;
    for (const records::HelpData& record : records) AddNewHelpToTree(record);
    ResortHelpUIBehaviours();
}

void HudUIBehaviour::AddNewHelpToTree(const records::HelpData& record) {
    if (FindHelpAvatar(record.map_id) != nullptr || !HasObject(record.map_id)) return;
    engine::GameObject* object = MakeWidget(helpUITemplate, AVATAR_TEMPLATE, parentHelpUIBehaviours, "help");
    HelpAvatarFace* avatar = WidgetComponent<HelpAvatarFace>(*object);
    if (avatar == nullptr || !avatar->SetData(record)) {
        // A half-made avatar leaves no trace.
        engine::Destroy(object);
        return;
    }
    m_HelpUIBehaviours.emplace_back(avatar);
    m_HelpMapIds.push_back(record.map_id);
    Record("AddNewHelpToTree " + std::to_string(record.map_id));
}

void HudUIBehaviour::RemoveHelpUI(HelpAvatarFace* avatar) {
    if (avatar == nullptr) return;
    const auto it = std::find_if(m_HelpUIBehaviours.begin(), m_HelpUIBehaviours.end(),
                                 [avatar](const auto& ref) { return ref.Get() == avatar; });
    if (it == m_HelpUIBehaviours.end()) return;
    m_HelpUIBehaviours.erase(it);
    const records::HelpData record = avatar->data();
    if (const auto id = std::find(m_HelpMapIds.begin(), m_HelpMapIds.end(), record.map_id);
        id != m_HelpMapIds.end())
        m_HelpMapIds.erase(id);
    // The avatar's own record leaves the list: the same object, friend and key.
    if (const auto r = std::find_if(helpData.begin(), helpData.end(),
                                    [&record](const records::HelpData& h) {
                                        return h.map_id == record.map_id && h.key == record.key &&
                                               h.server_id == record.server_id &&
                                               h.userData.m_UID == record.userData.m_UID;
                                    });
        r != helpData.end())
        helpData.erase(r);
    Record("RemoveHelpUI " + std::to_string(record.map_id));
    engine::Destroy(avatar->gameObject());
}

void HudUIBehaviour::RemoveHelpUIBehaviours() {
    Record("RemoveHelpUIBehaviours");
    for (const engine::Ref<HelpAvatarFace>& ref : m_HelpUIBehaviours)
        if (HelpAvatarFace* avatar = ref.Get()) engine::Destroy(avatar->gameObject());
    m_HelpUIBehaviours.clear();
    m_HelpMapIds.clear();
}

HelpAvatarFace* HudUIBehaviour::FindHelpAvatar(std::uint64_t mapId) const {
    for (const engine::Ref<HelpAvatarFace>& ref : m_HelpUIBehaviours)
        if (HelpAvatarFace* avatar = ref.Get(); avatar && avatar->data().map_id == mapId) return avatar;
    return nullptr;
}

void HudUIBehaviour::ResortHelpUIBehaviours() {
    Resort(m_HelpUIBehaviours);
}

// --- build-progress badges -------------------------------------------------------------------------

void HudUIBehaviour::InstantiateProductionBuildProgressUIBehaviours() {
    Record("InstantiateProductionBuildProgressUIBehaviours");
    for (std::uint64_t mapId : productionBuildProgresDataList) {
        if (FindBuildProgressBadge(mapId) != nullptr || !Registered(mapId)) continue;
        AddNewProductionBuildProgressUIBehaviour(mapId);
    }
    ResortProductionBuildProgressUIBehaviours();
}

void HudUIBehaviour::AddNewProductionBuildProgressUIBehaviour(std::uint64_t mapId) {
    if (FindBuildProgressBadge(mapId) != nullptr || !Registered(mapId)) return;
    engine::GameObject* object = MakeWidget(productionBuildProgressUITemplate, BADGE_TEMPLATE,
                                            parentProductionBuildProgressUIBehaviours, "build_progress");
    BuildProgressBadgeFace* badge = WidgetComponent<BuildProgressBadgeFace>(*object);
    if (badge == nullptr) {
        engine::Destroy(object);
        return;
    }
    badge->Bind(mapId);
    m_ProductionBuildProgressUIBehaviours.emplace_back(badge);
    m_ProductionBuildProgressMapIds.push_back(mapId);
    Record("AddNewProductionBuildProgressUIBehaviour " + std::to_string(mapId));
    ResortProductionBuildProgressUIBehaviours();
}

void HudUIBehaviour::RemoveProductionBuildProgressUI(std::uint64_t mapId) {
    if (BuildProgressBadgeFace* badge = FindBuildProgressBadge(mapId)) RemoveProductionBuildProgressUI(badge);
}

void HudUIBehaviour::RemoveProductionBuildProgressUI(BuildProgressBadgeFace* badge) {
    if (badge == nullptr) return;
    const auto it = std::find_if(m_ProductionBuildProgressUIBehaviours.begin(),
                                 m_ProductionBuildProgressUIBehaviours.end(),
                                 [badge](const auto& ref) { return ref.Get() == badge; });
    if (it == m_ProductionBuildProgressUIBehaviours.end()) return;
    m_ProductionBuildProgressUIBehaviours.erase(it);
    const std::uint64_t mapId = badge->mapId();
    if (const auto id =
            std::find(m_ProductionBuildProgressMapIds.begin(), m_ProductionBuildProgressMapIds.end(), mapId);
        id != m_ProductionBuildProgressMapIds.end())
        m_ProductionBuildProgressMapIds.erase(id);
    Record("RemoveProductionBuildProgressUI " + std::to_string(mapId));
    engine::Destroy(badge->gameObject());
}

void HudUIBehaviour::RemoveProductionBuildProgressUIBehaviours() {
    Record("RemoveProductionBuildProgressUIBehaviours");
    for (const engine::Ref<BuildProgressBadgeFace>& ref : m_ProductionBuildProgressUIBehaviours)
        if (BuildProgressBadgeFace* badge = ref.Get()) engine::Destroy(badge->gameObject());
    m_ProductionBuildProgressUIBehaviours.clear();
    m_ProductionBuildProgressMapIds.clear();
}

BuildProgressBadgeFace* HudUIBehaviour::FindBuildProgressBadge(std::uint64_t mapId) const {
    for (const engine::Ref<BuildProgressBadgeFace>& ref : m_ProductionBuildProgressUIBehaviours)
        if (BuildProgressBadgeFace* badge = ref.Get(); badge && badge->mapId() == mapId) return badge;
    return nullptr;
}

void HudUIBehaviour::ResortProductionBuildProgressUIBehaviours() {
    Resort(m_ProductionBuildProgressUIBehaviours);
}

void HudUIBehaviour::UpdatePositionsProductionBuildProgressUI() {
    for (const engine::Ref<BuildProgressBadgeFace>& ref : m_ProductionBuildProgressUIBehaviours)
        if (BuildProgressBadgeFace* badge = ref.Get()) badge->Refresh();
}

}  // namespace farm
