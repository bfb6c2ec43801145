#pragma once
// MoveArrowAnimationUIBehaviour: the arrow the HUD shows over a map object while a long press is
// about to pick it up; shown and hidden with its object.

#include "engine/core/game_object.h"

namespace farm {

class MoveArrowAnimationUIBehaviour : public engine::Behaviour {
public:
    bool isActive() const { return gameObject()->activeSelf(); }
    void SetActive(bool value) { gameObject()->SetActive(value); }
    void Initialize() {}
};

}  // namespace farm
