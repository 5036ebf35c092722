#pragma once
#include <memory>
#include <vector>

#include "engine/base/EnabledSet.h"
#include "engine/base/Math.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/scene/Component.h"
#include "engine/vehicle/CarWheel.h"

namespace tw {

class Rigidbody;
namespace detail {
class CarVehicle;
class WheelRaycaster;
}  // namespace detail

/// A drivable car on Bullet's raycast vehicle: a chassis Rigidbody on the same
/// object held up by ray-cast wheels. In each physics step every wheel casts a
/// ray down from its suspension mount (never hitting the car's own colliders or
/// trigger volumes); a wheel that reaches the ground pushes the chassis up with
/// a spring and damper and passes on its tyre impulses (motor, brakes, rolling
/// resistance and side grip, together limited by `friction` times its load) at
/// its contact point. Front wheels marked `steer` turn by the steering angle,
/// which is what turns the car.
///
/// The driver: only while `canControl` is on does the car read the virtual
/// axes "Horizontal" (steering, -1 left .. 1 right) and "Vertical" (1 throttle;
/// -1 brakes while rolling forward, then reverses) and the virtual button
/// "Handbrake" (the Space key, or an on-screen button; on the wheels that do
/// not steer). With `canControl` off nobody
/// is at the wheel: the steering returns to centre and the brakes hold the car
/// on all wheels, so a car left behind stays where it was parked. It is off by
/// default: a car placed in a scene is parked until the game hands it to the
/// player (the game manager's driving switch turns it on and off).
///
/// The object's position is the chassis' centre of mass (the physics body's
/// origin): put it low, near the axles, and the body's collider above it. The
/// vehicle follows its body: it is made when the body enters a physics world
/// (and again when the wheel list changes), rests while the body is kinematic,
/// and goes before the body's physics object does.
class CarController final : public Component, private PhysicsAction {
public:
    /// The driver's hands on the controls (see the class comment). Default off.
    bool canControl = false;
    /// The wheels, usually four: two that steer at the front, two behind.
    std::vector<CarWheel> wheels;
    /// Motor force at full throttle, newtons, shared by the driven wheels on the ground.
    float motorForce = 5000;
    /// Motor force in reverse at full input, newtons.
    float reverseForce = 2500;
    /// Brake force at full brake, newtons, shared by all wheels.
    float brakeForce = 9000;
    /// Handbrake force, newtons, shared by the wheels that do not steer.
    float handbrakeForce = 6000;
    /// Largest steering angle of the steered wheels, degrees.
    float maxSteerAngle = 30;
    /// How fast the steering turns towards the driver's input, degrees per second (0: at once).
    float steerSpeed = 150;
    /// The motor stops pushing above this speed, metres per second (forward and reverse).
    float maxSpeed = 16;
    /// Spring rate of each wheel's suspension, newtons per metre of compression.
    float suspensionStiffness = 30000;
    /// Damping of each wheel's suspension, newtons per metre per second.
    float suspensionDamping = 2500;
    /// Tyre friction coefficient: a wheel's combined tyre forces never exceed this times its load.
    float friction = 1.2f;
    /// Rolling resistance as a share of each wheel's load (0.015 is a tyre on
    /// asphalt); a wheel the motor is pushing has none.
    float rollingResistance = 0.015f;
    /// How far below the centre of mass the tyres' side grip acts, as a share
    /// of the real distance (0..1): lower values make the car lean less in curves.
    float rollInfluence = 0.2f;

    /// Turns the driver control on or off (for event lists).
    void SetCanControl(bool value) { canControl = value; }

    CarController();
    ~CarController() override;

    /// Speed of the chassis, metres per second (as of the last physics step).
    [[nodiscard]] float speed() const { return speed_; }
    /// Speed along the car's forward axis, metres per second; negative in reverse.
    [[nodiscard]] float forwardSpeed() const { return forwardSpeed_; }
    /// speed() in kilometres per hour, for a speedometer.
    [[nodiscard]] float SpeedKmh() const { return speed_ * 3.6f; }
    /// Current steering angle of the steered wheels, degrees (positive: right).
    [[nodiscard]] float steerAngle() const { return steerAngle_; }
    /// Wheels that touched the ground in the last physics step.
    [[nodiscard]] int GroundedWheelCount() const;
    /// Whether wheel `index` touched the ground in the last physics step (false when out of range).
    [[nodiscard]] bool IsWheelGrounded(int index) const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    /// Places the wheels' models under the car as the last step left them.
    void Update() override;

private:
    // What the vehicle's wheels were made from; a change rebuilds the vehicle.
    struct WheelShape {
        Vector3 position{0, 0, 0};
        float radius = 0, suspensionLength = 0;
        bool steer = false, drive = false;
        friend bool operator==(const WheelShape&, const WheelShape&) = default;
    };
    [[nodiscard]] static WheelShape ShapeOf(const CarWheel& wheel);
    [[nodiscard]] bool WheelsChanged() const;

    void OnAttach(btDynamicsWorld& world, btRigidBody& body) override;
    void OnDetach(btDynamicsWorld& world, btRigidBody& body) override;
    /// The driver's controls (or the parking brake) onto the vehicle's wheels for the coming step.
    void ApplyControls(Rigidbody& body, float steerInput, float throttle, bool handbrake, float dt);
    /// The springs, dampers, friction and roll of the settings onto the vehicle's wheels.
    void ApplyTuning(float bodyMass);

    std::vector<WheelShape> built_;
    std::unique_ptr<detail::WheelRaycaster> raycaster_;
    std::unique_ptr<detail::CarVehicle> vehicle_;  // while attached to the body's world
    float steerAngle_ = 0;
    float speed_ = 0;
    float forwardSpeed_ = 0;
    EnabledSlot carSlot_;  // place among the vehicle system's cars
};

}  // namespace tw
