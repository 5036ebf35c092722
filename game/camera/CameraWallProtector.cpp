/*
 * Slides a camera along its pivot's backward axis so that obstacles do not come between the two.
 * Start finds both and records the starting distance, which caps every later one. LateUpdate casts
 * backwards from the pivot, turns the nearest obstacle into a wanted distance and eases the
 * current distance towards it, carrying that distance and its velocity over between frames.
 * IsObstacle filters the overlap test and the hits here, and CameraManager's focused view asks it
 * too, so changing it affects both.
 */
#include "game/camera/CameraWallProtector.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace game {

bool CameraWallProtector::IsObstacle(const Collider& collider) const {
    if (collider.isTrigger) return false;
    if (!collider.attachedRigidbody()) return true;
    // Compares a layer number, not a bit mask: with 3, only bodies on layer 3 block the camera.
    return collider.GetSceneObject().GetLayer() == DontClipLayers;
}

void CameraWallProtector::Start() {
    m_Cam = nullptr;
    m_Pivot = nullptr;
    for (const auto& child : GetSceneObject().Children()) {
        if (Camera* cam = child->GetComponentInChildren<Camera>(true)) {
            m_Cam = &cam->GetTransform();
            m_Pivot = cam->GetTransform().parent();
            break;
        }
    }
    const Transform* cam = m_Cam.Get();
    // The full length, not just the depth: a camera at (0, 3, -4) gives 5. Without a camera it is
    // 0 and LateUpdate returns early.
    m_OriginalDist = cam ? math::Length(cam->localPosition()) : 0.0f;
    m_CurrentDist = m_OriginalDist;
    m_RayHitComparer = RayHitComparer{};
}

void CameraWallProtector::LateUpdate() {
    Transform* cam = m_Cam.Get();
    Transform* pivot = m_Pivot.Get();
    if (!cam || !pivot) return;

    float wanted = m_OriginalDist;

    // Probe from just in front of the pivot backwards, towards the camera.
    const Vector3 forward = pivot->forward();
    m_Ray.origin = pivot->position() + forward * sphereCastRadius;
    m_Ray.direction = -forward;

    // Starting inside something, a swept sphere would report nothing of it: step
    // forward once more and use a thin ray instead.
    bool startsInside = false;
    GetEngine().Get<PhysicsWorld>().OverlapSphereNonAlloc(m_Ray.origin, sphereCastRadius, overlaps_);
    for (Collider* c : overlaps_)
        if (c && IsObstacle(*c)) {
            startsInside = true;
            break;
        }
    overlaps_.clear();  // its pointers are good for this call only
    if (startsInside) {
        m_Ray.origin += forward * sphereCastRadius;
        GetEngine().Get<PhysicsWorld>().RaycastNonAlloc(m_Ray.origin, m_Ray.direction, m_Hits,
                                                        m_OriginalDist - sphereCastRadius);
    } else {
        // The added radius makes up for starting in front of the pivot: with distance 3 and radius
        // 0.1, the sphere's centre travels 3.1 and ends 3 behind the pivot.
        GetEngine().Get<PhysicsWorld>().SphereCastNonAlloc(m_Ray.origin, sphereCastRadius, m_Ray.direction,
                                                           m_Hits, m_OriginalDist + sphereCastRadius);
    }
    std::sort(m_Hits.begin(), m_Hits.end(), m_RayHitComparer);

    // The nearest obstacle decides where the camera may be.
    float nearest = math::kInfinity;
    bool hitSomething = false;
    for (const RaycastHit& hit : m_Hits) {
        const Collider* c = hit.GetCollider();
        if (hit.distance < nearest && c && IsObstacle(*c)) {
            nearest = hit.distance;
            // Measured from the pivot, since hit.distance counts from the shifted origin. Behind
            // the pivot local z is negative, so a hit at z = -2 gives 2.
            wanted = -pivot->InverseTransformPoint(hit.point).z;
            hitSomething = true;
        }
    }
    protecting_ = hitSomething;

    // In quickly, out slowly, never nearer than closestDistance nor farther than it started.
    m_CurrentDist = math::SmoothDamp(m_CurrentDist, wanted, m_MoveVelocity,
                                     m_CurrentDist > wanted ? clipMoveTime : returnTime,
                                     GetEngine().GetTime().deltaTime());
    // A wall 0.3 behind the pivot still leaves the camera at the default 0.5.
    m_CurrentDist = math::Clamp(m_CurrentDist, closestDistance, m_OriginalDist);
    cam->SetLocalPosition({0, 0, -m_CurrentDist});
}

TW_REGISTER_COMPONENT(CameraWallProtector, tw::Component) {
    t.Field("clipMoveTime", &CameraWallProtector::clipMoveTime);
    t.Field("returnTime", &CameraWallProtector::returnTime);
    t.Field("sphereCastRadius", &CameraWallProtector::sphereCastRadius);
    t.Field("closestDistance", &CameraWallProtector::closestDistance);
    t.Field("DontClipLayers", &CameraWallProtector::DontClipLayers);
    // Exposed through its getter alone, as LateUpdate recomputes the value.
    t.ReadOnly<bool>("protecting", &CameraWallProtector::protecting);
}

}  // namespace game
