/*
 * Checks how GameManager::Drive moves the game between walking and driving, and how the car, the
 * father and the camera behave in each state. The fixture edits the shared scene's JSON before
 * loading it, so that the managers refer to a real car, character and camera rig. The flags are
 * read together through Now() and compared with kWalking or kDriving, so one switch left behind
 * fails the test. Other tests feed input axes and run physics frames to confirm that the behaviour
 * matches the flags.
 */
#include <cmath>
#include <ostream>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "game/camera/CameraManager.h"
#include "game/camera/OrbitCamera.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/WalkTo.h"
#include "game/core/GameManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using game::GameManager;

namespace {

// What the driving switch decides, in one comparable value.
struct Mode {
    // Now(), kWalking and kDriving fill these by position. Since all are bool, a changed order
    // would still compile and compare the wrong things.
    bool carControl, playerKinematic, playerCollider, playerInput, playerMovement, orbitRig, driving, walkControls,
        carControls;
    // The defaulted comparison covers every field, so one added later takes part without further
    // work.
    friend bool operator==(const Mode&, const Mode&) = default;
    // GoogleTest prints values through this operator, so a failed comparison names each flag.
    friend std::ostream& operator<<(std::ostream& os, const Mode& m) {
        return os << "{car " << m.carControl << ", kinematic " << m.playerKinematic << ", collider "
                  << m.playerCollider << ", input " << m.playerInput << ", movement " << m.playerMovement
                  << ", orbit rig " << m.orbitRig << ", driving " << m.driving << ", walk HUD " << m.walkControls
                  << ", car HUD " << m.carControls << "}";
    }
};

// The spine scene with a floor, the camera rig, the father and the car prefab
// (left with its driver control on, so that start-up has to switch it off),
// wired to the game and camera managers; GetIn is the scene list that seats the
// father and hands him the car.
class DrivingTest : public testsupport::SpineTest {
protected:
    void SetUp() override {
        // The base class registers the content directory and the scene factory, which have to be
        // in place before the scene with its prefabs is loaded.
        SpineTest::SetUp();
        // The floor box is 1 high and centred at y = -0.5, so its top lies at y = 0. Its children
        // are placed relative to it: "Ahead" at local height 0.5 ends up at world height 0.
        Json scene = Json::parse(testsupport::SpineSceneJson(
            "[]",
            R"({ "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ],
                 "children": [ { "name": "Ahead", "position": [12, 0.5, 18] }, { "name": "Behind", "position": [0, 0.5, -12] } ] },
               { "prefab": "camera/CameraRig", "name": "CameraRig" },
               { "prefab": "vehicles/Car", "name": "Car", "position": [5, 0.55, 0], "set": { "CarController.canControl": true } },
               { "name": "GetIn", "active": false, "components": [ { "type": "EventTriggers", "OnEnableEvent": [
                   { "target": "/Managers/GameManager", "call": "GameManager.Drive", "arg": true },
                   { "target": "/Managers/GameManager", "call": "GameManager.SetPlayerRotationAndPosition", "arg": "/Car/Seat" } ] } ] })"));
        // The loop holds references into the parsed JSON, so assigning to an element replaces it
        // in place and keeps the order of the objects.
        for (Json& o : scene["objects"]) {
            // The fixture's own father has nothing but an Animator; the prefab brings the body,
            // collider and movement components read below.
            if (o["name"] == "Father") o = Json::parse(R"({ "prefab": "characters/Father", "name": "Father" })");
            if (o["name"] != "Managers") continue;
            for (Json& m : o["children"]) {
                // Index 0 relies on the fixture listing the manager as the first component of its
                // object.
                if (m["name"] == "GameManager") m["components"][0]["Car"] = "/Car:CarController";
                if (m["name"] == "CameraManager")
                    m["components"][0].update(Json::parse(R"({ "MainCamera": "/CameraRig:OrbitCamera",
                        "WallProtector": "/CameraRig:CameraWallProtector",
                        "GamePlayCamera": "/CameraRig/Pivot/MainCamera:Camera" })"));
            }
        }
        Start(scene.dump());
        gm = GameManager::Instance(engine);
        ASSERT_TRUE(gm);
        car = Get<CarController>("/Car");
        body = Get<Rigidbody>("/Father");
        capsule = Get<CapsuleCollider>("/Father");
        input = Get<game::PlayerInput>("/Father");
        movement = Get<game::PlayerMovement>("/Father");
        rig = Get<game::OrbitCamera>("/CameraRig");
        // A failed ASSERT inside Start returns from Start only, so SetUp goes on and has to check
        // for itself what it found.
        ASSERT_TRUE(car && body && capsule && input && movement && rig);
        // Shows that the reference written into the JSON resolved to this very car.
        ASSERT_EQ(gm->Car.Get(), car);
    }
    // The values have to stand in the order of Mode's fields. One object speaks for each HUD
    // control set here.
    Mode Now() {
        return {car->canControl,
                body->isKinematic,
                capsule->enabled(),
                input->CanControl,
                movement->enabled(),
                rig->enabled(),
                gm->PlayerisDriving,
                Find("/HUD/Controls/Walk1")->activeSelf(),
                Find("/HUD/Controls/Car1")->activeSelf()};
    }

