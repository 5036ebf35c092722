#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/scene/Component.h"

namespace tw {

class PhysicsWorld;
class PhysicsAction;
namespace detail {
struct BodyState;
struct Access;
}

/// Puts its object under physics: the colliders on the object and its children
/// (down to the next Rigidbody) move with it as one body whose origin is the
/// object's position. A dynamic body is moved by the world and written back to the
/// object's transform after each step; a kinematic body follows its transform (or
/// MovePosition / MoveRotation), is never moved by forces or contacts, and pushes
/// dynamic bodies out of its way. Writing the transform of a dynamic body teleports it.
///
/// The settings below may be changed at any time; the world applies them at its
/// next step. Without a physics world the body keeps the velocity it is given and
/// does nothing.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;               ///< kilograms (a dynamic body's mass is at least 1e-7)
    float drag = 0;               ///< linear damping, per second: velocity falls by e^(-drag) a second
    float angularDrag = 0.05f;    ///< the same for turning
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    /// Content rules: what is wrong with a mass (0 or less) or a drag
    /// (negative), "" when nothing is. The physics repairs either.
    [[nodiscard]] static std::string CheckMass(const float& mass);
    [[nodiscard]] static std::string CheckDrag(const float& drag);

    /// Linear velocity, metres per second, world space.
    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// Angular velocity, radians per second, world space.
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    /// Adds a force or a velocity change to a dynamic body (ignored when kinematic).
    /// Forces act over the next physics step; impulses and velocity changes at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Adds a force (or impulse ...) at a world-space point: it also turns the body.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// Adds a torque about the body's origin, world space (newton-metres; with
    /// Impulse newton-metre-seconds; with VelocityChange radians per second; with
    /// Acceleration radians per second squared over one fixed step).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Velocity of a world-space point moving with the body, metres per second.
    [[nodiscard]] Vector3 GetPointVelocity(Vector3 worldPoint) const;
    /// Moves the body to `position` (world space) at the next physics step. A
    /// kinematic body gets there by motion, pushing what is in the way; a dynamic
    /// one is placed there.
    void MovePosition(Vector3 position);
    /// Turns the body to `rotation` (world space) at the next physics step, as MovePosition.
    void MoveRotation(Quaternion rotation);

    /// True while the world has put the body to rest.
    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsAction;
    friend struct detail::Access;
    std::unique_ptr<detail::BodyState> state_;
    std::vector<PhysicsAction*> actions_;  // bound to this body; each unlinks itself when it goes
    Vector3 velocity_{0, 0, 0};         // kept while not in a world
    Vector3 angularVelocity_{0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0, 0, 0};
    Quaternion moveRotation_{1, 0, 0, 0};
};

}  // namespace tw
