#pragma once
// BaseMapObjectBehaviour: the component every placed map object carries (its map id, name id and
// whether it takes taps). Stand-in with the fields the server client reads and writes, and the
// parts its object template names (game/map/map_object_template_types.cpp).

#include <cstdint>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace farm {

class BaseMapObjectBehaviour : public engine::Behaviour {
public:
    std::uint64_t map_id = 0;
    std::string name_id;
    // Off while the object's purchase request runs.
    bool isInteractable = true;
    // The badge point (where badges, the move toolbar and the long-press arrow sit) is this many
    // pixels above the object's screen point.
    static constexpr float SHIELD_OFFSET = 200;
    // The finger went down on the object / left it (its hover effect).
    void OnTouchEnter() { ++touchEnters; }
    void OnTouchExit() { ++touchExits; }
    int touchEnters = 0;
    int touchExits = 0;

    // Plays the completion effect at the object's sprite and the sound "fireworks" (recorded).
    void CompleteEffectPlay() { ++completeEffects; }
    int completeEffects = 0;

    // The parts of the map object, set by its template: the legacy clip player, the animator
    // (hover and idle clips), the base sprite whose outline the tap collider takes, the skeleton
    // and the animator that drives the skeleton's clips.
    engine::Ref<engine::Animation> animation;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    engine::Ref<engine::Animator> animatorFromSkeletonAsset;
    // Template flags: no hover clip on touch; no lightness highlight on touch; clips played by
    // the legacy player; the highlight covers only this node; the skeleton replaces the sprite.
    bool muteAnimation = false;
    bool muteHighlight = false;
    bool isLegacy = false;
    bool childHighlight = false;
    bool hideSpriteBySkeletonAnimation = true;
};

}  // namespace farm