    // kWalking and kDriving differ in every field, so neither can be matched while even one switch
    // is still in the other state.
    static constexpr Mode kWalking{false, false, true, true, true, true, false, true, false};
    static constexpr Mode kDriving{true, true, false, false, false, false, true, false, true};
    // The scene owns all of these objects; the pointers hold until another scene is loaded.
    GameManager* gm = nullptr;
    CarController* car = nullptr;
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    game::PlayerInput* input = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::OrbitCamera* rig = nullptr;
};

TEST_F(DrivingTest, StartUpLeavesThePlayerWalkingAndTheCarParked) { EXPECT_EQ(Now(), kWalking); }

TEST_F(DrivingTest, DrivingAndBackRestoresExactlyTheWalkingSettingsAndRepeatsChangeNothing) {
    // Each state is asked for twice in a row and then left again, so a Drive that toggled, or that
    // saved its settings anew on a repeated call, would fail.
    const struct {
        bool drive;
        Mode expected;
    } steps[] = {{true, kDriving}, {true, kDriving}, {false, kWalking}, {false, kWalking}, {true, kDriving}};
    for (const auto& s : steps) {
        gm->Drive(s.drive);
        EXPECT_EQ(Now(), s.expected) << "Drive(" << s.drive << ")";
        // A component that sets its own flags every frame would undo the switch here, not directly
        // after the call.
        engine.Step(kDt);
        EXPECT_EQ(Now(), s.expected) << "a frame after Drive(" << s.drive << ")";
    }
}

TEST_F(DrivingTest, TheCarAnswersTheThrottleOnlyWhileThePlayerDrives) {
    // Gives the car time to settle before its position is taken as the reference.
    RunFor(1);
    const float parkedZ = car->GetTransform().position().z;
    // The fed value stays in force over the following frames, so the same throttle is applied
    // before and after Drive(true).
    engine.Get<Input>().Feed().SetAxis("Vertical", 1);
    RunFor(1);
    EXPECT_NEAR(car->GetTransform().position().z, parkedZ, 0.02f) << "walking: the car ignores the throttle";
    // Taken just before the switch, because the player may have moved during the second above.
    const Vector3 walked = Find("/Father")->GetTransform().position();

    gm->Drive(true);
    RunFor(2);
    EXPECT_GT(car->GetTransform().position().z, parkedZ + 3);
    EXPECT_NEAR(math::Length(Find("/Father")->GetTransform().position() - walked), 0, 1e-4f)
        << "the player neither walks nor falls while driving";

    gm->Drive(false);
    // Replaces the full throttle fed earlier, so the car's speed is judged without it.
    engine.Get<Input>().Feed().SetAxis("Vertical", std::nanf(""));
    RunFor(2);
    EXPECT_LT(car->speed(), 0.2f) << "the car left behind is held by its brakes";
}

