/*
 * Checks how a character works through a loaded sequence of actions and standing spots, judged by
 * animator parameters, transform and solver weights rather than by the clip playing. Showing a
 * trigger loads its sequence into the character's manager, and each later call performs one step:
 * the next action, the next spot, or an end when no action is left. A step takes effect in stages,
 * so the tests advance simulated time in 1/60 s frames and look between the stages. A hand
 * object's StateIK starts a sequence when shown and ends the action when hidden.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ik/FullBodyIK.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/SceneLoader.h"
#include "game/characters/NPCActionTrigger.h"
#include "game/characters/NPCStateManager.h"
#include "game/characters/StateIK.h"

using namespace tw;
using namespace game;

namespace {

// The mother (idle action, a solver, a hand-target object hidden at first),
// the father (a player), three spots and the triggers the tests fire (hidden:
// showing one loads its sequence into the mother).
const char* kScene = R"({ "format": 1, "objects": [
  { "name": "Mother", "components": [ { "type": "Animator" }, { "type": "FullBodyIK" },
      { "type": "NPCStateManager", "Action": "Thinking_2" } ],
    "children": [
      { "name": "Cup", "active": false, "children": [ { "name": "Handle" } ],
        "components": [ { "type": "StateIK", "RightHand": "/Mother/Cup/Handle", "actionTrigger": "/Triggers/Cup:NPCActionTrigger" } ] },
      { "name": "Tray", "active": false,
        "components": [ { "type": "StateIK", "actionTrigger": "/Triggers/Cup:NPCActionTrigger" } ] } ] },
  { "name": "Father", "components": [ { "type": "Animator" }, { "type": "NPCStateManager", "isPlayer": true } ] },
  { "name": "Spots", "children": [
    { "name": "A", "position": [1, 0, 0], "rotation": [0, 90, 0] },
    { "name": "B", "position": [2, 0, 3], "rotation": [0, -45, 0] },
    { "name": "C", "position": [-1, 0, -2], "rotation": [0, 180, 0] } ] },
  { "name": "Triggers", "children": [
    { "name": "ThreeTwo", "active": false, "components": [ { "type": "NPCActionTrigger", "state": { "Actor": "/Mother:NPCStateManager",
        "actions": [ "Sitting", "sitTalking", "Crying" ], "ActionPosition": [ "/Spots/A", "/Spots/B" ] } } ] },
    { "name": "Walks", "active": false, "components": [ { "type": "NPCActionTrigger", "state": { "Actor": "/Mother:NPCStateManager",
        "actions": [ "Carrying" ], "ActionPosition": [ "/Spots/A", "/Spots/B", "/Spots/C" ] } } ] },
    { "name": "Twice", "active": false, "components": [ { "type": "NPCActionTrigger", "state": { "Actor": "/Mother:NPCStateManager",
        "actions": [ "Happy", "Happy", "Cry" ] } } ] },
    { "name": "Cup", "active": false, "components": [ { "type": "NPCActionTrigger", "state": { "Actor": "/Mother:NPCStateManager",
        "actions": [ "KidsMilk" ], "ActionPosition": [ "/Spots/C" ] } } ] },
    { "name": "NoActor", "active": false, "components": [ { "type": "NPCActionTrigger",
        "state": { "actions": [ "Happy" ] } } ] } ] }
] })";

// Declares just the two parameters the tests read back. The single Idle state has no transitions,
// so switching Action never changes the state, and assertions have to look at the parameters.
const char* kController = R"({
  "parameters": [ { "name": "Action", "type": "Bool" }, { "name": "ActionType", "type": "Int" } ],
  "layers": [ { "name": "Base", "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })";

class NpcActionStatesTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early and gtest then skips the test body, so the tests can
    // use the pointers set below without checking them.
    void SetUp() override {
        auto r = SceneLoader::LoadSceneJson(Json::parse(kScene), "npc.scene.json", "Npc");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        engine.SetActiveScene(std::move(r.scene));
        std::string error;
        controller = AnimatorController::FromJson(Json::parse(kController), error);
        ASSERT_TRUE(controller) << error;
        // Both characters get the controller before the first Step, so that frame already finds
        // the Action and ActionType parameters. The father needs it too, because a test reads his
        // Action value.
        for (const char* who : {"/Mother", "/Father"}) engine.Find(who)->GetComponent<Animator>()->SetController(controller);
        mother = engine.Find("/Mother");
        animator = mother->GetComponent<Animator>();
        manager = mother->GetComponent<NPCStateManager>();
        engine.Step(kDt);
    }

    void RunFor(double seconds) { engine.RunFor(seconds, kDt); }
    /// Shows the trigger (which loads its sequence) and returns it.
    NPCActionTrigger& Trigger(const std::string& name) {
        // The triggers start inactive, so this lookup relies on Find returning inactive objects as
        // well. The name must be one of the children of Triggers in kScene.
        SceneObject* o = engine.Find("/Triggers/" + name);
        o->SetActive(true);
        return *o->GetComponent<NPCActionTrigger>();
    }
    // Reads the animator's switch, which goes off during the pause between two different actions
    // as well as after an end.
    bool Acting() const { return animator->GetBool("Action"); }
    int ActionType() const { return animator->GetInteger("ActionType"); }
    // True when the mother stands exactly on the spot, facing its way.
    bool At(const char* spot) const {
        const Transform& s = engine.Find(std::string("/Spots/") + spot)->GetTransform();
        const Transform& m = mother->GetTransform();
        // The absolute value is needed because q and -q are the same rotation. The dot product is
        // the cosine of half the angle between the two, so 0.99999 allows about half a degree of
        // difference.
        return glm::length(m.position() - s.position()) < 1e-5f && std::abs(glm::dot(m.rotation(), s.rotation())) > 0.99999f;
    }

    static constexpr double kDt = 1.0 / 60.0;
    LogCapture log;
    // Members are initialised in declaration order, so the engine must stand above the reference
    // that is bound to one of its systems.
    Engine engine;
    AnimationSystem& animation =
        engine.AddSystem<AnimationSystem>();  // before the engine: the engine ends first
    std::shared_ptr<AnimatorController> controller;
    SceneObject* mother = nullptr;
    Animator* animator = nullptr;
    NPCStateManager* manager = nullptr;
};

TEST_F(NpcActionStatesTest, FamilyMemberStartsInItsIdleActionAndThePlayerDoesNot) {
    EXPECT_FALSE(Acting());  // switched off first, on after a moment
    RunFor(0.2);
    EXPECT_TRUE(Acting());
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Thinking_2));
    EXPECT_FALSE(engine.Find("/Father")->GetComponent<Animator>()->GetBool("Action"));
}

// Actions and spots are paired by step: Sitting at A, sitTalking at B, Crying with no spot, then
// nothing. The third step must therefore leave her at B, and the fourth only ends the action.
TEST_F(NpcActionStatesTest, ThreeActionsTwoPositionsThirdStepActsInPlaceAndFourthEnds) {
    NPCActionTrigger& trigger = Trigger("ThreeTwo");
    trigger.TriggerAction();
    // Root motion goes off inside the call itself, before any frame runs and before she is placed.
    EXPECT_FALSE(animator->applyRootMotion);
    RunFor(0.05);
    // Three frames in, the placement is still pending; by 0.2 s it has happened.
    EXPECT_FALSE(At("A"));
    RunFor(0.15);
    EXPECT_TRUE(At("A"));
    EXPECT_TRUE(Acting());
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Sitting));
    // This makes 1.2 s since the trigger, by which time root motion is back. The 1.3 s waits
    // elsewhere cover a whole step for the same reason.
    RunFor(1.0);
    EXPECT_TRUE(animator->applyRootMotion);

    trigger.TriggerAction();
    RunFor(1.3);
    EXPECT_TRUE(At("B"));
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::sitTalking));
    EXPECT_TRUE(animator->applyRootMotion);

    trigger.TriggerAction();
    RunFor(1.3);
    EXPECT_TRUE(At("B"));
    EXPECT_TRUE(Acting());
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Crying));
    EXPECT_EQ(manager->Action, Actions::Crying);

    trigger.TriggerAction();
    EXPECT_FALSE(Acting());
    // The wait shows that nothing switches the action on again later.
    RunFor(1.3);
    EXPECT_FALSE(Acting());
    EXPECT_TRUE(At("B"));
}

TEST_F(NpcActionStatesTest, MorePositionsThanActionsKeepsMovingWithTheActionEnded) {
    NPCActionTrigger& trigger = Trigger("Walks");
    trigger.TriggerAction();
    RunFor(1.3);
    EXPECT_TRUE(At("A"));
    EXPECT_TRUE(Acting());
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Carrying));
    for (const char* spot : {"B", "C"}) {
        trigger.TriggerAction();
        // Checked before any frame runs: a step without an action ends the current one at once,
        // while the move to its spot still follows.
        EXPECT_FALSE(Acting());
        RunFor(1.3);
        EXPECT_TRUE(At(spot)) << spot;
        EXPECT_FALSE(Acting()) << spot;
    }
}

TEST_F(NpcActionStatesTest, TheSameActionAgainDoesNotRestartIt) {
    NPCActionTrigger& trigger = Trigger("Twice");
    trigger.TriggerAction();
    RunFor(0.2);
    ASSERT_TRUE(Acting());
    trigger.TriggerAction();  // Happy again: stays on
    EXPECT_TRUE(Acting());
    // A restart would have switched Action off and be inside its pause now, so this second check
    // catches one that begins a frame late.
    RunFor(0.05);
    EXPECT_TRUE(Acting());
    trigger.TriggerAction();  // Cry: off, then on with the new type
    EXPECT_FALSE(Acting());
    RunFor(0.2);
    EXPECT_TRUE(Acting());
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Cry));
}

TEST_F(NpcActionStatesTest, AStepSoonAfterAMoveAbandonsThatPositioning) {
    struct Case {
        double gap;          // seconds between the moving step and the next
        bool reachesSpot;    // whether the first step's placement happened
    };
    // Placement comes between 0.05 s and 0.2 s, and root motion returns between 0.5 s and 1.2 s.
    // The first gap thus cancels the move itself, the second only the return of root motion.
    for (Case c : {Case{0.05, false}, Case{0.5, true}}) {
        SCOPED_TRACE(c.gap);
        mother->GetTransform().SetPosition({0, 0, 0});
        // The first pass leaves root motion off, so it is put back on to give both passes the same
        // start.
        animator->applyRootMotion = true;
        NPCActionTrigger& trigger = Trigger("Cup");  // KidsMilk at C, then nothing
        // The repeat call has to begin at KidsMilk on both passes, although the first pass has
        // already used the sequence up.
        trigger.TriggerActionRepeat();
        RunFor(c.gap);
        trigger.TriggerAction();  // no position of its own: ends the action, stops the positioning
        RunFor(2.0);
        EXPECT_EQ(At("C"), c.reachesSpot);
        EXPECT_FALSE(animator->applyRootMotion);  // stays off until another positioning completes
        EXPECT_FALSE(Acting());
    }
    // Positioning started directly on the manager, with no trigger, also runs to its end and
    // brings root motion back.
    manager->PositionAndRotaionSet(&engine.Find("/Spots/A")->GetTransform());
    RunFor(1.3);
    EXPECT_TRUE(At("A"));
    EXPECT_TRUE(animator->applyRootMotion);
}

TEST_F(NpcActionStatesTest, ChangeStateWithNothingPendingOnlyEndsTheAction) {
    RunFor(0.2);
    ASSERT_TRUE(Acting());
    const Vector3 before = mother->GetTransform().position();
    // No trigger has been shown, so no sequence is loaded. The step ends the idle action but keeps
    // its value in the Action field, and root motion stays on because no move begins.
    manager->ChangeState();
    RunFor(1.3);
    EXPECT_FALSE(Acting());
    EXPECT_EQ(manager->Action, Actions::Thinking_2);
    EXPECT_EQ(mother->GetTransform().position(), before);
    EXPECT_TRUE(animator->applyRootMotion);
}

TEST_F(NpcActionStatesTest, LoadingASequenceDiscardsTheUnfinishedOne) {
    Trigger("ThreeTwo").TriggerAction();
    RunFor(1.3);
    // ThreeTwo still has sitTalking at B and Crying to come. Loading drops both the actions and
    // the spots, so the next step gives Happy and she remains at A.
    Trigger("Twice");  // loads Happy, Happy, Cry; performs nothing
    RunFor(0.2);
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Sitting));
    manager->ChangeState();
    RunFor(1.3);
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Happy));
    EXPECT_TRUE(At("A"));  // no positions in the new sequence
}

TEST_F(NpcActionStatesTest, ShowingAHandObjectRestartsTheSequenceAndHidingItReleasesTheHand) {
    auto* body = mother->GetComponent<ik::FullBodyIK>();
    Transform* leftTarget = &engine.Find("/Spots/B")->GetTransform();
    // The left hand gets values of its own first, so that any write to it by the cup's StateIK
    // would show at the end.
    body->leftHand.target = leftTarget;
    body->leftHand.positionWeight = 0.5f;
    SceneObject* cup = engine.Find("/Mother/Cup");
    Transform* handle = &cup->FindChild("Handle")->GetTransform();

    cup->SetActive(true);
    // The hand is assigned within SetActive, with no frame in between.
    EXPECT_EQ(body->rightHand.target.Get(), handle);
    EXPECT_EQ(body->rightHand.positionWeight, 1.0f);
    EXPECT_EQ(body->rightHand.rotationWeight, 1.0f);
    RunFor(1.3);
    EXPECT_TRUE(At("C"));
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::KidsMilk));
    EXPECT_TRUE(Acting());

    cup->SetActive(false);
    EXPECT_EQ(body->rightHand.target.Get(), handle);  // the target stays assigned
    // Releasing works through the weights alone: at zero the effector no longer pulls, even though
    // its target is still set.
    EXPECT_EQ(body->rightHand.positionWeight, 0.0f);
    EXPECT_EQ(body->rightHand.rotationWeight, 0.0f);
    EXPECT_FALSE(Acting());
    // The left hand has no target field set: its effector is left alone.
    EXPECT_EQ(body->leftHand.target.Get(), leftTarget);
    EXPECT_EQ(body->leftHand.positionWeight, 0.5f);
}

TEST_F(NpcActionStatesTest, HidingAStateIkWithoutHandsStillEndsTheAction) {
    // Tray uses the same trigger as Cup but names no hand, so the action must start and end while
    // the solver's right hand target stays null.
    SceneObject* tray = engine.Find("/Mother/Tray");
    tray->SetActive(true);
    RunFor(0.2);
    ASSERT_TRUE(Acting());
    tray->SetActive(false);
    EXPECT_FALSE(Acting());
    EXPECT_EQ(mother->GetComponent<ik::FullBodyIK>()->rightHand.target.Get(), nullptr);
}

// An end that falls inside the pause of an action switch drops the switch:
// the action does not come back on afterwards. A positioning goes on.
TEST_F(NpcActionStatesTest, EndingDuringTheActionSwitchPauseKeepsTheActionEnded) {
    SceneObject* cup = engine.Find("/Mother/Cup");
    cup->SetActive(true);  // KidsMilk at C
    // At 0.05 s both the switch-on and the placement are pending. Hiding the cup cancels only the
    // first, unlike a further step, which abandons the placement too.
    RunFor(0.05);
    cup->SetActive(false);
    RunFor(1.3);
    EXPECT_FALSE(Acting());
    EXPECT_TRUE(At("C"));
    EXPECT_TRUE(animator->applyRootMotion);

    NPCActionTrigger& trigger = Trigger("Twice");
    trigger.TriggerAction();  // Happy
    RunFor(0.05);
    trigger.EndState();
    // Longer than the 0.2 s within which an action comes on, so a switch that had survived the end
    // would be seen.
    RunFor(0.5);
    EXPECT_FALSE(Acting());
    // EndState uses up no step, so the second Happy is next. It must come on although it equals
    // the last action, since that one was ended.
    trigger.TriggerAction();  // the sequence goes on: Happy again
    RunFor(0.2);
    EXPECT_TRUE(Acting());
    EXPECT_EQ(ActionType(), static_cast<int>(Actions::Happy));
}

TEST_F(NpcActionStatesTest, TriggerWithoutActorReportsEachRequest) {
    SceneObject* o = engine.Find("/Triggers/NoActor");
    o->SetActive(true);
    auto& trigger = *o->GetComponent<NPCActionTrigger>();
    struct Case {
        const char* what;
        void (NPCActionTrigger::*call)();
        // Expected number of error lines for one call; the repeat reports twice where the other
        // two calls report once.
        size_t lines;
    };
    const Case cases[] = {
        {"TriggerAction", &NPCActionTrigger::TriggerAction, 1},
        {"TriggerActionRepeat", &NPCActionTrigger::TriggerActionRepeat, 2},
        {"EndState", &NPCActionTrigger::EndState, 1},
    };
    EXPECT_EQ(log.Count("There is NPC Manager Attached"), 1u);  // on enable
    for (const Case& c : cases) {
        // Clearing first keeps the line from enabling, and those of earlier cases, out of this
        // count.
        log.Clear();
        (trigger.*c.call)();
        EXPECT_EQ(log.Count("There is NPC Manager Attached"), c.lines) << c.what;
        EXPECT_TRUE(log.Has(LogLevel::Error, "There is NPC Manager Attached")) << c.what;
    }
}

}  // namespace
