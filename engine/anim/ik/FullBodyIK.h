#pragma once
#include <vector>

#include "engine/anim/ik/IKEffector.h"
#include "engine/base/EnabledSet.h"
#include "engine/scene/Component.h"

namespace tw::ik {

/// Pulls a humanoid's hands onto targets after animation, every frame: each
/// arm is solved as a two-bone chain (upper arm, lower arm, hand) for the goal
/// between the animated hand and the effector's target by positionWeight, and
/// the hand turns towards the target's rotation by rotationWeight. Put it on
/// the character (the object with the Animator, or any object whose
/// descendants are the HumanBone-named bones). Solved by the AnimationSystem
/// after every animator and foot grounder; an unset target or zero weights
/// leave that hand as animated.
class FullBodyIK : public tw::Component {
public:
    IKEffector leftHand;
    IKEffector rightHand;

    /// Applies both effectors now (the AnimationSystem calls this each frame).
    void Solve();

    void OnEnable() override;
    void OnDisable() override;

private:
    void SolveArm(const IKEffector& e, bool left);
    EnabledSlot animSlot_;  // place among the animation system's solvers
};

}  // namespace tw::ik
