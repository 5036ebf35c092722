#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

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

Routine EveryFrame(Lines* log) {
    while (true) {
        co_await NextFrame();
        log->push_back("routine");
    }
}

class EngineTest : public testing::Test {
protected:
    SceneObject* Create(const char* name) { return engine.ActiveScene().CreateObject(name); }

    Lines log;
    Engine engine;
};

TEST_F(EngineTest, AFrameRunsItsStagesInOrder) {
    engine.AddSystem<StageRecorder>(&log);
    Recorder* r = AddRecorder(*Create("A"), &log, "A");
    r->logFrameHooks = true;
    r->StartRoutine(EveryFrame(&log));
    log.clear();

    engine.Step(0.02);  // one fixed step
    engine.Step(0.02);
    const Lines frame = {"BeginFrame", "A.FixedUpdate", "FixedStep", "A.Update", "routine",
                         "Animate",    "A.LateUpdate",  "Render",    "A.OnGUI",  "EndFrame"};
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
    const Case cases[] = {{1.0f, 50}, {0.5f, 25}, {0.0f, 0}, {2.0f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Engine local;
        local.GetTime().SetTimeScale(c.timeScale);
        Recorder* r = AddRecorder(*local.ActiveScene().CreateObject("A"), nullptr, "A");
        float fixedDelta = -1;
        r->on["FixedUpdate"] = [&](Recorder&) { fixedDelta = local.GetTime().deltaTime(); };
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
        EXPECT_FLOAT_EQ(local.GetTime().deltaTime(), c.timeScale / 3.0f);
    }
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject* o = Create("A");
    SceneObject* child = o->CreateChild("Child");
    AddRecorder(*child, &log, "Child");
    Recorder* r = AddRecorder(*o, &log, "A");
    r->logFrameHooks = true;
    r->on["Update"] = [this](Recorder& self) { engine.Destroy(&self.GetSceneObject()); };
    engine.Frames(1);
    EXPECT_EQ(engine.Find("/A"), nullptr);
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
    const Case cases[] = {{1, 0.5, 1.0 / 60, 30}, {0.5f, 0.5, 1.0 / 60, 60}, {1, 10, 0.02, 500}, {1, 0, 1.0 / 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " delay " << c.delay << " dt " << c.dt);
        engine.GetTime().SetTimeScale(c.timeScale);
        engine.Frames(3, c.dt);  // start from a time that is not zero
        SceneObject* o = Create("Doomed");
        Ref<SceneObject> ref(o);
        engine.Destroy(o, c.delay);
        engine.Frames(c.frames - 1, c.dt);
        EXPECT_TRUE(ref) << "gone too early";
        engine.Frames(1, c.dt);
        EXPECT_FALSE(ref) << "still there";
        if (ref) engine.DestroyImmediate(ref.Get());
    }
}

TEST_F(EngineTest, DestroyImmediateRunsTheHooksAtOnce) {
    SceneObject* o = Create("A");
    Recorder* r = AddRecorder(*o, &log, "A");
    Recorder* second = AddRecorder(*o, &log, "B");
    Ref<Recorder> ref(r);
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
    engine.DontDestroyOnLoad(*keep);
    EXPECT_EQ(keep->GetScene(), &engine.PersistentScene());
    EXPECT_TRUE(keep->activeInHierarchy());
    engine.Frames(1);
    log.clear();

    auto next = std::make_unique<Scene>("Next");
    AddRecorder(*next->CreateObject("New"), &log, "New");
    EXPECT_TRUE(log.empty()) << "a scene not yet started gives no callbacks";
    engine.SetActiveScene(std::move(next));
    EXPECT_EQ(log, (Lines{"Drop.OnDisable", "Drop.OnDestroy", "New.Awake", "New.OnEnable"}));
    EXPECT_FALSE(droppedRef);
    EXPECT_EQ(engine.ActiveScene().GetName(), "Next");
    EXPECT_EQ(engine.Find("/Keep/KeepChild")->GetScene(), &engine.PersistentScene());
    EXPECT_EQ(engine.Find("/Drop"), nullptr);

    engine.Frames(1);
    EXPECT_EQ(engine.Find("/Keep")->GetComponent<Recorder>()->Count("Update"), 2);
    EXPECT_EQ(engine.Find("/New")->GetComponent<Recorder>()->Count("Update"), 1);
}

TEST_F(EngineTest, SceneLoadsCompleteOverFramesAndUnknownNamesFail) {
    SceneManager::SetSceneList({{"Next", {"The Next"}}});
    engine.GetSceneManager().SetSceneFactory([this](Engine&, const std::string& name, std::string&) {
        auto s = std::make_unique<Scene>(name);
        AddRecorder(*s->CreateObject("New"), &log, "New");
        return s;
    });
    AddRecorder(*Create("Old"), &log, "Old");
    engine.Frames(1);
    log.clear();

    {
        LogCapture capture;
        auto failed = engine.GetSceneManager().LoadSceneAsync("Nowhere");
        EXPECT_TRUE(failed->isDone());
        EXPECT_FALSE(failed->succeeded());
        EXPECT_EQ(capture.Entries().size(), 1u);
    }
    auto op = engine.GetSceneManager().LoadSceneAsync("The Next");
    int frames = 0;
    while (!op->isDone() && frames < 10) {
        engine.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(op->succeeded());
    EXPECT_GT(frames, 1) << "loading completes over frames";
    EXPECT_EQ(log, (Lines{"Old.OnDisable", "Old.OnDestroy", "New.Awake", "New.OnEnable"}));
    EXPECT_EQ(engine.GetSceneManager().GetActiveScene().GetName(), "Next");
    SceneManager::SetSceneList({});
}

}  // namespace
}  // namespace tw
