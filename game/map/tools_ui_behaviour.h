#pragma once
// ToolsUIBehaviour: the move toolbar of the HUD. While a map object is placed or moved it floats
// above the object with its buttons (apply, cancel, rotate, and for an existing object that may
// be sold or stored, sell and to-inventory), keeps apply enabled exactly while
// the object's candidate spot is valid, follows the object on the screen every frame, and keeps
// an invisible grab area over the object through which the finger drags it. The buttons only
// call the registry's map tools, which do the work.

#include <optional>

#include "engine/core/game_object.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace farm {

class MapObjectBehaviour;
class RaycastBlockerUIBehaviour;

class ToolsUIBehaviour : public engine::Behaviour {
public:
    // The grab area over the object: pressing it sets its isPointerDown, and while that is set
    // the camera takes the touch as a map touch and carries the toolbar's object.
    engine::Ref<RaycastBlockerUIBehaviour> raycastBlockerUIBehaviour;
    engine::Ref<engine::Button> applyButton;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> rotateButton;
    engine::Ref<engine::Button> sellButton;
    engine::Ref<engine::Button> toInventoryButton;

    // The screen pixels between the object's screen point and the toolbar.
    static constexpr float SHIELD_OFFSET = 200;

    // Once, when the HUD starts: the buttons call the map tools (cancel with the placing sound).
    void Initialize();

    // The object on the toolbar; none hides the toolbar. Setting an object shows the toolbar over
    // it at once and presses the grab area, so the finger that took the object up keeps dragging
    // it. Apply, cancel and rotate always show; sell and to-inventory only for an existing
    // object that may be sold or stored (SellShown, ToInventoryShown).
    MapObjectBehaviour* mapObjectBehaviour() const;
    void SetMapObjectBehaviour(MapObjectBehaviour* value);

    // Apply is interactable exactly while the object's spot is valid; the toolbar goes to the
    // object's badge point (BarPosition) and the grab area over the centre of the object's sprite.
    void Refresh();
    // Where the bar's centre stands, in screen pixels: SHIELD_OFFSET above the object's screen
    // point `node`, lowered to a small gap above the top of its picture (its topmost opaque row
    // where the picture records it) when that lies lower, and moved so that the whole bar (of
    // size `bar`) lies on the screen.
    static engine::Vector3 BarPosition(engine::Vector3 node, std::optional<float> pictureTop,
                                       engine::Vector2 bar, engine::Vector2 screen);

    // Whether an existing object (never a new one being placed) offers selling: a field that is
    // not ripe, or a production building or decoration whose price is at least 1 of its first
    // item.
    static bool SellShown(const MapObjectBehaviour& object, bool isNew);
    // The object's field holds a ripe crop (and so cannot be sold); false for an object without a
    // field.
    static bool IsRipe(const MapObjectBehaviour& object);
    // Whether it offers going to the inventory: a decoration, or an auto-building that does not
    // expire (its catalogue lifetime below 1).
    static bool ToInventoryShown(const MapObjectBehaviour& object, bool isNew);

    // Builds the toolbar (hidden) under the canvas: the grab area, then the bar with its buttons.
    static ToolsUIBehaviour* Build(engine::Transform* canvas);

protected:
    void LateUpdate() override;

private:
    engine::Ref<MapObjectBehaviour> m_MapObjectBehaviour;
    bool m_Initialized = false;
};

}  // namespace farm
