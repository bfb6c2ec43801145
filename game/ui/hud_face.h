#pragma once
// HudFace: what the windows ask of the heads-up display. The HUD (HudUIBehaviour, a layer above
// the window toolkit) derives from it, so a window looks the HUD up as `HudFace::Singleton()` and
// never includes it; a scene without a HUD answers null there, and the window skips what would
// show on it.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace farm {

class MovingUIBehaviour;

class HudFace : public engine::Behaviour, public engine::SingletonAccess<HudFace> {
public:
    // Where a flying icon of an item starts.
    struct Icon {
        std::string name_id;
        engine::Ref<engine::RectTransform> rectTransform;
    };

    // Shows or hides the HUD's buttons; the windows whose hudButtonsHide is set call it.
    virtual void SetButtonsActive(bool value) = 0;

    // A flight to the HUD from a rectangle of the interface, starting at its size and carrying
    // "+count" when count > 0.
    virtual void InstateMovingWithSize(std::string_view name_id, int count,
                                       engine::RectTransform* rectTransform, bool isAbove,
                                       bool hasSpread) = 0;
    // The same from an icon, changing to the width spreadSize during the burst when asked.
    virtual void InstateMovingWithSize(const Icon& icon, int count, bool isAbove, bool hasSpread,
                                       bool withSpreadSize, float spreadSize) = 0;
    // A flight to an explicit target; only the caller's callback runs on arrival.
    virtual MovingUIBehaviour* InstateMovingBase(std::string_view name_id,
                                                 engine::RectTransform* rectTransform,
                                                 engine::RectTransform* target, bool isAbove, bool hasSpread,
                                                 bool withSize, std::function<void()> callback, bool mute,
                                                 float flyTime) = 0;

    // The friend-help avatars and the build-progress badges: the error recovery removes the
    // avatars before it applies the reloaded data and makes both anew after it.
    virtual void RemoveHelpUIBehaviours() = 0;
    virtual void InstantiateHelpUIBehaviours() = 0;
    virtual void InstantiateProductionBuildProgressUIBehaviours() = 0;

    // The object of the tutorial's speech dialog; empty without one.
    virtual engine::ObjectHandle tutorialDialog() const = 0;
};

}  // namespace farm
