#pragma once
#include <vector>

#include "engine/anim/ik/GroundProbe.h"
#include "engine/base/EnabledSet.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tw::ik {

/// Puts a humanoid's feet on the ground after animation: from above each
/// animated foot a ray goes down (through the probe); where it finds ground
/// within `maxStep` of the foot, the leg is solved as a two-bone chain so the
/// ankle sits `footHeight` above the hit, and with `lowerPelvis` the hips drop
/// by the larger downward step so the lower foot can reach. Switching the
/// component off (enabled false, as cutscenes do) leaves the animated legs
/// alone. The ground comes from the physics scene (PhysicsGroundProbe: the
/// default cast layers, triggers ignored) unless a probe is set; without a
/// physics world there is no ground and nothing changes.
class FootGrounder : public tw::Component {
public:
    /// 0..1: how far the feet move from the animated pose to the ground.
    float weight = 1;
    /// Largest step up or down a foot is moved, metres.
    float maxStep = 0.4f;
    /// Ankle height above the ground; below 0: measured from the feet's first pose.
    float footHeight = -1;
    /// Lower the hips when a foot has to reach down.
    bool lowerPelvis = true;

    /// This grounder's probe; an empty one uses the animation system's default probe.
    GroundProbe probe;

    /// Places the feet now (the AnimationSystem calls this each frame, after the animators).
    void Solve();

    void OnEnable() override;
    void OnDisable() override;

private:
    EnabledSlot animSlot_;  // place among the animation system's grounders
    float measuredFootHeight_ = -1;
    Vector3 lastHipsLocal_{0, 0, 0};
    float lastDrop_ = 0;
};

}  // namespace tw::ik
