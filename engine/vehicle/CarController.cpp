#include "engine/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw {

namespace {

// Below this speed (m/s) the brake input counts as "reverse" and the throttle
// as "go": the driver holding back on a stopped car wants to back up.
constexpr float kDirectionSpeed = 0.5f;

// The cars that are enabled, for CarCamera's "follow whoever drives".
std::vector<Ref<CarController>>& LiveCars() {
    static std::vector<Ref<CarController>> cars;
    return cars;
}

}  // namespace

bool CarController::IsWheelGrounded(int index) const {
    return index >= 0 && index < static_cast<int>(states_.size()) && states_[static_cast<size_t>(index)].grounded;
}

CarController* CarController::Driven() {
    for (const Ref<CarController>& ref : LiveCars())
        if (CarController* car = ref.Get(); car && car->canControl && car->isActiveAndEnabled()) return car;
    return nullptr;
}

void CarController::OnEnable() {
    auto& cars = LiveCars();
    std::erase_if(cars, [](const Ref<CarController>& r) { return !r.Get(); });
    cars.emplace_back(this);
}

void CarController::OnDisable() {
    std::erase_if(LiveCars(), [this](const Ref<CarController>& r) { return !r.Get() || r.Get() == this; });
    grounded_ = 0;
}

void CarController::CastWheels(const Rigidbody& body, Vector3 down) {
    const Transform& tf = GetTransform();
    grounded_ = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        const CarWheel& wheel = wheels[i];
        WheelState& s = states_[i];
        s.grounded = false;
        s.load = 0;
        const float reach = std::max(wheel.suspensionLength, 0.0f) + std::max(wheel.radius, 0.0f);
        if (reach <= 0) continue;
        const Vector3 mount = tf.TransformPoint(wheel.position);
        Physics::RaycastNonAlloc(mount, down, hits_, reach, Layers::DefaultRaycastLayers(),
                                 QueryTriggerInteraction::Ignore);
        // Nearest first: the first hit that is not the car itself is the ground.
        for (const RaycastHit& hit : hits_) {
            const Collider* c = hit.GetCollider();
            if (!c || c->attachedRigidbody() == &body) continue;
            s.grounded = true;
            s.hitDistance = hit.distance;
            s.point = hit.point;
            s.normal = hit.normal;
            ++grounded_;
            break;
        }
    }
}

