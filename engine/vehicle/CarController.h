#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "engine/vehicle/CarWheel.h"

namespace tw {

class Rigidbody;

/// A drivable car: a chassis Rigidbody on the same object held up by
/// ray-cast wheels. Each physics step every wheel casts a ray down from its
/// suspension mount; a wheel that reaches the ground pushes the chassis up with
/// a spring and damper and passes on its tyre forces (motor, brakes, rolling
/// resistance and side grip, together limited by `friction` times its load)
/// at its contact point. Front wheels marked `steer` turn by the steering
/// angle, which is what turns the car.
///
/// The driver: only while `canControl` is on does the car read the virtual
/// axes "Horizontal" (steering, -1 left .. 1 right) and "Vertical" (1 throttle;
/// -1 brakes while rolling forward, then reverses) and the key "Space" (the
/// handbrake, on the wheels that do not steer). With `canControl` off nobody
/// is at the wheel: the steering returns to centre and the brakes hold the car
/// on all wheels, so a car left behind stays where it was parked. It is off by
/// default: a car placed in a scene is parked until the game hands it to the
/// player (the game manager's driving switch turns it on and off).
///
/// The object's position is the chassis' centre of mass (the physics body's
/// origin): put it low, near the axles, and the body's collider above it.
///
/// Why its own wheel model rather than Bullet's btRaycastVehicle: the physics
/// module keeps its Bullet world to itself (no public accessor), and this model
/// needs nothing but Rigidbody forces and Physics::Raycast. Its tyre model is
/// deliberately simple (no slip curves): toy handling that is stable at the
/// fixed 50 Hz step and predictable in tests.
class CarController final : public Component {
public:
    /// The driver's hands on the controls (see the class comment). Default off.
    bool canControl = false;
    /// The wheels, usually four: two that steer at the front, two behind.
    std::vector<CarWheel> wheels;
    /// Motor force at full throttle, newtons, shared by the driven wheels on the ground.
    float motorForce = 5000;
    /// Motor force in reverse at full input, newtons.
    float reverseForce = 2500;
    /// Brake force at full brake, newtons, shared by the wheels on the ground.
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
    /// Share of a wheel's sideways sliding taken out in each physics step (0..1).
    float sideGrip = 0.6f;
    /// Rolling resistance as a share of each wheel's load (0.015 is a tyre on asphalt).
    float rollingResistance = 0.015f;
    /// How far below the centre of mass the tyre forces act, as a share of the
    /// real distance (0..1): lower values make the car lean less in curves.
    float rollInfluence = 0.2f;

    /// Turns the driver control on or off (for event lists).
    void SetCanControl(bool value) { canControl = value; }

    /// Speed of the chassis, metres per second (as of the last physics step).
    [[nodiscard]] float speed() const { return speed_; }
    /// Speed along the car's forward axis, metres per second; negative in reverse.
    [[nodiscard]] float forwardSpeed() const { return forwardSpeed_; }
    /// speed() in kilometres per hour, for a speedometer.
    [[nodiscard]] float SpeedKmh() const { return speed_ * 3.6f; }
    /// Current steering angle of the steered wheels, degrees (positive: right).
    [[nodiscard]] float steerAngle() const { return steerAngle_; }
    /// Wheels that touched the ground in the last physics step.
    [[nodiscard]] int GroundedWheelCount() const { return grounded_; }
    /// Whether wheel `index` touched the ground in the last physics step (false when out of range).
    [[nodiscard]] bool IsWheelGrounded(int index) const;

    /// The car on which the driver control is on, or null (the first one, if several).
    [[nodiscard]] static CarController* Driven();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    struct WheelState {
        bool grounded = false;
        float hitDistance = 0;      // metres from the mount to the ground along the car's down axis
        Vector3 point{0, 0, 0};     // contact, world space
        Vector3 normal{0, 1, 0};
        float load = 0;             // newtons
        float spinDegrees = 0;      // the visual's roll
    };

    void CastWheels(const Rigidbody& body, Vector3 down);
    void PlaceVisuals(float dt);

    std::vector<WheelState> states_;
    std::vector<RaycastHit> hits_;  // scratch for the wheel casts (capacity reused)
    float steerAngle_ = 0;
    float speed_ = 0;
    float forwardSpeed_ = 0;
    int grounded_ = 0;
};

}  // namespace tw
