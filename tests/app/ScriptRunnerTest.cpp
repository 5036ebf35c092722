// The automation driver's output: each outcome on a line of its own, counted in the summary.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"

using namespace tw;
using app::ScriptRunner;

namespace {

TEST(ScriptRunner, PrintsEveryOutcomeOnALineOfItsOwnAndCountsItInTheSummary) {
    Engine engine;
    engine.AddSystem<Application>();
    SceneObject* a = engine.ActiveScene().CreateObject("A");
    a->CreateChild("Child")->SetActive(false);
    a->CreateChild("Twin");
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
    EXPECT_NEAR(frames, 6, 1) << "until runs frames for its 0.1 s of game time";
}

}  // namespace
