/*
 * Gives a scene object a rigid body in the physics world and registers its settings for
 * reflection. state_ links the component to its Bullet body: while it is null, velocities are kept
 * in members and forces are dropped. OnEnable and OnDisable ask the world to add and remove the
 * body. Setters and force methods act on Bullet at once and wake the body, while MovePosition and
 * MoveRotation only record a target. Whether the body is kinematic, and its mass, are read from
 * state_->applied, not from the component's own fields.
 */
#include "engine/physics/Rigidbody.h"

#include <fmt/format.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace tw {

using detail::FromBt;
using detail::ToBt;

TW_REGISTER_ENUM(ForceMode) {
    e.Value("Force", ForceMode::Force);
    e.Value("Acceleration", ForceMode::Acceleration);
    e.Value("Impulse", ForceMode::Impulse);
    e.Value("VelocityChange", ForceMode::VelocityChange);
}

TW_REGISTER_ENUM(RigidbodyConstraints) {
    e.Value("None", RigidbodyConstraints::None);
    e.Value("FreezePositionX", RigidbodyConstraints::FreezePositionX);
    e.Value("FreezePositionY", RigidbodyConstraints::FreezePositionY);
    e.Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ);
    e.Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX);
    e.Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY);
    e.Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ);
    e.Value("FreezePosition", RigidbodyConstraints::FreezePosition);
    e.Value("FreezeRotation", RigidbodyConstraints::FreezeRotation);
    e.Value("FreezeAll", RigidbodyConstraints::FreezeAll);
}

// Returns a message for a bad value and an empty string for a good one; it does not alter the
// mass. NaN fails the comparison too, so it is reported like zero.
std::string Rigidbody::CheckMass(const float& mass) {
    if (mass > 0) return {};
    return fmt::format("a mass must be above 0 kg, not {}: the body gets the smallest mass the physics takes",
                       mass);
}

// Zero is accepted here, unlike for mass; negative values and NaN are reported.
std::string Rigidbody::CheckDrag(const float& drag) {
    if (drag >= 0) return {};
    return fmt::format("a drag must not be negative, not {}: no drag is used", drag);
}

TW_REGISTER_COMPONENT(Rigidbody, tw::Component) {
    t.Field("mass", &Rigidbody::mass, &Rigidbody::CheckMass);
    t.Field("drag", &Rigidbody::drag, &Rigidbody::CheckDrag);
    t.Field("angularDrag", &Rigidbody::angularDrag, &Rigidbody::CheckDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("constraints", &Rigidbody::constraints);
    // The velocities are registered through getter and setter, so a reflected write reaches a live
    // body and a read returns its current motion, not the stored member.
    t.Property<Vector3>("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    t.Property<Vector3>("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    t.Op("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The body leaves the world before the actions are told that it is gone.
    if (state_ && state_->world) state_->world->RemoveBody(*this);
    // The list is moved out first, so a BodyGone that changes actions_ cannot disturb the loop.
    const std::vector<PhysicsAction*> actions = std::move(actions_);
    for (PhysicsAction* a : actions) a->BodyGone();
}

Vector3 Rigidbody::velocity() const { return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
    // Stored even when the body is kinematic or absent, so velocity() returns it while there is no
    // state.
    velocity_ = v;
    if (!state_ || state_->applied.isKinematic) return;
    state_->body->setLinearVelocity(ToBt(v) * state_->body->getLinearFactor());  // frozen axes stay still
    // Bullet does not wake a sleeping body when its velocity is set, so without this the body
    // would stay put.
    state_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return state_ ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (!state_ || state_->applied.isKinematic) return;
    state_->body->setAngularVelocity(ToBt(w) * state_->body->getAngularFactor());
    state_->body->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!state_ || state_->applied.isKinematic) return;
    btRigidBody& body = *state_->body;
    // The floor keeps the mass factor positive; a zero mass would cancel the push and a negative
    // one would reverse it.
    const float m = state_->applied.mass > 1e-7f ? state_->applied.mass : 1e-7f;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(ToBt(force)); break;
        // Bullet divides by the mass again, so the result does not depend on it: 3 m/s² on 2 kg is
        // applied as 6 N. Forces add up until the step, while the impulse modes change the
        // velocity at once.
        case ForceMode::Acceleration: body.applyCentralForce(ToBt(force * m)); break;
        case ForceMode::Impulse: body.applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: body.applyCentralImpulse(ToBt(force * m)); break;
    }
    body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!state_ || state_->applied.isKinematic) return;
    btRigidBody& body = *state_->body;
    const float m = state_->applied.mass > 1e-7f ? state_->applied.mass : 1e-7f;
    // Bullet wants the offset from the centre of mass in world axes. A force (0, 10, 0) with arm
    // (1, 0, 0) adds a torque of (0, 0, 10); a zero arm gives no spin.
    const btVector3 arm = ToBt(position) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body.applyForce(ToBt(force), arm); break;
        // The mass factor cancels for the straight motion only; the spin still depends on the
        // body's inertia.
        case ForceMode::Acceleration: body.applyForce(ToBt(force * m), arm); break;
        case ForceMode::Impulse: body.applyImpulse(ToBt(force), arm); break;
        case ForceMode::VelocityChange: body.applyImpulse(ToBt(force * m), arm); break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!state_ || state_->applied.isKinematic) return;
    btRigidBody& body = *state_->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body.applyTorque(t); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // Added straight to the velocity, so inertia plays no part; the angular factor keeps
            // frozen axes still.
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
        case ForceMode::Acceleration:
            // Applied at once as one fixed step's worth: 10 rad/s² at a step of 0.02 s adds 0.2
            // rad/s. A lasting acceleration needs a call in each fixed step.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    t * body.getAngularFactor() * GetEngine().GetTime().fixedDeltaTime());
            break;
    }
    body.activate(true);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Without a body the transform's position is the pivot instead of the centre of mass. Spin (0,
    // 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    if (!state_) return velocity_ + glm::cross(angularVelocity_, worldPoint - GetTransform().position());
    const btRigidBody& body = *state_->body;
    return FromBt(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

// Only records the target and raises the flag; a later call before it is used replaces it.
void Rigidbody::MovePosition(Vector3 position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

bool Rigidbody::IsSleeping() const { return state_ && state_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (state_) state_->body->activate(true);
}

void Rigidbody::OnEnable() {
    // Without a world nothing happens here; the body joins when a world is added.
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (state_ && state_->world) state_->world->RemoveBody(*this);
}

}  // namespace tw
