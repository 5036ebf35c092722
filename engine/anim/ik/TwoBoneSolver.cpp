/*
 * Solves a two-bone chain in two turns: the middle joint sets the distance from root to end, then
 * the root swings the end onto the goal. That order matters because the second turn keeps the
 * distance.
 */
#include "engine/anim/ik/TwoBoneSolver.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/Transform.h"

namespace tw::ik {

void TwoBoneSolver::Solve(Transform& upper, Transform& lower, Transform& end, Vector3 goal, Vector3 bendHint) {
    const Vector3 a = upper.position(), b = lower.position(), c = end.position();
    const float lab = glm::length(b - a), lbc = glm::length(c - b);
    const float reach = glm::length(goal - a);
    if (lab < 1e-5f || lbc < 1e-5f || reach < 1e-5f) return;

    // Step 1: the middle joint's angle that puts the end at the goal's distance.
    const float minD = std::fabs(lab - lbc) + 1e-4f, maxD = (lab + lbc) * (1 - 1e-5f);
    const float d = math::Clamp(reach, minD, maxD);
    const Vector3 ba = glm::normalize(a - b), bc = glm::normalize(c - b);
    const float current = std::acos(math::Clamp(glm::dot(ba, bc), -1, 1));
    // Law of cosines: with both bones 1 long and d 1, the cosine is 0.5 and the joint angle 60
    // degrees.
    const float wanted = std::acos(math::Clamp((lab * lab + lbc * lbc - d * d) / (2 * lab * lbc), -1, 1));
    // Turning about ba x bc by a positive angle opens the joint. A straight chain has no such
    // axis, so the hint supplies one, and a coordinate axis steps in if the hint is parallel too.
    Vector3 axis = glm::cross(ba, bc);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(ba, bendHint);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(ba, std::fabs(ba.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1));
    axis = glm::normalize(axis);
    if (std::fabs(wanted - current) > 1e-6f)
        lower.SetRotation(glm::angleAxis(wanted - current, axis) * lower.rotation());

    // Step 2: turn the chain's root so the end points at the goal.
    const Vector3 from = end.position() - a, to = goal - a;
    if (glm::length(from) < 1e-6f) return;
    const Quaternion turn = glm::rotation(glm::normalize(from), glm::normalize(to));
    upper.SetRotation(glm::normalize(turn * upper.rotation()));
}

}  // namespace tw::ik
