/*
 * Turns a motion request into rotation, physics and animator parameters for a character moved by
 * root motion. Move probes the ground first, because the turning, jumping, capsule and animator
 * steps after it build on that result. On the ground Move sets no walking speed itself: it feeds
 * the animator, and OnAnimatorMove converts the resulting displacement into body velocity. Start
 * has to run before Move, since it records the standing capsule size and the ground ray length
 * that later steps restore.
 */
#include "game/characters/PlayerMovement.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace tw;

namespace game {

void PlayerMovement::Start() {
    SceneObject& self = GetSceneObject();
    m_Animator = self.GetComponent<Animator>();
    m_Rigidbody = self.GetComponent<Rigidbody>();
    m_Capsule = self.GetComponent<CapsuleCollider>();
    if (!m_Animator || !m_Rigidbody || !m_Capsule)
        Log::Warning("PlayerMovement needs an Animator, a Rigidbody and a CapsuleCollider on its object", &self);
    if (CapsuleCollider* capsule = m_Capsule.Get()) {
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
    }
    // Only this component turns the character.
    if (Rigidbody* body = m_Rigidbody.Get()) body->constraints = RigidbodyConstraints::FreezeRotation;
    focusMode = false;
    // Jumping and falling change the ray length, so the configured one is kept here to return to.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void PlayerMovement::Move(Vector3 move, bool crouch, bool jump) {
    // Shorter requests keep their length, which is what separates walking from running. Extra is
    // added after this limit and can exceed it.
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    move += Extra;
    move = GetTransform().InverseTransformDirection(move);
    CheckGroundStatus();
    move = math::ProjectOnPlane(move, m_GroundNormal);
    m_ForwardAmount = move.z;
    // The angle to the wanted direction in radians: straight ahead gives 0, directly right about
    // 1.57. In focus mode a request straight back gives atan(0) = 0, so the character backs away,
    // where atan2 would turn it round by about 3.14.
    m_TurnAmount = (focusMode && move.z < -0.1f) ? std::atan(move.x) : std::atan2(move.x, move.z);
    ApplyExtraTurnRotation();
    if (m_IsGrounded)
        HandleGroundedMovement(crouch, jump);
    else
        HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator(move);
}

void PlayerMovement::SetRootMotion(bool on) {
    if (Animator* animator = m_Animator.Get()) animator->applyRootMotion = on;
}

void PlayerMovement::CheckGroundStatus() {
    RaycastHit hit;
    const Vector3 origin = GetTransform().position() + Vector3(0, 0.1f, 0);
    // The ray starts 0.1 above the position, so a distance of 0.3 reaches 0.2 below it, while the
    // 0.1 set by a jump ends level with it.
    if (GetEngine().Get<PhysicsWorld>().Raycast(origin, -math::Up(), hit, m_GroundCheckDistance)) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        SetRootMotion(true);
    } else {
        m_GroundNormal = math::Up();
        m_IsGrounded = false;
        SetRootMotion(false);
    }
}

void PlayerMovement::ApplyExtraTurnRotation() {
    // For example, with speeds of 180 standing and 360 moving, a forward amount of 0.5 gives 270;
    // a turn amount of 1 over a 0.02 s step then rotates by 5.4 degrees.
    const float turnSpeed = math::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    // The turn amount (radians) scales the speed in degrees as it is.
    GetTransform().Rotate(Vector3(0, m_TurnAmount * turnSpeed * GetEngine().GetTime().fixedDeltaTime(), 0));
}

void PlayerMovement::HandleGroundedMovement(bool crouch, bool jump) {
    if (!jump || crouch) return;
    Animator* animator = m_Animator.Get();
    Rigidbody* body = m_Rigidbody.Get();
    if (!animator || !body) return;
    const AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
    // A jump starts only from these two animator states; in any other one the request is dropped.
    if (!state.IsName("Grounded") && !state.IsName("GroundedRun")) return;
    const Vector3 v = body->velocity();
    body->SetVelocity(Vector3(v.x, m_JumpPower, v.z));
    // Clearing this now makes the remaining steps of Move treat the character as airborne and
    // stops OnAnimatorMove from replacing the velocity.
    m_IsGrounded = false;
    SetRootMotion(false);
    m_GroundCheckDistance = 0.1f;
}

void PlayerMovement::HandleAirborneMovement() {
    Rigidbody* body = m_Rigidbody.Get();
    if (!body) return;
    const Vector3 g = GetEngine().Get<PhysicsWorld>().gravity();
    // Adds only the part beyond ordinary gravity: a multiplier of 1 adds nothing, 2 adds gravity
    // once more.
    body->AddForce(g * m_GravityMultiplier - g);
    // The short ray keeps a rising character from finding the ground it has
    // just left. A body lying still (or being pushed out of the floor after a
    // hard landing) reads a vertical speed of about 0, not below it: with the
    // short ray it would never find the floor it stands on again, so only a
    // clear upward speed counts as rising.
    m_GroundCheckDistance = body->velocity().y > kRisingSpeed ? 0.01f : m_OrigGroundCheckDistance;
}

