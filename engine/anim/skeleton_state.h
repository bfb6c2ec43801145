#pragma once
// Lets an animator drive a skeleton: a state behaviour that, when its state is entered, plays a
// skeleton animation on track 0 of the skeleton below the animator's object. An object whose
// skeleton is animated by a second animator (the one that carries these behaviours on its
// states) thus plays the skeleton animation that belongs to each state as the state machine
// moves.

#include <string>

#include "engine/anim/animator.h"

namespace engine {

class SkeletonStateBehaviour final : public StateMachineBehaviour {
public:
    std::string animationName;
    bool animationLoop = false;

    // Finds the SkeletonAnimation on the animator's object or below it (inactive ones included);
    // when it is initialised and its data has an animation named `animationName`, sets that
    // animation on track 0 with `animationLoop`. Otherwise nothing happens.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
};

}  // namespace engine
