#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "game/camera/PivotBasedRigCamera.h"

namespace game {

/// The gameplay orbit rig: the player turns it by dragging on the right part of
/// a touch screen (or moving the mouse with the middle button held on a
/// desktop). This object carries the heading, the pivot the pitch; the rig
/// follows its target each physics step by default. It can also look at a
/// focus target instead of taking input, and turn the followed player with it.
///
/// Angles are degrees; look input is the mouse axes, or a touch's movement in
/// pixels × 0.1, sampled each frame and used by the next frame's turn.
class OrbitCamera final : public PivotBasedRigCamera {
public:
    /// Follow speed factor: each follow step covers deltaTime × m_MoveSpeed of the way.
    float m_MoveSpeed = 1;
    /// A target farther than this (metres) from the rig was placed, not
    /// walked to: the rig joins it in one step.
    static constexpr float kPlacedDistance = 20;
    /// Degrees of heading (and of pitch without auto-return) per unit of look input; meant to be 0..10.
    float m_TurnSpeed = 1.5f;
    /// Rotation smoothing rate per second; 0 turns at once.
    float m_TurnSmoothing = 0;
    /// Largest pitch downwards, degrees.
    float m_TiltMax = 75;
    /// Largest pitch upwards, degrees: the pitch stays within -m_TiltMin..m_TiltMax.
    float m_TiltMin = 45;
    /// Lock and hide the mouse cursor while the rig runs.
    bool m_LockCursor = false;
    /// Vertical input sets the pitch directly, which springs back to 0 without input.
    bool m_VerticalAutoReturn = false;
    /// Current heading and pitch, degrees.
    float m_LookAngle = 0;
    float m_TiltAngle = 0;
    /// The pivot's rotation within the rig as Euler angles, taken when enabled.
    tw::Vector3 m_PivotEulers{0, 0, 0};
    /// Wanted local rotations of the pivot and of this object.
    tw::Quaternion m_PivotTargetRot{1, 0, 0, 0};
    tw::Quaternion m_TransformTargetRot{1, 0, 0, 0};
    /// The last look input sampled (horizontal, vertical).
    float x = 0;
    float y = 0;
    /// Running on a phone (Android or iPhone); read when enabled.
    bool Mobile = false;
    /// Turn the followed player towards the rig's heading.
    bool PlayerLock = false;
    /// On phones, read the virtual axes "TouchX" and "TouchY" instead of raw touches.
    bool Archery = false;
    /// Rate of the player lock and of the focus turn, per second.
    float PlayerLockSpeed = 2;
    /// Look at `focusTarget` instead of taking input.
    bool focus = false;
    tw::Ref<tw::Transform> focusTarget;
    /// Fixed pitch of this object (and of the pivot while focused), degrees.
    float xRotationAnglePivot = 0;
    /// Fixed pitch of the camera itself, degrees.
    float xRotationAngleCam = 0;
    /// The camera's follow offset inside the pivot: local position (Side, -Height, -Distance), metres.
    float Distance = 0;
    float Height = 0;
    float Side = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    void FollowTarget(float deltaTime) override;

private:
    void HandleRotationMovement();
    // Reads this frame's look input into x and y.
    void SampleLookInput(float deltaTime);
    // Turns the followed player towards the pivot's heading.
    void LockPlayer(float deltaTime);
};

}  // namespace game
