#pragma once
#include <array>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/base/Math.h"

namespace tw {

/// A weighted sum of sampled clips, normalised by Finish: bone rotations
/// (local, relative to the bind pose), the hips' offset (in hip heights) and
/// the values of animated properties (slots given by the animator's binding
/// table). Sized once per animator, so blending allocates nothing per frame.
struct Pose {
    std::array<Quaternion, kHumanBoneCount> rotations{};
    std::array<float, kHumanBoneCount> rotationWeights{};
    Vector3 hipsOffset{0, 0, 0};
    float hipsWeight = 0;
    std::vector<Vector4> properties;
    std::vector<float> propertyWeights;
    /// Root motion of this frame, in the character's local space: metres and degrees about up.
    Vector3 rootDelta{0, 0, 0};
    float rootYaw = 0;

    /// Empties the sums, keeping `propertyCount` property slots.
    void Clear(size_t propertyCount);
    /// Adds a bone rotation with weight `w` (shorter arc towards the sum so far).
    void AddRotation(size_t bone, Quaternion q, float w);
    void AddProperty(size_t slot, Vector4 v, float w);
    /// Turns the sums into values: unit rotations, weighted means. Bones and
    /// properties nobody sampled keep weight 0 (the animator leaves them as they are).
    void Finish();
};

}  // namespace tw
