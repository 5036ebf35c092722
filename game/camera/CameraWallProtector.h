#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/base/Ray.h"
#include "engine/scene/Component.h"

namespace tw {
class Collider;
class Transform;
}  // namespace tw

namespace game {

/// Keeps the rig's camera out of walls: at the end of every frame it probes
/// from the pivot backwards to the camera's starting distance and, when
/// geometry is in the way, pulls the camera in in front of it (quickly), or
/// lets it drift back out when the way is clear (slowly). Sits on the rig's
/// root object; the camera is the first one among its descendants and the
/// pivot is the camera's parent. Writes the camera's local position last, so
/// what it writes is what is drawn.
class CameraWallProtector final : public tw::Component {
public:
    /// Orders hits by increasing distance (a strict order: equal distances compare false both ways).
    struct RayHitComparer {
        bool operator()(const tw::RaycastHit& a, const tw::RaycastHit& b) const { return a.distance < b.distance; }
    };

    /// Smoothing time, seconds, while the camera moves in.
    float clipMoveTime = 0.05f;
    /// Smoothing time, seconds, while it moves back out.
    float returnTime = 0.4f;
    /// Radius of the probe sphere, metres.
    float sphereCastRadius = 0.1f;
    /// The camera never comes closer to the pivot than this, metres.
    float closestDistance = 0.5f;
    /// Layer value for colliders that move with a rigid body: such a collider
    /// is an obstacle only when its object's layer number equals this value
    /// (so 0, the default, lets bodies on the first layer count). Colliders
    /// without a body always count; trigger volumes never do.
    int DontClipLayers = 0;

    /// The first camera among the object's descendants, and its parent.
    tw::Ref<tw::Transform> m_Cam;
    tw::Ref<tw::Transform> m_Pivot;
    /// The camera's distance from the pivot when the component started, and now (metres).
    float m_OriginalDist = 0;
    float m_CurrentDist = 0;
    /// Velocity state of the distance smoothing, metres per second.
    float m_MoveVelocity = 0;
    /// The probe ray, rebuilt every frame (world space).
    tw::Ray m_Ray{{0, 0, 0}, {0, 0, 0}};
    /// The last frame's hits, nearest first.
    std::vector<tw::RaycastHit> m_Hits;
    std::vector<tw::Collider*> overlaps_;  // scratch for the start probe (capacity reused)
    RayHitComparer m_RayHitComparer;

    /// True when an obstacle was found in the last frame.
    [[nodiscard]] bool protecting() const { return protecting_; }
    /// Whether `collider` keeps the camera out (the filter of the probe).
    [[nodiscard]] bool IsObstacle(const tw::Collider& collider) const;

    void Start() override;
    void LateUpdate() override;

private:
    bool protecting_ = false;
};

}  // namespace game
