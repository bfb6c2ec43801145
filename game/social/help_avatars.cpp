// The HUD's friend-help avatars (declared with the HUD, game/map/hud_ui_behaviour.h): one over
// each object of the own farm that a friend helped, made from the template "ui/help" under the
// HUD's avatar container, found by map id and sorted by depth for drawing when they are made; the
// avatars refresh themselves.

#include <algorithm>
#include <string>
#include <vector>

#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hud_widgets.h"
#include "game/map/map_objects_manager.h"
#include "game/social/help_ui_behaviour.h"
#include "game/social/social_records.h"

namespace farm {

namespace {

constexpr const char* AVATAR_TEMPLATE = "ui/help";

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
    if (GetHelpUIBehaviour(record.map_id) != nullptr || !HasObject(record.map_id)) return;
    engine::GameObject* object =
        MakeHudWidget(helpUITemplate, AVATAR_TEMPLATE, parentHelpUIBehaviours, "help");
    auto* avatar = object->GetComponent<HelpUIBehaviour>();
    if (avatar == nullptr) avatar = object->AddComponent<HelpUIBehaviour>();
    if (!avatar->SetData(record)) {
        // A half-made avatar leaves no trace.
        engine::Destroy(object);
        return;
    }
    m_HelpUIBehaviours.emplace_back(avatar);
    m_HelpMapIds.push_back(record.map_id);
    Record("AddNewHelpToTree " + std::to_string(record.map_id));
}

void HudUIBehaviour::RemoveHelpUI(HelpUIBehaviour* avatar) {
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
    for (const engine::Ref<HelpUIBehaviour>& ref : m_HelpUIBehaviours)
        if (HelpUIBehaviour* avatar = ref.Get()) engine::Destroy(avatar->gameObject());
    m_HelpUIBehaviours.clear();
    m_HelpMapIds.clear();
}

HelpUIBehaviour* HudUIBehaviour::GetHelpUIBehaviour(std::uint64_t mapId) const {
    for (const engine::Ref<HelpUIBehaviour>& ref : m_HelpUIBehaviours)
        if (HelpUIBehaviour* avatar = ref.Get(); avatar && avatar->data().map_id == mapId) return avatar;
    return nullptr;
}

void HudUIBehaviour::ResortHelpUIBehaviours() {
    ResortHudWidgets(m_HelpUIBehaviours);
}

}  // namespace farm
