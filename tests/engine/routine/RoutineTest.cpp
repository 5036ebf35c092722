/*
 * Drives coroutines through an Engine and checks when they run, wait, stop and fail. The small
 * routines report through a log, a counter or a flag passed by pointer, so the target has to
 * outlive the routine. A test starts them on a component, steps whole frames and compares what was
 * written. Starting already runs the body up to its first wait, so the state right after that call
 * is checked too.
 */
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "tests/engine/scene/Recorder.h"

namespace tw {
namespace {

using test::AddRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

// Routines take their inputs by value: a routine outlives the call that starts it.
Routine Steps(Lines* log) {
    log->push_back("a");
    co_await NextFrame();
    log->push_back("b");
}

Routine NoWait(Lines* log) {
    log->push_back("x");
    log->push_back("y");
    co_return;
}

// Has no end of its own, so the counter stands still only once something stops the routine. The
// first tick falls inside the starting call, before the first wait.
Routine Ticker(int* ticks) {
    while (true) {
        ++*ticks;
        co_await NextFrame();
    }
}

// Turns a wait into a flag: `done` is set only if the routine is resumed after it. The awaiter is
// held by value and moved into the co_await, so one awaiter serves one routine.
Routine AfterWait(detail::WaitAwaiter wait, bool* done) {
    co_await std::move(wait);
    *done = true;
}

class RoutineTest : public testing::Test {
protected:
    RoutineTest() {
        owner = engine.ActiveScene().CreateObject("Owner");
        runner = AddRecorder(*owner, nullptr, "Runner");
    }

    // Steps frames of `dt` until `done`; the number of frames it took, or -1.
    int FramesUntil(const bool& done, double dt, int limit = 2000) {
        // Steps before it looks, so a wait that ends in the very next frame gives 1. The limit
        // keeps a wait that cannot end from hanging the test.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step(dt);
            if (done) return frame;
        }
        return -1;
    }

