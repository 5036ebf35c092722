#include "engine/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/VehicleSystem.h"
#include "engine/vehicle/detail/CarVehicle.h"
#include "engine/vehicle/detail/WheelRaycaster.h"

namespace tw {

using detail::ToBt;

namespace {

// Below this speed (m/s) the brake input counts as "reverse" and the throttle
// as "go": the driver holding back on a stopped car wants to back up.
constexpr float kDirectionSpeed = 0.5f;

// Bullet's suspension force limit, newtons: none here.
constexpr float kUnlimitedForce = 1e30f;

// Smallest tyre radius, metres: Bullet divides the wheel's roll by it.
constexpr float kMinRadius = 0.01f;

}  // namespace

CarController::CarController() = default;
CarController::~CarController() { Unbind(); }

int CarController::GroundedWheelCount() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

bool CarController::IsWheelGrounded(int index) const {
    return vehicle_ && index >= 0 && index < vehicle_->getNumWheels() &&
           vehicle_->getWheelInfo(index).m_raycastInfo.m_isInContact;
}

void CarController::OnEnable() {
    VehicleSystem* vehicles = GetEngine().Find<VehicleSystem>();
    TW_ASSERT(vehicles,
              "A CarController was enabled in an engine without a VehicleSystem (add one at start-up)");
    if (vehicles) vehicles->Cars().Add(this, carSlot_);
    Bind(GetSceneObject().GetComponent<Rigidbody>());
}

void CarController::OnDisable() {
    if (VehicleSystem* vehicles = GetEngine().Find<VehicleSystem>()) vehicles->Cars().Remove(this, carSlot_);
    Unbind();
}

CarController::WheelShape CarController::ShapeOf(const CarWheel& wheel) {
    return {wheel.position, wheel.radius, wheel.suspensionLength, wheel.steer, wheel.drive};
}

bool CarController::WheelsChanged() const {
    if (built_.size() != wheels.size()) return true;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (!(ShapeOf(wheels[i]) == built_[i])) return true;
    return false;
}

void CarController::OnAttach(btDynamicsWorld& world, btRigidBody& body) {
    raycaster_ = std::make_unique<detail::WheelRaycaster>(*attachedWorld(), boundBody());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_maxSuspensionForce = kUnlimitedForce;
    vehicle_ = std::make_unique<detail::CarVehicle>(tuning, &body, raycaster_.get());
    // The engine's axes: +X right, +Y up, +Z forward. With the axle along -X,
    // Bullet's forward (ground normal x axle) is +Z and positive steering turns right.
    vehicle_->setCoordinateSystem(0, 1, 2);
    built_.clear();
    for (const CarWheel& wheel : wheels) {
        const float travel = std::max(wheel.suspensionLength, 0.0f);
        tuning.m_maxSuspensionTravelCm = travel * 100;
        btWheelInfo& info = vehicle_->addWheel(ToBt(wheel.position), btVector3(0, -1, 0), btVector3(-1, 0, 0), travel,
                                               std::max(wheel.radius, kMinRadius), tuning, wheel.steer);
        // Bullet leaves what its first step computes unset: the controls read
        // the contact and the suspension's force before that step, and
        // indeterminate values made the car drift differently from run to run.
        info.m_raycastInfo.m_contactNormalWS = btVector3(0, 1, 0);
        info.m_raycastInfo.m_contactPointWS = info.m_raycastInfo.m_hardPointWS = btVector3(0, 0, 0);
        info.m_raycastInfo.m_wheelDirectionWS = btVector3(0, -1, 0);
        info.m_raycastInfo.m_wheelAxleWS = btVector3(-1, 0, 0);
        info.m_raycastInfo.m_suspensionLength = travel;
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_groundObject = nullptr;
        info.m_clippedInvContactDotSuspension = 1;
        info.m_suspensionRelativeVelocity = 0;
        info.m_wheelsSuspensionForce = 0;
        info.m_skidInfo = 1;
        built_.push_back(ShapeOf(wheel));
    }
    // The car's own settings from the first step on (the controls follow in the next FixedUpdate).
    if (const Rigidbody* rb = boundBody()) ApplyTuning(rb->mass);
    world.addAction(vehicle_.get());
}

void CarController::OnDetach(btDynamicsWorld& world, btRigidBody&) {
    world.removeAction(vehicle_.get());
    vehicle_.reset();
    raycaster_.reset();
}

void CarController::FixedUpdate() {
    const float dt = GetEngine().GetTime().fixedDeltaTime();

    // The driver's controls, only while someone is at the wheel.
    float steerInput = 0, throttle = 0;
    bool handbrake = false;
    if (canControl) {
        const Input& input = GetEngine().Get<Input>();
        steerInput = math::Clamp(input.GetAxis("Horizontal"), -1, 1);
        throttle = math::Clamp(input.GetAxis("Vertical"), -1, 1);
        handbrake = input.GetButton("Handbrake");
    }
    const float wantedSteer = steerInput * maxSteerAngle;
    steerAngle_ = steerSpeed > 0 ? math::MoveTowards(steerAngle_, wantedSteer, steerSpeed * dt) : wantedSteer;

    // Follow the object's body (one added or replaced since) and the wheel list.
    Rigidbody* body = GetSceneObject().GetComponent<Rigidbody>();
    if (body != boundBody()) Bind(body);
    else if (IsAttached() && WheelsChanged()) Reattach();
    if (!body || !body->isActiveAndEnabled()) {
        speed_ = forwardSpeed_ = 0;
        return;
    }
    const Vector3 v = body->velocity();
    forwardSpeed_ = math::Dot(v, GetTransform().forward());
    speed_ = math::Length(v);
    if (!vehicle_ || body->isKinematic || dt <= 0) return;
    ApplyControls(*body, steerInput, throttle, handbrake, dt);
}

void CarController::ApplyControls(Rigidbody& body, float steerInput, float throttle, bool handbrake, float dt) {
    // What the driver asks of the wheels: a motor force along the car and a
    // brake force; nobody at the wheel means the brakes hold the car.
    float drive = 0, brake = 0;
    if (!canControl) {
        brake = brakeForce;
    } else if (throttle > 0) {
        if (forwardSpeed_ < -kDirectionSpeed) brake = brakeForce * throttle; else drive = motorForce * throttle;
    } else if (throttle < 0) {
        if (forwardSpeed_ > kDirectionSpeed) brake = -brakeForce * throttle; else drive = reverseForce * throttle;
    }
    if ((drive > 0 && forwardSpeed_ >= maxSpeed) || (drive < 0 && forwardSpeed_ <= -maxSpeed)) drive = 0;
    // A sleeping chassis would not move: the driver's input wakes it.
    if (canControl && (throttle != 0 || steerInput != 0 || handbrake)) body.WakeUp();

    // Shares: the motor over the driven wheels on the ground (all of them while
    // none is), the handbrake over the wheels that do not steer (all, if all steer).
    const int count = vehicle_->getNumWheels();
    int driven = 0, drivenOnGround = 0, rear = 0;
    for (int i = 0; i < count; ++i) {
        const CarWheel& wheel = wheels[static_cast<size_t>(i)];
        if (wheel.drive) {
            ++driven;
            drivenOnGround += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
        }
        rear += !wheel.steer;
    }
    const int motorShare = drivenOnGround > 0 ? drivenOnGround : driven;
    const bool handbrakeAll = rear == 0;

    // Bullet's brakes are impulses.
    ApplyTuning(body.mass);
    const float steerRadians = steerAngle_ * math::kDeg2Rad;
    for (int i = 0; i < count; ++i) {
        const CarWheel& wheel = wheels[static_cast<size_t>(i)];
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        vehicle_->setSteeringValue(wheel.steer ? steerRadians : 0, i);

        const bool handbraked = handbrake && (handbrakeAll || !wheel.steer);
        // A locked wheel is not driven; Bullet's brake acts only on wheels the motor leaves alone.
        const float motor = wheel.drive && !handbraked && motorShare > 0 ? drive / static_cast<float>(motorShare) : 0;
        vehicle_->applyEngineForce(motor, i);
        float resist = brake / static_cast<float>(count) +
                       std::max(rollingResistance, 0.0f) * info.m_wheelsSuspensionForce;
        if (handbraked) resist += handbrakeForce / static_cast<float>(handbrakeAll ? count : rear);
        vehicle_->setBrake(resist * dt, i);
    }
}

void CarController::ApplyTuning(float bodyMass) {
    // Bullet's spring and damper rates are per kilogram of the chassis.
    const float mass = std::max(bodyMass, 1e-3f);
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        info.m_suspensionStiffness = std::max(suspensionStiffness, 0.0f) / mass;
        info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = std::max(suspensionDamping, 0.0f) / mass;
        info.m_frictionSlip = std::max(friction, 0.0f);
        info.m_rollInfluence = math::Clamp01(rollInfluence);
    }
}

