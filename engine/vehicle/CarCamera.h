#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {

class Transform;

/// Follows a car from behind: each frame (after the per-frame work) the camera
/// glides towards a point `distance` metres behind the car's heading and
/// `height` metres above it, and looks at the car. The heading swings round
/// after the car's with `rotationSmoothing`, so curves are seen from the side
/// for a moment; the car's pitch and roll are ignored.
///
/// It lives on the gameplay camera rig's root object next to its
/// CarCameraWallClip and moves the rig's camera (the first Camera on the object
/// or below it, unless `cameraTransform` names one) in world space. It glides
/// from wherever that camera is when the component is enabled, so switching
/// over from another camera system does not jump. Switch it on and off with
/// its enabled flag; while it is off it leaves the camera alone.
class CarCamera final : public Component {
public:
    /// The car followed. Unset: the car whose driver control is on (VehicleSystem::Driven).
    Ref<Transform> target;
    /// The camera moved; unset: the first Camera on this object or below it.
    Ref<Transform> cameraTransform;
    /// Metres behind the car, along its heading on the ground plane.
    float distance = 6;
    /// Metres above the car's position.
    float height = 2.5f;
    /// Metres above the car's position of the point looked at.
    float lookHeight = 1;
    /// Rate at which the camera closes on its goal position, per second (0: at once).
    float positionSmoothing = 5;
    /// Rate at which the follow heading turns after the car's, per second (0: at once).
    float rotationSmoothing = 3;

    /// The car followed this frame: `target`, or the driven car's transform; may be null.
    [[nodiscard]] Transform* FollowedTarget() const;
    /// The camera this component moves, or null when there is none.
    [[nodiscard]] Transform* CameraTransform() const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool placed_ = false;       // the glide has started from the camera's pose
    float heading_ = 0;         // follow heading, degrees about +Y
    Vector3 position_{0, 0, 0};  // the glide's position before wall clipping
};

}  // namespace tw
