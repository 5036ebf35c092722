#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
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
    engine.Get<Input>().Feed().KeyDown("Space");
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
    enum class Stop { Coast, Brake, Handbrake, HandbrakeButton, DriverLeaves };
    struct Case {
        Stop how;
        bool stops;  // below 0.3 m/s within 2 s
    } cases[] = {{Stop::Coast, false},
                 {Stop::Brake, true},
                 {Stop::Handbrake, true},        // the Space key
                 {Stop::HandbrakeButton, true},  // an on-screen button holding "Handbrake"
                 {Stop::DriverLeaves, true}};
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
        if (c.how == Stop::Handbrake) engine.Get<Input>().Feed().KeyDown("Space");
        if (c.how == Stop::HandbrakeButton) engine.Get<Input>().Feed().SetButton("Handbrake", true);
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
        engine.Get<Input>().Feed().KeyUp("Space");
        engine.Get<Input>().Feed().SetButton("Handbrake", false);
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

// A tyre of no size is bad data; the car still drives and its wheel models stay finite.
TEST_F(CarControllerTest, WheelsWithoutRadiusKeepFiniteModels) {
    CarController* car = MakeCar({0, 0.3f, 0});
    car->canControl = true;
    for (CarWheel& w : car->wheels) {
        w.radius = 0;
        w.visual = &car->GetSceneObject().CreateChild("Wheel")->GetTransform();
    }
    Hold("Vertical", 1);
    RunFor(1.5);
    for (const CarWheel& w : car->wheels) {
        const Quaternion q = w.visual->rotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_TRUE(std::isfinite(w.visual->position().y));
    }
    EXPECT_TRUE(std::isfinite(car->GetTransform().position().z));
}

// The vehicle lives as long as its body's physics object: taken out with the
// body, the world or a kinematic switch, and made again when they come back.
TEST_F(CarControllerTest, TheVehicleFollowsItsBodyWorldAndWheels) {
    enum class Break { DisableBody, ReplaceBody, Kinematic, ReplaceWorld };
    for (Break how : {Break::DisableBody, Break::ReplaceBody, Break::Kinematic, Break::ReplaceWorld}) {
        SCOPED_TRACE(static_cast<int>(how));
        CarController* car = MakeCar();
        car->canControl = true;
        SceneObject& o = car->GetSceneObject();
        Hold("Vertical", 1);
        RunFor(1);
        ASSERT_GT(car->forwardSpeed(), 2);

        // Mid-drive the vehicle loses what it stands on; steps go on without it.
        if (how == Break::DisableBody) o.GetComponent<Rigidbody>()->SetEnabled(false);
        if (how == Break::ReplaceBody) engine.DestroyImmediate(o.GetComponent<Rigidbody>());
        if (how == Break::Kinematic) o.GetComponent<Rigidbody>()->isKinematic = true;
        if (how == Break::ReplaceWorld) engine.RemoveSystem<PhysicsWorld>();
        RunFor(0.2);
        EXPECT_EQ(car->GroundedWheelCount(), 0);
        EXPECT_TRUE(std::isfinite(o.GetTransform().position().y));

        // Back again: the car stands on its wheels and drives off.
        if (how == Break::DisableBody) o.GetComponent<Rigidbody>()->SetEnabled(true);
        if (how == Break::ReplaceBody) o.AddComponent<Rigidbody>()->mass = 800;
        if (how == Break::Kinematic) o.GetComponent<Rigidbody>()->isKinematic = false;
        if (how == Break::ReplaceWorld) world = &engine.AddSystem<PhysicsWorld>();
        const float z = o.GetTransform().position().z;
        RunFor(1.5);
        EXPECT_EQ(car->GroundedWheelCount(), 4);
        EXPECT_GT(o.GetTransform().position().z - z, 2);
        EXPECT_GT(o.GetTransform().up().y, 0.99f);
        Release("Vertical");
        engine.DestroyImmediate(&o);
    }

    // A changed wheel list makes the vehicle again: longer springs lift the car,
    // and a wheel added under its middle touches the ground too.
    CarController* car = MakeCar();
    RunFor(1.5);
    const float low = car->GetTransform().position().y;
    for (CarWheel& w : car->wheels) w.suspensionLength = 0.5f;
    RunFor(1.5);
    EXPECT_EQ(car->GroundedWheelCount(), 4);
    EXPECT_NEAR(car->GetTransform().position().y - low, 0.2f, 0.03f);
    CarWheel middle;
    middle.suspensionLength = 0.5f;
    car->wheels.push_back(middle);
    RunFor(0.5);
    EXPECT_TRUE(car->IsWheelGrounded(4));
    EXPECT_EQ(car->GroundedWheelCount(), 5);
}

TEST_F(CarControllerTest, ThePrefabCarRestsOnItsWheelsAndDrives) {
    // Its wheel mounts sit inside its own collider: the wheel rays must pass through it.
    Content::Init(std::string(TW_SOURCE_DIR) + "/content");
    SceneObject* o = Instantiate(engine, "vehicles/Car");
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
