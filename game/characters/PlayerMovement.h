#pragma once
#include "engine/anim/IAnimatorMoveHandler.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Animator;
class CapsuleCollider;
class Rigidbody;
}  // namespace tw

namespace game {

/// Third-person locomotion driven by animation. Each physics step Move turns
/// the request into "Forward" and "Turn" for the animator, turns the character,
/// jumps, adds extra gravity in the air and crouches with a halved capsule; on
/// the ground the walking speed is the animation's own root motion, handed to
/// the rigid body as velocity (OnAnimatorMove).
///
/// Needs a Rigidbody, a CapsuleCollider and an Animator on the same object;
/// its controller provides the floats "Forward", "Turn", "Jump", "JumpLeg", the
/// bools "Crouch", "OnGround" and the states "Grounded" and "GroundedRun" (the
/// only states a jump starts from) on its first layer.
class PlayerMovement final : public tw::Component, public tw::IAnimatorMoveHandler {
public:
    float m_MovingTurnSpeed = 360;      ///< degrees per second at full forward speed
    float m_StationaryTurnSpeed = 180;  ///< degrees per second standing
    float m_JumpPower = 12;             ///< upward speed of a jump, m/s
    float m_GravityMultiplier = 2;      ///< gravity while airborne, times the world's (1..4)
    float m_RunCycleLegOffset = 0.2f;   ///< phase added to the run cycle when picking the leading leg
    float m_MoveSpeedMultiplier = 1;    ///< scale of the root-motion displacement
    /// When true this component sets the animator's playback speed; when false it never touches it.
    bool useAnimatorspeed = false;
    float m_AnimSpeedMultiplier = 1;    ///< playback speed while moving on the ground (with useAnimatorspeed)
    float m_GroundCheckDistance = 0.1f; ///< current length of the ground ray, metres
    /// Extra world-space motion added to every request (scene data only).
    tw::Vector3 Extra{0, 0, 0};

    /// One step of locomotion: `move` is a world-space request of length up to
    /// about 1. Called once per physics step by PlayerInput.
    void Move(tw::Vector3 move, bool crouch, bool jump);

    /// Backward requests back away keeping the facing instead of turning round.
    [[nodiscard]] bool FocusMode() const { return focusMode; }
    void SetFocusMode(bool on) { focusMode = on; }
    /// Holds the playback speed at 1 (with useAnimatorspeed).
    [[nodiscard]] bool OverideSpeed() const { return overideSpeed; }
    void SetOverideSpeed(bool on) { overideSpeed = on; }

    /// State of the last step, for other code and tools.
    [[nodiscard]] bool IsGrounded() const { return m_IsGrounded; }
    [[nodiscard]] bool IsCrouching() const { return m_Crouching; }
    [[nodiscard]] float TurnAmount() const { return m_TurnAmount; }        ///< radians
    [[nodiscard]] float ForwardAmount() const { return m_ForwardAmount; }
    [[nodiscard]] tw::Vector3 GroundNormal() const { return m_GroundNormal; }

    void Start() override;
    /// Takes the animator's root motion as the body's velocity while grounded.
    void OnAnimatorMove() override;

private:
    static constexpr float k_Half = 0.5f;
    /// Upward speed, m/s, above which an airborne body counts as rising.
    static constexpr float kRisingSpeed = 0.5f;

    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    /// Whether the upward sphere cast over the standing capsule finds something.
    [[nodiscard]] bool HeadroomBlocked() const;
    void UpdateAnimator(tw::Vector3 move);
    void SetRootMotion(bool on);

    tw::Ref<tw::Rigidbody> m_Rigidbody;
    tw::Ref<tw::Animator> m_Animator;
    tw::Ref<tw::CapsuleCollider> m_Capsule;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.1f;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    tw::Vector3 m_GroundNormal{0, 1, 0};
    float m_CapsuleHeight = 0;
    tw::Vector3 m_CapsuleCenter{0, 0, 0};
    bool m_Crouching = false;
    bool focusMode = false;
    bool overideSpeed = false;
};

}  // namespace game
