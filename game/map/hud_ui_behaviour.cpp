#include "game/map/hud_ui_behaviour.h"

#include "engine/render/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/map/camera_manager.h"

namespace farm {

void HudUIBehaviour::PostUpdate() {
    const CameraManager* camera = CameraManager::Singleton();
    if (camera == nullptr || !camera->isClick()) return;
    const engine::Collider2D* collider = camera->hit.collider.Get();
    lastClickTag = collider ? collider->gameObject()->tag : std::string();
    ++clicks;
    engine::Log::Debug("HudUIBehaviour.PostUpdate: a click on ",
                       lastClickTag.empty() ? "nothing" : lastClickTag);
}

}  // namespace farm