void CarController::Update() {
    const Transform& tf = GetTransform();
    for (size_t i = 0; i < wheels.size(); ++i) {
        const CarWheel& wheel = wheels[i];
        Transform* visual = wheel.visual.Get();
        if (!visual) continue;
        // Hanging at full travel, unturned, when there is no vehicle.
        float drop = std::max(wheel.suspensionLength, 0.0f), spin = 0;
        if (vehicle_ && static_cast<int>(i) < vehicle_->getNumWheels()) {
            const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
            drop = math::Clamp(info.m_raycastInfo.m_suspensionLength, 0, drop);
            spin = math::Repeat(info.m_rotation * math::kRad2Deg, 360);
        }
        const Quaternion local = math::AngleAxis(wheel.steer ? steerAngle_ : 0, math::Up()) *
                                 math::AngleAxis(spin, math::Right());
        visual->SetPositionAndRotation(tf.TransformPoint(wheel.position - math::Up() * drop), tf.rotation() * local);
    }
}

TW_REGISTER_COMPONENT(CarController, tw::Component) {
    t.Field("canControl", &CarController::canControl);
    t.Field("wheels", &CarController::wheels);
    t.Field("motorForce", &CarController::motorForce);
    t.Field("reverseForce", &CarController::reverseForce);
    t.Field("brakeForce", &CarController::brakeForce);
    t.Field("handbrakeForce", &CarController::handbrakeForce);
    t.Field("maxSteerAngle", &CarController::maxSteerAngle);
    t.Field("steerSpeed", &CarController::steerSpeed);
    t.Field("maxSpeed", &CarController::maxSpeed);
    t.Field("suspensionStiffness", &CarController::suspensionStiffness);
    t.Field("suspensionDamping", &CarController::suspensionDamping);
    t.Field("friction", &CarController::friction);
    t.Field("rollingResistance", &CarController::rollingResistance);
    t.Field("rollInfluence", &CarController::rollInfluence);
    t.ReadOnly<float>("speed", &CarController::speed);
    t.ReadOnly<float>("forwardSpeed", &CarController::forwardSpeed);
    t.ReadOnly<int>("groundedWheels", &CarController::GroundedWheelCount);
    t.Op1("SetCanControl", &CarController::SetCanControl);
}

}  // namespace tw