    // Declared before the engine and so destroyed after it, which keeps the pointer held by a
    // waiting routine valid during teardown.
    Lines log;
    Engine engine;
    SceneObject* owner;
    Recorder* runner;
};

TEST_F(RoutineTest, StartRunsTheBodyAtOnceUpToItsFirstWait) {
    RoutineHandle h = runner->StartRoutine(Steps(&log));
    EXPECT_EQ(log, (Lines{"a"}));
    EXPECT_TRUE(engine.Routines().IsRunning(h));
    engine.Frames(1);
    EXPECT_EQ(log, (Lines{"a", "b"}));
    EXPECT_FALSE(engine.Routines().IsRunning(h));

    log.clear();
    RoutineHandle none = runner->StartRoutine(NoWait(&log));
    EXPECT_EQ(log, (Lines{"x", "y"})) << "a routine that never waits finishes inside the call";
    // There is nothing left to stop after such a start, so the handle is the none handle and the
    // component has no routine on record.
    EXPECT_TRUE(none.IsNone());
    EXPECT_EQ(engine.Routines().CountFor(runner->GetId()), 0u);
}

TEST_F(RoutineTest, WaitsEndInTheRightFrame) {
    struct Case {
        const char* what;
        std::function<detail::WaitAwaiter()> wait;
        float timeScale;
        double dt;
        int frames;  // -1: not within the limit
    };
    // Frames are the wait divided by the game time of one frame. At half speed a 1/60 s frame adds
    // 1/120 s, so 3 s takes 360 frames; at scale 0 a frame adds nothing and the limit is reached,
    // giving -1. The realtime waits divide by the unscaled 1/60 s instead.
    const Case cases[] = {
        {"next frame", [] { return NextFrame(); }, 1, 1.0 / 60, 1},
        {"Wait(0) still yields a frame", [] { return Wait(0); }, 1, 1.0 / 60, 1},
        {"Wait(0.5) is 30 frames of 1/60 s", [] { return Wait(0.5); }, 1, 1.0 / 60, 30},
        {"Wait(0.5) is 25 frames of 0.02 s", [] { return Wait(0.5); }, 1, 0.02, 25},
        {"Wait(10) is 500 frames of 0.02 s", [] { return Wait(10); }, 1, 0.02, 500},
        {"Wait(3) at half speed is 6 s", [] { return Wait(3); }, 0.5f, 1.0 / 60, 360},
        {"Wait(1) at time scale 0 never ends", [] { return Wait(1); }, 0, 1.0 / 60, -1},
        {"WaitRealtime ignores half speed", [] { return WaitRealtime(1); }, 0.5f, 1.0 / 60, 60},
        {"WaitRealtime ignores time scale 0", [] { return WaitRealtime(0.5); }, 0, 1.0 / 60, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.GetTime().SetTimeScale(c.timeScale);
        engine.Frames(7, c.dt);  // start at a time that is not zero
        bool done = false;
        // The table holds functions, not awaiters, because an awaiter is used up by the routine it
        // is moved into.
        RoutineHandle h = runner->StartRoutine(AfterWait(c.wait(), &done));
        EXPECT_FALSE(done);
        EXPECT_EQ(FramesUntil(done, c.dt, 1000), c.frames);
        // At time scale 0 the routine is still waiting. Left alone, it would go on in the next
        // case, where time runs again, and write to a `done` that no longer exists. In the other
        // cases the routine has already ended by now.
        runner->StopRoutine(h);
    }
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAfterTheFrameItWaitedIn) {
    int checks = 0;
    bool open = true;  // already true: it still waits for the next frame
    bool done = false;
    runner->StartRoutine(AfterWait(WaitUntil([&] {
                                       ++checks;
                                       return open;
                                   }),
                                   &done));
    EXPECT_FALSE(done);
    engine.Frames(1);
    EXPECT_TRUE(done);

    open = false;
    done = false;
    checks = 0;
    runner->StartRoutine(AfterWait(WaitUntil([&] {
                                       ++checks;
                                       return open;
                                   }),
                                   &done));
    engine.Frames(5);
    EXPECT_FALSE(done);
    // Five frames give five checks, so the starting call itself does not evaluate the condition.
    EXPECT_EQ(checks, 5);
    open = true;
    engine.Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, RoutinesAndDelayedCallsEndWithTheirObjectButNotWithTheComponent) {
    struct Case {
        const char* what;
        std::function<void(Engine&, SceneObject& parent, SceneObject& owner, Recorder& c)> act;
        bool continues;
    };
    // A routine and a delayed call share each row's outcome. Switching the object off ends both
    // for good, even if it is switched on again at once, while disabling the component leaves both
    // running.
    const Case cases[] = {
        {"component disabled", [](Engine&, SceneObject&, SceneObject&, Recorder& c) { c.SetEnabled(false); }, true},
        {"object deactivated", [](Engine&, SceneObject&, SceneObject& o, Recorder&) { o.SetActive(false); }, false},
        {"object deactivated and reactivated",
         [](Engine&, SceneObject&, SceneObject& o, Recorder&) {
             o.SetActive(false);
             o.SetActive(true);
         },
         false},
        {"parent deactivated", [](Engine&, SceneObject& p, SceneObject&, Recorder&) { p.SetActive(false); }, false},
        {"object destroyed", [](Engine& e, SceneObject&, SceneObject& o, Recorder&) { e.Destroy(&o); }, false},
        {"component destroyed", [](Engine& e, SceneObject&, SceneObject&, Recorder& c) { e.Destroy(&c); }, false},
        {"StopAllRoutines", [](Engine&, SceneObject&, SceneObject&, Recorder& c) { c.StopAllRoutines(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = engine.ActiveScene().CreateObject("Parent");
        SceneObject* o = engine.ActiveScene().CreateObject("O", parent);
        Recorder* r = AddRecorder(*o, nullptr, "R");
        int ticks = 0;
        bool invoked = false;
        r->StartRoutine(Ticker(&ticks));
        r->Invoke([&invoked] { invoked = true; }, 0.1);
        // Two frames are about 0.033 s, so the 0.1 s call is still pending when the action
        // happens.
        engine.Frames(2);
        c.act(engine, *parent, *o, *r);
        engine.Frames(1);  // a Destroy takes effect at the end of this frame
        const int before = ticks;
        engine.Frames(10);  // past the delayed call's time
        EXPECT_EQ(ticks > before, c.continues);
        EXPECT_EQ(invoked, c.continues);
        // Ends what the disabled component still has running before `ticks` and `invoked` go out
        // of scope, and brings the total back to 0 for the next row.
        engine.DestroyImmediate(parent);
        EXPECT_EQ(engine.Routines().Count(), 0u);
    }
}

TEST_F(RoutineTest, InvokeCallsOnceAfterTheDelay) {
    int calls = 0;
    runner->Invoke([&calls] { ++calls; }, 0.5);
    // 29 frames of 1/60 s are 0.483 s, just short of the delay; the 30th reaches 0.5 s.
    engine.Frames(29);
    EXPECT_EQ(calls, 0);
    engine.Frames(1);
    EXPECT_EQ(calls, 1);
    engine.Frames(60);
    EXPECT_EQ(calls, 1);
}

// The object goes inactive while this body is on the stack. The body must be able to run on to its
// next co_await, and is not resumed from there.
Routine SwitchOwnObjectOff(SceneObject* self, Lines* log) {
    co_await NextFrame();
    self->SetActive(false);
    log->push_back("went on to its next wait");
    co_await NextFrame();
    log->push_back("resumed after deactivation");
}

Routine StopOwnRoutines(Component* self, Lines* log) {
    co_await NextFrame();
    self->StopAllRoutines();
    co_await NextFrame();
    log->push_back("resumed after stopping");
}

Routine DestroyOwnObject(Engine* engine, SceneObject* self, Lines* log) {
    co_await NextFrame();
    engine->Destroy(self);
    co_await NextFrame();
    log->push_back("resumed after destruction");
}

// Stops everything while the starting call is still running the body, so the stop has to cover a
// routine whose handle has not been returned yet.
Routine StopBeforeFirstWait(Component* self, Lines* log) {
    self->StopAllRoutines();
    log->push_back("ran to its first wait");
    co_await NextFrame();
    log->push_back("resumed after stopping");
}

TEST_F(RoutineTest, ARoutineMayEndItselfOrItsObject) {
    runner->StartRoutine(SwitchOwnObjectOff(owner, &log));
    engine.Frames(3);
    EXPECT_EQ(log, (Lines{"went on to its next wait"}));
    // Needed because a start on an inactive object is refused. It must not revive the first
    // routine either: the log is cleared next and has to stay empty.
    owner->SetActive(true);

    log.clear();
    runner->StartRoutine(StopOwnRoutines(runner, &log));
    engine.Frames(3);
    EXPECT_TRUE(log.empty());
    runner->StartRoutine(StopBeforeFirstWait(runner, &log));
    engine.Frames(3);
    EXPECT_EQ(log, (Lines{"ran to its first wait"}));

    // Comes last because it takes `owner` and `runner` with it; neither pointer may be used
    // afterwards.
    runner->StartRoutine(DestroyOwnObject(&engine, owner, &log));
    engine.Frames(3);
    EXPECT_EQ(log, (Lines{"ran to its first wait"}));
    EXPECT_EQ(engine.Find("/Owner"), nullptr);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

Routine ThrowAfterAFrame(bool* reachedEnd) {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
    *reachedEnd = true;
}

// The co_return after the throw is what makes this a coroutine. Without it the function would be
// an ordinary one and throw at the call, before StartRoutine is entered.
Routine ThrowAtOnce() {
    throw std::runtime_error("failed at once");
    co_return;
}

TEST_F(RoutineTest, AnExceptionInARoutineIsLoggedWithThePathAndTheFrameGoesOn) {
    SceneObject* child = engine.ActiveScene().CreateObject("Child", owner);
    Recorder* r = AddRecorder(*child, nullptr, "R");
    LogCapture capture;
    bool reachedEnd = false;
    r->StartRoutine(ThrowAfterAFrame(&reachedEnd));
    EXPECT_TRUE(r->StartRoutine(ThrowAtOnce()).IsNone());
    bool waitFailed = false;
    r->StartRoutine(AfterWait(WaitUntil([]() -> bool { throw std::runtime_error("condition failed"); }), &waitFailed));
    engine.Frames(2);

    EXPECT_FALSE(reachedEnd);
    EXPECT_FALSE(waitFailed);
    // Two frames ran and both components got LateUpdate in each, so neither the failing routine
    // nor the failing condition cut a frame short.
    EXPECT_EQ(r->Count("LateUpdate"), 2) << "the frame went on";
    EXPECT_EQ(runner->Count("LateUpdate"), 2);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    std::vector<std::string> failures;
    for (const LogEntry& e : capture.Entries()) {
        ASSERT_EQ(e.level, LogLevel::Error) << e.text;
        EXPECT_NE(e.text.find("/Owner/Child"), std::string::npos) << e.text;
        failures.push_back(e.text);
    }
    ASSERT_EQ(failures.size(), 3u) << testing::PrintToString(failures);
    // Started second but logged first: it throws inside its starting call, while the other two
    // fail in a later frame.
    EXPECT_NE(failures[0].find("failed at once"), std::string::npos);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    owner->SetActive(false);
    LogCapture capture;
    EXPECT_TRUE(runner->StartRoutine(Steps(&log)).IsNone());
    // Steps logs "a" as soon as its body begins, so an empty log shows that the refusal comes
    // before any of the body runs.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.Entries().size(), 1u);
}

}  // namespace
}  // namespace tw
