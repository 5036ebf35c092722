/*
 * Tests the frame loop as a whole: the order of its stages, scaled and fixed time, destruction,
 * scene switches and loads, and the systems plugged into it. Recorder components and small
 * recording systems write to one log, so a single comparison shows how their hooks interleave.
 * Time moves only when a test steps frames, which makes frame counts exact. Later tests run two
 * engines side by side, check the limits on catch-up and expect wrong calls to end the process in
 * debug builds.
 */
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/Recorder.h"

namespace tw {
namespace {

using test::AddRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

// Notes the stage hooks of the frame in the same log as the components.
class StageRecorder : public EngineSystem {
public:
    // The stage belongs to the type, and AddSystem is told nothing else about where the system
    // goes in the frame.
    static constexpr FrameStage kStage = FrameStage::Input;
    explicit StageRecorder(Lines* log) : log_(log) {}
    void BeginFrame() override { log_->push_back("BeginFrame"); }
    void FixedStep(float) override { log_->push_back("FixedStep"); }
    void Animate(float) override { log_->push_back("Animate"); }
    void Render() override { log_->push_back("Render"); }
    void EndFrame() override { log_->push_back("EndFrame"); }

private:
    Lines* log_;
};

// Waits before it writes, so starting it logs nothing and its line shows the place in the frame
// where routines are resumed.
Routine EveryFrame(Lines* log) {
    while (true) {
        co_await NextFrame();
        log->push_back("routine");
    }
}

class EngineTest : public testing::Test {
protected:
    SceneObject* Create(const char* name) { return engine.ActiveScene().CreateObject(name); }

