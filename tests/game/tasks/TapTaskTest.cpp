/*
 * Runs household chores in a small JSON scene under simulated time, where starting a task hands
 * its button, actor and camera spot to a shared runner. Each tap on the HUD button raises the
 * runner's progress by 3, the bar follows at one unit a second, and a full bar completes the task.
 * Scene events write lines to the log, which is how the tests see a start or a completion. The
 * last test leaves the chores aside and feeds mouse and touch input to the tap reporter.
 */
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/camera/CameraManager.h"
#include "game/core/UIManager.h"
#include "game/tasks/AnimationTask.h"
#include "game/tasks/AnimationTaskManager.h"
#include "game/tasks/TapManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using namespace game;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

// The result is a JSON event list with one call, whose argument the tests later look for in the
// log. The line is pasted in unescaped, so it must hold no quotes or backslashes.
std::string Log(const std::string& line) {
    return R"([ { "target": "/Managers/GameManager", "call": "GameManager.GoogleAnalytic", "arg": ")" + line + R"(" } ])";
}

// A bar of 0 to 10, the runner, the mother stirring at the stove, and a
// second chore; a button in the middle of a canvas of its own for the taps.
std::string TaskScene(const std::string& bar = R"("/Bar:Slider")") {
    // The bar argument is spliced in as raw JSON, which is why the default carries its own quotes
    // and why passing null leaves TaskSlider unset. Both chores share one button, actor and
    // position, so they can show whether a second task inherits anything from the first.
    return SpineSceneJson("[" + ActivityJson("Level", 100, "7:00 AM") + "]", R"(
      { "name": "Bar", "rect": {}, "components": [ { "type": "Image" }, { "type": "Slider", "minValue": 0, "maxValue": 10 } ] },
      { "name": "Tasks", "components": [ { "type": "AnimationTaskManager", "TaskSlider": )" + bar + R"( },
                                        { "type": "TapManager" } ] },
      { "name": "Mother", "components": [ { "type": "Animator", "controller": "asset:anim/Family" } ] },
      { "name": "Stove", "position": [0, 1, 3] },
      { "name": "Stirring", "components": [ { "type": "AnimationTask", "TapButton": "/HUD/ActionButton:Button",
          "Sprite": "Hand", "Actor": "/Mother:Animator", "ActorPosition": "/Stove",
          "OnTaskStart": )" + Log("Stirring starts") + R"(, "OnTaskComplete": )" + Log("Stirring done") + R"( } ] },
      { "name": "Pouring", "components": [ { "type": "AnimationTask", "TapButton": "/HUD/ActionButton:Button",
          "Sprite": "Car", "Actor": "/Mother:Animator", "ActorPosition": "/Stove",
          "OnTaskComplete": )" + Log("Pouring done") + R"( } ] },
      { "name": "Panel", "components": [ { "type": "Canvas", "sortingOrder": 5 } ], "children": [
        { "name": "Middle", "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 400] },
          "components": [ { "type": "Image" }, { "type": "Button" } ] } ] }
    )");
}

class TapTaskTest : public testsupport::SpineTest {
protected:
    // One test calls this again to get a fresh scene for each case, so everything taken from the
    // scene has to be fetched here; otherwise the pointers would still refer to the previous one.
    void SetUp() override {
        SpineTest::SetUp();
        Start(TaskScene());
        runner = AnimationTaskManager::Instance(engine);
        bar = Get<Slider>("/Bar");
        mother = Get<Animator>("/Mother");
        camera = CameraManager::Instance(engine);
        ASSERT_TRUE(runner && bar && mother && camera);
        hand = std::make_shared<Sprite>();
        // The "Hand" icon comes from the second slot, and the empty first slot shows that the
        // lookup does not simply take the first entry. "Car" has no slot in this table.
        UIManager::Instance(engine)->ActionButtonSprite = {nullptr, hand};
    }
    void Tap(int times = 1) {
        // The click event is raised directly, with no pointer input and no time passing, so
        // several taps land within the same frame.
        for (int i = 0; i < times; ++i) Get<Button>("/HUD/ActionButton")->onClick.Invoke();
    }

