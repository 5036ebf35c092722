#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

namespace tw {

class Transform;

/// Keeps the car camera out of walls: the CarCamera on the same object hands
/// it the point it looks at and the position it wants, and it sweeps a sphere
/// from the look point towards that position. When geometry other than the
/// followed car is in the way, the camera is pulled in to just in front of it
/// (quickly, in about `clipMoveTime`), and lets it drift back out (in about
/// `returnTime`) once the way is clear; it never comes closer to the look
/// point than `closestDistance`. Triggers are never in the way.
///
/// Switch it on and off with its enabled flag; while it is off, or without a
/// CarCamera, it does nothing. Enabling it again starts from the full distance.
class CarCameraWallClip final : public Component {
public:
    /// Radius of the swept sphere, metres.
    float sphereCastRadius = 0.2f;
    /// Smoothing time when the camera must move in, seconds.
    float clipMoveTime = 0.05f;
    /// Smoothing time when it may move back out, seconds.
    float returnTime = 0.4f;
    /// Closest the camera comes to the look point, metres.
    float closestDistance = 0.5f;

    /// True when something stood in the way in the last frame.
    [[nodiscard]] bool protecting() const { return protecting_; }

    /// The camera position to use this frame: `wanted` (world space) pulled in
    /// towards `lookPoint` as far as obstacles require. Colliders of `ignore`'s
    /// object and its children (the car) never count. `dt` is the frame time.
    /// Called by CarCamera once per frame while both are enabled.
    Vector3 Protect(Vector3 lookPoint, Vector3 wanted, const Transform* ignore, float dt);

    void OnEnable() override;

private:
    bool started_ = false;  // the smoothing state is set up
    float share_ = 1;       // share of the wanted distance the camera keeps (0..1)
    float velocity_ = 0;    // of share_, per second
    bool protecting_ = false;
    std::vector<RaycastHit> hits_;  // scratch for the sweep (capacity reused)
};

}  // namespace tw
