/*
 * Holds the carried item as one optional name id and derives everything visible from it. Setting
 * it swaps the sprite, switches the whole object on or off and places it at once; LateUpdate then
 * repeats only the placing.
 */
#include "game/map/cursor_ui_behaviour.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/asset_lookup.h"
#include "game/map/camera_manager.h"

namespace farm {

void CursorUIBehaviour::SetSelectedNameId(std::optional<std::string> name_id) {
    m_SelectedNameId = std::move(name_id);
    if (m_SelectedNameId) {
        if (engine::Image* icon = image.Get())
            icon->SetSprite(AssetLookup::LoadSpriteIcon(*m_SelectedNameId));
        else
            engine::Log::Warning("CursorUIBehaviour: no image to show ", *m_SelectedNameId);
    }
    gameObject()->SetActive(m_SelectedNameId.has_value());
    // Placed here too, so that a cursor just shown does not wait at its old spot for the next
    // LateUpdate.
    FollowPointer();
}

HudUIBehaviour::Icon CursorUIBehaviour::icon() const {
    const engine::Image* icon = image.Get();
    return {m_SelectedNameId.value_or(std::string()),
            icon ? icon->GetComponent<engine::RectTransform>() : nullptr};
}

void CursorUIBehaviour::LateUpdate() {
    FollowPointer();
}

void CursorUIBehaviour::FollowPointer() {
    const CameraManager* camera = CameraManager::Singleton();
    engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    // With no camera or rectangle the cursor stays where it was, and the next frame tries again.
    if (camera == nullptr || rect == nullptr) return;
    // Under a canvas world coordinates are screen pixels, the space of the touch.
    rect->SetPosition(camera->pointerPosition());
}

}  // namespace farm
