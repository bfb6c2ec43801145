#pragma once
// BaseMapObjectBehaviour: the visual and touch component every object on the farm map carries
// (placed objects beside their MapObjectBehaviour, and the fixed out-of-map buildings). It owns
// the object's name id and map id, its picture, skeleton and clips, the animator's clip
// overrides, the polygon colliders that taps hit, the hover clip and lightness highlight shown
// while a finger rests on the object, and the one-shot smoke and completion effects. Feature
// components keep a reference to it and listen to its hooks; nothing derives from it.
//
// Layout it relies on: the component sits on a child of the object's root, whose name is the
// object's name id; the colliders, sprite renderers and the skeleton's mesh renderer lie below
// the root. Every change of picture or clips ends with a collider rebuild one or two frames
// later, so a tap always hits the outline that is drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

namespace farm {

class BaseMapObjectBehaviour : public engine::Behaviour {
public:
    static constexpr std::string_view IDLE_ANIMATION_CLIP_NAME = "idle";
    static constexpr std::string_view HOVER_ANIMATION_CLIP_NAME = "hover";
    static constexpr float CHOKE_UP_EFFECT_DURATION = 1.5f;
    static constexpr float COMPLETE_EFFECT_DURATION = 3.0f;
    static constexpr float LIGHTNESS_DEFAULT = 0.0f;
    static constexpr float LIGHTNESS_MAX = 0.075f;
    // The badge point (where badges, the move toolbar and the long-press arrow sit) is this many
    // pixels above the object's screen point.
    static constexpr float SHIELD_OFFSET = 200;
    static constexpr int m_AnimatorHoverT_ID = engine::Animator::StringToHash("hoverT");
    static constexpr std::string_view m_ShaderHighlightID = "_Lightness";
    static constexpr std::string_view m_ShaderOverlayColorID = "_LightnessColor";

    // --- set by the object's template ------------------------------------------------------------
    // The legacy clip player (with isLegacy), the animator (hover and idle clips), the base sprite
    // (also the outline the tap collider takes), the skeleton and the animator that drives the
    // skeleton's clips.
    engine::Ref<engine::Animation> animation;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    engine::Ref<engine::Animator> animatorFromSkeletonAsset;
    // No hover clip on touch and no skeleton or clip set-up at creation; no lightness highlight on
    // touch; clips played by the legacy player; the highlight covers only this node; the skeleton
    // replaces the sprite at creation.
    bool muteAnimation = false;
    bool muteHighlight = false;
    bool isLegacy = false;
    bool childHighlight = false;
    bool hideSpriteBySkeletonAnimation = true;

    // --- state ----------------------------------------------------------------------------------
    // The object's map id (set by the registry and the feature components).
    std::uint64_t map_id = 0;
    // The object's client name id: the name of its root. Read it freely; change it through
    // SetNameId, which renames the root too. An empty value takes the root's name at creation.
    std::string name_id;
    // The name id whose skeleton was last loaded; the skeleton's mesh renderer still has to take
    // the sprite's layer and order; a finger rests on the object.
    std::string lastSkeletonDataAssetNameId;
    bool isWaitCheckLayer = false;
    bool isMouseOver = false;
    // The completion effects played so far (for the callers' own checks).
    int completeEffects = 0;

    // --- hooks ----------------------------------------------------------------------------------
    // Raised when the skeleton has taken over from the sprite.
    engine::Event<> OnUpdateSkeletonAnimator;
    // Run after the collider rebuild that follows UpdateAnimations; assigned, not added.
    std::function<void()> OnResetColliderAfterUpdateAnimationsAction;
    engine::Event<> OnMouseEnterAction;
    engine::Event<> OnMouseExitAction;

    // --- name -----------------------------------------------------------------------------------
    void SetNameId(std::string value);
    // The name id's type word: the text before the first "_".
    std::string_view name_type() const;

    // --- taps and highlight ---------------------------------------------------------------------
    // Whether taps reach the object: the enabled state of the first polygon collider below the
    // root (inactive ones included); false without one. The setter switches all of them.
    bool isInteractable() const;
    void SetInteractable(bool value);
    // Lightens every active sprite renderer below the search root that is not on "Shadows", and
    // every mesh renderer below it, by LIGHTNESS_MAX (or back to LIGHTNESS_DEFAULT).
    void SetHighlighted(bool value);
    // The finger went down on the object / left it (called by the camera).
    void OnTouchEnter();
    void OnTouchExit();

    // --- clips ----------------------------------------------------------------------------------
    // Wraps the animator's controller in an override controller on first use and installs it;
    // the same one afterwards. None without an animator or controller.
    engine::AnimatorOverrideController* animatorOverrideController();
    // The length of the clip of that name (legacy player state, else the animator controller's
    // first clip of that name); 0 when there is none.
    float GetClipLength(std::string_view clipName) const;

    // --- screen points --------------------------------------------------------------------------
    // This component's position on screen through the main camera (pixels, origin bottom-left).
    engine::Vector3 uiPositionTransform() const;
    // The same SHIELD_OFFSET pixels higher.
    engine::Vector3 shieldPositionTransform() const;
    // The centre of the sprite renderer's bounds on screen.
    engine::Vector3 uiPositionBounds() const;

    // --- content --------------------------------------------------------------------------------
    // Chooses picture, skeleton and clips by name id and type; runs at creation for every kind
    // but productions, which run it once built.
    void InitializeContent();
    // Hover and idle clips (or the legacy player's hover clip), then a collider rebuild two frames
    // later.
    void UpdateAnimations();
    // Loads the skeleton of the current name id (once per name id; a failed load is retried on
    // the next call). The skin name is not used.
    void UpdateSkeletonDataAsset(bool hideDefaultSprite, std::string_view skinName = {});
    // Lets the skeleton take over from the sprite, which stays as the collider's outline.
    void UpdateDefaultSpriteBySkeletonAnimation();
    // Loads skeleton clips into the animator's overrides, plays the base layer's clip on the
    // skeleton, and rebuilds the collider a frame later. calculateShadow is not used.
    void LoadSkeletonAnimations(bool calculateShadow, std::function<void()> callback,
                                const std::vector<std::string>& animations);

    // Rebuilds the polygon collider of `object` (its own, else the first below it) from the
    // picture of the sprite renderer on the collider's object, keeping its enabled state; a
    // picture not yet there is waited for two frames at a time while the object is active. A
    // shadow given that shows the shared default shadow takes the collider's size as its scale.
    // The callback runs after the rebuild.
    static void ResetCollider(engine::GameObject* object, engine::SpriteRenderer* shadow,
                              std::function<void()> callback);

    // --- effects --------------------------------------------------------------------------------
    // The registry's smoke effect at the picture, scaled by the larger side of `size`, gone after
    // CHOKE_UP_EFFECT_DURATION.
    void ChokeUpEffectPlay(engine::Vector2Int size);
    // The registry's completion effect at the picture, gone after COMPLETE_EFFECT_DURATION, and
    // the sound "fireworks".
    void CompleteEffectPlay();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Transform* root() const;
    // The skeleton's mesh renderer among this component's children; none when there is none.
    engine::RendererComponent* SkeletonMesh(bool activeOnly) const;
    engine::GameObject* PlayEffect(engine::GameObject* source, float scale, float lifetime);

    std::shared_ptr<engine::AnimatorOverrideController> m_AnimatorOverrideController;
};

}  // namespace farm