void CarController::FixedUpdate() {
    if (states_.size() != wheels.size()) states_.resize(wheels.size());  // only when the wheel list changes
    const float dt = Time::fixedDeltaTime();

    // The driver's controls, only while someone is at the wheel.
    float steerInput = 0, throttle = 0;
    bool handbrake = false;
    if (canControl) {
        steerInput = math::Clamp(Input::GetAxis("Horizontal"), -1, 1);
        throttle = math::Clamp(Input::GetAxis("Vertical"), -1, 1);
        handbrake = Input::GetKey("Space");
    }
    const float wantedSteer = steerInput * maxSteerAngle;
    steerAngle_ = steerSpeed > 0 ? math::MoveTowards(steerAngle_, wantedSteer, steerSpeed * dt) : wantedSteer;

    Rigidbody* body = GetSceneObject().GetComponent<Rigidbody>();
    const Transform& tf = GetTransform();
    const Quaternion rot = tf.rotation();
    const Vector3 up = rot * math::Up(), forward = rot * math::Forward();
    if (!body || !body->isActiveAndEnabled() || body->isKinematic || dt <= 0) {
        grounded_ = 0;
        for (WheelState& s : states_) s.grounded = false;
        PlaceVisuals(dt);
        return;
    }

    const Vector3 origin = tf.position();
    const Vector3 v = body->velocity(), w = body->angularVelocity();
    forwardSpeed_ = math::Dot(v, forward);
    speed_ = math::Length(v);
    CastWheels(*body, -up);
    if (grounded_ == 0) {
        PlaceVisuals(dt);
        return;
    }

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

    int drivenOnGround = 0, rearOnGround = 0, rearWheels = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i].steer) ++rearWheels;
        if (!states_[i].grounded) continue;
        if (wheels[i].drive) ++drivenOnGround;
        if (!wheels[i].steer) ++rearOnGround;
    }
    // A car whose wheels all steer has its handbrake on all of them.
    const bool handbrakeAll = rearWheels == 0;
    const int handbraked = handbrakeAll ? grounded_ : rearOnGround;

    const float mass = std::max(body->mass, 1e-3f);
    const float share = mass / static_cast<float>(grounded_);  // the part of the car each wheel on the ground carries
    Vector3 force{0, 0, 0}, torque{0, 0, 0};
    for (size_t i = 0; i < wheels.size(); ++i) {
        const CarWheel& wheel = wheels[i];
        WheelState& s = states_[i];
        if (!s.grounded) continue;

        // Suspension: a spring on the compression and a damper on its rate, never pulling down.
        const float travel = std::max(wheel.suspensionLength, 0.0f);
        const float compression = math::Clamp(travel + wheel.radius - s.hitDistance, 0, travel);
        const Vector3 arm = s.point - origin;
        const Vector3 pointVelocity = v + math::Cross(w, arm);
        const float closing = -math::Dot(pointVelocity, up);
        const float spring = std::max(suspensionStiffness * compression + suspensionDamping * closing, 0.0f);
        s.load = spring;
        force += up * spring;
        torque += math::Cross(arm, up * spring);

        // The tyre's axes on the ground.
        const Vector3 heading = wheel.steer ? math::AngleAxis(steerAngle_, up) * forward : forward;
        const Vector3 along = math::Normalize(math::ProjectOnPlane(heading, s.normal));
        const Vector3 side = math::Normalize(math::Cross(s.normal, along));
        const float rolling = math::Dot(pointVelocity, along);
        const float sliding = math::Dot(pointVelocity, side);

        // Along the tyre: the motor, then brakes and rolling resistance, which
        // slow the wheel's share of the car down to rest but never push it back.
        float fAlong = wheel.drive && drivenOnGround > 0 ? drive / static_cast<float>(drivenOnGround) : 0;
        float resist = brake / static_cast<float>(grounded_) + rollingResistance * spring;
        if (handbrake && handbraked > 0 && (handbrakeAll || !wheel.steer))
            resist += handbrakeForce / static_cast<float>(handbraked);
        const float toStop = std::abs(rolling) * share / dt;
        fAlong -= std::copysign(std::min(resist, toStop), rolling);
        // Across the tyre: grip takes out part of the sideways sliding each step.
        float fSide = -sliding * share / dt * math::Clamp01(sideGrip);
        // Both together stay within the tyre's friction on its load.
        const float limit = std::max(friction, 0.0f) * spring;
        const float total = std::sqrt(fAlong * fAlong + fSide * fSide);
        if (total > limit) {
            const float k = total > 0 ? limit / total : 0;
            fAlong *= k;
            fSide *= k;
        }
        const Vector3 tyre = along * fAlong + side * fSide;
        const Vector3 lever = arm - up * (math::Dot(arm, up) * (1 - math::Clamp01(rollInfluence)));
        force += tyre;
        torque += math::Cross(lever, tyre);
    }

    // Summed about the centre of mass, both act over the coming step.
    body->AddForce(force, ForceMode::Force);
    body->AddTorque(torque, ForceMode::Force);
    PlaceVisuals(dt);
}

void CarController::PlaceVisuals(float dt) {
    const Transform& tf = GetTransform();
    for (size_t i = 0; i < wheels.size() && i < states_.size(); ++i) {
        const CarWheel& wheel = wheels[i];
        Transform* visual = wheel.visual.Get();
        if (!visual) continue;
        WheelState& s = states_[i];
        const float travel = std::max(wheel.suspensionLength, 0.0f);
        const float drop = s.grounded ? math::Clamp(s.hitDistance - wheel.radius, 0, travel) : travel;
        if (wheel.radius > 0)
            s.spinDegrees = math::Repeat(s.spinDegrees + forwardSpeed_ / wheel.radius * dt * math::kRad2Deg, 360);
        const Quaternion local = math::AngleAxis(wheel.steer ? steerAngle_ : 0, math::Up()) *
                                 math::AngleAxis(s.spinDegrees, math::Right());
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
    t.Field("sideGrip", &CarController::sideGrip);
    t.Field("rollingResistance", &CarController::rollingResistance);
    t.Field("rollInfluence", &CarController::rollInfluence);
    t.Op1("SetCanControl", &CarController::SetCanControl);
}

}  // namespace tw
