#include "engine/vehicle/CarCamera.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/CarCameraWallClip.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleSystem.h"

namespace tw {

namespace {

// Share of the way to a goal covered in `dt` at `rate` per second: frame-rate
// independent exponential approach; a rate of 0 or less snaps.
float Approach(float rate, float dt) { return rate > 0 ? 1 - std::exp(-rate * dt) : 1; }

// Heading in degrees about +Y of a direction on the ground plane (0 along +Z, 90 along +X).
float HeadingOf(Vector3 forward) { return std::atan2(forward.x, forward.z) * math::kRad2Deg; }

}  // namespace

Transform* CarCamera::FollowedTarget() const {
    if (Transform* t = target.Get()) return t;
    VehicleSystem* vehicles = GetEngine().Find<VehicleSystem>();
    CarController* car = vehicles ? vehicles->Driven() : nullptr;
    return car ? &car->GetTransform() : nullptr;
}

Transform* CarCamera::CameraTransform() const {
    if (Transform* t = cameraTransform.Get()) return t;
    Camera* cam = GetSceneObject().GetComponentInChildren<Camera>();
    return cam ? &cam->GetTransform() : nullptr;
}

void CarCamera::OnEnable() { placed_ = false; }

void CarCamera::LateUpdate() {
    Transform* car = FollowedTarget();
    Transform* cam = CameraTransform();
    const float dt = GetEngine().GetTime().deltaTime();
    if (!car || !cam || dt <= 0) return;

    // The car's heading on the ground; a car on its nose keeps the last one.
    const Vector3 carForward = car->forward();
    const bool hasHeading = carForward.x * carForward.x + carForward.z * carForward.z > 1e-6f;
    const float carHeading = hasHeading ? HeadingOf(carForward) : heading_;
    if (!placed_) {
        // Start the glide where the camera is, already facing the car's way.
        placed_ = true;
        position_ = cam->position();
        heading_ = carHeading;
    }
    heading_ += math::DeltaAngle(heading_, carHeading) * Approach(rotationSmoothing, dt);
    heading_ = math::Repeat(heading_, 360);

    const Vector3 carPosition = car->position();
    const Vector3 goal =
        carPosition + math::AngleAxis(heading_, math::Up()) * Vector3(0, 0, -distance) + Vector3(0, height, 0);
    position_ = math::Lerp(position_, goal, Approach(positionSmoothing, dt));

    const Vector3 lookPoint = carPosition + Vector3(0, lookHeight, 0);
    Vector3 placed = position_;
    if (auto* clip = GetSceneObject().GetComponent<CarCameraWallClip>(); clip && clip->isActiveAndEnabled())
        placed = clip->Protect(lookPoint, position_, car, dt);
    const Quaternion look = math::LookRotation(lookPoint - placed, math::Up());
    cam->SetPositionAndRotation(placed, look);
}

TW_REGISTER_COMPONENT(CarCamera, tw::Component) {
    t.Field("target", &CarCamera::target);
    t.Field("cameraTransform", &CarCamera::cameraTransform);
    t.Field("distance", &CarCamera::distance);
    t.Field("height", &CarCamera::height);
    t.Field("lookHeight", &CarCamera::lookHeight);
    t.Field("positionSmoothing", &CarCamera::positionSmoothing);
    t.Field("rotationSmoothing", &CarCamera::rotationSmoothing);
}

}  // namespace tw
