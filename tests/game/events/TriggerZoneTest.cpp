/*
 * Checks trigger zones, the binding that borrows an on-screen button, the invoker, and the lists
 * that run on enable and start. Each test begins on a fresh scene built from JSON, with the zone
 * and its binding found on one object, and most call the enter, exit and click handlers directly
 * rather than simulating collisions or taps. Lists written in the scene report by switching
 * counter objects off, which a helper reads and resets; lists added in a test bump local counters
 * or append to a trace. The last test lets the physics step produce the enter and exit from a
 * moving body.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/UIManager.h"
#include "game/events/ButtonEventsAssign.h"
#include "game/events/ButtonInvoker.h"
#include "game/events/ConditionalTriggerEvents.h"
#include "game/events/EventTriggers.h"
#include "game/events/TriggerEvents.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using namespace game;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

// A zone, the HUD's action button, and counters the lists bump. Plug and Unplug
// are lists that plug the hook into the zone and the binding (binding the button)
// and take it out again, by the names content uses; Door is a second button with
// a click call of its own, and Knock a list that fires it through an invoker.
std::string ZoneScene() {
    // Plug, Unplug and Door start inactive: the first two so that their enable lists wait until a
    // test activates them, Door so that binding it has something to show. The Exit counter is
    // shared by the zone's exit list and Door's own click call, so a test that fires both could
    // not tell them apart. Visitor and Stranger differ in their tag.
    return SpineSceneJson("[" + ActivityJson("Level", 100, "7:00 AM") + "]", R"(
      { "name": "Counters", "children": [ { "name": "Enter" }, { "name": "Exit" }, { "name": "Hook" }, { "name": "Click" } ] },
      { "name": "Zone", "components": [
          { "type": "TriggerEvents",
            "OnTriggerEnterEvent": [ { "target": "/Counters/Enter", "call": "SceneObject.SetActive", "arg": false } ],
            "OnTriggerExitEvent": [ { "target": "/Counters/Exit", "call": "SceneObject.SetActive", "arg": false } ] },
          { "type": "ButtonEventsAssign", "Button": "/HUD/ActionButton:Button", "Sprite": "Door",
            "OnButtonClick": [ { "target": "/Counters/Click", "call": "SceneObject.SetActive", "arg": false } ] } ] },
      { "name": "Hook", "components": [ { "type": "ConditionalTriggerEvents",
          "OnTriggerEvent": [ { "target": "/Counters/Hook", "call": "SceneObject.SetActive", "arg": false } ] } ] },
      { "name": "Plug", "active": false, "components": [ { "type": "EventTriggers", "OnEnableEvent": [
          { "target": "/Zone", "call": "TriggerEvents.AddOnEnterConditionalEvent", "arg": "/Hook:ConditionalTriggerEvents" },
          { "target": "/Zone", "call": "TriggerEvents.AddOnExitConditionalEvent", "arg": "/Hook:ConditionalTriggerEvents" },
          { "target": "/Zone", "call": "ButtonEventsAssign.AddConditionalEvent", "arg": "/Hook:ConditionalTriggerEvents" },
          { "target": "/Zone", "call": "ButtonEventsAssign.AssignEvents" } ] } ] },
      { "name": "Unplug", "active": false, "components": [ { "type": "EventTriggers", "OnEnableEvent": [
          { "target": "/Zone", "call": "TriggerEvents.RemoveOnEnterConditionalEvent" },
          { "target": "/Zone", "call": "TriggerEvents.RemoveOnExitConditionalEvent" },
          { "target": "/Zone", "call": "ButtonEventsAssign.RemoveConditionalEvent" } ] } ] },
      { "name": "Door", "active": false, "rect": {}, "components": [ { "type": "Image" }, { "type": "Button",
          "onClick": [ { "target": "/Counters/Exit", "call": "SceneObject.SetActive", "arg": false } ] } ] },
      { "name": "Knock", "components": [ { "type": "ButtonInvoker", "Button": "/Door:Button" },
          { "type": "ConditionalTriggerEvents",
            "OnTriggerEvent": [ { "target": "/Knock", "call": "ButtonInvoker.OnClickInvokeButtton" } ] } ] },
      { "name": "Visitor", "tag": "Player", "components": [ { "type": "BoxCollider" } ] },
      { "name": "Stranger", "tag": "Untagged", "components": [ { "type": "BoxCollider" } ] }
    )");
}

// Fixture for the direct-call tests, and the base of the physics one.
class TriggerZoneTest : public testsupport::SpineTest {
protected:
    // The scene has to be started before the lookups can find anything in it. A failed assertion
    // here is fatal, so the test body does not run with null pointers.
    void SetUp() override {
        SpineTest::SetUp();
        Start(ZoneScene());
        zone = Get<TriggerEvents>("/Zone");
        binding = Get<ButtonEventsAssign>("/Zone");
        ASSERT_TRUE(zone && binding);
    }
    // Each list switches its counter object off; count and switch it back on.
    int Fired(const std::string& name) {
        // The counter is a flag, not a tally: switching off an object that is already off changes
        // nothing, so two firings between reads still return 1. Reading also resets it, so a
        // second call straight after returns 0. Tests that need exact numbers attach a listener
        // instead. The name must be one of the children of Counters.
        SceneObject* o = Find("/Counters/" + name);
        if (!o->activeSelf()) {
            o->SetActive(true);
            return 1;
        }
        return 0;
    }
    // The path must name an object that carries a BoxCollider, because the result of the lookup is
    // dereferenced at once.
    Collider& ColliderOf(const char* path) { return *Get<BoxCollider>(path); }
    Button& ActionButton() { return *Get<Button>("/HUD/ActionButton"); }

    // Neither pointer owns its component; both belong to the scene that SetUp started.
    TriggerEvents* zone = nullptr;
    ButtonEventsAssign* binding = nullptr;
};

TEST_F(TriggerZoneTest, OnlyTaggedCollidersFireAndATagListedTwiceFiresTwice) {
    // The scene gives the zone no tag list, so this step relies on the component's default list
    // accepting Player and refusing Untagged.
    zone->OnTriggerEnter(ColliderOf("/Stranger"));
    EXPECT_EQ(Fired("Enter"), 0);
    zone->OnTriggerEnter(ColliderOf("/Visitor"));
    EXPECT_EQ(Fired("Enter"), 1);

    int enters = 0;
    // A listener is needed here because the counter object cannot show a second firing.
    zone->OnTriggerEnterEvent.AddListener([&] { ++enters; });
    zone->TriggerTags = {"Player", "Player"};
    zone->OnTriggerEnter(ColliderOf("/Visitor"));
    EXPECT_EQ(enters, 2);
    zone->TriggerTags.clear();
    // The count is carried over from the step before, so staying at 2 means this enter added
    // nothing.
    zone->OnTriggerEnter(ColliderOf("/Visitor"));
    EXPECT_EQ(enters, 2) << "an empty tag list never fires";
}

TEST_F(TriggerZoneTest, ConditionalHooksArePluggedReplacedAndRemoved) {
    auto* hook = Get<ConditionalTriggerEvents>("/Hook");
    int second = 0;
    // The second hook is made in code with a listener of its own, so its firings are counted apart
    // from those of the scene's hook.
    SceneObject* other = engine.ActiveScene().CreateObject("OtherHook");
    auto* hook2 = other->AddComponent<ConditionalTriggerEvents>();
    hook2->OnTriggerEvent.AddListener([&] { ++second; });

    zone->AddOnEnterConditionalEvent(hook);
    zone->OnTriggerEnter(ColliderOf("/Visitor"));
    EXPECT_EQ(Fired("Hook"), 1);
    // Added without removing the first, which shows that the enter side holds one hook at a time.
    // The read above reset the Hook counter, so 0 below means that the first hook stayed silent on
    // this enter.
    zone->AddOnEnterConditionalEvent(hook2);
    zone->OnTriggerEnter(ColliderOf("/Visitor"));
    EXPECT_EQ(Fired("Hook"), 0) << "the second hook replaced the first";
    EXPECT_EQ(second, 1);
    zone->RemoveOnEnterConditionalEvent();
    zone->OnTriggerEnter(ColliderOf("/Visitor"));
    EXPECT_EQ(second, 1);
    // Three enters have passed without a read of this counter, so 1 means the zone's own list
    // fired at least once, with or without hooks.
    EXPECT_EQ(Fired("Enter"), 1);
}

TEST_F(TriggerZoneTest, BindingShowsTheButtonWithItsIconAndATapRunsTheStepOnce) {
    auto door = std::make_shared<Sprite>();
    // The zone's sprite choice, Door, is expected to pick index 2. The other entries are null, so
    // a wrong index would leave the button without the door icon.
    UIManager::Instance(engine)->ActionButtonSprite = {nullptr, nullptr, door, nullptr};
    binding->AssignEvents();
    EXPECT_TRUE(ActionButton().GetSceneObject().activeSelf());
    EXPECT_EQ(Get<Image>("/HUD/ActionButton")->sprite, door);
    ActionButton().onClick.Invoke();
    EXPECT_EQ(Fired("Click"), 1);
    EXPECT_FALSE(ActionButton().GetSceneObject().activeSelf());
    EXPECT_EQ(ActionButton().onClick.ListenerCount(), 0u);
    // Hiding alone would not stop this call, since Invoke also runs the listeners of a hidden
    // button. A 0 therefore shows that the listener was really removed.
    ActionButton().onClick.Invoke();
    EXPECT_EQ(Fired("Click"), 0) << "unbound after the tap";

    binding->Sprite = ButtonSpriteType::None;
    // The icon is cleared first so that a binding which still applied the door sprite would be
    // noticed.
    Get<Image>("/HUD/ActionButton")->sprite = nullptr;
    binding->AssignEvents();
    EXPECT_EQ(Get<Image>("/HUD/ActionButton")->sprite, nullptr) << "None keeps the icon the button has";
}

TEST_F(TriggerZoneTest, LeavingAZoneWithABindingHidesTheButtonButKeepsItsListeners) {
    // Binding shows the button first, so finding it hidden after the exit is a real change.
    binding->AssignEvents();
    zone->OnTriggerExit(ColliderOf("/Visitor"));
    EXPECT_EQ(Fired("Exit"), 1);
    EXPECT_FALSE(ActionButton().GetSceneObject().activeSelf());
    // The listener is still there: leaving hides the button without unbinding it, unlike a tap,
    // which does both.
    EXPECT_EQ(ActionButton().onClick.ListenerCount(), 1u);
}

TEST_F(TriggerZoneTest, AMissingButtonIsReportedAndChangesNothing) {
    // The binding loses its button, but the HUD button stays reachable by path, so the test can
    // confirm that it was not shown.
    binding->Button = nullptr;
    binding->AssignEvents();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Button Not Assigned"));
    EXPECT_FALSE(ActionButton().GetSceneObject().activeSelf());
}

TEST_F(TriggerZoneTest, InvokerFiresAHiddenButtonsListeners) {
    SceneObject* o = engine.ActiveScene().CreateObject("Invoker");
    auto* invoker = o->AddComponent<ButtonInvoker>();
    invoker->Button = &ActionButton();
    int clicks = 0;
    ActionButton().onClick.AddListener([&] { ++clicks; });
    // Without this precondition the test would not show that the invoker works on an inactive
    // button.
    ASSERT_FALSE(ActionButton().GetSceneObject().activeSelf());
    invoker->OnClickInvokeButtton();
    EXPECT_EQ(clicks, 1);
}

TEST_F(TriggerZoneTest, HooksPluggedBySceneListsFireAfterTheZonesAndTheButtonsOwnLists) {
    auto* hook = Get<ConditionalTriggerEvents>("/Hook");
    std::vector<std::string> trace;
    // Builds a listener that appends a label. The trace is captured by reference, so it has to
    // outlive the calls; the label is a pointer held by value, which is fine for the string
    // literals passed here.
    auto record = [&trace](const char* what) { return [&trace, what] { trace.push_back(what); }; };
    zone->OnTriggerEnterEvent.AddListener(record("enter"));
    zone->OnTriggerExitEvent.AddListener(record("exit"));
    binding->OnButtonClick.AddListener(record("click"));
    hook->OnTriggerEvent.AddListener(record("hook"));
    // Clears the trace before the action and returns a copy after it, so each expectation sees the
    // firings of one event and nothing left from earlier.
    auto step = [&trace](const std::function<void()>& happen) {
        trace.clear();
        happen();
        return trace;
    };
    using Trace = std::vector<std::string>;

    // Activation runs Plug's enable list: the same hook goes into the enter side, the exit side
    // and the binding, and the last entry binds the button.
    Find("/Plug")->SetActive(true);
    EXPECT_TRUE(ActionButton().GetSceneObject().activeSelf()) << "the list bound the button";
    EXPECT_EQ(step([&] { zone->OnTriggerEnter(ColliderOf("/Visitor")); }), (Trace{"enter", "hook"}));
    EXPECT_EQ(step([&] { ActionButton().onClick.Invoke(); }), (Trace{"click", "hook"}));
    EXPECT_EQ(step([&] { ActionButton().onClick.Invoke(); }), Trace{}) << "one tap only";
    EXPECT_EQ(step([&] { zone->OnTriggerExit(ColliderOf("/Visitor")); }), (Trace{"exit", "hook"}));
    // Visitor matches the first and third entries but not the second, giving enter, hook, enter,
    // hook. The hook thus follows the zone's list at each match rather than running once after the
    // whole tag list.
    zone->TriggerTags = {"Player", "Untagged", "Player"};
    EXPECT_EQ(step([&] { zone->OnTriggerEnter(ColliderOf("/Visitor")); }), (Trace{"enter", "hook", "enter", "hook"}))
        << "every matching entry fires both again";
    zone->TriggerTags = {"Player"};

    Find("/Unplug")->SetActive(true);
    // Unplug's list does not bind, and the tap above removed the earlier binding, so the button
    // has to be bound again before its click can be checked.
    binding->AssignEvents();
    EXPECT_EQ(step([&] { zone->OnTriggerEnter(ColliderOf("/Visitor")); }), Trace{"enter"});
    EXPECT_EQ(step([&] { ActionButton().onClick.Invoke(); }), Trace{"click"});
    EXPECT_EQ(step([&] { zone->OnTriggerExit(ColliderOf("/Visitor")); }), Trace{"exit"});
}

TEST_F(TriggerZoneTest, LeavingHidesTheButtonAnotherStepBoundAndOnlyATaggedColliderDoes) {
    SceneObject* o = engine.ActiveScene().CreateObject("OtherStep");
    auto* other = o->AddComponent<ButtonEventsAssign>();
    // Both bindings now point at the same button, but only this one is assigned in the test. The
    // zone's own binding serves merely to mark the zone as having one.
    other->Button = &ActionButton();
    int otherClicks = 0;
    other->OnButtonClick.AddListener([&] { ++otherClicks; });
    other->AssignEvents();

    zone->OnTriggerExit(ColliderOf("/Stranger"));
    EXPECT_TRUE(ActionButton().GetSceneObject().activeSelf()) << "an untagged collider leaving changes nothing";
    zone->OnTriggerExit(ColliderOf("/Visitor"));
    EXPECT_FALSE(ActionButton().GetSceneObject().activeSelf());
    // The button is hidden by now, so this call reaches the other step's listener only if the exit
    // left it attached.
    ActionButton().onClick.Invoke();
    EXPECT_EQ(otherClicks, 1) << "the other step's binding was left in place";
    // The zone's click list was never bound here, so its counter must still be untouched.
    EXPECT_EQ(Fired("Click"), 0);
}

TEST_F(TriggerZoneTest, TheButtonsSceneCallsSurviveBindingAndTappingAndTheInvokerRunsThem) {
    // Door carries a click call from the scene, which lets the test tell listeners added by
    // binding from those the button was authored with.
    binding->Button = Get<Button>("/Door");
    auto* invoker = Get<ConditionalTriggerEvents>("/Knock");
    // The second round shows that binding works again after a tap has unbound it. Each round gives
    // Click 1 and Exit 1 while bound, then Click 0 and Exit 1. No collider leaves the zone in this
    // test, so Exit counts Door's own call alone.
    for (int round = 0; round < 2; ++round) {
        binding->AssignEvents();
        invoker->OnEvent();  // a list fires the hidden-or-shown button as if tapped
        EXPECT_EQ(Fired("Click"), 1) << "round " << round;
        EXPECT_EQ(Fired("Exit"), 1) << "the button's own scene call, round " << round;
        EXPECT_FALSE(Find("/Door")->activeSelf());
        invoker->OnEvent();
        EXPECT_EQ(Fired("Click"), 0) << "unbound after the tap";
        EXPECT_EQ(Fired("Exit"), 1) << "the scene call stays on the hidden button";
    }
}

TEST_F(TriggerZoneTest, EventTriggersFireOnEveryEnableAndOnceOnStart) {
    SceneObject* o = engine.ActiveScene().CreateObject("Triggers");
    // Deactivated before the component is added, so both listeners are attached before the first
    // enable.
    o->SetActive(false);
    auto* t = o->AddComponent<EventTriggers>();
    int enables = 0, starts = 0;
    t->OnEnableEvent.AddListener([&] { ++enables; });
    t->OnStartEvent.AddListener([&] { ++starts; });
    o->SetActive(true);
    engine.Step(kDt);
    o->SetActive(false);
    o->SetActive(true);
    // A frame follows each enable, so a second start would have had its chance to run. Two
    // activations give two enables and one start.
    engine.Step(kDt);
    EXPECT_EQ(enables, 2);
    EXPECT_EQ(starts, 1);
}

}  // namespace

namespace {

// The whole chain with real physics: a kinematic, tagged capsule walks through a
// trigger box; the zone fires its enter list once on the way in, its exit list
// once on the way out, and hides the action button it had bound.
class TriggerZonePhysicsTest : public TriggerZoneTest {};

TEST_F(TriggerZonePhysicsTest, AWalkThroughTheZoneEntersAndExitsOnce) {
    SceneObject* zoneObject = Find("/Zone");
    auto* box = zoneObject->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    // Zone and walker share the same y and z, so moving along x alone carries the capsule through
    // the box.
    zoneObject->GetTransform().SetPosition({0, 1, 0});
    SceneObject* walker = engine.ActiveScene().CreateObject("Walker");
    walker->SetTag("Player");
    walker->GetTransform().SetPosition({-4, 1, 0});
    auto* body = walker->AddComponent<Rigidbody>();
    // A kinematic body is moved by the MovePosition calls below and not by forces or gravity,
    // which keeps the path straight and its timing exact.
    body->isKinematic = true;
    walker->AddComponent<CapsuleCollider>();
    int enters = 0, exits = 0;
    zone->OnTriggerEnterEvent.AddListener([&] { ++enters; });
    zone->OnTriggerExitEvent.AddListener([&] { ++exits; });
    // Shows the button before the walk, so the final check proves that the exit hid it.
    binding->AssignEvents();

    for (int i = 0; i < 240; ++i) {  // 8 m at 2 m/s
        Vector3 p = walker->GetTransform().position();
        // The target is one frame's travel from the current position: 2 m/s over 1/60 s is about
        // 0.033 m, taking x from -4 to about 4 in 240 frames.
        body->MovePosition(p + Vector3(2.0f * static_cast<float>(kDt), 0, 0));
        engine.Step(kDt);
        // After 121 steps the walker has covered about 4.03 m and stands near x = 0, inside the
        // box: entered, not yet left.
        if (i == 120) {
            EXPECT_EQ(enters, 1);
            EXPECT_EQ(exits, 0);
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(ActionButton().GetSceneObject().activeSelf());
}

}  // namespace
