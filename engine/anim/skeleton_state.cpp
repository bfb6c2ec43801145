/*
 * Passes an animator's state entry on to the skeleton's track 0, looking the name up first so that
 * a missing animation is skipped without SetAnimation's warning.
 */
#include "engine/anim/skeleton_state.h"

#include "engine/anim/skeleton.h"

namespace engine {

void SkeletonStateBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    GameObject* object = animator.gameObject();
    if (!object) return;
    auto* skeleton = object->GetComponentInChildren<SkeletonAnimation>(true);
    if (!skeleton || !skeleton->valid() || !skeleton->hasData()) return;
    if (!skeleton->FindAnimation(animationName)) return;
    skeleton->SetAnimation(0, animationName, animationLoop);
}

}  // namespace engine
