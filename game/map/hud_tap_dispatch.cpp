// The tap dispatch of the HUD: what a plain tap on the farm opens or does, what a carried item
// does to the object under the finger, and the carried item itself.

#include "engine/core/log.h"
#include "engine/render/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/core/localization_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"

namespace farm {

bool HudUIBehaviour::SelectedBuilding(std::string_view nameType) {
    return nameType != "agro" && nameType != "material" && nameType != "recipe" && nameType != "harvest";
}

LocalizationManager* HudUIBehaviour::localization() const {
    return LocalizationManager::Singleton();
}

void HudUIBehaviour::PostUpdate() {
    const CameraManager* camera = CameraManager::Singleton();
    if (camera == nullptr || !camera->isClick()) return;
    const engine::Collider2D* collider = camera->hit.collider.Get();
    engine::GameObject* tapped =
        camera->isPointerOverUI || collider == nullptr ? nullptr : collider->gameObject();
    lastClickTag = tapped ? tapped->tag : std::string();
    ++clicks;
    engine::Log::Debug("HudUIBehaviour.PostUpdate: a click on ",
                       lastClickTag.empty() ? "nothing" : lastClickTag);
    if (m_SelectedNameId)
        SetClickSelected(tapped);
    else
        SetClickDefault(tapped);
}

void HudUIBehaviour::SetClickDefault(engine::GameObject* tapped) {
    if (tapped == nullptr) return;
}

void HudUIBehaviour::SetClickSelected(engine::GameObject* under) {
    if (under == nullptr) return;
}

void HudUIBehaviour::SetSelectedNameId(std::optional<std::string> value) {
    Record("selectedNameId " + value.value_or("none"));
    m_SelectedNameType.reset();
    if (value) m_SelectedNameType = value->substr(0, value->find('_'));
    m_SelectedNameId = std::move(value);
}

}  // namespace farm
