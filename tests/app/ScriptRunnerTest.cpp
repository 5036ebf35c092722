// The automation driver's output: each outcome on a line of its own, counted in the summary.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/MeshGenerators.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/services/Application.h"

using namespace tw;
using app::ScriptRunner;

namespace {

// One script mixes passes, failures and errors, and the whole output is compared: a passing expect
// prints nothing, so each line of text belongs to a print, a failure or an error.
TEST(ScriptRunner, PrintsEveryOutcomeOnALineOfItsOwnAndCountsItInTheSummary) {
    Engine engine;
    engine.AddSystem<Application>();
    SceneObject* a = engine.ActiveScene().CreateObject("A");
    a->CreateChild("Child")->SetActive(false);
    a->CreateChild("Twin");
    // Two siblings share a name, so the index must tell them apart: Twin[1] is moved to [1,2,3]
    // while Twin[0] still reads [0,0,0].
    a->CreateChild("Twin");
    std::ostringstream out;
    int frames = 0;
    ScriptRunner::Hooks hooks;
    hooks.stepFrame = [&] {
        engine.Step(1.0 / 60.0);
        ++frames;
    };
    ScriptRunner runner(engine, hooks, out);
    runner.RunText(
        "expect exists /A\n"
        "expect active /A/Child   # still off\n"
        "call /A/Child SceneObject.SetActive true\n"
        "expect active /A/Child\n"
        "set /A/Twin[1] Transform.localPosition [1,2,3]\n"
        "print field /A/Twin[1] Transform.localPosition\n"
        "expect field /A/Twin[0] Transform.localPosition == [0,0,0]\n"
        "until exists /Nope timeout 0.1\n"
        "print active /A\n"
        "frobnicate\n"
        "expect text /A == \"x\"\n"
        "\n"
        "quit\n"
        "expect exists /A\n");
    EXPECT_EQ(out.str(),
              "FAIL line 2: active /A/Child (got inactive)\n"
              "[1,2,3]\n"
              "FAIL line 8: until exists /Nope (timed out; got missing)\n"
              "true\n"
              "ERROR line 10: unknown verb \"frobnicate\"\n"
              "ERROR line 11: /A has no Text or InputField\n");
    EXPECT_EQ(runner.Summary(), "script: 3 passed, 4 failed");
    EXPECT_EQ(runner.errors(), 2);
    EXPECT_EQ(runner.ExitCode(), 1);
    EXPECT_TRUE(runner.quitRequested());
    // 0.1 s at 1/60 s a frame is 6 frames; one more or less is allowed for rounding.
    EXPECT_NEAR(frames, 6, 1) << "until runs frames for its 0.1 s of game time";
}

// A click on an object of the 3D world lands where the main camera sees its mesh's centre.
TEST(ScriptRunner, ClicksAnObjectOfTheWorldWhereTheCameraSeesIt) {
    Engine engine;
    engine.AddSystem<Application>();
    Input& input = engine.AddSystem<Input>();
    SceneObject* box = engine.ActiveScene().CreateObject("Box");
    // With the mesh raised by 1, its centre is at (0, 0, 6), straight ahead of a camera at the
    // origin. A click aimed at the object's origin would land below the screen's centre.
    box->GetTransform().SetPosition({0, -1, 6});
    auto mesh = std::make_shared<Mesh>();
    MeshGenerators::Box(*mesh, {1, 2, 1});
    for (Vector3& p : mesh->positions) p.y += 1;  // the mesh's centre is 1 m above the object's origin
    box->AddComponent<MeshFilter>()->mesh = mesh;
    SceneObject* behind = engine.ActiveScene().CreateObject("Behind");
    behind->GetTransform().SetPosition({0, 0, -6});
    std::ostringstream out;
    ScriptRunner::Hooks hooks;
    hooks.stepFrame = [&] { engine.Step(1.0 / 60.0); };
    ScriptRunner runner(engine, hooks, out);

    runner.RunText("click /Box\n");
    EXPECT_EQ(out.str(), "ERROR line 1: /Box is not a UI element, and there is no main camera to see it with\n");

    SceneObject* eye = engine.ActiveScene().CreateObject("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    out.str("");
    runner.RunText("click /Box\nclick /Behind\n");
    // The click on the box succeeds silently, and the one that fails leaves the pointer where the
    // box put it, as the next checks show.
    EXPECT_EQ(out.str(), "ERROR line 2: /Behind is not on the screen (the main camera does not see it)\n");
    const Vector2 centre(engine.GetScreen().width() / 2.0f, engine.GetScreen().height() / 2.0f);
    EXPECT_NEAR(input.mousePosition().x, centre.x, 0.5f);
    EXPECT_NEAR(input.mousePosition().y, centre.y, 0.5f);

    // A long box whose centre is off the right edge is clicked in the middle of
    // the part that shows: from its left end (its far corner, x 5.5 at 7 m) to the edge.
    SceneObject* edge = engine.ActiveScene().CreateObject("Edge");
    // The bar is 4 wide and 1 deep, so it spans x 5.5 to 9.5 and z 6 to 7.
    edge->GetTransform().SetPosition({7.5f, 0, 6.5f});
    auto bar = std::make_shared<Mesh>();
    MeshGenerators::Box(*bar, {4, 1, 1});
    edge->AddComponent<MeshFilter>()->mesh = bar;
    out.str("");
    runner.RunText("click /Edge\n");
    EXPECT_EQ(out.str(), "");
    const Camera* camera = Camera::main(engine);
    // Of the left end's corners the far one appears further left: 5.5 / 7 is about 0.79, against
    // 5.5 / 6, about 0.92, for the near one.
    const float left = camera->WorldToScreenPoint({5.5f, 0, 7}).x, w = static_cast<float>(engine.GetScreen().width());
    ASSERT_LT(left, w);
    // The last pixel column is w - 1, so this is the middle of the visible part.
    EXPECT_NEAR(input.mousePosition().x, (left + w - 1) / 2, 0.5f);
    EXPECT_NEAR(input.mousePosition().y, centre.y, 0.5f);
}

}  // namespace
