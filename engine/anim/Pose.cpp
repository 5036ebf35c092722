/*
 * Accumulates weighted samples and turns them into averages. A frame calls Clear, then the Add
 * functions for each clip, then Finish once; a second Finish would divide the hips and properties
 * again.
 */
#include "engine/anim/Pose.h"

namespace tw {

void Pose::Clear(size_t propertyCount) {
    for (size_t i = 0; i < kHumanBoneCount; ++i) {
        // All zeros, not the identity, which would count as a sample.
        rotations[i] = Quaternion(0, 0, 0, 0);
        rotationWeights[i] = 0;
    }
    hipsOffset = {0, 0, 0};
    hipsWeight = 0;
    properties.assign(propertyCount, Vector4(0));
    propertyWeights.assign(propertyCount, 0.0f);
    rootDelta = {0, 0, 0};
    rootYaw = 0;
}

void Pose::AddRotation(size_t bone, Quaternion q, float w) {
    if (w <= 0) return;
    Quaternion& sum = rotations[bone];
    // q and -q are the same rotation; without the flip they would cancel out.
    if (glm::dot(sum, q) < 0) q = -q;
    sum = Quaternion(sum.w + q.w * w, sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w);
    rotationWeights[bone] += w;
}

void Pose::AddProperty(size_t slot, Vector4 v, float w) {
    if (w <= 0 || slot >= properties.size()) return;
    properties[slot] += v * w;
    propertyWeights[slot] += w;
}

void Pose::Finish() {
    for (size_t i = 0; i < kHumanBoneCount; ++i) {
        if (rotationWeights[i] <= 0) continue;
        float len = glm::length(rotations[i]);
        // Opposing samples can sum to almost nothing, which cannot be normalised.
        rotations[i] = len > 1e-6f ? rotations[i] / len : math::Identity();
    }
    if (hipsWeight > 0) hipsOffset /= hipsWeight;
    for (size_t i = 0; i < properties.size(); ++i)
        if (propertyWeights[i] > 0) properties[i] /= propertyWeights[i];
}

}  // namespace tw