TEST_F(DrivingTest, ASceneListSeatsThePlayerWhoStaysThereWhileDriving) {
    RunFor(1);  // the car settles on its wheels
    // Enabling the object runs its list inside this call, so the mode can be checked at once. The
    // list calls Drive first, so the father is already kinematic and without a collider when he is
    // placed inside the car.
    Find("/GetIn")->SetActive(true);
    EXPECT_EQ(Now(), kDriving);
    const Transform& seat = Find("/Car/Seat")->GetTransform();
    const Transform& player = Find("/Father")->GetTransform();
    EXPECT_NEAR(math::Length(player.position() - seat.position()), 0, 1e-4f);
    EXPECT_LT(math::Angle(player.rotation(), seat.rotation()), 1e-2f);
    // The reference is his own position after seating, so any drift during the next second shows.
    const Vector3 seated = player.position();
    RunFor(1);
    EXPECT_NEAR(math::Length(player.position() - seated), 0, 1e-4f) << "kinematic: physics leaves him in the seat";
}

// A dialogue or a tap task may focus the camera while the father drives; when
// it lets go, "Horizontal" steers the car and never turns him in his seat.
TEST_F(DrivingTest, ReleasingTheCameraFocusInTheCarLeavesTheWalkingControlsOff) {
    RunFor(1);
    Find("/GetIn")->SetActive(true);
    auto* cm = game::CameraManager::Instance(engine);
    ASSERT_TRUE(cm);
    // Focus is taken and released while driving. The release is the risky half: handing control
    // back as if the player were walking would break kDriving.
    cm->FocusThis(true, &Find("/Car")->GetTransform());
    RunFor(0.5);
    cm->FocusThis(false, nullptr);
    EXPECT_EQ(Now(), kDriving);
    const Transform& seat = Find("/Car/Seat")->GetTransform();
    const Transform& player = Find("/Father")->GetTransform();
    // Held for a second, this would turn the father away from the seat's rotation if the walking
    // controls still listened.
    keys.Feed().SetAxis("Horizontal", 1);
    RunFor(1);
    keys.Feed().SetAxis("Horizontal", std::nanf(""));
    EXPECT_LT(math::Angle(player.rotation(), seat.rotation()), 1.0f) << "he sits facing the way the car does";
    gm->Drive(false);
    EXPECT_EQ(Now(), kWalking);
}

// At the wheel, walkto drives: through a point ahead and to the right, then
// round to a point behind where the car started, each to within the car's
// arrival radius, and lets go of the controls there.
TEST_F(DrivingTest, WalkToAtTheWheelDrivesTheCarThroughPointsAndLetsGo) {
    RunFor(1);
    Find("/GetIn")->SetActive(true);
    // The points repeat the world positions of the floor's children: (12, 0.5, 18) on a floor at y
    // = -0.5 gives (12, 0, 18).
    struct Leg {
        const char* path;
        Vector3 at;
    } legs[] = {{"/Floor/Ahead", Vector3(12, 0, 18)}, {"/Floor/Behind", Vector3(0, 0, -12)}};
    for (const Leg& leg : legs) {
        std::string error;
        // WalkTo advances the engine through the callback, so the leg is over when it returns. The
        // second leg starts wherever the first one ended.
        ASSERT_TRUE(game::WalkTo(engine, leg.path, 40, [this] { engine.Step(kDt); }, error)) << leg.path << ": " << error;
        Vector3 off = car->GetTransform().position() - leg.at;
        // Arrival is judged on the ground plane; the height of the car's origin must not count.
        off.y = 0;
        EXPECT_LE(math::Length(off), game::kDriveToArrivalRadius) << leg.path;
        EXPECT_TRUE(gm->PlayerisDriving);
    }
    // One more frame, after which both axes have to read zero: a value left behind by WalkTo would
    // keep steering.
    engine.Step(kDt);
    EXPECT_EQ(engine.Get<Input>().GetAxis("Horizontal"), 0);
    EXPECT_EQ(engine.Get<Input>().GetAxis("Vertical"), 0);
}

TEST_F(DrivingTest, RigidBodyHandleMakesThePlayersBodyKinematicOrDynamic) {
    // The list repeats both values and changes in both directions, so a toggle in place of an
    // assignment would fail.
    for (bool status : {true, true, false, false, true}) {
        gm->RigidBodyHandle(status);
        EXPECT_EQ(body->isKinematic, status);
        EXPECT_TRUE(capsule->enabled()) << "only the body changes";
        EXPECT_FALSE(gm->PlayerisDriving);
    }
}

}  // namespace