    AnimationTaskManager* runner = nullptr;
    Slider* bar = nullptr;
    Animator* mother = nullptr;
    CameraManager* camera = nullptr;
    std::shared_ptr<Sprite> hand;
};

TEST_F(TapTaskTest, StartingATaskFocusesShowsTheButtonAndTheBarAndSetsTheIcon) {
    EXPECT_FALSE(Find("/Bar")->activeSelf()) << "the runner hides the bar when enabled";
    Get<AnimationTask>("/Stirring")->StartTask();
    EXPECT_TRUE(log.Has("Stirring starts"));
    EXPECT_TRUE(camera->focus);
    EXPECT_EQ(camera->Target.Get(), &Find("/Stove")->GetTransform());
    EXPECT_TRUE(Find("/HUD/ActionButton")->activeSelf());
    EXPECT_TRUE(Find("/Bar")->activeSelf());
    EXPECT_EQ(Get<Image>("/HUD/ActionButton")->sprite, hand);
    // An icon outside the HUD's table is not applied.
    Get<AnimationTask>("/Pouring")->StartTask();
    EXPECT_EQ(Get<Image>("/HUD/ActionButton")->sprite, hand);
}

TEST_F(TapTaskTest, TapsFillTheBarAtOneUnitASecondAndAFullBarCompletesATenthOfASecondLater) {
    struct Case {
        int taps;
        bool completes;
        float barAfter;
    };
    // Three taps aim the bar at 9, short of its maximum of 10. Four aim at 12, which the bar caps
    // at 10, so only that case can complete.
    for (const Case& c : {Case{3, false, 9}, Case{4, true, 10}}) {
        SetUp();  // a fresh scene per case
        log.Clear();
        Get<AnimationTask>("/Stirring")->StartTask();
        Tap(c.taps);  // quick taps retarget the one bar animation
        RunFor(1.0);
        EXPECT_NEAR(bar->value(), 1, 0.02) << "never faster than 1 unit a second";
        // This brings the clock to 9.95 s, just before a bar moving at one unit a second can reach
        // 10. The next 0.2 s lets it arrive, and the 0.1 s after that covers the short delay
        // before completion.
        RunFor(8.95);
        EXPECT_FALSE(log.Has("Stirring done"));
        RunFor(0.2);
        EXPECT_NEAR(bar->value(), c.barAfter, 0.02) << c.taps << " taps";
        RunFor(0.1);
        EXPECT_EQ(log.Has("Stirring done"), c.completes) << c.taps << " taps";
        EXPECT_EQ(camera->focus, !c.completes) << "the camera is released at completion";
        EXPECT_EQ(Find("/Bar")->activeSelf(), !c.completes) << "the completion hides the bar";
        EXPECT_EQ(runner->performing, !c.completes);
        // The extra time would expose a second completion from a bar that stays full.
        RunFor(5);
        EXPECT_LE(log.Count("Stirring done"), 1u);
    }
}

TEST_F(TapTaskTest, TheActorSlowsEveryTickAndATapRestoresFullSpeedUntilTheNext) {
    // A known starting speed makes the first slowdown, which comes between 0.25 s and 0.35 s,
    // visible as a change.
    mother->speed = 1;
    Get<AnimationTask>("/Stirring")->StartTask();
    RunFor(0.25);
    EXPECT_FLOAT_EQ(mother->speed, 1) << "until the first tick the actor plays on";
    RunFor(0.1);
    EXPECT_FLOAT_EQ(mother->speed, AnimationTaskManager::kSlowSpeed);
    Tap();
    EXPECT_FLOAT_EQ(mother->speed, 1);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(mother->speed, AnimationTaskManager::kSlowSpeed);
    // With no taps at all the task never ends.
    RunFor(10);
    EXPECT_FALSE(log.Has("Stirring done"));
    EXPECT_NEAR(bar->value(), 3, 0.02);
}

