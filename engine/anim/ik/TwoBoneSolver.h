#pragma once
#include "engine/base/Math.h"

namespace tw {
class Transform;
}

namespace tw::ik {

/// Analytic two-bone IK (shoulder-elbow-hand, hip-knee-foot), in world space:
/// bends the middle joint so that the end lies as far from the root as the
/// goal, then turns the root bone so that the end lies on the goal. A goal out
/// of reach leaves the chain straight and pointing at it; one too close is
/// taken at the shortest reach. `bendHint` is the direction the end should
/// move to when the chain is straight and has no bend plane of its own
/// (forward for arms, backward for legs). Only rotations change.
class TwoBoneSolver {
public:
    /// Solves the chain for `goal` (metres, world space).
    static void Solve(Transform& upper, Transform& lower, Transform& end, Vector3 goal, Vector3 bendHint);
};

}  // namespace tw::ik