bool PlayerMovement::HeadroomBlocked() const {
    const CapsuleCollider* capsule = m_Capsule.Get();
    const Rigidbody* body = m_Rigidbody.Get();
    if (!capsule || !body) return false;
    const float r = capsule->radius * k_Half;
    const Vector3 origin = body->GetTransform().position() + math::Up() * r;
    RaycastHit hit;
    // Tests for room to stand, even while crouched, because it uses the stored standing height.
    // With r = 0.15 and a height of 1.8 the sphere's centre travels from 0.15 to 1.8 above the
    // position. Triggers do not count as a ceiling.
    return GetEngine().Get<PhysicsWorld>().SphereCast(origin, r, math::Up(), hit, m_CapsuleHeight - r,
                                                      PhysicsWorld::kAllLayers,
                                                      QueryTriggerInteraction::Ignore);
}

void PlayerMovement::ScaleCapsuleForCrouching(bool crouch) {
    CapsuleCollider* capsule = m_Capsule.Get();
    if (!capsule) return;
    if (m_IsGrounded && crouch) {
        // Halving again on each step would shrink the capsule towards nothing.
        if (m_Crouching) return;
        capsule->height = capsule->height * k_Half;
        capsule->center = capsule->center * k_Half;
        m_Crouching = true;
        return;
    }
    if (HeadroomBlocked()) {
        m_Crouching = true;
        return;
    }
    // This runs on each step that is neither crouched nor blocked, so a capsule size set elsewhere
    // does not last.
    capsule->height = m_CapsuleHeight;
    capsule->center = m_CapsuleCenter;
    m_Crouching = false;
}

void PlayerMovement::PreventStandingInLowHeadroom() {
    if (!m_Crouching && HeadroomBlocked()) m_Crouching = true;
}

void PlayerMovement::UpdateAnimator(Vector3 move) {
    Animator* animator = m_Animator.Get();
    if (!animator) return;
    const float dt = GetEngine().GetTime().fixedDeltaTime();
    animator->SetFloat("Forward", m_ForwardAmount, 0.1f, dt);
    animator->SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    animator->SetBool("Crouch", m_Crouching);
    animator->SetBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded)
        if (const Rigidbody* body = m_Rigidbody.Get()) animator->SetFloat("Jump", body->velocity().y);

    // The normalised time also counts finished loops, and Repeat keeps the fraction: 3.7 with an
    // offset of 0.2 gives 0.9. The sign of JumpLeg tells which part of the cycle the legs are in;
    // it is not written in the air, so the take-off value holds.
    const float runCycle = math::Repeat(animator->GetCurrentStateInfo(0).normalizedTime + m_RunCycleLegOffset, 1.0f);
    if (m_IsGrounded) animator->SetFloat("JumpLeg", (runCycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount);

    if (useAnimatorspeed)
        animator->speed = (m_IsGrounded && glm::length(move) > 0 && !overideSpeed) ? m_AnimSpeedMultiplier : 1.0f;
}

void PlayerMovement::OnAnimatorMove() {
    const float dt = GetEngine().GetTime().deltaTime();
    // In the air the body keeps its own velocity, and a zero frame time would divide by zero
    // below.
    if (!m_IsGrounded || dt <= 0) return;
    Animator* animator = m_Animator.Get();
    Rigidbody* body = m_Rigidbody.Get();
    if (!animator || !body) return;
    // A displacement of 0.05 in a 0.02 s frame becomes a speed of 2.5 at multiplier 1. The
    // vertical part comes from the body, so the animation does not cancel gravity.
    Vector3 v = animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = body->velocity().y;
    body->SetVelocity(v);
}

TW_REGISTER_COMPONENT(PlayerMovement, tw::Component) {
    t.Field("m_MovingTurnSpeed", &PlayerMovement::m_MovingTurnSpeed);
    t.Field("m_StationaryTurnSpeed", &PlayerMovement::m_StationaryTurnSpeed);
    t.Field("m_JumpPower", &PlayerMovement::m_JumpPower);
    t.Field("m_GravityMultiplier", &PlayerMovement::m_GravityMultiplier);
    t.Field("m_RunCycleLegOffset", &PlayerMovement::m_RunCycleLegOffset);
    t.Field("m_MoveSpeedMultiplier", &PlayerMovement::m_MoveSpeedMultiplier);
    t.Field("useAnimatorspeed", &PlayerMovement::useAnimatorspeed);
    t.Field("m_AnimSpeedMultiplier", &PlayerMovement::m_AnimSpeedMultiplier);
    // Start takes this as the normal ray length; a value written later is lost once the character
    // is airborne.
    t.Field("m_GroundCheckDistance", &PlayerMovement::m_GroundCheckDistance);
    t.Field("Extra", &PlayerMovement::Extra);
    t.Property<bool>("FocusMode", &PlayerMovement::FocusMode, &PlayerMovement::SetFocusMode);
    t.Property<bool>("OverideSpeed", &PlayerMovement::OverideSpeed, &PlayerMovement::SetOverideSpeed);
    // Both states are results of Move, so they can be read but not set.
    t.ReadOnly<bool>("isGrounded", &PlayerMovement::IsGrounded);
    t.ReadOnly<bool>("isCrouching", &PlayerMovement::IsCrouching);
    t.Op1("SetFocusMode", &PlayerMovement::SetFocusMode);
    t.Op1("SetOverideSpeed", &PlayerMovement::SetOverideSpeed);
}

}  // namespace game
