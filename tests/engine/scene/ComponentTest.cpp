/*
 * Pins down which callbacks a component gets, in what order and how often, as objects and
 * components are switched on and off. Recorder components count their callbacks and write the
 * lifecycle ones to a shared log, which the tests compare as a whole sequence. Some hooks are
 * given actions that switch objects or throw, to show that the engine copes with changes in the
 * middle of a callback. Unless a test clears it, the log keeps growing, so later comparisons
 * repeat the earlier entries.
 */
#include "engine/scene/Component.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "tests/engine/scene/Recorder.h"

namespace tw {
namespace {

using test::AddRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

class ComponentTest : public testing::Test {
protected:
    SceneObject* Create(const char* name, SceneObject* parent = nullptr) {
        return engine.ActiveScene().CreateObject(name, parent);
    }

    Lines log;  // declared before the engine: the engine's teardown still writes to it
    Engine engine;
};

TEST_F(ComponentTest, AwakeAndOnEnableRunWhenAddedStartRunsOnceBeforeTheFirstUpdate) {
    Recorder* r = AddRecorder(*Create("A"), &log, "A");
    EXPECT_EQ(log, (Lines{"A.Awake", "A.OnEnable"}));
    EXPECT_EQ(r->Count("Start"), 0);

    engine.Frames(1);
    EXPECT_EQ(log, (Lines{"A.Awake", "A.OnEnable", "A.Start"}));
    EXPECT_EQ(r->Count("Update"), 1);
    engine.Frames(2);
    EXPECT_EQ(r->Count("Start"), 1);
    EXPECT_EQ(r->Count("Update"), 3);
    EXPECT_EQ(r->Count("LateUpdate"), 3);
    EXPECT_EQ(r->Count("Awake"), 1);
}

TEST_F(ComponentTest, ComponentsOfInactiveObjectsGetNoCallbacks) {
    SceneObject* parent = Create("Parent");
    // Switched off before the child exists, so the child is inactive through its parent alone,
    // while "Off" is inactive by its own flag. Both kinds have to stay silent, Awake included.
    parent->SetActive(false);
    SceneObject* child = Create("Child", parent);
    SceneObject* off = Create("Off");
    off->SetActive(false);
    Recorder* onChild = AddRecorder(*child, &log, "Child");
    Recorder* onOff = AddRecorder(*off, &log, "Off");
    engine.Frames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(onChild->Count("Update") + onOff->Count("Update") + onOff->Count("FixedUpdate"), 0);

    parent->SetActive(true);
    EXPECT_EQ(log, (Lines{"Child.Awake", "Child.OnEnable"}));
    engine.Frames(1);
    EXPECT_EQ(onChild->Count("Update"), 1);
    EXPECT_EQ(onOff->Count("Update"), 0);
}

TEST_F(ComponentTest, AwakeRunsOnceEvenWhenDisabledAndOnEnableEachTimeItBecomesLive) {
    SceneObject* o = Create("A");
    o->SetActive(false);
    Recorder* r = AddRecorder(*o, &log, "A");
    r->SetEnabled(false);

    o->SetActive(true);
    EXPECT_EQ(log, (Lines{"A.Awake"}));
    engine.Frames(2);
    EXPECT_EQ(r->Count("Start") + r->Count("Update"), 0) << "a disabled component neither starts nor updates";

    // Object and component switches both count. Enabling gives the first OnEnable, the object
    // going off and on gives OnDisable and OnEnable, and the component going off and on gives the
    // same pair again. Awake is not repeated.
    r->SetEnabled(true);
    o->SetActive(false);
    o->SetActive(true);
    r->SetEnabled(false);
    r->SetEnabled(true);
    EXPECT_EQ(log, (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));

    engine.Frames(2);
    EXPECT_EQ(r->Count("Awake"), 1);
    EXPECT_EQ(r->Count("Start"), 1);
    // Four frames have run in all, but in the first two the component was disabled.
    EXPECT_EQ(r->Count("Update"), 2);
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(ComponentTest, ADisabledComponentAddedToAnActiveObjectAwakesWithoutOnEnable) {
    SceneObject* o = Create("A");
    // The setup function runs before the component goes live; disabling it after AddRecorder
    // returned would be too late to hold back OnEnable.
    Recorder* r = AddRecorder(*o, &log, "A", [](Recorder& c) { c.SetEnabled(false); });
    EXPECT_EQ(log, (Lines{"A.Awake"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(ComponentTest, AnAwakeThatDeactivatesItsObjectPreventsItsOnEnable) {
    SceneObject* o = Create("Level");
    o->SetActive(false);
    SceneObject* child = Create("Inside", o);
    AddRecorder(*child, &log, "Inside");
    Recorder* r = AddRecorder(*o, &log, "Level",
                              [](Recorder& c) { c.on["Awake"] = [](Recorder& self) { self.GetSceneObject().SetActive(false); }; });

    o->SetActive(true);
    // The object is off again before activation gets to its child, so "Inside" is not even
    // awakened.
    EXPECT_EQ(log, (Lines{"Level.Awake"}));
    EXPECT_FALSE(o->activeSelf());
    engine.Frames(2);
    EXPECT_EQ(r->Count("Start") + r->Count("Update"), 0);

    r->on.clear();
    o->SetActive(true);
    // "Level.Awake" is the entry from the first activation. The second one goes on to OnEnable and
    // then reaches the child.
    EXPECT_EQ(log, (Lines{"Level.Awake", "Level.OnEnable", "Inside.Awake", "Inside.OnEnable"}));
}

TEST_F(ComponentTest, StartWaitsUntilTheComponentIsFirstLive) {
    SceneObject* o = Create("A");
    Recorder* r = AddRecorder(*o, &log, "A");
    // OnEnable has already run at this point, but Start is due in the first frame, so it is held
    // back until the component is live again.
    r->SetEnabled(false);  // before its first frame
    engine.Frames(2);
    EXPECT_EQ(r->Count("Start"), 0);
    r->SetEnabled(true);
    engine.Frames(1);
    EXPECT_EQ(r->Count("Start"), 1);
    EXPECT_EQ(r->Count("Update"), 1);
}

TEST_F(ComponentTest, SwitchingAnObjectOffAndOnDuringUpdateUpdatesItOnceAFrame) {
    // A restarts B's object every frame, as code does to replay OnEnable; B may come
    // before or after A in the update order.
    for (bool restartedFirst : {true, false}) {
        SCOPED_TRACE(restartedFirst ? "B updates before A" : "B updates after A");
        SceneObject* b = nullptr;
        Recorder* rb = nullptr;
        auto addB = [&] {
            b = Create("B");
            rb = AddRecorder(*b, nullptr, "B");
        };
        if (restartedFirst) addB();
        SceneObject* a = Create("A");
        // Takes `b` by reference because in the second pass B is created after A, and the pointer
        // is still null here.
        AddRecorder(*a, nullptr, "A", [&b](Recorder& c) {
            c.on["Update"] = [&b](Recorder&) {
                b->SetActive(false);
                b->SetActive(true);
            };
        });
        if (!restartedFirst) addB();
        for (int frame = 1; frame <= 3; ++frame) {
            engine.Frames(1);
            EXPECT_EQ(rb->Count("Update"), frame);
            EXPECT_EQ(rb->Count("LateUpdate"), frame);
        }
        // One OnEnable from adding the component and three from the restarts, one a frame. Update
        // still runs once a frame, whichever of the two objects comes first.
        EXPECT_EQ(rb->Count("OnEnable"), 4);
        // A's hook refers to this pass's `b`, so both objects go before the next pass starts.
        engine.DestroyImmediate(a);
        engine.DestroyImmediate(b);
    }
}

TEST_F(ComponentTest, AnExceptionEscapingAHookIsLoggedWithThePathAndTheFrameGoesOn) {
    const char* hooks[] = {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"};
    for (const char* hook : hooks) {
        SCOPED_TRACE(hook);
        LogCapture capture;
        SceneObject* parent = Create("Parent");
        SceneObject* thrower = Create("Thrower", parent);
        Recorder* before = AddRecorder(*Create("Before"), nullptr, "Before");
        Recorder* bad = AddRecorder(*thrower, nullptr, "Bad", [hook](Recorder& c) {
            c.on[hook] = [](Recorder&) { throw std::runtime_error("boom"); };
        });
        // The thrower is added between two healthy components, so a loop that gave up at the
        // exception would show in one of their counts.
        Recorder* after = AddRecorder(*Create("After"), nullptr, "After");
        // A single fixed step matters for the FixedUpdate row: a second one would throw again and
        // log a second error.
        engine.Step(0.02);  // exactly one fixed step

        // The thrower is held to the same counts as its neighbours: failing in one hook does not
        // cost it the later ones, and a hook that throws still counts as called.
        for (Recorder* r : {before, bad, after}) {
            EXPECT_EQ(r->Count("Update"), 1);
            EXPECT_EQ(r->Count("LateUpdate"), 1);
            EXPECT_EQ(r->Count("OnGUI"), 1);
        }
        size_t errors = 0;
        for (const LogEntry& e : capture.Entries()) {
            if (e.level != LogLevel::Error) continue;
            ++errors;
            EXPECT_NE(e.text.find("/Parent/Thrower"), std::string::npos) << e.text;
            EXPECT_NE(e.text.find(hook), std::string::npos) << e.text;
            EXPECT_NE(e.text.find("boom"), std::string::npos) << e.text;
            // rfind with position 0 can match only at the start, so the context has to begin with
            // the object's path.
            EXPECT_EQ(e.context.rfind("/Parent/Thrower", 0), 0u) << e.context;
        }
        EXPECT_EQ(errors, 1u);
        engine.DestroyImmediate(parent);
        engine.DestroyImmediate(&before->GetSceneObject());
        engine.DestroyImmediate(&after->GetSceneObject());
    }
}

}  // namespace
}  // namespace tw