TEST_F(TapTaskTest, ASecondTaskStartsFromAFullBarAndATapAfterCompletionCompletesNothing) {
    bar->SetMaxValue(3);  // one tap fills it
    Get<AnimationTask>("/Stirring")->StartTask();
    Tap();
    // The bar needs 3 s to reach its lowered maximum, and the completion follows a tenth of a
    // second later, so 3.3 s covers both.
    RunFor(3.3);
    ASSERT_TRUE(log.Has("Stirring done"));
    EXPECT_FLOAT_EQ(mother->speed, 1) << "the actor is given its full speed back";
    // The button stays bound: a late tap speeds the actor and adds progress, the full bar does not change.
    mother->speed = 0.05f;
    Tap();
    EXPECT_FLOAT_EQ(mother->speed, 1);
    RunFor(1);
    EXPECT_EQ(log.Count("Stirring done"), 1u);

    bar->SetMaxValue(10);
    // Setting the value without notifying keeps this preparation from looking like a bar that has
    // just filled up.
    bar->SetValueWithoutNotify(10);  // full, as a finished chore leaves it
    Get<AnimationTask>("/Pouring")->StartTask();
    EXPECT_FLOAT_EQ(runner->progress, 0);
    Tap();  // towards 3, from the full bar: down first
    // Progress restarts at 0 and one tap makes it 3, so the bar falls from 10 at one unit a second
    // and stands at 8 after two seconds. Starting full must not count as completion.
    RunFor(2);
    EXPECT_NEAR(bar->value(), 8, 0.02);
    EXPECT_FALSE(log.Has("Pouring done"));
    EXPECT_EQ(log.Count("Stirring done"), 1u) << "the new task's button and completion are its own";
}

TEST_F(TapTaskTest, AMissingBarIsReportedAndATaskWithoutOneNeverCompletes) {
    // This replaces the scene made by SetUp, so the test goes through Get and the log instead of
    // the fixture's stored pointers.
    Start(TaskScene("null"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "No Slider"));
    Get<AnimationTask>("/Stirring")->StartTask();
    // Five taps are worth 15, and with a bar the task would finish in just over 10 s; waiting 20 s
    // rules out a completion that is merely late.
    Tap(5);
    RunFor(20);
    EXPECT_FALSE(log.Has("Stirring done"));
}

// On a phone a touch on a HUD button is the button's; on the desktop a click counts wherever it lands.
TEST_F(TapTaskTest, TapManagerReportsTapsByDeviceAndPhonesLeaveTheUiAlone) {
    TapManager* taps = TapManager::Instance(engine);
    ASSERT_TRUE(taps);
    std::vector<Vector3> heard;
    // Each call asks once about the current frame, and the callback runs before Tap returns, so
    // heard can be checked straight afterwards.
    auto listen = [&] { taps->Tap([&](Vector3 p) { heard.push_back(p); }); };
    const Vector2 overButton(960, 540), offUi(150, 900);

    // Init settles the device from the platform at the time of the call, which is why it is called
    // again after the switch to Android.
    taps->Init();
    EXPECT_EQ(taps->CurrentDevices, Device::DeskTop);
    // Input is fed before the step so that this frame sees it as new.
    keys.Feed().MouseMove(overButton);
    keys.Feed().MouseButton(0, true);
    engine.Step(kDt);
    listen();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Vector3(960, 540, 0));
    keys.Feed().MouseButton(0, false);
    engine.Step(kDt);
    listen();
    EXPECT_EQ(heard.size(), 1u) << "only the frame the button went down";

    app.SetPlatform(RuntimePlatform::Android);
    taps->Init();
    EXPECT_EQ(taps->CurrentDevices, Device::Mobile);
    heard.clear();
    // All three touches begin in one frame. The first lies on the panel's button and is dropped,
    // leaving the other two in the order they began.
    keys.Feed().TouchBegin(1, overButton);
    keys.Feed().TouchBegin(2, offUi);
    keys.Feed().TouchBegin(3, {1700, 100});
    engine.Step(kDt);
    listen();
    ASSERT_EQ(heard.size(), 2u) << "two touches off the UI began; the one on the button is not a tap";
    EXPECT_EQ(heard[0], Vector3(150, 900, 0));
    engine.Step(kDt);
    heard.clear();
    listen();
    EXPECT_TRUE(heard.empty()) << "a touch held down is no new tap";
}

}  // namespace
