/*
 * Lays a character's two feet on the ground a probe finds, by lowering the hips and re-solving the
 * legs over the animated pose. Enabling enters the component in the AnimationSystem's grounders
 * and disabling takes it out. A solve first takes back its own earlier hip drop, then measures
 * both feet, lowers the hips and bends the legs last, because the legs must be solved from the
 * lowered hips. The last drop and hip position carry over between frames.
 */
#include "engine/anim/ik/FootGrounder.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/ik/TwoBoneSolver.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw::ik {

TW_REGISTER_COMPONENT(FootGrounder, tw::Component) {
    t.Field("weight", &FootGrounder::weight);
    t.Field("maxStep", &FootGrounder::maxStep);
    t.Field("footHeight", &FootGrounder::footHeight);
    t.Field("lowerPelvis", &FootGrounder::lowerPelvis);
}

void FootGrounder::OnEnable() {
    AnimationSystem* system = GetEngine().Find<AnimationSystem>();
    TW_ASSERT(system,
              "A FootGrounder was enabled in an engine without an AnimationSystem (add one at start-up)");
    if (system) system->Grounders().Add(this, animSlot_);
}

void FootGrounder::OnDisable() {
    if (AnimationSystem* system = GetEngine().Find<AnimationSystem>())
        system->Grounders().Remove(this, animSlot_);
}

void FootGrounder::Solve() {
    const GroundProbe& cast = probe ? probe : GetEngine().Get<AnimationSystem>().DefaultGroundProbe();
    const SceneObject& body = GetSceneObject();
    Transform* hips = FindHumanBone(body, HumanBone::Hips);
    Transform* legs[2][3] = {
        {FindHumanBone(body, HumanBone::LeftUpperLeg), FindHumanBone(body, HumanBone::LeftLowerLeg),
         FindHumanBone(body, HumanBone::LeftFoot)},
        {FindHumanBone(body, HumanBone::RightUpperLeg), FindHumanBone(body, HumanBone::RightLowerLeg),
         FindHumanBone(body, HumanBone::RightFoot)},
    };
    if (!hips || !legs[0][0] || !legs[0][1] || !legs[0][2] || !legs[1][0] || !legs[1][1] || !legs[1][2]) return;
    const Vector3 up = math::Up();

    // The drop of the last frame is undone when animation did not rewrite the hips.
    if (lastDrop_ != 0 && hips->localPosition() == lastHipsLocal_) hips->SetPosition(hips->position() - up * lastDrop_);
    // Cleared ahead of the exits below, so a frame that ends early leaves no drop to be taken back
    // twice.
    lastDrop_ = 0;
    if (!cast || weight <= 0) return;

    const Vector3 root = GetTransform().position();
    // Measured once, from the lower ankle, on the first solve that gets this far; the floor of 0
    // keeps the result from reading as unmeasured.
    if (measuredFootHeight_ < 0)
        measuredFootHeight_ = std::max(0.0f, std::min(legs[0][2]->position().y, legs[1][2]->position().y) - root.y);
    const float ankle = footHeight >= 0 ? footHeight : measuredFootHeight_;
    const float w = math::Clamp01(weight);

    // Probe under each foot: how far the ankle must move (clamped to a step).
    float offsets[2] = {0, 0};
    bool grounded[2] = {false, false};
    const float above = maxStep + ankle;
    for (int i = 0; i < 2; ++i) {
        Vector3 foot = legs[i][2]->position();
        GroundHit hit;
        // With maxStep 0.4 and ankle 0.1 the ray starts 0.5 above the ankle and runs 1.0, so it
        // ends 0.4 below the sole.
        if (cast(foot + up * above, -up, above + maxStep + ankle, hit)) {
            offsets[i] = math::Clamp(hit.point.y + ankle - foot.y, -maxStep, maxStep) * w;
            grounded[i] = true;
        }
    }
    if (!grounded[0] && !grounded[1]) return;

    // Goals are fixed before the hips move, since lowering the hips carries the feet along.
    Vector3 goals[2];
    for (int i = 0; i < 2; ++i) goals[i] = legs[i][2]->position() + up * offsets[i];
    if (lowerPelvis) {
        // The 0 keeps the hips from rising: offsets -0.2 and 0.1 drop them by 0.2, offsets 0.05
        // and 0.1 not at all.
        float drop = std::min({offsets[0], offsets[1], 0.0f});
        if (drop < 0) {
            hips->SetPosition(hips->position() + up * drop);
            lastDrop_ = drop;
            // Read back after the move, so the exact comparison in the next solve holds when
            // nothing else has written the hips.
            lastHipsLocal_ = hips->localPosition();
        }
    }
    for (int i = 0; i < 2; ++i)
        if (grounded[i]) TwoBoneSolver::Solve(*legs[i][0], *legs[i][1], *legs[i][2], goals[i], -GetTransform().forward());
}

}  // namespace tw::ik
