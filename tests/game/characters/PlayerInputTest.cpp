/*
 * Drives the father prefab on a flat floor with fed input and checks how the stick becomes a
 * movement request, along the world axes or a camera's, and how a jump press and a scripted walk
 * reach the character. Load has to come first in a test: it builds the scene from JSON, fills the
 * father and playerInput pointers and runs one step so that the components have started.
 * RequestFor then feeds the axes, runs one physics step and reads the request back from
 * PlayerInput, while the walking tests hand WalkTo a callback that advances the same engine frame
 * by frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/WalkTo.h"

using namespace tw;
using namespace game;

namespace {

constexpr double kStep = 0.02;  // a frame that runs exactly one physics step
// Shorter than the 0.02 s physics step, so some of these frames run no physics step at all.
constexpr double kDt = 1.0 / 60.0;

// Has to match the logged text: one test expects this warning and another expects its absence, and
// the second would still pass if the wording drifted apart.
const char* kNoCameraWarning =
    "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for camera-relative "
    "controls.";

// A main camera looking along +x, pitched down.
const char* kMainCamera =
    R"({ "name": "MainCamera", "tag": "MainCamera", "position": [-3, 2, 0], "rotation": [30, 90, 0],
         "components": [ { "type": "Camera" } ] })";

class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override { Content::Init(std::string(TW_SOURCE_DIR) + "/content"); }
    void TearDown() override { input.Feed().Reset(); }

    // The father on a 40 x 40 m floor, with more top objects.
    void Load(const std::string& extra) {
        // `extra` holds JSON objects separated by commas, with no leading comma. That comma is
        // added below only when there is something to add, since a trailing one would break the
        // array.
        const std::string json = R"({ "format": 1, "objects": [
          { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] },
          { "prefab": "characters/Father", "name": "Father" })" +
                                 (extra.empty() ? "" : ", " + extra) + " ] }";
        auto r = SceneLoader::LoadSceneJson(Json::parse(json), "player.scene.json", "Player");
        // Each load fault fails the test but does not stop it, so all of them are printed before a
        // missing scene ends Load.
        for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
        ASSERT_TRUE(r.scene);
        engine.SetActiveScene(std::move(r.scene));
        father = engine.Find("/Father");
        ASSERT_TRUE(father);
        playerInput = father->GetComponent<PlayerInput>();
        ASSERT_TRUE(playerInput);
        engine.Step(kStep);
    }
    // The request of one physics step with the stick held at (h, v), walking.
    Vector3 RequestFor(float h, float v) {
        input.Feed().SetAxis("Horizontal", h);
        input.Feed().SetAxis("Vertical", v);
        // Back to the identity rotation, so that a turn made by an earlier request cannot carry
        // over into this one.
        father->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
        engine.Step(kStep);
        return playerInput->LastMove();
    }
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_LT(glm::length(a - b), 1e-4f) << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
    }
    // Height is left out because a target may hang above the floor, as Spot does at y = 1.5, where
    // the walking father never gets.
    static float FlatDistance(Vector3 a, Vector3 b) { return glm::length(Vector3(a.x - b.x, 0, a.z - b.z)); }

    // Members are built in this order and destroyed in reverse: the log listens before the engine
    // exists and until after it is gone, and the system references below need the engine to be
    // constructed first.
    LogCapture log;
    Engine engine;
    PhysicsWorld& physics = engine.AddSystem<PhysicsWorld>();
    Input& input = engine.AddSystem<Input>();
    AnimationSystem& animation = engine.AddSystem<AnimationSystem>();
    SceneObject* father = nullptr;
    PlayerInput* playerInput = nullptr;
};

TEST_F(PlayerInputTest, WithoutACameraWarnsAndUsesTheWorldAxes) {
    Load("");
    ASSERT_TRUE(log.Has(LogLevel::Warning, kNoCameraWarning)) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(playerInput->CameraTransform(), nullptr);
    // Walking halves the stick, so a full push of 1 asks for 0.5 along the axis.
    ExpectNear(RequestFor(0, 1), Vector3(0, 0, 0.5f));
    ExpectNear(RequestFor(1, 0), Vector3(0.5f, 0, 0));
}

// The camera is pitched 30 degrees, so its forward is about (0.87, -0.5, 0). Dropping the height
// alone would give a request of 0.43; the expected 0.5 shows that the flattened direction is
// brought back to length 1 before the stick is halved.
TEST_F(PlayerInputTest, ControlsFollowTheMainCameraFlattened) {
    Load(kMainCamera);
    EXPECT_FALSE(log.Has(kNoCameraWarning));
    ExpectNear(RequestFor(0, 1), Vector3(0.5f, 0, 0));   // camera forward, pitch removed
    ExpectNear(RequestFor(1, 0), Vector3(0, 0, -0.5f));  // camera right
}

TEST_F(PlayerInputTest, TheCameraManagersGameplayCameraWinsOverTheMainCamera) {
    Load(std::string(kMainCamera) + R"(,
      { "name": "Rig", "rotation": [0, 180, 0], "children": [ { "name": "Cam", "components": [ { "type": "Camera" } ] } ] },
      { "name": "CameraManager", "components": [ { "type": "CameraManager", "GamePlayCamera": "/Rig/Cam:Camera" } ] })");
    // Cam has no rotation of its own and looks along -z through its parent's 180 degrees. The main
    // camera would have given a request along +x, so the two cannot be confused.
    EXPECT_EQ(playerInput->CameraTransform(), &engine.Find("/Rig/Cam")->GetTransform());
    ExpectNear(RequestFor(0, 1), Vector3(0, 0, -0.5f));
}

TEST_F(PlayerInputTest, AJumpTappedBetweenPhysicsStepsIsLatched) {
    Load("");
    for (int i = 0; i < 5; ++i) engine.Step(kStep);
    // Down in one frame, up in the next: the press is only seen by the frame pass.
    input.Feed().SetButton("Jump", true);
    engine.Step(kStep);
    input.Feed().SetButton("Jump", false);
    // The physics step of this frame finds the button already up, so the jump can only come from
    // the press kept from the frame before.
    engine.Step(kStep);
    EXPECT_GT(father->GetComponent<Rigidbody>()->velocity().y, 5.0f);
    EXPECT_FALSE(father->GetComponent<PlayerMovement>()->IsGrounded());
}

TEST_F(PlayerInputTest, WalkToReachesTheTargetRelativeToTheCameraAndReleasesTheAxes) {
    Load(std::string(kMainCamera) + R"(, { "name": "Spot", "position": [2, 1.5, -3] })");
    std::string error;
    // WalkTo does not step the engine by itself here; the callback runs one frame each time it is
    // called, and 30 is the time limit in seconds.
    const bool ok = WalkTo(
        engine, "/Spot", 30, [this] { engine.Step(kDt); }, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_LE(FlatDistance(father->GetTransform().position(), Vector3(2, 0, -3)), kWalkToArrivalRadius);
    EXPECT_GT(engine.GetTime().time(), 1.0);  // it walked there
    // One more frame lets the released axes show up in GetAxis.
    engine.Step(kDt);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

TEST_F(PlayerInputTest, WalkToFailures) {
    // Far lies about 21 m away, well out of walking reach within the 1 s limit used below.
    Load(R"({ "name": "Far", "position": [15, 0, 15] })");
    struct Case {
        std::string path;
        double timeout;
        std::string error;
    } cases[] = {
        {"/Nowhere", 5, "no object at /Nowhere"},
        {"/Far", 1, "the player did not reach /Far within 1 s"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WalkTo(
            engine, c.path, c.timeout, [this] { engine.Step(kDt); }, error));
        // rfind at position 0 tests for a prefix, so the message may go on with further details
        // after the expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        engine.Step(kDt);
        EXPECT_EQ(input.GetAxis("Vertical"), 0);
    }
    // Only the component goes while the father stays, so the error has to come from the missing
    // PlayerInput. The fixture's playerInput pointer must not be used from here on.
    father->DestroyComponentImmediate(father->GetComponent<PlayerInput>());
    std::string error;
    EXPECT_FALSE(WalkTo(
        engine, "/Far", 5, [this] { engine.Step(kDt); }, error));
    EXPECT_EQ(error, "no player character with a PlayerInput");
}

}  // namespace
