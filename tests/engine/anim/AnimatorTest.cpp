/*
 * Drives characters frame by frame through a real engine and compares what the animation code
 * reports and does with values worked out by hand. Controllers come from JSON, inline or loaded as
 * assets. A test sets parameters, steps the engine, then reads the current state, the bone
 * rotations, the object's position or a canvas group. Nothing moves between steps, so a parameter
 * set on an animator shows its effect on states only after the next frame. The later tests leave
 * the state machine and check keyframed clips, the built skeleton and the body mesh on their own.
 * The fixture holds one engine per test and a pointer to the character made last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/HumanoidMesh.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/IAnimatorMoveHandler.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/CanvasGroup.h"

namespace tw {
namespace {

// One step of 60 a second, so frame counts read as time: Frames(30, kDt) is half a second and
// RunFor(1.0, kDt) is 60 frames.
constexpr double kDt = 1.0 / 60.0;

// The 25 character actions by their numbers.
const std::vector<std::string> kActions = {
    "Thinking", "Shout", "Sleeping", "Dizzy", "Happy", "Sitting", "Carrying", "HoldingOneHand", "KidsMilk",
    "Cry", "SittingOneLeg", "Driving", "Thinking_2", "sitTalking", "talking", "OpeningFileCabinet",
    "SittingTalking", "Arguing", "StandArguing", "TalkStanding", "Typing", "UsingFaxMachine", "PickUp",
    "Crying", "MakingItem"};

// Uses EXPECT, not ASSERT, because a gtest ASSERT can only stand in a function returning void. A
// controller that is refused therefore fails the test with its error text, and the null pointer
// still goes back to the caller.
std::shared_ptr<AnimatorController> Controller(const char* json) {
    std::string error;
    auto c = AnimatorController::FromJson(Json::parse(json), error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Idle and Walk (1 s, 1.5 m/s) with a float, a trigger and an exit-time return.
constexpr const char* kSmall = R"({
  "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "Wave", "type": "Trigger" },
                  { "name": "Crouch", "type": "Bool" } ],
  "layers": [ { "name": "Base", "states": [
      { "name": "Idle", "clip": "Idle" }, { "name": "Walk", "clip": "Walk" },
      { "name": "Waving", "clip": "Happy" }, { "name": "Crouching", "clip": "CrouchIdle" } ],
    "transitions": [
      { "from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [ { "parameter": "Speed", "mode": "Greater", "threshold": 0.5 } ] },
      { "from": "Walk", "to": "Idle", "duration": 0, "conditions": [ { "parameter": "Speed", "mode": "Less", "threshold": 0.5 } ] },
      { "from": "Idle", "to": "Waving", "duration": 0, "conditions": [ { "parameter": "Wave", "mode": "If" } ] },
      { "from": "Waving", "to": "Idle", "duration": 0, "hasExitTime": true, "exitTime": 1 },
      { "to": "Crouching", "duration": 0, "conditions": [ { "parameter": "Crouch", "mode": "If" } ] },
      { "from": "Crouching", "to": "Idle", "duration": 0, "conditions": [ { "parameter": "Crouch", "mode": "IfNot" } ] } ] } ]
})";

// gtest builds a new fixture for each test, so no scene, parameter or state carries over from one
// test to the next. Within a test the objects do stay, which is why the loops destroy their
// character at the end of each round.
class AnimatorFixture : public ::testing::Test {
protected:
    // A father with a skeleton and an animator playing `controller`.
    Animator* MakeCharacter(std::shared_ptr<AnimatorController> controller) {
        // Overwrites the pointer to the previous character without destroying it. A test that
        // makes several calls DestroyImmediate first, while the pointer still leads to the old
        // one.
        character = engine.ActiveScene().CreateObject("Father");
        EXPECT_TRUE(HumanoidRig::Preset(HumanoidPreset::Father).Build(*character));
        auto* a = character->AddComponent<Animator>();
        a->controller = std::move(controller);
        return a;
    }
    // The path runs from the character down, such as "Hips/Spine", and must name an existing bone,
    // because the result is dereferenced at once.
    Transform& Bone(const char* path) { return character->FindChild(path)->GetTransform(); }

    // Must stay declared above `animation`: members are initialised in order of declaration, and
    // the next one calls AddSystem on this engine.
    Engine engine;
    AnimationSystem& animation = engine.AddSystem<AnimationSystem>();
    // Does not own the object. It is null until MakeCharacter runs and must not be used after
    // DestroyImmediate(character) until another is made.
    SceneObject* character = nullptr;
};

TEST_F(AnimatorFixture, ConditionsStartTransitionsThatCrossFadeOverTheirBlendTime) {
    Animator* a = MakeCharacter(Controller(kSmall));
    // Just under the 0.5 threshold of the Idle to Walk condition, so three frames must leave the
    // state alone.
    a->SetFloat("Speed", 0.4f);
    engine.Frames(3, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a->IsInTransition(0));

    a->SetFloat("Speed", 0.6f);
    // The frame that sees the condition only starts the fade: Idle is still the current state and
    // Walk is the next one until the blend time has passed.
    engine.Frames(1, kDt);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    // With the frame above this makes 14 frames, 0.233 s, against a fade of 0.2 s or 12 frames.
    // The two spare frames keep rounding of the step from deciding the test.
    engine.Frames(13, kDt);  // 0.2 s of fade in all
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Walk"));

    a->SetFloat("Speed", 0);  // a zero blend time switches at once
    engine.Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(a->IsInTransition(0));
}

// Runs one row per condition on a two-state controller with a zero blend time, so one frame tells
// whether it fired. The rows at the threshold fix the comparisons as strict: Greater 2 does not
// fire at 2, and Less 3 does not fire at 3.
TEST_F(AnimatorFixture, EachConditionModeTestsItsParameter) {
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        float value;
        bool fires;
    } cases[] = {
        {"Bool", "If", 0, 1, true},       {"Bool", "If", 0, 0, false},      {"Bool", "IfNot", 0, 0, true},
        {"Float", "Greater", 2, 2, false}, {"Float", "Greater", 2, 2.5f, true}, {"Float", "Less", 2, 1.5f, true},
        {"Int", "Equals", 3, 3, true},     {"Int", "Equals", 3, 4, false},   {"Int", "NotEqual", 3, 4, true},
        {"Int", "Less", 3, 3, false},
    };
    for (const Case& c : cases) {
        // The row's type, mode and threshold are spliced into the JSON; to_string writes 2 as
        // 2.000000, which is still a valid JSON number.
        std::string json = std::string(R"({ "parameters": [ { "name": "P", "type": ")") + c.type +
                           R"(" } ], "layers": [ { "states": [ { "name": "A", "clip": "Idle" }, { "name": "B", "clip": "Walk" } ],
              "transitions": [ { "from": "A", "to": "B", "duration": 0, "conditions": [
                { "parameter": "P", "mode": ")" + c.mode + R"(", "threshold": )" + std::to_string(c.threshold) +
                           " } ] } ] } ] }";
        // A bare object without a skeleton is enough, since only the state machine is looked at.
        SceneObject* o = engine.ActiveScene().CreateObject("Case");
        auto* a = o->AddComponent<Animator>();
        a->controller = Controller(json.c_str());
        // The setter has to match the declared type: one of the wrong type only warns and leaves
        // the value as it was, so the row would test the default instead.
        if (std::string(c.type) == "Bool") a->SetBool("P", c.value != 0);
        if (std::string(c.type) == "Float") a->SetFloat("P", c.value);
        if (std::string(c.type) == "Int") a->SetInteger("P", static_cast<int>(c.value));
        engine.Frames(1, kDt);
        EXPECT_EQ(a->GetCurrentStateInfo(0).IsName("B"), c.fires) << c.type << " " << c.mode << " " << c.value;
        engine.DestroyImmediate(o);
    }
}

TEST_F(AnimatorFixture, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator* a = MakeCharacter(Controller(kSmall));
    engine.Frames(1, kDt);
    a->SetTrigger("Wave");
    // GetBool also reads a trigger, true while it waits to be used. Setting it changes no state
    // yet; the next frame does.
    EXPECT_TRUE(a->GetBool("Wave"));
    // The transition has no blend time, so this one frame both enters Waving and clears the
    // trigger.
    engine.Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Waving"));
    EXPECT_FALSE(a->GetBool("Wave"));
    // Happy lasts 0.8 s; the exit time brings it back, and it does not wave again.
    engine.RunFor(1.0, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    // A second full second would show a trigger that had not been cleared, as Idle would go
    // straight back to Waving.
    engine.RunFor(1.0, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));

    // Set and reset with no frame between, so the state machine never sees the trigger.
    a->SetTrigger("Wave");
    a->ResetTrigger("Wave");
    engine.Frames(2, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
}

// No frame is run here: each damped SetFloat call itself moves the value toward its target by the
// time step passed to it.
TEST_F(AnimatorFixture, DampedSetFloatConvergesWithoutOvershoot) {
    Animator* a = MakeCharacter(Controller(kSmall));
    const float dt = 0.02f;
    // A step of 0.02 s is a fifth of the 0.1 s damping time, so the first call must move the
    // value, but by less than half the way.
    a->SetFloat("Speed", 1, 0.1f, dt);
    float first = a->GetFloat("Speed");
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 0.5f);
    float peak = first;
    // Fifty steps of 0.02 s make 1 s, ten damping times, enough to come within 0.01 of the target.
    // The peak is tracked because a value that overshot and came back would pass the final check.
    for (int i = 0; i < 50; ++i) {
        a->SetFloat("Speed", 1, 0.1f, dt);
        peak = std::max(peak, a->GetFloat("Speed"));
    }
    EXPECT_NEAR(a->GetFloat("Speed"), 1, 0.01f);
    EXPECT_LE(peak, 1.0f + 1e-4f);
    a->SetFloat("Speed", 0.25f, 0, dt);  // no damping: at once
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorFixture, NormalisedTimeAdvancesWithThePlaybackSpeed) {
    // Walk is 1 s long.
    for (float speed : {1.0f, 2.0f, 0.0f}) {
        Animator* a = MakeCharacter(Controller(kSmall));
        // Keeps the character in Walk, since below 0.5 the transition back to Idle would fire.
        // This parameter is not the `speed` field set below, which scales playback.
        a->SetFloat("Speed", 1);
        a->Play("Walk");
        a->speed = speed;
        engine.Frames(30, kDt);
        AnimatorStateInfo info = a->GetCurrentStateInfo(0);
        EXPECT_TRUE(info.IsName("Walk"));
        EXPECT_FALSE(info.IsName("Idle"));
        EXPECT_NEAR(info.length, 1.0f, 1e-5f);
        // 30 frames are 0.5 s, and the clip is 1 s long: speed 1 gives 0.5, speed 2 gives 1.0 and
        // speed 0 stays at 0.
        EXPECT_NEAR(info.normalizedTime, 0.5f * speed, 1e-3f) << "speed " << speed;
        engine.DestroyImmediate(character);
    }
}

TEST_F(AnimatorFixture, ClipsPoseTheBonesAndBlendTreesFollowTheirParameters) {
    Animator* a = MakeCharacter(Controller(R"({
      "parameters": [ { "name": "Forward", "type": "Float" } ],
      "layers": [ { "states": [ { "name": "Move", "blend": "1D", "parameter": "Forward",
          "motions": [ { "clip": "Idle", "threshold": 0 }, { "clip": "Run", "threshold": 1 } ] } ] } ] })"));
    // Taken before the first frame, while the spine still has the rotation the rig was built with;
    // after that the animator poses it.
    const Quaternion bind = Bone("Hips/Spine").localRotation();
    engine.Frames(1, kDt);
    float idleLean = math::Angle(bind, Bone("Hips/Spine").localRotation());
    // Reaches the threshold of Run, the upper end of the tree, so the pose changes within the one
    // state and no transition is needed.
    a->SetFloat("Forward", 1);
    engine.Frames(1, kDt);
    float runLean = math::Angle(bind, Bone("Hips/Spine").localRotation());
    EXPECT_LT(idleLean, 1.0f);
    EXPECT_GT(runLean, 8.0f);  // the run leans the spine about 10 degrees
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Spine), &Bone("Hips/Spine"));
}

// Sums the root motion it is given and takes it.
class MotionTaker : public Component, public IAnimatorMoveHandler {
public:
    // Called by the animator in place of moving the object. It only adds up the frame's motion and
    // never touches the transform, so the object stands still while this component is there. It
    // needs an Animator on the same object.
    void OnAnimatorMove() override {
        ++calls;
        moved += GetSceneObject().GetComponent<Animator>()->deltaPosition();
    }
    int calls = 0;
    Vector3 moved{0, 0, 0};
};

TEST_F(AnimatorFixture, RootMotionMovesTheObjectUnlessAComponentTakesIt) {
    // Walk moves 1.5 m/s along the character's forward; this one faces +X.
    Animator* a = MakeCharacter(Controller(kSmall));
    // A turn of 90 degrees about Y points the forward axis from +Z to +X. Motion applied in world
    // axes instead of the character's would show up in z.
    character->GetTransform().SetRotation(math::Euler(0, 90, 0));
    a->SetFloat("Speed", 1);
    a->Play("Walk");
    // 1.5 m/s for 1 s gives x = 1.5. The checks below expect the same 1.5, because from here on
    // nothing may move the object.
    engine.RunFor(1.0, kDt);
    EXPECT_NEAR(character->GetTransform().position().x, 1.5f, 0.03f);
    EXPECT_NEAR(character->GetTransform().position().z, 0, 1e-3f);

    a->applyRootMotion = false;
    engine.RunFor(0.5, kDt);
    EXPECT_NEAR(character->GetTransform().position().x, 1.5f, 0.03f);
    // One frame's share is 1.5 / 60 = 0.025 m.
    EXPECT_NEAR(a->deltaPosition().x, 1.5f * kDt, 1e-3f);  // still reported

    // Switched back on so that the handler alone is what keeps the object from moving in the next
    // second.
    a->applyRootMotion = true;
    auto* taker = character->AddComponent<MotionTaker>();
    engine.RunFor(1.0, kDt);
    // One call per frame, 60 in 1 s, and the deltas add up to the same 1.5 m the animator would
    // have applied.
    EXPECT_EQ(taker->calls, 60);
    EXPECT_NEAR(taker->moved.x, 1.5f, 0.03f);
    EXPECT_NEAR(character->GetTransform().position().x, 1.5f, 0.03f);  // not moved by the animator

    taker->SetEnabled(false);  // switched off, it still owns the motion
    engine.RunFor(0.5, kDt);
    // The count stays at 60, so the disabled component is not called, yet the position has not
    // changed either: its motion is dropped.
    EXPECT_EQ(taker->calls, 60);
    EXPECT_NEAR(character->GetTransform().position().x, 1.5f, 0.03f);
}

TEST_F(AnimatorFixture, SwappingTheControllerToNoneStopsAnimationAndBackRestartsIt) {
    Animator* a = MakeCharacter(Controller(kSmall));
    // A second owner, so that the controller outlives SetController(nullptr) and can be put back.
    auto own = a->controller;
    // The transition to Crouching names no "from" state, so it can start from Idle as soon as the
    // flag is true.
    a->SetBool("Crouch", true);
    engine.Frames(2, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Crouching"));

    a->SetController(nullptr);
    const Quaternion held = math::Euler(30, 0, 0);
    Bone("Hips/Spine").SetLocalRotation(held);  // as a timeline would
    // Five frames in which an animator still at work would overwrite the spine rotation set by
    // hand.
    engine.Frames(5, kDt);
    EXPECT_TRUE(math::Angle(held, Bone("Hips/Spine").localRotation()) < 1e-3f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).name.empty());
    EXPECT_EQ(a->deltaPosition(), Vector3(0, 0, 0));

    a->SetController(own);
    // Holds before any frame has run: SetController itself puts the state machine in its first
    // state. Crouching follows only once frames run, from the flag that was kept.
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));  // the default state
    EXPECT_TRUE(a->GetBool("Crouch"));                      // values kept by name
    engine.Frames(2, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Crouching"));
    EXPECT_GT(math::Angle(held, Bone("Hips/Spine").localRotation()), 1.0f);  // animated again
}

TEST_F(AnimatorFixture, ActionAndActionTypeReachEveryActionStateAndLeaveIt) {
    for (const char* asset : {"anim/Player", "anim/Family"}) {
        auto controller = AssetDatabase::Load<AnimatorController>(asset);
        ASSERT_TRUE(controller) << asset;
        Animator* a = MakeCharacter(controller);
        engine.Frames(1, kDt);
        EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Grounded"));
        // The index is the ActionType number, so the order of kActions must match the numbers in
        // both controllers.
        for (size_t k = 0; k < kActions.size(); ++k) {
            a->SetInteger("ActionType", static_cast<int>(k));
            // Stays true from one action to the next, so each change of ActionType has to lead
            // straight from one action state to another, without going through Grounded.
            a->SetBool("Action", true);
            // 20 frames, a third of a second, leave time for the blend to end; until then the
            // current state would still be the previous action.
            engine.Frames(20, kDt);
            EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName(kActions[k])) << asset << " " << kActions[k];
        }
        a->SetBool("Action", false);
        engine.RunFor(0.5, kDt);
        EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Grounded")) << asset;
        engine.DestroyImmediate(character);
    }
}

TEST_F(AnimatorFixture, PlayerControllerWalksRunsJumpsAndCrouches) {
    Animator* a = MakeCharacter(AssetDatabase::Load<AnimatorController>("anim/Player"));
    a->SetFloat("Forward", 0.5f);
    engine.RunFor(1.0, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Grounded"));
    // Half of Forward walks at 1.5 m/s, and an unturned character faces +Z, so 1 s brings it to
    // about z = 1.5.
    EXPECT_NEAR(character->GetTransform().position().z, 1.5f, 0.1f);  // walking by root motion

    a->SetFloat("Forward", 1);
    engine.RunFor(0.5, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("GroundedRun"));
    // Leaving the ground must win over Forward, which is still 1 here.
    a->SetBool("OnGround", false);
    a->SetFloat("Jump", 4);
    engine.RunFor(0.3, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Airborne"));
    a->SetBool("OnGround", true);
    a->SetFloat("Forward", 0);
    a->SetBool("Crouch", true);
    // 36 frames for landing and the change to Crouching; only the state at the end is checked, not
    // those passed on the way.
    engine.RunFor(0.6, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Crouching"));
}

// Animates an object without bones: the clips write the alpha of the CanvasGroup and the scale of
// the transform, both on the animator's own object.
TEST_F(AnimatorFixture, DialogueBoxFadesItsCanvasGroupWithIsOpen) {
    SceneObject* box = engine.ActiveScene().CreateObject("DialogueBox");
    auto* group = box->AddComponent<CanvasGroup>();
    auto* a = box->AddComponent<Animator>();
    a->controller = AssetDatabase::Load<AnimatorController>("anim/DialogueBox");
    ASSERT_TRUE(a->controller);
    engine.Frames(2, kDt);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // Closed means scaled to nothing in x and y as well as transparent; z stays 1.
    EXPECT_EQ(box->GetTransform().localScale(), Vector3(0, 0, 1));

    a->SetBool("IsOpen", true);
    // 8 frames are 0.133 s. The bounds of 0.2 and 0.8 are wide, so they show that a fade is under
    // way without fixing its curve.
    engine.Frames(8, kDt);  // halfway through the fade
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    engine.RunFor(0.5, kDt);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(box->GetTransform().localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Open"));

    // The string carries name and value around a colon, and the parameter's type decides how the
    // value is read: "false" here, a number in "ActionType:6" further down.
    a->SetParameter("IsOpen:false");  // the event-list form
    engine.RunFor(0.5, kDt);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

// Each text is well-formed JSON with a single fault in its meaning. FromJson must return null and
// describe it; only a part of the message is compared, so the wording around it may change.
TEST_F(AnimatorFixture, FaultyControllersNameTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": "Moonwalk" } ] } ] })", "unknown clip \"Moonwalk\""},
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": "Idle" } ],
              "transitions": [ { "to": "A", "conditions": [ { "parameter": "Nope" } ] } ] } ] })",
         "no parameter \"Nope\""},
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": "Idle" } ], "transitions": [ { "to": "B", "hasExitTime": true } ] } ] })",
         "to: no state \"B\""},
        {R"({ "parameters": [ { "name": "F", "type": "Float" } ], "layers": [ { "states": [ { "name": "A", "clip": "Idle" } ],
              "transitions": [ { "to": "A", "conditions": [ { "parameter": "F", "mode": "If" } ] } ] } ] })",
         "If and IfNot test a bool or trigger"},
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": "Idle" } ], "transitions": [ { "to": "A" } ] } ] })",
         "needs conditions or an exit time"},
        {R"({ "layers": [] })", "at least one layer"},
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": "Idle", "colour": 1 } ] } ] })", "unknown field \"colour\""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message left from one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(Json::parse(c.json), error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST_F(AnimatorFixture, APlayableClipPosesTheBonesWithoutAControllerAndMovesNothing) {
    // As a cutscene plays the father: his controller taken away, a clip at a time the timeline gives.
    Animator* a = MakeCharacter(Controller(kSmall));
    engine.Frames(2, kDt);
    // With the controller gone, only the clip set below can pose the bones.
    a->controller = nullptr;
    auto walk = ProceduralClips::Get("Walk");
    a->SetPlayableClip(walk, 0.25f);
    const Vector3 start = character->GetTransform().position();
    engine.Frames(1, kDt);
    // The expected pose is made directly from the clip at the same time. Clear comes before
    // sampling and Finish after it, before the rotations are read.
    Pose expected;
    expected.Clear(0);
    walk->Sample(0.25f, 1, expected, nullptr);
    expected.Finish();
    const auto leg = static_cast<size_t>(HumanBone::LeftUpperLeg);
    // Makes sure Walk drives this leg at all; a bone the clip leaves alone would make the
    // comparison below meaningless.
    ASSERT_GT(expected.rotationWeights[leg], 0);
    // The dot product of two unit quaternions is 1 when they are the same rotation, so this
    // compares whole rotations and not single angles.
    EXPECT_NEAR(glm::dot(a->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation(), expected.rotations[leg]), 1,
                1e-5) << "the bind rotation of a built rig is the identity";
    EXPECT_EQ(character->GetTransform().position(), start) << "a played clip has no root motion";

    // The time is the player's: it does not run on by itself.
    engine.Frames(10, kDt);
    EXPECT_NEAR(glm::dot(a->GetBoneTransform(HumanBone::LeftUpperLeg)->localRotation(), expected.rotations[leg]), 1, 1e-5);
    a->ClearPlayableClip();
    a->controller = Controller(kSmall);
    // The animator takes over again from the default state, as after any change of controller, and
    // holds no clip any more.
    engine.Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a->playableClip(), nullptr);
}

TEST_F(AnimatorFixture, UnknownParametersWarnAndChangeNothing) {
    Animator* a = MakeCharacter(Controller(kSmall));
    // Has to exist before the calls below, as it collects the warnings they log.
    LogCapture log;
    a->SetFloat("Sped", 1);
    a->SetBool("Speed", true);  // a float, not a bool
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Animator.SetFloat: parameter \"Sped\" does not exist"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Animator.SetBool: parameter \"Speed\" is a float, not a bool"));
    // Still the default 0: SetBool on a float parameter must not write a 1 into it.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
    EXPECT_FALSE(a->HasParameter("Sped"));
}

TEST_F(AnimatorFixture, ASceneFileMakesAnActingFamilyMemberWithHandIk) {
    // Follows a scene file's whole path: JSON to loader, loader to scene, scene into the engine,
    // then frames. The cup is a separate object that the hand refers to by its path.
    Json scene = {{"format", 1}, {"objects", Json::parse(R"([
      { "name": "Cup", "position": [0.3, 1.0, 0.4] },
      { "name": "Mother", "components": [
          { "type": "Humanoid", "preset": "Mother" },
          { "type": "Animator", "controller": "asset:anim/Family", "applyRootMotion": false },
          { "type": "FullBodyIK", "rightHand": { "target": "/Cup", "positionWeight": 1 } },
          { "type": "FootGrounder", "weight": 0.5 } ] } ])")}};
    SceneLoader::Result r = SceneLoader::LoadSceneJson(scene, "test.scene.json", "Test");
    // Reports each fault before the ASSERT below can end the test, so the reason a scene failed to
    // load is in the output.
    for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
    ASSERT_TRUE(r.scene);
    // The engine takes over the scene here, so r.scene is empty afterwards, and Find only works on
    // it from this point.
    engine.SetActiveScene(std::move(r.scene));
    SceneObject* mother = engine.Find("/Mother");
    ASSERT_TRUE(mother);
    auto* a = mother->GetComponent<Animator>();
    // Number 6, counted from 0 in kActions, is Carrying.
    a->SetParameter("ActionType:6");
    a->SetBoolOn("Action");
    engine.RunFor(0.5, kDt);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Carrying"));
    // The clip alone would put the hand elsewhere. With a position weight of 1 the IK must bring
    // it to the cup, here to within 1 mm in world space.
    EXPECT_LT(glm::length(FindHumanBone(*mother, HumanBone::RightHand)->position() - Vector3(0.3f, 1.0f, 0.4f)), 1e-3f);
    ASSERT_TRUE(mother->GetComponent<Humanoid>()->BodyMesh());
    EXPECT_NEAR(mother->GetComponent<Humanoid>()->Rig().height, 1.68f, 1e-5f);
}

TEST_F(AnimatorFixture, ALaterLayerOverridesTheBaseByItsWeight) {
    for (float weight : {0.0f, 1.0f}) {
        // The text is a temporary string that lives until the end of this full statement, so the
        // pointer from c_str() is still valid while Controller parses it.
        Animator* a = MakeCharacter(Controller((R"({ "layers": [
            { "states": [ { "name": "Idle", "clip": "Idle" } ] },
            { "name": "Arms", "weight": )" + std::to_string(weight) + R"(, "states": [ { "name": "Cheer", "clip": "Happy" } ] } ] })")
                                                   .c_str()));
        engine.Frames(1, kDt);
        // Checked for both weights: a layer of weight 0 still runs its states and only adds
        // nothing to the pose.
        EXPECT_TRUE(a->GetCurrentStateInfo(1).IsName("Cheer"));
        // Happy raises the arms overhead; Idle lets them hang.
        float lift = math::Angle(math::Identity(), Bone("Hips/Spine/Chest/LeftShoulder/LeftUpperArm").localRotation());
        if (weight > 0)
            EXPECT_GT(lift, 120.0f);
        else
            EXPECT_LT(lift, 10.0f);
        engine.DestroyImmediate(character);
    }
}

TEST(AnimationClip, KeyframedCurvesFromContentInterpolateAndFaultsAreNamed) {
    // Goes through both stages that can refuse a clip: reading the fields, where the first fault's
    // reason is reported, and Build, which returns an empty string on success. The error is
    // overwritten on either path, so one string can serve several calls.
    auto read = [](const char* json, std::string& error) {
        auto clip = std::make_shared<AnimationClip>();
        struct Ctx : ReadContext {
            // Neither objects nor assets can be looked up here; the clips in this test refer to
            // none.
            SceneObject* ResolveObject(std::string_view) override { return nullptr; }
            std::shared_ptr<Asset> LoadAsset(std::string_view, std::string&) override { return nullptr; }
        } ctx;
        if (!ReadObjectFields(*TypeRegistry::Find("AnimationClip"), *clip, Json::parse(json), ctx)) {
            error = ctx.Faults().front().reason;
            // Spelled out as a typed null because a lambda's return type is deduced, and a bare
            // nullptr would not agree with the other return.
            return std::shared_ptr<AnimationClip>();
        }
        error = clip->Build();
        return error.empty() ? clip : nullptr;
    };
    std::string error;
    auto clip = read(R"({ "length": 2, "loop": false, "rootVelocity": [0, 0, 2],
        "bones": [ { "bone": "Head", "times": [0, 2], "euler": [[0, 0, 0], [40, 0, 0]] } ] })", error);
    ASSERT_TRUE(clip) << error;
    Pose pose;
    pose.Clear(0);
    // Time 1 lies halfway between the keys at 0 and 2, so the head turns halfway from 0 to 40
    // degrees: 20.
    clip->Sample(clip->WrapTime(1), 1, pose, nullptr);
    pose.Finish();
    EXPECT_NEAR(math::Angle(math::Identity(), pose.rotations[static_cast<size_t>(HumanBone::Head)]), 20, 0.01f);
    EXPECT_FLOAT_EQ(clip->WrapTime(5), 2);  // not looping: held at the end

    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({ "bones": [ { "bone": "Tail", "times": [0], "euler": [[0, 0, 0]] } ] })", "unknown bone \"Tail\""},
        {R"({ "bones": [ { "bone": "Head", "times": [0, 1], "euler": [[0, 0, 0]] } ] })", "as many euler keys as times"},
        {R"({ "bones": [ { "bone": "Head", "times": [1, 0], "euler": [[0, 0, 0], [1, 0, 0]] } ] })", "times must ascend"},
        {R"({ "length": 0 })", "length must be above 0"},
        {R"({ "procedural": "Moonwalk" })", "unknown procedural clip"},
        {R"({ "properties": [ { "times": [0], "values": [[1, 0, 0]] } ] })", "property is empty"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(read(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(ProceduralClips, EveryLocomotionClipAndActionExists) {
    for (const char* name : {"Idle", "Walk", "Run", "TurnLeft", "TurnRight", "JumpUp", "Fall", "CrouchIdle", "CrouchWalk"})
        EXPECT_TRUE(ProceduralClips::Get(name)) << name;
    for (const std::string& name : kActions) {
        auto clip = ProceduralClips::Get(name);
        // An ASSERT, because the clip is dereferenced on the next line. A clip without bone curves
        // would exist but leave the character unposed.
        ASSERT_TRUE(clip) << name;
        EXPECT_FALSE(clip->BoneCurves().empty()) << name;
    }
    EXPECT_FALSE(ProceduralClips::Get("Moonwalk"));
}

TEST(HumanoidRig, BuildsTheSkeletonAndOneShownItemPerClothingContainer) {
    Engine engine;
    SceneObject* kid = engine.ActiveScene().CreateObject("Son");
    HumanoidRig rig = HumanoidRig::Preset(HumanoidPreset::Son);
    ASSERT_TRUE(rig.Build(*kid));
    // Walks the enum by number, so a bone added to it must also be built by the rig, or this fails
    // with its name.
    for (size_t i = 0; i < kHumanBoneCount; ++i)
        EXPECT_TRUE(FindHumanBone(*kid, static_cast<HumanBone>(i))) << HumanBoneName(static_cast<HumanBone>(i));
    // Soles on the ground: the ankle sits at the foot height; the head at the top.
    EXPECT_NEAR(FindHumanBone(*kid, HumanBone::LeftFoot)->position().y, rig.footHeight, 1e-4f);
    EXPECT_LT(FindHumanBone(*kid, HumanBone::Head)->position().y, rig.height);
    SceneObject* shirts = kid->FindChild("Hips/Spine/Chest/Shirt");
    ASSERT_TRUE(shirts);
    // Must hold before the children are fetched by index. Of the three shirts the first is shown
    // and the second is hidden.
    ASSERT_EQ(shirts->ChildCount(), 3u);
    EXPECT_TRUE(shirts->GetChild(0)->activeSelf());
    EXPECT_FALSE(shirts->GetChild(1)->activeSelf());

    // A height below 0 must make Build return false and name the field. The error pointer may be
    // left out, as in the call above.
    rig.height = -1;
    std::string error;
    EXPECT_FALSE(rig.Build(*engine.ActiveScene().CreateObject("Nobody"), &error));
    EXPECT_NE(error.find("height"), std::string::npos);
}

TEST(HumanoidMesh, IsAClosedOutwardFacingBodySkinnedToTheRigsBones) {
    for (HumanoidPreset preset : {HumanoidPreset::Father, HumanoidPreset::Daughter}) {
        HumanoidRig rig = HumanoidRig::Preset(preset);
        auto mesh = HumanoidMesh::Build(rig);
        EXPECT_EQ(mesh->Validate(), "");
        // Outward winding gives a positive enclosed volume.
        float volume = 0;
        // Three indices make one triangle; the i + 2 bound keeps an incomplete last one from
        // reading past the end.
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            Vector3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                    c = mesh->positions[mesh->indices[i + 2]];
            // The signed volume of the tetrahedron from the origin to the triangle. For corners
            // (1,0,0), (0,1,0), (0,0,1) it is 1/6; with two corners swapped it is -1/6. Over a
            // closed surface the parts outside cancel, and a mesh wound inward would sum to a
            // negative volume.
            volume += glm::dot(a, glm::cross(b, c)) / 6;
        }
        EXPECT_GT(volume, 0.01f);
        Bounds box = mesh->ComputeBounds();
        EXPECT_NEAR(box.min.y, 0, 0.02f);            // standing on its soles
        EXPECT_NEAR(box.max.y, rig.height, 0.05f * rig.height);
        // An index past the bone count would have no bone to follow. ASSERT stops at the first bad
        // vertex instead of printing one failure for each.
        for (const auto& bi : mesh->boneIndices) ASSERT_LT(bi.x, kHumanBoneCount);
        ASSERT_EQ(mesh->blendShapes.size(), 1u);
        EXPECT_EQ(mesh->blendShapes[0].name, "Body");
        // One delta per vertex, so that the shape can be added to the positions index by index.
        EXPECT_EQ(mesh->blendShapes[0].deltaPositions.size(), mesh->VertexCount());
    }
}

}  // namespace
}  // namespace tw