    // Declared before the engine so that it outlives it: components still alive at teardown write
    // their last callbacks here.
    Lines log;
    Engine engine;
};

TEST_F(EngineTest, AFrameRunsItsStagesInOrder) {
    engine.AddSystem<StageRecorder>(&log);
    Recorder* r = AddRecorder(*Create("A"), &log, "A");
    // Without this the recorder logs its lifecycle callbacks but leaves out the per-frame ones
    // such as Update.
    r->logFrameHooks = true;
    r->StartRoutine(EveryFrame(&log));
    // Drops the Awake and OnEnable entries, so that the comparison starts with the first frame.
    log.clear();

    engine.Step(0.02);  // one fixed step
    engine.Step(0.02);
    // The steady frame. Fixed steps come before Update, routines resume between Update and
    // Animate, and LateUpdate sees the result of Animate before Render.
    const Lines frame = {"BeginFrame", "A.FixedUpdate", "FixedStep", "A.Update", "routine",
                         "Animate",    "A.LateUpdate",  "Render",    "A.OnGUI",  "EndFrame"};
    // The first frame is the steady one with "A.Start" put in after "BeginFrame", ahead of the
    // first fixed step. That gives 11 entries, followed by the 10 of the second frame.
    Lines expected = {"BeginFrame", "A.Start"};
    expected.insert(expected.end(), frame.begin() + 1, frame.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(log, expected);
}

TEST_F(EngineTest, TimeIsScaledFixedStepsFollowScaledTimeAndTheFrameIsCapped) {
    struct Case {
        float timeScale;
        int expectedFixedSteps;
    };
    // One second of real time divided into fixed steps of 0.02 s of game time: at scale 0.5 it is
    // 0.5 s of game time, so 25 steps, and at scale 2 it is 2 s, so 100.
    const Case cases[] = {{1.0f, 50}, {0.5f, 25}, {0.0f, 0}, {2.0f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // A new engine for each case, so that no leftover fraction of a fixed step is carried from
        // one time scale to the next.
        Engine local;
        local.GetTime().SetTimeScale(c.timeScale);
        Recorder* r = AddRecorder(*local.ActiveScene().CreateObject("A"), nullptr, "A");
        float fixedDelta = -1;
        r->on["FixedUpdate"] = [&](Recorder&) { fixedDelta = local.GetTime().deltaTime(); };
        // Also moves the measured second off a step boundary. At scale 1 the total is 1.0167 s,
        // which is 50 steps and a remainder, so rounding in the sum cannot change the count.
        local.Frames(1);  // Start
        const int before = r->Count("FixedUpdate");
        const double t0 = local.GetTime().time(), u0 = local.GetTime().unscaledTime();

        local.RunFor(1.0);
        EXPECT_EQ(r->Count("FixedUpdate") - before, c.expectedFixedSteps);
        EXPECT_NEAR(local.GetTime().deltaTime(), c.timeScale / 60.0f, 1e-6f);
        EXPECT_NEAR(local.GetTime().unscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
        EXPECT_NEAR(local.GetTime().time() - t0, c.timeScale, 1e-5);
        EXPECT_NEAR(local.GetTime().unscaledTime() - u0, 1.0, 1e-5);
        if (c.expectedFixedSteps > 0) {
            EXPECT_FLOAT_EQ(fixedDelta, 0.02f) << "deltaTime inside a fixed step";
        }

        local.Step(5.0);  // a stall: the frame counts as a third of a second
        EXPECT_FLOAT_EQ(local.GetTime().unscaledDeltaTime(), 1.0f / 3.0f);
        // The cap applies to the real frame time and the scale comes after it: at scale 2 the
        // capped third of a second gives a deltaTime of 2/3 s.
        EXPECT_FLOAT_EQ(local.GetTime().deltaTime(), c.timeScale / 3.0f);
    }
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject* o = Create("A");
    SceneObject* child = o->CreateChild("Child");
    AddRecorder(*child, &log, "Child");
    Recorder* r = AddRecorder(*o, &log, "A");
    r->logFrameHooks = true;
    // The object asks for its own destruction in the middle of its Update, and must still get
    // LateUpdate and OnGUI in that frame.
    r->on["Update"] = [this](Recorder& self) { engine.Destroy(&self.GetSceneObject()); };
    engine.Frames(1);
    EXPECT_EQ(engine.Find("/A"), nullptr);
    // The child's component was added first, so it starts first. Teardown goes by the hierarchy
    // instead, parent before child, with both OnDisable calls ahead of both OnDestroy calls. The
    // child shows no Update because only A logs its frame hooks.
    const Lines expected = {"Child.Awake", "Child.OnEnable", "A.Awake",     "A.OnEnable",
                            "Child.Start", "A.Start",        "A.Update",    "A.LateUpdate",
                            "A.OnGUI",     "A.OnDisable",    "Child.OnDisable", "A.OnDestroy",
                            "Child.OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST_F(EngineTest, DelayedDestroyWaitsForGameTime) {
    struct Case {
        float timeScale;
        double delay;
        double dt;
        int frames;  // the frame at whose end the object goes
    };
    // At scale 0.5 a frame adds 1/120 s of game time, so a 0.5 s delay lasts 60 frames. A delay of
    // 0 means the end of the first frame.
    const Case cases[] = {{1, 0.5, 1.0 / 60, 30}, {0.5f, 0.5, 1.0 / 60, 60}, {1, 10, 0.02, 500}, {1, 0, 1.0 / 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " delay " << c.delay << " dt " << c.dt);
        engine.GetTime().SetTimeScale(c.timeScale);
        engine.Frames(3, c.dt);  // start from a time that is not zero
        SceneObject* o = Create("Doomed");
        // A Ref reads as false once its object is gone, so it can be tested after the destruction,
        // where the raw pointer could not.
        Ref<SceneObject> ref(o);
        engine.Destroy(o, c.delay);
        // Stops one frame short to catch an early destruction. For the case of 1 frame this runs
        // none at all.
        engine.Frames(c.frames - 1, c.dt);
        EXPECT_TRUE(ref) << "gone too early";
        engine.Frames(1, c.dt);
        EXPECT_FALSE(ref) << "still there";
        // Reached with a live object only when the check above has failed; it keeps that object
        // out of the next case.
        if (ref) engine.DestroyImmediate(ref.Get());
    }
}

TEST_F(EngineTest, DestroyImmediateRunsTheHooksAtOnce) {
    SceneObject* o = Create("A");
    Recorder* r = AddRecorder(*o, &log, "A");
    Recorder* second = AddRecorder(*o, &log, "B");
    Ref<Recorder> ref(r);
    // Destroying one component leaves the object and its other component in place. "B" logs its
    // two callbacks here, ahead of those of "A".
    engine.DestroyImmediate(second);
    EXPECT_EQ(o->GetComponent<Recorder>(), r);
    engine.DestroyImmediate(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "B.OnDisable", "B.OnDestroy",
                          "A.OnDisable", "A.OnDestroy"}));

    // An object that was never active was never awake, so it gets no OnDestroy either.
    log.clear();
    SceneObject* never = Create("Never");
    never->SetActive(false);
    AddRecorder(*never, &log, "Never");
    engine.DestroyImmediate(never);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, PersistentObjectsSurviveASceneSwitch) {
    SceneObject* keep = Create("Keep");
    AddRecorder(*keep, &log, "Keep");
    AddRecorder(*keep->CreateChild("KeepChild"), &log, "KeepChild");
    Recorder* dropped = AddRecorder(*Create("Drop"), &log, "Drop");
    Ref<Recorder> droppedRef(dropped);
    // Moves the whole object tree: the child made above is found in the persistent scene as well,
    // further down.
    engine.DontDestroyOnLoad(*keep);
    EXPECT_EQ(keep->GetScene(), &engine.PersistentScene());
    EXPECT_TRUE(keep->activeInHierarchy());
    // Gets Start and the first Update over with, so that the switch itself is all the log shows.
    // It is also the first of the two updates counted for "Keep" at the end.
    engine.Frames(1);
    log.clear();

    auto next = std::make_unique<Scene>("Next");
    AddRecorder(*next->CreateObject("New"), &log, "New");
    EXPECT_TRUE(log.empty()) << "a scene not yet started gives no callbacks";
    // The engine takes over the scene. The old objects are torn down before the new ones awake,
    // and "Keep" gets no callback from the switch.
    engine.SetActiveScene(std::move(next));
    EXPECT_EQ(log, (Lines{"Drop.OnDisable", "Drop.OnDestroy", "New.Awake", "New.OnEnable"}));
    EXPECT_FALSE(droppedRef);
    EXPECT_EQ(engine.ActiveScene().GetName(), "Next");
    // Find looks through the persistent scene as well as the active one.
    EXPECT_EQ(engine.Find("/Keep/KeepChild")->GetScene(), &engine.PersistentScene());
    EXPECT_EQ(engine.Find("/Drop"), nullptr);

    engine.Frames(1);
    EXPECT_EQ(engine.Find("/Keep")->GetComponent<Recorder>()->Count("Update"), 2);
    EXPECT_EQ(engine.Find("/New")->GetComponent<Recorder>()->Count("Update"), 1);
}

// A build that takes a given number of steps, then yields its scene or fails.
class SteppedBuild : public SceneBuild {
public:
    // A null scene stands for a build that fails. The failure shows up in TakeScene, after all the
    // steps have been taken.
    SteppedBuild(std::unique_ptr<Scene> scene, int steps) : scene_(std::move(scene)), steps_(steps) {}
    // With 4 steps the first three calls return false and the fourth returns true.
    bool Step() override { return ++done_ >= steps_; }
    // The casts matter: in integer division 1 of 4 steps would be 0, and progress would stay there
    // until the last step.
    [[nodiscard]] float Progress() const override { return float(done_) / float(steps_); }
    // Hands over ownership and leaves scene_ null, so the scene can be taken once; a second call
    // would report the error.
    std::unique_ptr<Scene> TakeScene(std::string& error) override {
        if (!scene_) error = "the file is broken";
        return std::move(scene_);
    }

private:
    std::unique_ptr<Scene> scene_;
    int steps_;
    int done_ = 0;
};

TEST_F(EngineTest, SceneLoadsCompleteOverFramesWithProgressAndFailuresKeepTheScene) {
    // "Next" is also listed under "The Next", and loading by that second name below yields the
    // scene called "Next". The list is static, shared by all engines in the process, so it is
    // emptied again at the end.
    SceneManager::SetSceneList({{"Next", {"The Next"}}, {"Broken", {}}});
    engine.GetSceneManager().SetSceneFactory([this](Engine&, const std::string& name) {
        std::unique_ptr<Scene> s;
        if (name != "Broken") {
            s = std::make_unique<Scene>(name);
            AddRecorder(*s->CreateObject("New"), &log, "New");
        }
        // Even "Broken" gets a build, one that holds no scene, so its load fails at the end of the
        // work rather than at the start.
        return std::make_unique<SteppedBuild>(std::move(s), 4);
    });
    int oldUpdates = 0;
    AddRecorder(*Create("Old"), &log, "Old")->on["Update"] = [&](Recorder&) { ++oldUpdates; };
    engine.Frames(1);
    log.clear();

    {
        LogCapture capture;
        auto unknown = engine.GetSceneManager().LoadSceneAsync("Nowhere");
        // A name that is not in the list fails inside the call, without a frame being run.
        EXPECT_TRUE(unknown->isDone());
        EXPECT_FALSE(unknown->succeeded());
        auto broken = engine.GetSceneManager().LoadSceneAsync("Broken");
        engine.Frames(8);
        EXPECT_TRUE(broken->isDone());
        EXPECT_FALSE(broken->succeeded());
        EXPECT_EQ(broken->error(), "the file is broken");
        // One log entry for the unknown name and one for the broken build.
        EXPECT_EQ(capture.Entries().size(), 2u);
        EXPECT_TRUE(log.empty()) << "a failed load leaves the scene running";
        log.clear();
    }
    auto op = engine.GetSceneManager().LoadSceneAsync("The Next");
    const int updatesBefore = oldUpdates;
    std::vector<float> seen;
    // The bound of 20 frames turns a load that does not finish into a failed check instead of an
    // endless loop.
    while (!op->isDone() && seen.size() < 20) {
        engine.Frames(1);
        seen.push_back(op->progress());
    }
    EXPECT_TRUE(op->succeeded());
    ASSERT_GE(seen.size(), 6u) << "start, four steps and the switch each take a frame";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen[2], seen[1]) << "progress follows the build's steps";
    // The last value but one is read in the frame before the switch, when the build may be
    // complete but the scene is not yet in place.
    EXPECT_LT(seen[seen.size() - 2], 1.0f) << "not done until switched";
    EXPECT_EQ(seen.back(), 1.0f);
    // The two counts are equal, so the old scene gets its Update even in the frame at whose end it
    // is replaced.
    EXPECT_EQ(oldUpdates - updatesBefore, int(seen.size()))
        << "the old scene runs while the new one is built";
    EXPECT_EQ(log, (Lines{"Old.OnDisable", "Old.OnDestroy", "New.Awake", "New.OnEnable"}));
    EXPECT_EQ(engine.GetSceneManager().GetActiveScene().GetName(), "Next");
    SceneManager::SetSceneList({});
}

// Systems take part in the order of their stages, whatever order they were added in.
template <FrameStage Stage>
class StagedSystem : public EngineSystem {
public:
    // Each stage makes a type of its own, so one engine can hold several of these although it
    // accepts a system type only once.
    static constexpr FrameStage kStage = Stage;
    StagedSystem(Lines* log, std::string name) : log_(log), name_(std::move(name)) {}
    void BeginFrame() override { log_->push_back(name_ + ".BeginFrame"); }
    void Render() override { log_->push_back(name_ + ".Render"); }
    void EndFrame() override { log_->push_back(name_ + ".EndFrame"); }

private:
    Lines* log_;
    std::string name_;
};

TEST_F(EngineTest, SystemsRunInTheOrderOfTheirStagesWhateverTheOrderAdded) {
    // Added in an order that differs from the stage order, so passing by insertion order is
    // impossible.
    engine.AddSystem<StagedSystem<FrameStage::Audio>>(&log, "audio");
    engine.AddSystem<StagedSystem<FrameStage::Render>>(&log, "render");
    engine.AddSystem<StagedSystem<FrameStage::Pointer>>(&log, "pointer");
    engine.AddSystem<StagedSystem<FrameStage::UiLayout>>(&log, "ui");
    engine.AddSystem<StagedSystem<FrameStage::Service>>(&log, "service");
    engine.AddSystem<StagedSystem<FrameStage::Input>>(&log, "input");
    engine.Step(0.01);
    // Goes hook by hook, not system by system: five systems begin the frame, then the same five
    // render, then they end it, still in stage order.
    const Lines one = {"input.BeginFrame", "pointer.BeginFrame", "ui.BeginFrame",  "render.BeginFrame",
                       "audio.BeginFrame", "input.Render",       "pointer.Render", "ui.Render",
                       "render.Render",    "audio.Render",       "input.EndFrame", "pointer.EndFrame",
                       "ui.EndFrame",      "render.EndFrame",    "audio.EndFrame"};
    EXPECT_EQ(log, one) << "a service takes no part in the frame";
}

TEST_F(EngineTest, ASystemIsReachedThroughItsEngineAndAddedOnce) {
    auto& render = engine.AddSystem<StagedSystem<FrameStage::Render>>(&log, "render");
    EXPECT_EQ(&engine.Get<StagedSystem<FrameStage::Render>>(), &render);
    EXPECT_EQ(&render.GetEngine(), &engine);
    // Find answers null for a system that was not added, while Get treats the same case as a
    // programming error.
    EXPECT_EQ(engine.Find<StagedSystem<FrameStage::Audio>>(), nullptr);
#ifndef NDEBUG  // without the checks the calls would run on into undefined behaviour
    EXPECT_DEATH((void)engine.Get<StagedSystem<FrameStage::Audio>>(), "this engine has no StagedSystem");
    EXPECT_DEATH(engine.AddSystem<StagedSystem<FrameStage::Render>>(&log, "again"), "already has");
#endif
    engine.RemoveSystem<StagedSystem<FrameStage::Render>>();
    EXPECT_EQ(engine.Find<StagedSystem<FrameStage::Render>>(), nullptr);
    engine.Step(0.01);
    // The engine still steps, but the removed system gets none of its hooks.
    EXPECT_TRUE(log.empty());
}

// Two engines in one process share nothing: time, scenes, systems and the
// scene-wide instances are each engine's own.
TEST(TwoEngines, RunSideBySideWithoutTouchingEachOther) {
    // Declared before the engines so that the systems' log pointers stay valid until both engines
    // are gone.
    Lines logA, logB;
    Engine a, b;
    a.AddSystem<StagedSystem<FrameStage::Input>>(&logA, "a");
    b.AddSystem<StagedSystem<FrameStage::Input>>(&logB, "b");
    Recorder* inA = AddRecorder(*a.ActiveScene().CreateObject("Shared"), nullptr, "A");
    Recorder* inB = AddRecorder(*b.ActiveScene().CreateObject("Shared"), nullptr, "B");
    EXPECT_TRUE(a.RegisterInstance(inA));
    EXPECT_TRUE(b.RegisterInstance(inB)) << "each engine has its own instance";
    // Set on `a` alone. Its 3 frames at double speed make 3 * 2 / 60 = 0.1 s, while `b` keeps
    // scale 1 and its single frame makes 1/60 s.
    a.GetTime().SetTimeScale(2);
    a.Frames(3);
    b.Frames(1);
    EXPECT_EQ(inA->Count("Update"), 3);
    EXPECT_EQ(inB->Count("Update"), 1);
    EXPECT_NEAR(a.GetTime().time(), 0.1, 1e-6);
    EXPECT_NEAR(b.GetTime().time(), 1.0 / 60, 1e-6);
    EXPECT_EQ(std::count(logA.begin(), logA.end(), "a.BeginFrame"), 3);
    EXPECT_EQ(std::count(logB.begin(), logB.end(), "b.BeginFrame"), 1);
    EXPECT_EQ(a.GetInstance<Recorder>(), inA);
    EXPECT_EQ(b.GetInstance<Recorder>(), inB);
    EXPECT_EQ(&inB->GetEngine(), &b);
    // Both engines have an object at the path "/Shared", and the lookup must return the one
    // belonging to `a`.
    EXPECT_EQ(a.Find("/Shared")->GetComponent<Recorder>(), inA);
    a.DestroyImmediate(&inA->GetSceneObject());
    EXPECT_EQ(a.GetInstance<Recorder>(), nullptr) << "a destroyed instance reads as none";
    EXPECT_EQ(b.GetInstance<Recorder>(), inB);
}

// The per-frame hooks a type declares are known from the type, so an override
// that calls the base version keeps its hook, and a type without one costs nothing.
class CallsBase : public Component {
public:
    void Update() override {
        ++updates;
        Component::Update();
    }
    int updates = 0;
};
class NoFrameHooks : public Component {};
// Declares LateUpdate itself and inherits Update from CallsBase, so its hook mask needs both bits.
class LateOnly : public CallsBase {
public:
    void LateUpdate() override {}
};

TEST_F(EngineTest, FrameHooksAreKnownFromTheTypeAndAnOverrideMayCallTheBase) {
    auto* calls = Create("Calls")->AddComponent<CallsBase>();
    engine.Frames(3);
    EXPECT_EQ(calls->updates, 3);
    // Compares the whole mask, so an extra bit for a hook the type does not override would fail
    // too.
    EXPECT_EQ(calls->GetFrameHooks(), Component::kHookUpdate);
    EXPECT_EQ(Component::FrameHooksOf<NoFrameHooks>(), 0);
    EXPECT_EQ(Component::FrameHooksOf<LateOnly>(), Component::kHookUpdate | Component::kHookLateUpdate);
    EXPECT_EQ(Component::FrameHooksOf<Recorder>(), Component::kAllFrameHooks);
}

// Catch-up is bounded: however long the frame and high the time scale, one
// frame runs at most kMaxFixedStepsPerFrame fixed steps; the scale stays finite.
TEST_F(EngineTest, TheTimeScaleIsBoundedAndSoAreTheFixedStepsOfAFrame) {
    Recorder* r = AddRecorder(*Create("A"), nullptr, "A");
    engine.Frames(1);
    struct Case {
        float asked, kept;
    };
    // Values out of range are clamped to the nearest bound, infinity included: 1e6 becomes the
    // maximum and -3 becomes 0.
    for (const Case& c : {Case{1e6f, Time::kMaxTimeScale}, Case{-3, 0},
                          Case{std::numeric_limits<float>::infinity(), Time::kMaxTimeScale}}) {
        engine.GetTime().SetTimeScale(c.asked);
        EXPECT_EQ(engine.GetTime().timeScale(), c.kept);
    }
    LogCapture capture;
    engine.GetTime().SetTimeScale(std::nanf(""));
    // The scale left by the infinity case stays in force. The refusal is logged once, whereas the
    // clamping above happens before the capture starts.
    EXPECT_EQ(engine.GetTime().timeScale(), Time::kMaxTimeScale) << "not a number: refused";
    EXPECT_EQ(capture.Entries().size(), 1u);

    const int before = r->Count("FixedUpdate");
    engine.Step(1.0);  // a stall at the highest scale: 33 s of game time in one frame
    // Without the limit, 33 s of game time at 0.02 s a step would mean about 1650 fixed steps in
    // this frame.
    EXPECT_EQ(r->Count("FixedUpdate") - before, Time::kMaxFixedStepsPerFrame);
    const int after = r->Count("FixedUpdate");
    engine.GetTime().SetTimeScale(1);
    // One step's worth of time at normal speed. Had the rest of the stall been kept, this frame
    // would run many more steps than one.
    engine.Step(0.02);
    EXPECT_EQ(r->Count("FixedUpdate") - after, 1) << "the backlog was dropped, not carried over";
}

TEST_F(EngineTest, ProgrammingErrorsSayWhatWasDoneWrong) {
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are in debug builds only; without them these calls are undefined behaviour";
#endif
    // EXPECT_DEATH runs its statement in a child process, so this test survives each abort and
    // goes on with the next misuse. The text is matched against what the dying process prints.
    Ref<SceneObject> unset;
    EXPECT_DEATH((void)unset->GetName(), "a Ref was dereferenced while unset");
    // Created directly rather than through AddComponent, so it belongs to no object and has no
    // engine to return.
    Component loose;
    EXPECT_DEATH((void)loose.GetEngine(), "which no engine runs");
    Scene unrun("Built");
    EXPECT_DEATH((void)unrun.GetEngine(), "which no engine runs yet");
    Recorder* r = AddRecorder(*Create("A"), nullptr, "A");
    // The nested Step comes from inside Update, while the outer one below is still running its
    // frame.
    r->on["Update"] = [this](Recorder&) { engine.Step(0.01); };
    EXPECT_DEATH(engine.Step(0.01), "Engine::Step called from inside a frame");
}

}  // namespace
}  // namespace tw
