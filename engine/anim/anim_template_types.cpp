#include "engine/anim/anim_template_types.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/component_registry.h"

namespace engine {

namespace {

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
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("useUnscaledTime", &Animation::useUnscaledTime);
    ComponentRegistry::Register<Animator>("Animator")
        .Field("speed", &Animator::speed)
        .Field("useUnscaledTime", &Animator::useUnscaledTime);
    SkeletonType<SkeletonAnimation>("SkeletonAnimation");
    SkeletonType<SkeletonGraphic>("SkeletonGraphic");
}

}  // namespace engine
