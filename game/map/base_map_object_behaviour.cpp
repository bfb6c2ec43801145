/*
 * Turns a map object's name id into what the player sees and touches. Start settles the name id,
 * and InitializeContent then picks one branch by full id or type word and loads a picture, a
 * skeleton or clips. The loaders share two pieces of state, the current animator and the cached
 * override controller that wraps its clips; when the skeleton's animator takes over, both have to
 * change together. Most of these paths lead to ResetCollider, which shapes the tap outline from
 * the sprite even after the skeleton has hidden it. Touch handlers and effects work on whatever
 * content is in place at that moment.
 */
#include "game/map/base_map_object_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/animal_name_records.h"
#include "game/records/map_records.h"

namespace farm {

namespace {

// Shadow sprites lie in the same subtree as the picture, so SetHighlighted tells them apart by
// this layer name and leaves them unlit.
constexpr const char* SORTING_LAYER_SHADOWS = "Shadows";
constexpr const char* SOUND_FIREWORKS = "fireworks";
constexpr const char* BASE_LAYER = "Base Layer";

// The clips a skeleton of that kind plays; none for kinds without skeleton clips.
std::vector<std::string> SkeletonClips(std::string_view type, std::string_view nameId) {
    // The type word is the text before the first underscore, so "outmap_mine" and "outmap_chef"
    // both have the type "outmap" and have to be matched by their full id. An empty list makes
    // UpdateSkeletonDataAsset stop before it loads clips.
    if (type == "animal") return {"idle", "eat"};
    if (type == "production" || nameId == "outmap_mine") return {"idle", "hover", "production"};
    if (nameId == "outmap_chef") return {"idle", "walk"};
    if (nameId == "outmap_salesman") return {"idle", "greet", "walk"};
    if (nameId == "outmap_coop_house") return {"idle", "hover", "idle_locked"};
    return {};
}

}  // namespace

// --- name ----------------------------------------------------------------------------------------

engine::Transform* BaseMapObjectBehaviour::root() const {
    // A node without a parent counts as its own root. SetNameId and Start compare the result with
    // transform() for that reason: a lone node is neither renamed nor used as a source for the
    // name id.
    engine::Transform* node = transform();
    engine::Transform* parent = node ? node->parent() : nullptr;
    return parent ? parent : node;
}

void BaseMapObjectBehaviour::SetNameId(std::string value) {
    // The root takes its copy of the name first, because the next line moves the string away.
    if (engine::Transform* r = root(); r && r != transform()) r->gameObject()->name = value;
    name_id = std::move(value);
}

// An id without an underscore is its own type, since find then returns npos and substr keeps the
// whole text. The view points into name_id and dangles once that string changes, so code that
// needs the type for longer copies it into a string.
std::string_view BaseMapObjectBehaviour::name_type() const {
    const std::string_view name = name_id;
    return name.substr(0, name.find('_'));
}

// --- taps and highlight --------------------------------------------------------------------------

bool BaseMapObjectBehaviour::isInteractable() const {
    const engine::Transform* r = root();
    // Inactive children are searched too, so an object that is switched off still reports its
    // collider's setting. The first collider speaks for the rest, which holds as long as they are
    // switched together through SetInteractable.
    const auto* collider =
        r ? r->gameObject()->GetComponentInChildren<engine::PolygonCollider2D>(true) : nullptr;
    return collider != nullptr && collider->enabled();
}

void BaseMapObjectBehaviour::SetInteractable(bool value) {
    const engine::Transform* r = root();
    if (r == nullptr) return;
    for (engine::PolygonCollider2D* collider :
         r->gameObject()->GetComponentsInChildren<engine::PolygonCollider2D>(true))
        collider->SetEnabled(value);
}

void BaseMapObjectBehaviour::SetHighlighted(bool value) {
    // With childHighlight the search starts at this node, so sprites and meshes elsewhere under
    // the root keep their lightness.
    const engine::Transform* searchRoot = childHighlight ? transform() : root();
    if (searchRoot == nullptr) return;
    const float lightness = value ? LIGHTNESS_MAX : LIGHTNESS_DEFAULT;
    for (engine::SpriteRenderer* renderer :
         searchRoot->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
        if (renderer->sortingLayerName() != SORTING_LAYER_SHADOWS)
            renderer->SetMaterialFloat(m_ShaderHighlightID, lightness);
    // Skeleton meshes take the lightness as the fourth component of a white overlay colour, where
    // sprites take a plain float: 0.075 while touched, 0 otherwise.
    for (engine::MeshRenderer* mesh :
         searchRoot->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        mesh->SetMaterialColor(m_ShaderOverlayColorID, {1, 1, 1, lightness});
}

void BaseMapObjectBehaviour::OnTouchEnter() {
    isMouseOver = true;
    if (!muteAnimation) {
        if (isLegacy) {
            // The legacy player plays its default clip, which UpdateAnimations sets to the hover
            // clip; without one nothing plays.
            if (engine::Animation* player = animation.Get(); player && player->clip()) player->Play();
        } else if (engine::Animator* a = animator.Get()) {
            a->SetTrigger(m_AnimatorHoverT_ID);
        }
    }
    if (!muteHighlight) SetHighlighted(true);
    // Raised last and regardless of both mute flags, so listeners see isMouseOver set and the
    // highlight already applied.
    OnMouseEnterAction.Invoke();
}

void BaseMapObjectBehaviour::OnTouchExit() {
    isMouseOver = false;
    if (!muteHighlight) SetHighlighted(false);
    OnMouseExitAction.Invoke();
}

// --- clips ---------------------------------------------------------------------------------------

engine::AnimatorOverrideController* BaseMapObjectBehaviour::animatorOverrideController() {
    engine::Animator* a = animator.Get();
    // The cached override is tested before the animator's controller, because after the first call
    // that controller is the override itself and would otherwise be wrapped again.
    if (m_AnimatorOverrideController) {
        // The animator may have been swapped for the skeleton's; the override follows it.
        if (a && a->runtimeAnimatorController() != m_AnimatorOverrideController)
            a->SetController(m_AnimatorOverrideController);
        return m_AnimatorOverrideController.get();
    }
    // Nothing is cached on this path, so a later call succeeds once the animator has a controller.
    if (a == nullptr || !a->runtimeAnimatorController()) return nullptr;
    m_AnimatorOverrideController =
        std::make_shared<engine::AnimatorOverrideController>(a->runtimeAnimatorController());
    a->SetController(m_AnimatorOverrideController);
    return m_AnimatorOverrideController.get();
}

float BaseMapObjectBehaviour::GetClipLength(std::string_view clipName) const {
    // A legacy player, when present, decides alone, whatever isLegacy says: a clip it lacks gives
    // 0 and the animator is not asked.
    if (const engine::Animation* player = animation.Get()) {
        const engine::AnimationState* state = player->GetState(clipName);
        return state ? state->length() : 0;
    }
    const engine::Animator* a = animator.Get();
    if (a == nullptr || !a->runtimeAnimatorController()) return 0;
    for (const auto& clip : a->runtimeAnimatorController()->animationClips())
        if (clip && clip->name == clipName) return clip->length();
    return 0;
}

// --- screen points -------------------------------------------------------------------------------

engine::Vector3 BaseMapObjectBehaviour::uiPositionTransform() const {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(transform()->position()) : engine::Vector3{};
}

engine::Vector3 BaseMapObjectBehaviour::shieldPositionTransform() const {
    // An object at screen point (640, 300) gets its badge point at (640, 500). Without a main
    // camera the base point is zero and the result is (0, 200).
    engine::Vector3 point = uiPositionTransform();
    point.y += SHIELD_OFFSET;
    return point;
}

engine::Vector3 BaseMapObjectBehaviour::uiPositionBounds() const {
    const engine::Camera* camera = engine::Camera::main();
    const engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (camera == nullptr) return {};
    // Without a sprite renderer the node's own position stands in for the centre of the bounds.
    return camera->WorldToScreenPoint(renderer ? renderer->bounds().center : transform()->position());
}

// --- content -------------------------------------------------------------------------------------

void BaseMapObjectBehaviour::Start() {
    // The name has to be filled in before the type check below, which reads it. An id that is
    // already set wins over the root's name.
    if (name_id.empty())
        if (const engine::Transform* r = root(); r && r != transform()) name_id = r->gameObject()->name;
    if (name_type() != "production") InitializeContent();
}

void BaseMapObjectBehaviour::Update() {
    if (!isWaitCheckLayer) return;
    // A skeleton without data draws no mesh, so there is nothing to wait for; loading its data
    // (UpdateSkeletonDataAsset) starts the wait again. Without this every such object would
    // search its children each frame.
    if (const engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
        skeleton == nullptr || !skeleton->hasData()) {
        isWaitCheckLayer = false;
        return;
    }
    engine::RendererComponent* mesh = SkeletonMesh(false);
    const engine::SpriteRenderer* sprite = spriteRenderer.Get();
    // The flag stays set here, so the copy is tried again on the next frame until both renderers
    // exist.
    if (mesh == nullptr || sprite == nullptr) return;
    mesh->SetSortingOrder(sprite->sortingOrder());
    mesh->SetSortingLayerName(sprite->sortingLayerName());
    isWaitCheckLayer = false;
}

engine::RendererComponent* BaseMapObjectBehaviour::SkeletonMesh(bool activeOnly) const {
    // The first mesh in hierarchy order (with `activeOnly`, on an object active in the hierarchy:
    // the walk passes over inactive subtrees, where no such object lies); the walk stops there.
    return gameObject()->GetComponentInChildren<engine::MeshRenderer>(!activeOnly);
}

void BaseMapObjectBehaviour::InitializeContent() {
    isWaitCheckLayer = false;
    // A copy, because name_type() returns a view into name_id.
    const std::string type(name_type());
    if (name_id == "outmap_round_the_world") {
        // The air balloon's building picture from the folder of its type; a missing one shows the
        // placeholder. Like every change of picture, it ends with the collider taking the new
        // outline.
        if (engine::SpriteRenderer* renderer = spriteRenderer.Get())
            renderer->SetSprite(MainManager::LoadSpriteBase(name_id, type, false));
        ResetCollider(gameObject(), nullptr, {});
        return;
    }
    if (!muteAnimation && type != "tree" && type != "autobuilding") {
        // The skeleton comes before the clips: UpdateAnimations checks whether it has data and, if
        // so, leaves the sprite animator's idle and hover overrides alone.
        if (!isLegacy) UpdateSkeletonDataAsset(hideSpriteBySkeletonAnimation);
        UpdateAnimations();
        return;
    }
    // These kinds arrive here only with muteAnimation set, since the branch above takes them
    // otherwise. They still get their skeleton, but no idle or hover set-up through
    // UpdateAnimations.
    if (type == "animal" || name_id == "outmap_chef" || name_id == "outmap_salesman") {
        isWaitCheckLayer = true;
        UpdateSkeletonDataAsset(true);
        return;
    }
    if (type == "hurdle") {
        // Two hurdle designs are drawn larger than their shadow sprite.
        const MapObjectBehaviour* placement = gameObject()->GetComponent<MapObjectBehaviour>();
        if (placement && (name_id == "hurdle_11" || name_id == "hurdle_12"))
            if (engine::SpriteRenderer* shadow = placement->shadow.Get())
                shadow->transform()->SetLocalScale({4.5f, 4.5f, 0});
    }
}

void BaseMapObjectBehaviour::UpdateSkeletonDataAsset(bool hideDefaultSprite, std::string_view /*skinName*/) {
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    // A second call for the same name id ends here once the skeleton is loaded, so a different
    // hideDefaultSprite has no effect then.
    if (skeleton == nullptr || lastSkeletonDataAssetNameId == name_id) return;
    const std::string type(name_type());
    std::shared_ptr<const engine::SkeletonData> data =
        MainManager::LoadSkeletonDataAsset(name_id, type, false);
    // Set even when loading failed, so the skeleton does not go on showing the data of a former
    // name id.
    skeleton->SetSkeletonData(data);
    // Only a mesh on an active object takes the sorting order at once. If none is found, the flag
    // makes Update copy both order and layer later.
    if (engine::RendererComponent* mesh = SkeletonMesh(true)) {
        if (const engine::SpriteRenderer* sprite = spriteRenderer.Get())
            mesh->SetSortingOrder(sprite->sortingOrder());
    } else {
        isWaitCheckLayer = true;
    }
    if (!data) return;  // not recorded: a later call tries again
    lastSkeletonDataAssetNameId = name_id;
    const std::vector<std::string> clips = SkeletonClips(type, name_id);
    if (engine::Animator* skeletonAnimator = animatorFromSkeletonAsset.Get()) {
        // The former animator is stopped before the reference moves on, so two animators do not
        // run side by side.
        if (engine::Animator* current = animator.Get()) current->SetEnabled(false);
        // The cached override wraps the former animator's controller. Kept, it would be installed
        // on the skeleton's animator by the next animatorOverrideController call. The comparison
        // has to come before the assignment below.
        if (animator.Get() != skeletonAnimator) m_AnimatorOverrideController.reset();
        animator = skeletonAnimator;
        skeletonAnimator->SetEnabled(hideDefaultSprite);
    }
    // This raises OnUpdateSkeletonAnimator before the skeleton is initialised and before its clips
    // are loaded, so listeners cannot count on either.
    if (hideDefaultSprite) UpdateDefaultSpriteBySkeletonAnimation();
    skeleton->Initialize(true);
    if (name_id == "storage_barn") skeleton->transform()->SetLocalPosition({0, -1, 0});
    if (name_id == "storage_silo") skeleton->transform()->SetLocalPosition({0.2f, -0.3f, 0});
    // Kinds without listed clips stop here, and no collider rebuild is started from this method.
    if (clips.empty()) return;
    // An object with a placement component loads its clips through that component; the others use
    // this class's own method.
    if (MapObjectBehaviour* placement = gameObject()->GetComponent<MapObjectBehaviour>())
        placement->LoadSkeletonAnimations(true, {}, clips);
    else
        LoadSkeletonAnimations(false, {}, clips);
}

void BaseMapObjectBehaviour::UpdateDefaultSpriteBySkeletonAnimation() {
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    if (skeleton == nullptr || !skeleton->hasData()) return;
    std::string mask = name_id;
    if (name_type() == "animal") {
        // An animal's mask is named by the first two words of its id. For "animal_cow_2" the
        // underscores are at 6 and 10, so the mask is "animal_cow"; with fewer than two
        // underscores the whole id is used.
        const std::size_t first = name_id.find('_');
        const std::size_t second = first == std::string::npos ? first : name_id.find('_', first + 1);
        mask = name_id.substr(0, second);
    }
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
        renderer->SetSprite(MainManager::LoadSkeletonMaskImage(mask, name_type()));
        renderer->SetEnabled(false);  // the mask stays as the collider's outline
    }
    skeleton->gameObject()->SetActive(true);
    if (engine::Animator* a = animator.Get()) a->SetEnabled(true);
    // During InitializeContent this can be raised twice, once from UpdateSkeletonDataAsset and
    // once from UpdateAnimations, so listeners have to bear a repeat.
    OnUpdateSkeletonAnimator.Invoke();
}

void BaseMapObjectBehaviour::LoadSkeletonAnimations(bool /*calculateShadow*/, std::function<void()> callback,
                                                    const std::vector<std::string>& animations) {
    const std::string shortName = records::AnimalNameIds::TryShortNameId(name_id);
    const std::string type(name_type());
    engine::AnimatorOverrideController* overrides = animatorOverrideController();
    for (const std::string& clipName : animations) {
        auto clip = MainManager::LoadSkeletonAnimation(type, shortName, clipName);
        // The override is keyed by the loaded clip's own name, not by the name asked for. A clip
        // that fails to load leaves the controller's existing one in place.
        if (clip && overrides) overrides->SetClip(clip->name, clip);
    }
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    const engine::Animator* a = animator.Get();
    if (skeleton && skeleton->hasData() && a) {
        // The base layer's playing clip, when the skeleton has an animation of its name; nothing
        // is set when the layer plays no clip.
        const std::vector<engine::AnimatorClipInfo> playing =
            a->GetCurrentAnimatorClipInfo(a->GetLayerIndex(BASE_LAYER));
        if (!playing.empty() && playing.front().clip && skeleton->FindAnimation(playing.front().clip->name))
            skeleton->SetAnimation(0, playing.front().clip->name, playing.front().clip->isLooping());
    }
    // The rebuild may run a frame later, when the object could be gone, so it holds a reference
    // and checks it instead of keeping a raw pointer. If the object is gone, the callback does not
    // run.
    engine::Ref<engine::GameObject> self(gameObject());
    auto reset = [self, callback = std::move(callback)] {
        if (engine::GameObject* object = self.Get()) ResetCollider(object, nullptr, callback);
    };
    // While inactive, the rebuild runs at once, so the callback may be called before this method
    // returns.
    if (isActiveAndEnabled())
        StartCoroutine(MainManager::DelayedInvoke(std::move(reset), 1), "ResetCollider");
    else
        reset();
}

void BaseMapObjectBehaviour::UpdateAnimations() {
    auto hover = MainManager::LoadAnimation(name_id, HOVER_ANIMATION_CLIP_NAME);
    if (isLegacy) {
        if (engine::Animation* player = animation.Get(); player && hover) {
            // AddClip registers the clip under the name GetClipLength looks up, and SetClip makes
            // it the default that OnTouchEnter plays.
            player->AddClip(hover, std::string(HOVER_ANIMATION_CLIP_NAME));
            player->SetClip(hover);
        }
        return;
    }
    auto idle = MainManager::LoadAnimation(name_id, IDLE_ANIMATION_CLIP_NAME);
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    if (skeleton && skeleton->hasData()) {
        UpdateDefaultSpriteBySkeletonAnimation();
    } else if (engine::AnimatorOverrideController* overrides = animatorOverrideController()) {
        if (idle) overrides->SetClip(IDLE_ANIMATION_CLIP_NAME, idle);
        if (hover) overrides->SetClip(HOVER_ANIMATION_CLIP_NAME, hover);
    }
    engine::Ref<engine::GameObject> self(gameObject());
    engine::Ref<BaseMapObjectBehaviour> me(this);
    auto reset = [self, me] {
        engine::GameObject* object = self.Get();
        BaseMapObjectBehaviour* component = me.Get();
        // The hook is read when the rebuild runs, not when it is scheduled, so one assigned within
        // the two frames still counts.
        if (object && component)
            ResetCollider(object, nullptr, component->OnResetColliderAfterUpdateAnimationsAction);
    };
    // On this component while its object is active, else on the registry's.
    if (isActiveAndEnabled()) {
        StartCoroutine(MainManager::DelayedInvoke(std::move(reset), 2), "ResetCollider");
    } else if (MapObjectsManager* registry = MapObjectsManager::Singleton();
               registry && registry->isActiveAndEnabled()) {
        registry->StartCoroutine(MainManager::DelayedInvoke(std::move(reset), 2), "ResetCollider");
    }
}

void BaseMapObjectBehaviour::ResetCollider(engine::GameObject* object, engine::SpriteRenderer* shadow,
                                           std::function<void()> callback) {
    if (object == nullptr) return;
    // The object's own collider is preferred; the search below it includes inactive children. With
    // no collider at all the method ends without running the callback.
    auto* collider = object->GetComponent<engine::PolygonCollider2D>();
    if (collider == nullptr) collider = object->GetComponentInChildren<engine::PolygonCollider2D>(true);
    if (collider == nullptr) return;
    const engine::SpriteRenderer* renderer = collider->gameObject()->GetComponent<engine::SpriteRenderer>();
    // Waiting applies only to a renderer whose sprite is missing. With no renderer beside the
    // collider, the shape is set from a null sprite and the callback runs straight away.
    if (renderer && !renderer->sprite()) {
        // The picture is not there yet: try again two frames later while the object is active.
        if (!object->activeInHierarchy()) return;
        // This method is static and has no component of its own to run a coroutine, so MainManager
        // carries the wait. The callback travels with each retry and is dropped if the object is
        // destroyed or inactive by then.
        MainManager* main = MainManager::Singleton();
        if (main == nullptr || !main->isActiveAndEnabled()) return;
        engine::Ref<engine::GameObject> target(object);
        engine::Ref<engine::SpriteRenderer> shadowRef(shadow);
        main->StartCoroutine(MainManager::DelayedInvoke(
                                 [target, shadowRef, callback] {
                                     if (engine::GameObject* o = target.Get())
                                         ResetCollider(o, shadowRef.Get(), callback);
                                 },
                                 2),
                             "ResetCollider");
        return;
    }
    // The collider is re-shaped in place: its enabled state, and every list that holds it (the
    // tutorial's enabled colliders among them), stay as they were.
    collider->SetShapeFromSprite(renderer ? renderer->sprite() : nullptr);
    // This has to follow the reshaping, as it reads the new bounds: a collider 3 wide and 2 high
    // scales the shadow to 3 by 2. A shadow with a picture of its own keeps its scale, and the
    // test for a sprite stops two null pictures from counting as a match.
    if (shadow && shadow->sprite() && shadow->sprite() == MapObjectBehaviour::ShadowDefaultStatic()) {
        const engine::Vector3 size = collider->bounds().size();
        shadow->transform()->SetLocalScale(size);
    }
    if (callback) callback();
}

// --- effects -------------------------------------------------------------------------------------

engine::GameObject* BaseMapObjectBehaviour::PlayEffect(engine::GameObject* source, float scale,
                                                       float lifetime) {
    if (source == nullptr) {
        engine::Log::Warning("BaseMapObjectBehaviour: no effect template for ", name_id);
        return nullptr;
    }
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    engine::GameObject* effect =
        engine::Instantiate(*source, registry ? registry->temp_objects.Get() : nullptr);
    if (effect == nullptr) return nullptr;
    const engine::SpriteRenderer* renderer = spriteRenderer.Get();
    // The world position is set after parenting, so the parent's own offset does not shift the
    // effect.
    effect->transform()->SetPosition(renderer ? renderer->transform()->position() : transform()->position());
    effect->transform()->SetLocalScale({scale, scale, 1});
    // The copy is switched on explicitly, so the template itself may be kept inactive.
    effect->SetActive(true);
    // The returned object lives only for this many seconds, so a caller must not hold on to the
    // pointer beyond that.
    engine::Destroy(effect, lifetime);
    return effect;
}

void BaseMapObjectBehaviour::ChokeUpEffectPlay(engine::Vector2Int size) {
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    // A footprint of 3 by 2 gives scale 3. Without a registry the source is null, and PlayEffect
    // logs a warning and shows nothing.
    PlayEffect(registry ? registry->smokeTemplate.Get() : nullptr,
               static_cast<float>(std::max(size.x, size.y)), CHOKE_UP_EFFECT_DURATION);
}

void BaseMapObjectBehaviour::CompleteEffectPlay() {
    // Counted before anything is shown, so the number rises, and the sound is still requested,
    // even when the effect template is missing.
    ++completeEffects;
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    PlayEffect(registry ? registry->completeTemplate.Get() : nullptr, 1, COMPLETE_EFFECT_DURATION);
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play(SOUND_FIREWORKS);
}

}  // namespace farm
