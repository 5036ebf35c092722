/*
 * Sweeps a sphere from the look point to the wanted camera position and turns the first blocking
 * hit into a share of that distance. Protect eases the stored share towards it, so share_ and
 * velocity_ carry over from call to call. OnEnable only clears flags; the next Protect that gets
 * past its length check resets the share to full.
 */
#include "engine/vehicle/CarCameraWallClip.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw {

namespace {

bool IsWithin(const SceneObject* object, const SceneObject* root) {
    for (const SceneObject* o = object; o; o = o->GetParent())
        if (o == root) return true;
    return false;
}

}  // namespace

void CarCameraWallClip::OnEnable() {
    started_ = false;
    protecting_ = false;
}

Vector3 CarCameraWallClip::Protect(Vector3 lookPoint, Vector3 wanted, const Transform* ignore, float dt) {
    const Vector3 offset = wanted - lookPoint;
    const float full = math::Length(offset);
    protecting_ = false;
    // Too short to give a direction, and full is a divisor below; the smoothing state stays as it
    // was.
    if (full < 1e-4f) return wanted;
    const Vector3 direction = offset / full;

    // The share of the wanted distance the camera may have: 1 when the way is
    // clear. Smoothing the share, not the distance, leaves the car camera's own
    // glide untouched while nothing is in the way.
    float allowed = 1;
    const SceneObject* car = ignore ? &ignore->GetSceneObject() : nullptr;
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>())
        world->SphereCastNonAlloc(lookPoint, sphereCastRadius, direction, hits_, full,
                                  Layers::DefaultRaycastLayers(), QueryTriggerInteraction::Ignore);
    else
        hits_.clear();
    for (const RaycastHit& hit : hits_) {  // nearest first
        const Collider* c = hit.GetCollider();
        if (!c || c->isTrigger) continue;
        if (car) {
            if (IsWithin(&c->GetSceneObject(), car)) continue;
            const Rigidbody* body = c->attachedRigidbody();
            // A collider outside the car's hierarchy still counts as the car when its rigidbody is
            // inside it.
            if (body && IsWithin(&body->GetSceneObject(), car)) continue;
        }
        allowed = std::clamp(hit.distance / full, 0.0f, 1.0f);
        protecting_ = true;
        break;
    }

    if (!started_) {
        started_ = true;
        share_ = 1;
        velocity_ = 0;
    }
    const float smoothTime = share_ > allowed ? clipMoveTime : returnTime;
    share_ = math::SmoothDamp(share_, allowed, velocity_, std::max(smoothTime, 1e-4f), dt);
    // The minimum wins over an obstacle: with closestDistance 0.5, a full distance of 4 keeps the
    // share at 0.125 or more, while 0.3 caps the minimum at 1 and leaves the camera where it was
    // wanted.
    const float closest = std::min(closestDistance / full, 1.0f);
    share_ = math::Clamp(share_, std::max(closest, 0.0f), 1.0f);
    return lookPoint + direction * (full * share_);
}

TW_REGISTER_COMPONENT(CarCameraWallClip, tw::Component) {
    t.Field("sphereCastRadius", &CarCameraWallClip::sphereCastRadius);
    t.Field("clipMoveTime", &CarCameraWallClip::clipMoveTime);
    t.Field("returnTime", &CarCameraWallClip::returnTime);
    t.Field("closestDistance", &CarCameraWallClip::closestDistance);
}

}  // namespace tw
