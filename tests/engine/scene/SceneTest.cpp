/*
 * Checks the order in which components get their lifecycle hooks, by comparing a shared log of
 * "Name.Hook" lines. Each test builds a scene the engine does not hold yet, attaches recorders,
 * then hands it over with SetActiveScene, which runs Awake and OnEnable before it returns; Start
 * waits for the first frame. Some recorders switch off or move their object inside Awake, while
 * the engine is still going through the scene.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "tests/engine/scene/Recorder.h"

namespace tw {
namespace {

using test::AddRecorder;
using test::Recorder;
using Lines = std::vector<std::string>;

class SceneTest : public testing::Test {
protected:
    // Declared before the engine and the scene, so destroyed after them: the recorders keep a raw
    // pointer to it and may still write during teardown.
    Lines log;
    Engine engine;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("Level");
};

TEST_F(SceneTest, StartingRunsAwakeAndOnEnablePerObjectInFileOrderAfterAllAreCreated) {
    // As a scene file builds it: /A, /B, /B/C, /D; every object exists before any Awake.
    Scene& s = *scene;
    SceneObject* a = s.CreateObject("A");
    SceneObject* b = s.CreateObject("B");
    SceneObject* c = s.CreateObject("C", b);
    SceneObject* d = s.CreateObject("D");
    bool sawLastObject = false;
    AddRecorder(*a, &log, "A", [&](Recorder& r) {
        r.on["Awake"] = [&](Recorder&) { sawLastObject = engine.Find("/D") != nullptr; };
    });
    AddRecorder(*a, &log, "A2");
    AddRecorder(*b, &log, "B");
    AddRecorder(*c, &log, "C");
    AddRecorder(*d, &log, "D")->logFrameHooks = true;
    // Adding components to a scene outside the engine wakes nothing yet.
    EXPECT_TRUE(log.empty());

    engine.SetActiveScene(std::move(scene));
    EXPECT_TRUE(sawLastObject);
    EXPECT_EQ(log, (Lines{"A.Awake", "A.OnEnable", "A2.Awake", "A2.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                          "C.OnEnable", "D.Awake", "D.OnEnable"}));
    log.clear();
    engine.Frames(1);
    // Every Start comes before the first frame's Updates.
    EXPECT_EQ(log, (Lines{"A.Start", "A2.Start", "B.Start", "C.Start", "D.Start", "D.Update", "D.LateUpdate",
                          "D.OnGUI"}));
}

TEST_F(SceneTest, ObjectsAuthoredInactiveOrSwitchedOffInAwakeStayQuiet) {
    Scene& s = *scene;
    SceneObject* off = s.CreateObject("Off");
    off->SetActive(false);
    AddRecorder(*off, &log, "Off");
    SceneObject* level = s.CreateObject("Level");
    AddRecorder(*level, &log, "Level", [](Recorder& r) {
        // Switching off its own object here stops what would come next: Level gets no OnEnable,
        // and its child Part no Awake at all.
        r.on["Awake"] = [](Recorder& self) { self.GetSceneObject().SetActive(false); };
    });
    AddRecorder(*s.CreateObject("Part", level), &log, "Part");
    AddRecorder(*s.CreateObject("After"), &log, "After");

    engine.SetActiveScene(std::move(scene));
    engine.Frames(2);
    EXPECT_EQ(log, (Lines{"Level.Awake", "After.Awake", "After.OnEnable", "After.Start"}));
    EXPECT_FALSE(level->activeSelf());
}

TEST_F(SceneTest, AnAwakeThatMovesItsObjectDoesNotSkipTheNextObject) {
    // The first object of the scene makes itself persistent, a child moves itself to
    // the top; the objects after each must still start.
    Scene& s = *scene;
    AddRecorder(*s.CreateObject("Persistent"), &log, "Persistent", [this](Recorder& r) {
        // This takes the object out of the scene in the middle of the walk. Next moves up to its
        // place, and a walk by plain index would step over it.
        r.on["Awake"] = [this](Recorder& self) { engine.DontDestroyOnLoad(self.GetSceneObject()); };
    });
    AddRecorder(*s.CreateObject("Next"), &log, "Next");
    SceneObject* group = s.CreateObject("Group");
    AddRecorder(*s.CreateObject("Leaves", group), &log, "Leaves", [](Recorder& r) {
        // Sibling moves up in the same way inside Group. The moved object now also stands at the
        // top of the scene, yet must not be woken a second time there.
        r.on["Awake"] = [](Recorder& self) { self.GetSceneObject().SetParent(nullptr); };
    });
    AddRecorder(*s.CreateObject("Sibling", group), &log, "Sibling");

    engine.SetActiveScene(std::move(scene));
    EXPECT_EQ(log, (Lines{"Persistent.Awake", "Persistent.OnEnable", "Next.Awake", "Next.OnEnable", "Leaves.Awake",
                          "Leaves.OnEnable", "Sibling.Awake", "Sibling.OnEnable"}));
    EXPECT_EQ(engine.PersistentScene().Find("/Persistent")->GetScene(), &engine.PersistentScene());
    EXPECT_NE(engine.ActiveScene().Find("/Leaves"), nullptr);
}

}  // namespace
}  // namespace tw
