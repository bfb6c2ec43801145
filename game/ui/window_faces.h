#pragma once
// What the window toolkit calls of classes built above it, as bases those classes derive from:
// the toolkit holds them by handle or finds them under the canvas, reaches them through these
// bases and never includes them.

#include "engine/core/game_object.h"

namespace farm {

class LevelUpUIBehaviour;

// The level-up window (LevelUpUIBehaviour, its only derived class): the window manager fills it
// for every level reached and raises it.
class LevelUpWindowFace : public engine::Behaviour {
public:
    // Fills the window for that level.
    virtual void SetLvl(int level) = 0;
    // Requests the window by its object name after its own delay.
    virtual void ShowUI() = 0;

private:
    // Only the level-up window derives from this base, so the window manager may type what it
    // finds through it as that window.
    friend class LevelUpUIBehaviour;
    LevelUpWindowFace() = default;
};

// An object of the map that a dialog is about and that shows its selection while the dialog is
// up (a grass patch).
class SelectionFace {
public:
    virtual ~SelectionFace() = default;
    virtual void ActivateSelection() = 0;
    virtual void DeactivateSelection() = 0;
};

}  // namespace farm
