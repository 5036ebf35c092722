/*
 * Runs the father prefab through real physics, input and animation and checks his locomotion:
 * turning, walking by root motion, falling, crouching, jumping and stopping against another body.
 * Load comes before anything touches the character; it builds a scene from JSON, fetches the
 * components and runs one step so that they have started. From there a test either disables
 * PlayerInput and calls Move itself, to check the arithmetic of a single request, or feeds axes,
 * keys and buttons and lets frames run, so that the request passes through PlayerInput to
 * PlayerMovement and on to the Animator and the Rigidbody.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/PlayerMovement.h"

using namespace tw;
using namespace game;

namespace {

constexpr double kStep = 0.02;  // a frame that runs exactly one physics step
constexpr double kDt = 1.0 / 60.0;

// The father prefab on a 40 x 40 m floor whose top is at y = 0.
std::string SceneJson(const std::string& extra = "", const std::string& fatherPosition = "[0, 0, 0]") {
    // Both arguments are pasted in as JSON text: fatherPosition is an array of three numbers, and
    // extra is a list of objects without a leading comma, which is added only when extra is not
    // empty.
    return R"({ "format": 1, "objects": [
      { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] },
      { "prefab": "characters/Father", "name": "Father", "position": )" +
           fatherPosition + " }" + (extra.empty() ? "" : ", " + extra) + " ] }";
}

// Load may be called several times in one test. Each call replaces the scene and fetches the
// component pointers again, so values set on the old components are gone and must be set anew,
// while the engine and its systems stay the same.
class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override { Content::Init(std::string(TW_SOURCE_DIR) + "/content"); }
    void TearDown() override {}

    void Load(const std::string& json) {
        auto r = SceneLoader::LoadSceneJson(Json::parse(json), "player.scene.json", "Player");
        for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
        ASSERT_TRUE(r.scene);
        engine.SetActiveScene(std::move(r.scene));
        father = engine.Find("/Father");
        ASSERT_TRUE(father);
        movement = father->GetComponent<PlayerMovement>();
        playerInput = father->GetComponent<PlayerInput>();
        body = father->GetComponent<Rigidbody>();
        capsule = father->GetComponent<CapsuleCollider>();
        animator = father->GetComponent<Animator>();
        ASSERT_TRUE(movement && playerInput && body && capsule && animator);
        // This step already runs with the prefab's own settings; whatever a test changes on the
        // components takes effect from the next step on.
        engine.Step(kStep);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kStep);
    }
    Vector3 Position() const { return father->GetTransform().position(); }

    LogCapture log;
    Engine engine;
    PhysicsWorld& physics = engine.AddSystem<PhysicsWorld>();
    Input& input = engine.AddSystem<Input>();
    AnimationSystem& animation = engine.AddSystem<AnimationSystem>();
    SceneObject* father = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerInput* playerInput = nullptr;
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    Animator* animator = nullptr;
};

TEST_F(PlayerMovementTest, StartFreezesRotationAndFindsTheFloor) {
    Load(SceneJson());
    // A tenth of a second for the body to settle and the ground ray to find the floor.
    Steps(5);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(movement->IsGrounded());
    EXPECT_TRUE(animator->applyRootMotion);
    EXPECT_NEAR(Position().y, 0, 0.05f);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Grounded"));
    EXPECT_TRUE(engine.Find("/Father/Hips"));  // the humanoid's bones, which the animator drives
}

// Turn and forward amounts of one request, facing +z on the floor.
TEST_F(PlayerMovementTest, TurnAndForwardAmounts) {
    Load(SceneJson());
    // With PlayerInput off, no request of its own can mix with the direct Move calls below. The
    // other tests that call Move do the same.
    playerInput->SetEnabled(false);
    Steps(3);
    const float pi = std::acos(-1.0f);
    // Turn is in radians. In focus mode a request with z below -0.1 turns as if z were 1, so that
    // he backs away without turning round: (0.5, -0.2) gives atan(0.5) = 0.46 instead of
    // atan2(0.5, -0.2) = 1.95. At exactly -0.1 the plain atan2 still holds. The request (2, 2) is
    // first cut to (0.71, 0.71), which leaves the angle at pi/4 and the forward amount at 0.71.
    struct Case {
        bool focus;
        Vector3 move;
        float turn, forward;
    } cases[] = {
        {false, {0, 0, 0}, 0, 0},
        {true, {0, 0, -1}, 0, -1},
        {false, {0, 0, -1}, pi, -1},
        {true, {0.5f, 0, -0.1f}, std::atan2(0.5f, -0.1f), -0.1f},  // not strictly below -0.1
        {true, {0.5f, 0, -0.2f}, std::atan(0.5f), -0.2f},
        {false, {2, 0, 2}, pi / 4, std::sqrt(0.5f)},  // longer than 1: normalised
    };
    for (const Case& c : cases) {
        // Move turns the character at once and measures the request against his facing, so without
        // this reset each case would start from the turn of the one before.
        father->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
        movement->SetFocusMode(c.focus);
        movement->Move(c.move, false, false);
        EXPECT_NEAR(movement->TurnAmount(), c.turn, 1e-5f) << c.move.x << "," << c.move.z << " focus " << c.focus;
        EXPECT_NEAR(movement->ForwardAmount(), c.forward, 1e-5f) << c.move.x << "," << c.move.z;
    }
}

TEST_F(PlayerMovementTest, TurnsAtTheInterpolatedSpeedAboutItsOwnVerticalAxis) {
    Load(SceneJson());
    playerInput->SetEnabled(false);
    Steps(3);
    father->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
    movement->Move(Vector3(1, 0, 0), false, false);  // forward 0: stationary speed, turn pi/2 rad
    // The turn amount in radians is multiplied by a speed of 180 and the 0.02 s step, and the
    // result is taken as degrees: 1.571 * 180 * 0.02 = 5.65. No engine step is needed before
    // reading it, because Move rotates the transform itself.
    const float expected = std::acos(-1.0f) / 2 * 180 * 0.02f;
    EXPECT_NEAR(math::EulerAngles(father->GetTransform().rotation()).y, expected, 1e-3f);
}

// Turn speed runs from the stationary to the moving one with the forward
// amount, clamped: backing away turns at the stationary speed.
TEST_F(PlayerMovementTest, TurnSpeedFollowsTheForwardAmountClamped) {
    Load(SceneJson());
    playerInput->SetEnabled(false);
    Steps(3);
    const float a = std::sqrt(0.5f);
    // Forward 0.71 gives a speed of 180 + 180 * 0.71 = 307, so a turn amount of pi/4 becomes 4.83
    // degrees in one step. Backwards, the forward amount of -0.71 counts as 0: the speed stays 180
    // and a turn amount of 3 pi/4 becomes 8.48 degrees.
    struct Case {
        Vector3 move;
        float turnSpeed;
    } cases[] = {
        {{a, 0, a}, 180 + 180 * a},
        {{a, 0, -a}, 180},
    };
    for (const Case& c : cases) {
        father->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
        movement->Move(c.move, false, false);
        const float expected = std::atan2(c.move.x, c.move.z) * c.turnSpeed * 0.02f;
        EXPECT_NEAR(math::EulerAngles(father->GetTransform().rotation()).y, expected, 1e-3f) << c.move.z;
    }
}

TEST_F(PlayerMovementTest, PlaybackSpeedOnlyWithUseAnimatorspeed) {
    Load(SceneJson());
    playerInput->SetEnabled(false);
    Steps(3);
    movement->m_AnimSpeedMultiplier = 1.5f;
    // The multiplier of 1.5 is written only with useAnimatorspeed on, the override off and a
    // request that is not zero. With useAnimatorspeed on, the other cases write 1; with it off,
    // nothing is written.
    struct Case {
        bool use, overide;
        Vector3 move;
        float speed;
    } cases[] = {
        {true, false, {0, 0, 0.5f}, 1.5f},
        {true, false, {0, 0, 0}, 1},
        {true, true, {0, 0, 0.5f}, 1},
        {false, false, {0, 0, 0.5f}, 0.3f},  // another part's speed stays
        {false, false, {0, 0, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        // A marker that no case writes, so a speed left alone can be told from one set to 1 or
        // 1.5.
        animator->speed = 0.3f;
        movement->useAnimatorspeed = c.use;
        movement->SetOverideSpeed(c.overide);
        movement->Move(c.move, false, false);
        EXPECT_FLOAT_EQ(animator->speed, c.speed) << c.use << c.overide << c.move.z;
    }
}

// The stick at (1, 1): half of it walking (length sqrt(2)/2 passes as it is),
// all of it running (normalised to 1 before Extra is added).
TEST_F(PlayerMovementTest, StickRequestWalkingAndRunning) {
    // moveLength is what PlayerInput asks for and forward is what PlayerMovement makes of it.
    // Running, (1, 1) has length 1.41 and is cut to 0.71 forward; Extra comes after that cut, so
    // its z of 1 lifts the result to 1.71 and the forward amount may exceed 1.
    struct Case {
        bool run;
        Vector3 extra;
        float moveLength, forward;
    } cases[] = {
        {false, {0, 0, 0}, std::sqrt(2.0f) * 0.5f, 0.5f},
        {true, {0, 0, 0}, std::sqrt(2.0f), std::sqrt(0.5f)},
        {true, {0, 0, 1}, std::sqrt(2.0f), std::sqrt(0.5f) + 1},
    };
    for (const Case& c : cases) {
        Load(SceneJson());
        Steps(3);
        // Set after Load, since each case gets a new PlayerMovement.
        movement->Extra = c.extra;
        father->GetTransform().SetRotation(Quaternion(1, 0, 0, 0));
        input.Feed().SetAxis("Horizontal", 1);
        input.Feed().SetAxis("Vertical", 1);
        // Written in the walking case too: the input feed is not part of the scene and Load does
        // not reset it.
        input.Feed().SetButton("Run", c.run);
        engine.Step(kStep);
        EXPECT_NEAR(glm::length(playerInput->LastMove()), c.moveLength, 1e-5f) << "run " << c.run;
        EXPECT_NEAR(movement->ForwardAmount(), c.forward, 1e-5f) << "run " << c.run << " extra " << c.extra.z;
    }
}

TEST_F(PlayerMovementTest, WalksForwardByRootMotion) {
    Load(SceneJson());
    Steps(3);
    input.Feed().SetAxis("Vertical", 1);
    engine.RunFor(2, kDt);
    const Vector3 p = Position();
    EXPECT_GT(p.z, 1.0f);
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.y, 0, 0.05f);
    EXPECT_TRUE(movement->IsGrounded());
    EXPECT_GT(animator->GetFloat("Forward"), 0.4f);
    // The body's horizontal velocity is the frame's root motion over the frame time.
    const Vector3 v = body->velocity();
    // Only x and z are compared with the root motion; the vertical speed is left to physics.
    const Vector3 expected = animator->deltaPosition() / static_cast<float>(kDt);
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
    EXPECT_GT(v.z, 0.5f);

    // Paused: no transfer (no division by a zero frame time).
    engine.GetTime().SetTimeScale(0);
    engine.Step(kDt);
    engine.GetTime().SetTimeScale(1);
    EXPECT_TRUE(std::isfinite(body->velocity().z));
    // The velocity from before the pause is kept, neither cleared nor recomputed.
    EXPECT_NEAR(body->velocity().z, v.z, 1e-4f);
}

TEST_F(PlayerMovementTest, RootMotionIsScaledByTheMoveSpeedMultiplier) {
    Load(SceneJson());
    movement->m_MoveSpeedMultiplier = 2;
    Steps(3);
    input.Feed().SetAxis("Vertical", 1);
    engine.RunFor(1, kDt);
    // deltaPosition is the animation's own movement without the multiplier, so the factor 2 has to
    // be applied here.
    const Vector3 expected = animator->deltaPosition() * 2.0f / static_cast<float>(kDt);
    // Makes sure he is really moving; otherwise the comparisons below could pass with zero on both
    // sides.
    EXPECT_GT(expected.z, 1.0f);
    EXPECT_NEAR(body->velocity().x, expected.x, 1e-3f);
    EXPECT_NEAR(body->velocity().z, expected.z, 1e-3f);
}

TEST_F(PlayerMovementTest, FallsUnderGravityTimesTheMultiplier) {
    for (float multiplier : {1.0f, 2.0f, 3.0f}) {
        Load(SceneJson("", "[0, 30, 0]"));
        movement->m_GravityMultiplier = multiplier;
        // Load's own step ran with the prefab's multiplier. The starting speed v0 is therefore
        // read after these steps, so that the difference measured below covers only steps with the
        // new value.
        Steps(2);
        EXPECT_FALSE(movement->IsGrounded());
        EXPECT_FALSE(animator->applyRootMotion);
        // A sideways push that keeps the fall speed; any root motion applied in the air would
        // change it.
        body->SetVelocity(Vector3(2, body->velocity().y, 0));
        const float v0 = body->velocity().y;
        Steps(20);
        EXPECT_NEAR(body->velocity().x, 2, 1e-4f);  // ballistic: root motion leaves it alone
        const float dv = body->velocity().y - v0;
        // Twenty steps are 0.4 s, so the fall speed grows by 3.9, 7.8 and 11.8 m/s for the three
        // multipliers. Starting 30 m up keeps the floor out of reach for that long.
        EXPECT_NEAR(dv, -9.81f * multiplier * 20 * 0.02f, 0.05f) << multiplier;
        // "Jump" is the vertical speed as the step began.
        EXPECT_NEAR(animator->GetFloat("Jump"), body->velocity().y, 9.81f * multiplier * 0.02f + 1e-3f);
        EXPECT_LT(animator->GetFloat("Jump"), 0);
    }
}

TEST_F(PlayerMovementTest, CrouchNeedsTheGroundAndStandingNeedsHeadroom) {
    Load(SceneJson("", "[0, 1.5, 0]"));
    input.Feed().KeyDown("C");
    Steps(3);
    EXPECT_FALSE(movement->IsGrounded());
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);  // held in the air: no shrinking
    // A fall of 1.5 m takes about 0.55 s at 9.81 m/s², so 1.2 s leaves time to land and crouch.
    Steps(60);
    ASSERT_TRUE(movement->IsGrounded());
    EXPECT_TRUE(movement->IsCrouching());  // landed with C held
    EXPECT_FLOAT_EQ(capsule->height, 0.9f);
    // Height and centre are halved together, which keeps the bottom of the capsule at the feet:
    // 0.45 - 0.9 / 2 = 0. Halving the height alone would lift it off the floor.
    EXPECT_EQ(capsule->center, Vector3(0, 0.45f, 0));
    EXPECT_TRUE(animator->GetBool("Crouch"));

    // A low box over the head: releasing C keeps the character down.
    SceneObject* board = engine.ActiveScene().CreateObject("Board");
    // The board's underside is at 1.4 - 0.1 = 1.3 m, clear of the crouched capsule at 0.9 m but in
    // the way of the standing one at 1.8 m.
    board->GetTransform().SetPosition(Vector3(0, 1.4f, 0));
    board->AddComponent<BoxCollider>()->size = Vector3(2, 0.2f, 2);
    input.Feed().KeyUp("C");
    Steps(10);
    EXPECT_TRUE(movement->IsCrouching());
    EXPECT_FLOAT_EQ(capsule->height, 0.9f);

    engine.Destroy(board);
    Steps(3);
    // With the way up clear he stands without any new input, and the capsule gets back both its
    // full height and its old centre.
    EXPECT_FALSE(movement->IsCrouching());
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->center, Vector3(0, 0.9f, 0));
}

TEST_F(PlayerMovementTest, StandingUnderALowBoxCrouchesWithoutTheKey) {
    Load(SceneJson(R"({ "name": "Board", "position": [0, 1.4, 0], "components": [ { "type": "BoxCollider", "size": [2, 0.2, 2] } ] })"));
    Steps(3);
    EXPECT_TRUE(movement->IsCrouching());
    // Shrinking the capsule takes the key; lack of headroom alone sets the crouching flag and the
    // animator's parameter.
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);  // only the animation crouches
    EXPECT_TRUE(animator->GetBool("Crouch"));
}

// The headroom probe sees every layer but no trigger, whatever the query
// setting; the ground ray sees the default cast layers only. The board hangs
// just clear of the standing capsule (top 1.8 m) and within the probe's reach.
TEST_F(PlayerMovementTest, WhatTheHeadroomProbeAndTheGroundRaySee) {
    struct Case {
        const char* layer;
        bool trigger, queriesHitTriggers, crouching;
    } cases[] = {
        {"Default", false, true, true},
        {"Ignore Raycast", false, true, true},
        {"Default", true, true, false},
        {"Default", true, false, false},
    };
    for (const Case& c : cases) {
        // Has to precede Load, whose own step already runs the probe. The setting belongs to the
        // physics world and outlasts the scene, so each case writes it.
        physics.SetQueriesHitTriggers(c.queriesHitTriggers);
        Load(SceneJson(std::string(R"({ "name": "Board", "position": [0, 1.95, 0], "layer": ")") + c.layer +
                       R"(", "components": [ { "type": "BoxCollider", "size": [2, 0.2, 2], "isTrigger": )" +
                       (c.trigger ? "true" : "false") + " } ] }"));
        Steps(3);
        EXPECT_EQ(movement->IsCrouching(), c.crouching) << c.layer << " trigger " << c.trigger;
        EXPECT_TRUE(movement->IsGrounded()) << c.layer;
    }

    // Standing on a floor the casts ignore: airborne for the locomotion.
    Load(R"({ "format": 1, "objects": [
      { "name": "Floor", "position": [0, -0.5, 0], "layer": "Ignore Raycast",
        "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] },
      { "prefab": "characters/Father", "name": "Father" } ] })");
    Steps(20);
    // The layer hides the floor from the ray but not from collisions: the body rests at y = 0
    // although the movement finds no ground.
    EXPECT_NEAR(Position().y, 0, 0.05f);
    EXPECT_FALSE(movement->IsGrounded());
    EXPECT_FALSE(animator->applyRootMotion);
}

TEST_F(PlayerMovementTest, JumpPressedWithoutControlHappensWhenControlReturns) {
    Load(SceneJson());
    Steps(5);
    playerInput->CanControl = false;
    input.Feed().SetButton("Jump", true);
    Steps(2);
    input.Feed().SetButton("Jump", false);
    // The button is up again during these steps, so the later jump can only come from the press
    // that was remembered while control was off.
    Steps(10);
    EXPECT_NEAR(Position().y, 0, 0.05f);
    EXPECT_TRUE(movement->IsGrounded());
    ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName("Grounded"));

    playerInput->CanControl = true;
    engine.Step(kStep);
    EXPECT_FALSE(movement->IsGrounded());
    EXPECT_GT(body->velocity().y, 5.0f);
    // The jump itself shortens the ground ray to 0.1, and the checks further down see it change
    // again while he rises and falls. A long ray just after take-off could still reach the floor
    // and report him as grounded.
    EXPECT_FLOAT_EQ(movement->m_GroundCheckDistance, 0.1f);
    Steps(10);
    EXPECT_GT(Position().y, 1.0f);
    EXPECT_FLOAT_EQ(movement->m_GroundCheckDistance, 0.01f);  // rising: the short ray
    Steps(30);
    EXPECT_LT(body->velocity().y, 0);
    EXPECT_FLOAT_EQ(movement->m_GroundCheckDistance, 0.2f);  // falling: the configured ray
    // Two more seconds, enough to come down and be grounded again.
    Steps(100);
    EXPECT_TRUE(movement->IsGrounded());
}

// A jump starts from the two grounded locomotion states only: running is one
// of them, an action animation is not.
TEST_F(PlayerMovementTest, JumpStartsFromGroundedRunButNotFromAnAction) {
    // Both cases stand on the ground when the button goes down, so the animator's state decides
    // whether the jump happens.
    struct Case {
        const char* state;
        bool run, acting, jumps;
    } cases[] = {
        {"GroundedRun", true, false, true},
        {"Sitting", false, true, false},
    };
    for (const Case& c : cases) {
        Load(SceneJson());
        Steps(3);
        input.Feed().SetAxis("Vertical", c.run ? 1.0f : 0.0f);
        input.Feed().SetButton("Run", c.run);
        animator->SetBool("Action", c.acting);
        // Selects the sitting action when Action is true; in the running case Action is false and
        // the number has no effect.
        animator->SetInteger("ActionType", 5);
        // Gives the animator time to blend into the expected state, which is checked before the
        // jump is pressed.
        engine.RunFor(1.5, kDt);
        ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName(c.state)) << c.state;
        ASSERT_TRUE(movement->IsGrounded()) << c.state;
        input.Feed().SetButton("Jump", true);
        Steps(2);
        // Compared with a flag, so one line checks both outcomes: more than 5 m/s upwards where a
        // jump is due, and no such speed where it is not.
        EXPECT_EQ(body->velocity().y > 5.0f, c.jumps) << c.state;
        EXPECT_EQ(movement->IsGrounded(), !c.jumps) << c.state;
    }
}

TEST_F(PlayerMovementTest, JumpIsDroppedWhileCrouching) {
    Load(SceneJson());
    Steps(5);
    input.Feed().KeyDown("C");
    // He has to be crouching before the press, or the jump would start from standing.
    Steps(2);
    input.Feed().SetButton("Jump", true);
    // In the test of the delayed jump about as many steps carry him more than 1 m up, so staying
    // near y = 0 shows that no jump took place.
    Steps(10);
    EXPECT_NEAR(Position().y, 0, 0.05f);
    EXPECT_TRUE(movement->IsGrounded());
}

TEST_F(PlayerMovementTest, WithoutControlTheCharacterStopsButStillFalls) {
    Load(SceneJson("", "[0, 3, 0]"));
    playerInput->CanControl = false;
    // The stick stays pushed forward for the whole fall, yet neither the position along z nor the
    // forward amount may follow it.
    input.Feed().SetAxis("Vertical", 1);
    engine.RunFor(2, kDt);
    EXPECT_NEAR(Position().y, 0, 0.05f);
    EXPECT_NEAR(Position().z, 0, 0.05f);
    EXPECT_FLOAT_EQ(movement->ForwardAmount(), 0);
    EXPECT_TRUE(movement->IsGrounded());  // a hard landing finds the floor again
}

}  // namespace

namespace {

// The family are solid to the father: walking at one, he stops against her
// capsule and she stays where she was placed.
TEST_F(PlayerMovementTest, TheFatherStopsAgainstAFamilyMember) {
    Load(SceneJson(R"({ "prefab": "characters/FamilyMember", "name": "Mother", "position": [0, 0, 2] })"));
    input.Feed().SetAxis("Vertical", 1);
    Steps(150);
    input.Feed().SetAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
    const Vector3 mother = engine.Find("/Mother")->GetTransform().position();
    // Measured against the position from the scene, within a tenth of a millimetre, so even a
    // slight push from the father would fail.
    EXPECT_NEAR(math::Length(mother - Vector3(0, 0, 2)), 0, 1e-4f);
    EXPECT_GT(Position().z, 1.0f) << "he walked up to her";
    // Her centre is at z = 2, so he must end at least half a metre short of it.
    EXPECT_LT(Position().z, 2 - 0.5f) << "and not through her";
}

}  // namespace
