#pragma once
// CursorUIBehaviour: the icon of the item the player carries over the map. It shows exactly while
// an item is carried, shows that item's icon, and follows the tracked finger every frame.
//
// The component sits on its own object of the HUD's canvas (the object it shows and hides, with a
// RectTransform that is moved to the finger); `image` is the icon, on that object or below it.
// The HUD holds it and sets the carried item through SetSelectedNameId. Headers that this one
// includes (the HUD's) name it by a forward declaration only.

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "game/map/hud_ui_behaviour.h"

namespace engine {
class Image;
}

namespace farm {

class CursorUIBehaviour : public engine::Behaviour {
public:
    // The carried item's icon.
    engine::Ref<engine::Image> image;

    // Stores the carried item (none: nothing is carried). With an item the image shows its icon;
    // the cursor is shown exactly while an item is set, and is put under the finger at once.
    void SetSelectedNameId(std::optional<std::string> name_id);
    const std::optional<std::string>& selectedNameId() const { return m_SelectedNameId; }

    // Where a flying icon of the carried item starts: its name id (empty when none is carried)
    // and the image's rectangle.
    HudUIBehaviour::Icon icon() const;

    // After the camera has read this frame's touch: the cursor goes to the finger.
    void LateUpdate() override;

private:
    void FollowPointer();
    std::optional<std::string> m_SelectedNameId;
};

}  // namespace farm
