/*
 * Bends each arm towards its effector's target and then turns the hand, on top of the pose that
 * animation left. While enabled, the component is listed in the AnimationSystem's solvers. The two
 * arms are solved independently, and an arm with no target, no weight or a missing bone is skipped
 * whole.
 */
#include "engine/anim/ik/FullBodyIK.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/ik/TwoBoneSolver.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw::ik {

TW_REGISTER_RECORD(IKEffector) {
    t.Field("target", &IKEffector::target);
    t.Field("positionWeight", &IKEffector::positionWeight);
    t.Field("rotationWeight", &IKEffector::rotationWeight);
}

TW_REGISTER_COMPONENT(FullBodyIK, tw::Component) {
    t.Field("leftHand", &FullBodyIK::leftHand);
    t.Field("rightHand", &FullBodyIK::rightHand);
}

void FullBodyIK::OnEnable() {
    AnimationSystem* system = GetEngine().Find<AnimationSystem>();
    TW_ASSERT(system,
              "A FullBodyIK was enabled in an engine without an AnimationSystem (add one at start-up)");
    if (system) system->Solvers().Add(this, animSlot_);
}

void FullBodyIK::OnDisable() {
    if (AnimationSystem* system = GetEngine().Find<AnimationSystem>())
        system->Solvers().Remove(this, animSlot_);
}

void FullBodyIK::Solve() {
    SolveArm(leftHand, true);
    SolveArm(rightHand, false);
}

void FullBodyIK::SolveArm(const IKEffector& e, bool left) {
    Transform* target = e.target.Get();
    if (!target) return;
    // Clamped here because the fields can hold values outside 0..1, which would carry the blends
    // past the target.
    const float pw = math::Clamp01(e.positionWeight), rw = math::Clamp01(e.rotationWeight);
    if (pw <= 0 && rw <= 0) return;
    const SceneObject& body = GetSceneObject();
    Transform* upper = FindHumanBone(body, left ? HumanBone::LeftUpperArm : HumanBone::RightUpperArm);
    Transform* lower = FindHumanBone(body, left ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm);
    Transform* hand = FindHumanBone(body, left ? HumanBone::LeftHand : HumanBone::RightHand);
    if (!upper || !lower || !hand) return;
    if (pw > 0) {
        // The blend starts at the animated hand: at weight 0.25, a hand 0.4 m from the target gets
        // a goal 0.1 m away.
        Vector3 goal = math::Lerp(hand->position(), target->position(), pw);
        TwoBoneSolver::Solve(*upper, *lower, *hand, goal, GetTransform().forward());
    }
    // Must follow the arm solve, which turns the hand's parent bones and would carry a rotation
    // set earlier away with them.
    if (rw > 0) hand->SetRotation(math::Slerp(hand->rotation(), target->rotation(), rw));
}

}  // namespace tw::ik
