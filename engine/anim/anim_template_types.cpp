/*
 * Tells the component registry which field names a template may use for the animation components,
 * and which setter or member each name writes to. Fields that need work on assignment go through
 * setters, the plain ones straight to members. The two skeleton components share one list of
 * fields, taken from their common base.
 */
#include "engine/anim/anim_template_types.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/component_registry.h"

namespace engine {

namespace {

// S has to derive from SkeletonBase, because the field pointers are all members of that base.
template <class S>
void SkeletonType(std::string name) {
    ComponentRegistry::Register<S>(std::move(name))
        .Field("skeletonData", &SkeletonBase::SetSkeletonData)
        .Field("initialSkinName", &SkeletonBase::initialSkinName)
        .Field("startingAnimation", &SkeletonBase::startingAnimation)
        .Field("startingLoop", &SkeletonBase::startingLoop)
        .Field("timeScale", &SkeletonBase::timeScale)
        .Field("useUnscaledTime", &SkeletonBase::useUnscaledTime)
        .Field("color", &SkeletonBase::color);
}

}  // namespace

void RegisterAnimTemplateTypes() {
    ComponentRegistry::Register<Animation>("Animation")
        .Field("clip", &Animation::SetClip)
        // Each clip under its own name; the default clip, when none is given, is the first.
        .Value<std::vector<std::shared_ptr<const AnimationClip>>>(
            "clips",
            [](Animation& a, const std::vector<std::shared_ptr<const AnimationClip>>& clips) {
                for (const auto& clip : clips) {
                    // Null entries are skipped. A default clip that is already set stays, and a
                    // "clip" field applied after this one replaces the default chosen here.
                    if (!clip) continue;
                    a.AddClip(clip, clip->name);
                    if (!a.clip()) a.SetClip(clip);
                }
            })
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("useUnscaledTime", &Animation::useUnscaledTime);
    ComponentRegistry::Register<Animator>("Animator")
        .Field("controller", &Animator::SetController)
        .Field("speed", &Animator::speed)
        .Field("useUnscaledTime", &Animator::useUnscaledTime);
    SkeletonType<SkeletonAnimation>("SkeletonAnimation");
    SkeletonType<SkeletonGraphic>("SkeletonGraphic");
}

}  // namespace engine
