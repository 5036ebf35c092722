#include <cmath>
#include <string>

#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/scene/Transform.h"
#include "tests/engine/vehicle/VehicleFixture.h"

namespace tw {
namespace {

using testsupport::VehicleTest;

class CarControllerTest : public VehicleTest {};

TEST_F(CarControllerTest, ParkedCarSettlesOnItsWheelsAndIgnoresTheControls) {
    CarController* car = MakeCar();
    RunFor(1.5);
    const Transform& t = car->GetTransform();
    EXPECT_EQ(car->GroundedWheelCount(), 4);
    EXPECT_NEAR(t.position().y, 0.49f, 0.05f);  // 0.65 m of wheel and travel minus the load's compression
    EXPECT_GT(t.up().y, 0.999f);
    const Vector3 parked = t.position();

    Hold("Vertical", 1);
    Hold("Horizontal", 1);
    InputFeed::KeyDown("Space");
    RunFor(2);
    EXPECT_LT(math::Length(t.position() - parked), 0.02f);
    EXPECT_EQ(car->steerAngle(), 0);
    EXPECT_LT(car->speed(), 0.05f);
}

TEST_F(CarControllerTest, ThrottleDrivesForwardAndBrakeFromRestReverses) {
    struct Case {
        float input;
        float minMetres;  // along +Z after 2 s (negative: backwards)
    } cases[] = {{1, 5}, {-1, -1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        CarController* car = MakeCar();
        car->canControl = true;
        RunFor(1);
        const Vector3 start = car->GetTransform().position();
        Hold("Vertical", c.input);
        RunFor(2);
        const Vector3 moved = car->GetTransform().position() - start;
        if (c.minMetres > 0) {
            EXPECT_GT(moved.z, c.minMetres);
        } else {
            EXPECT_LT(moved.z, c.minMetres);
        }
        EXPECT_LT(std::abs(moved.x), 0.05f);  // straight ahead
        EXPECT_GT(car->GetTransform().up().y, 0.99f);
        EXPECT_EQ(car->GroundedWheelCount(), 4);
        EXPECT_NEAR(car->forwardSpeed(), car->GetTransform().forward().z * car->speed() * (c.input > 0 ? 1 : -1),
                    0.2f);
        Release("Vertical");
        engine.DestroyImmediate(&car->GetSceneObject());
    }
}

TEST_F(CarControllerTest, SteeringTurnsTheCarTowardsTheInput) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        CarController* car = MakeCar();
        car->canControl = true;
        RunFor(1);
        Hold("Vertical", 1);
        Hold("Horizontal", steer);
        RunFor(1.5);
        EXPECT_NEAR(car->steerAngle(), 30 * steer, 1e-3f);
        const float turned = Heading(car->GetTransform());
        EXPECT_GT(turned * steer, 45);  // right is clockwise seen from above: +heading
        EXPECT_GT(car->GetTransform().position().x * steer, 1);
        EXPECT_GT(car->GetTransform().up().y, 0.95f);
        Release("Vertical");
        Release("Horizontal");
        engine.DestroyImmediate(&car->GetSceneObject());
    }
}

TEST_F(CarControllerTest, BrakesStopTheCarSoonerThanRollingOut) {
    enum class Stop { Coast, Brake, Handbrake, DriverLeaves };
    struct Case {
        Stop how;
        bool stops;  // below 0.3 m/s within 2 s
    } cases[] = {{Stop::Coast, false}, {Stop::Brake, true}, {Stop::Handbrake, true}, {Stop::DriverLeaves, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        CarController* car = MakeCar();
        car->canControl = true;
        RunFor(1);
        Hold("Vertical", 1);
        RunFor(1.5);
        ASSERT_GT(car->forwardSpeed(), 6);
        Release("Vertical");
        if (c.how == Stop::Brake) Hold("Vertical", -1);
        if (c.how == Stop::Handbrake) InputFeed::KeyDown("Space");
        if (c.how == Stop::DriverLeaves) car->canControl = false;
        float slowest = car->forwardSpeed();
        for (int frame = 0; frame < 120; ++frame) {
            engine.Step(kDt);
            slowest = std::min(slowest, car->forwardSpeed());
        }
        EXPECT_EQ(slowest < 0.3f, c.stops);
        // Brakes stop the car, they never push it back (the brake input held on a stopped car reverses).
        if (c.how != Stop::Brake) {
            EXPECT_GT(slowest, -0.3f);
        }
        Release("Vertical");
        InputFeed::KeyUp("Space");
        engine.DestroyImmediate(&car->GetSceneObject());
        engine.Step(kDt);
    }
}

TEST_F(CarControllerTest, TheMotorStopsPushingAtTopSpeed) {
    CarController* car = MakeCar();
    car->canControl = true;
    car->maxSpeed = 8;
    Hold("Vertical", 1);
    RunFor(8);
    EXPECT_NEAR(car->forwardSpeed(), 8, 0.5f);
    EXPECT_NEAR(car->SpeedKmh(), car->speed() * 3.6f, 1e-4f);
}

TEST_F(CarControllerTest, WheelsInTheAirPushNothing) {
    CarController* car = MakeCar({0, 5, 0});
    car->canControl = true;
    Hold("Vertical", 1);
    RunFor(0.3);
    EXPECT_EQ(car->GroundedWheelCount(), 0);
    EXPECT_FALSE(car->IsWheelGrounded(0));
    EXPECT_FALSE(car->IsWheelGrounded(7));
    EXPECT_NEAR(car->GetTransform().position().z, 0, 1e-3f);
}

TEST_F(CarControllerTest, ThePrefabCarRestsOnItsWheelsAndDrives) {
    Content::Init(std::string(TW_SOURCE_DIR) + "/content");
    SceneObject* o = Instantiate("vehicles/Car");
    ASSERT_TRUE(o);
    o->GetTransform().SetPosition({0, 0.6f, 0});
    auto* car = o->GetComponent<CarController>();
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->canControl);
    ASSERT_EQ(car->wheels.size(), 4u);
    RunFor(1.5);
    EXPECT_EQ(car->GroundedWheelCount(), 4);
    EXPECT_NEAR(o->GetTransform().position().y, 0.49f, 0.03f);
    // Each wheel's model sits on the ground, under its suspension.
    for (const CarWheel& w : car->wheels) {
        ASSERT_TRUE(w.visual.Get());
        EXPECT_NEAR(w.visual->position().y, w.radius, 0.03f);
    }

    car->canControl = true;
    Hold("Vertical", 1);
    RunFor(2);
    EXPECT_GT(o->GetTransform().position().z, 4);
    EXPECT_GT(o->GetTransform().up().y, 0.99f);
}

}  // namespace
}  // namespace tw
