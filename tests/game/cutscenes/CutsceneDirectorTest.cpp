/*
 * Plays cutscenes through TimelineManager in a scene built from JSON and checks how the game
 * switches between gameplay mode and cutscene mode. The fixture starts the scene, fills the
 * manager's fields by hand and calls Init; a test then starts a timeline, lets time pass with
 * RunFor and looks at the result. InCutsceneMode and InGameplayMode sum up the state of the scene,
 * while the event lists written into it leave lines in the log that show what fired and how often.
 */
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/CameraManager.h"
#include "game/camera/OrbitCamera.h"
#include "game/cutscenes/TimelineController.h"
#include "game/cutscenes/TimelineHandler.h"
#include "game/cutscenes/TimelineManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using namespace game;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

// An event list as scene JSON, whose one call hands the line to GameManager.GoogleAnalytic; the
// tests then look for that text in the log. The line is pasted in unescaped, so it must hold no
// quotes or backslashes.
std::string Log(const std::string& line) {
    return R"([ { "target": "/Managers/GameManager", "call": "GameManager.GoogleAnalytic", "arg": ")" + line + R"(" } ])";
}

// Two cutscene content objects (inactive, as scenes hold them), the cutscene
// camera, a rig, the fade, the skip button, objects shown and hidden in
// cutscene mode, a HUD part to hide, and the shared player.
std::string CutsceneScene() {
    // The track names in the director's bindings must match those in kWakeUp and kQuiet, because a
    // binding is what ties a track such as Content to its object, here /Cutscenes/WakeUp.
    return SpineSceneJson("[" + ActivityJson("Level", 100, "7:00 AM") + "]", R"(
      { "name": "Rig", "components": [ { "type": "OrbitCamera" } ] },
      { "name": "CutsceneCamera", "active": false, "components": [ { "type": "Camera" } ] },
      { "name": "Cutscenes", "children": [
        { "name": "WakeUp", "active": false, "components": [ { "type": "TimelineEvents", "SkipAble": true,
            "OnTimelineStart": )" + Log("Start") + R"(, "OnTimelineEnd": )" + Log("End") + R"( } ] },
        { "name": "Quiet", "active": false, "components": [ { "type": "TimelineEvents", "SkipAble": false } ] } ] },
      { "name": "Props", "children": [ { "name": "Bed", "active": false }, { "name": "Table" } ] },
      { "name": "Overlay", "rect": {}, "components": [ { "type": "CanvasGroup" } ] },
      { "name": "Fade", "rect": {}, "components": [ { "type": "CanvasGroup", "alpha": 1, "blocksRaycasts": false } ] },
      { "name": "Skip", "active": false, "rect": {}, "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Story", "components": [ { "type": "SignalReceiver", "reactions": [ { "signal": "Alarm", "events": )" +
                                         Log("Alarm") + R"( } ] } ] },
      { "name": "Director", "components": [ { "type": "PlayableDirector", "bindings": [
          { "track": "Content", "object": "/Cutscenes/WakeUp" }, { "track": "Quiet", "object": "/Cutscenes/Quiet" },
          { "track": "Camera", "object": "/CutsceneCamera" }, { "track": "Father", "object": "/Father" },
          { "track": "Story", "object": "/Story" } ] } ] }
    )");
}

// The wake-up: content from 0.2 to 3 s of 3, the camera moving, the father
// asleep until 2 s, an alarm at 1 s. The quiet one: content from 0 to 1 s.
constexpr const char* kWakeUp = R"({ "duration": 3, "tracks": [
    { "name": "Content", "type": "Activation", "clips": [ { "start": 0.2, "end": 3 } ] },
    { "name": "Camera", "type": "Transform", "keys": [ { "time": 0, "position": [0, 2, -4] }, { "time": 3, "position": [2, 2, -4] } ] },
    { "name": "Father", "type": "Animation", "clips": [ { "start": 0.2, "end": 2, "clip": "Sleeping" } ] },
    { "name": "Story", "type": "Signal", "signals": [ { "time": 1, "name": "Alarm" } ] } ] })";
constexpr const char* kQuiet = R"({ "tracks": [ { "name": "Quiet", "type": "Activation", "clips": [ { "start": 0, "end": 1 } ] } ] })";

class CutsceneDirectorTest : public testsupport::SpineTest {
protected:
    // Order counts: the scene must be running before Get and Find can reach its objects, and the
    // manager's fields and the father's handler must be in place before Init.
    void SetUp() override {
        SpineTest::SetUp();
        Start(CutsceneScene());
        // The father as the game has him: his own controller, and the handler beside it.
        playerController = AssetDatabase::Load<AnimatorController>("anim/Player");
        Get<Animator>("/Father")->controller = playerController;
        Find("/Father")->AddComponent<TimelineHandler>();
        CameraManager::Instance(engine)->MainCamera = Get<OrbitCamera>("/Rig");
        tm = TimelineManager::Instance(engine);
        tm->CutsceneCamera = Get<Camera>("/CutsceneCamera");
        tm->Fade = Get<CanvasGroup>("/Fade");
        tm->SkipButton = Get<Button>("/Skip");
        tm->playableDirector = Get<PlayableDirector>("/Director");
        tm->CutscenesShowObject = {Ref<SceneObject>(Find("/Props/Bed"))};
        tm->CutscenesHideObjects = {Ref<SceneObject>(Find("/Props/Table"))};
        tm->HideUIElement = {Ref<CanvasGroup>(Get<CanvasGroup>("/Overlay"))};
        // Positions matter: PlayFromTimelines(1) has to reach kQuiet, and Cutscene::WakeUp is
        // expected to select entry 0.
        tm->Custscens = {Timeline(kWakeUp), Timeline(kQuiet)};
        tm->Init();
        director = Get<PlayableDirector>("/Director");
        log.Clear();
    }
    static std::shared_ptr<TimelineAsset> Timeline(const char* json) {
        std::vector<LoadFault> faults;
        auto t = TimelineAsset::FromJson(Json::parse(json), faults);
        EXPECT_TRUE(t);
        return t;
    }
    // The father's controller must be null here, since the timeline drives his animator during a
    // cutscene.
    bool InCutsceneMode() {
        return Find("/CutsceneCamera")->activeSelf() && !Find("/Rig")->activeSelf() && Find("/Props/Bed")->activeSelf() &&
               !Find("/Props/Table")->activeSelf() && Get<CanvasGroup>("/Overlay")->alpha == 0 &&
               !Get<CanvasGroup>("/Overlay")->blocksRaycasts && !Get<Animator>("/Father")->controller;
    }
    // Not the plain negation of InCutsceneMode: a scene with some parts switched and others not
    // fails both. The controller is compared by pointer, so a different controller on the father
    // does not pass.
    bool InGameplayMode() {
        return !Find("/CutsceneCamera")->activeSelf() && Find("/Rig")->activeSelf() && !Find("/Props/Bed")->activeSelf() &&
               Find("/Props/Table")->activeSelf() && Get<CanvasGroup>("/Overlay")->alpha == 1 &&
               Get<CanvasGroup>("/Overlay")->blocksRaycasts &&
               Get<Animator>("/Father")->controller == playerController;
    }
    // Invokes the listeners directly, without a touch or raycast, so it works on a hidden button
    // too.
    void ClickSkip() { Get<Button>("/Skip")->onClick.Invoke(); }

    TimelineManager* tm = nullptr;
    PlayableDirector* director = nullptr;
    std::shared_ptr<AnimatorController> playerController;
};

// The mode follows the activation of the content object at 0.2 s, not the call to play, so the
// scene must still be in gameplay mode right after PlayFromTimelines.
TEST_F(CutsceneDirectorTest, ACutsceneEntersCutsceneModeWhenItsContentShowsAndLeavesItAtItsEnd) {
    ASSERT_TRUE(tm->Player) << "Init finds the player's handler";
    EXPECT_TRUE(InGameplayMode());
    tm->PlayFromTimelines(Cutscene::WakeUp);
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_FALSE(Find("/Skip")->activeSelf()) << "playing alone shows no skip button and enters no mode";
    EXPECT_TRUE(InGameplayMode());
    RunFor(0.25);
    EXPECT_TRUE(InCutsceneMode());
    EXPECT_TRUE(Find("/Skip")->activeSelf());
    EXPECT_TRUE(log.Has("Start"));
    EXPECT_TRUE(Get<Animator>("/Father")->playableClip()) << "the timeline alone moves the father";
    // Now about 1.25 s in, past the alarm at 1 s; the next 2 s lead to 3.25 s, past the end at 3
    // s.
    RunFor(1);
    EXPECT_TRUE(log.Has("Alarm"));
    RunFor(2);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_TRUE(InGameplayMode());
    EXPECT_FALSE(Find("/Skip")->activeSelf());
    EXPECT_TRUE(log.Has("End"));
    EXPECT_LT(Get<CanvasGroup>("/Fade")->alpha, 1) << "back in play the overlay fades to clear";
    RunFor(1.1);
    EXPECT_FLOAT_EQ(Get<CanvasGroup>("/Fade")->alpha, 0);
}

TEST_F(CutsceneDirectorTest, SkippingLeavesATenthOfASecondThatStillEndsTheCutscene) {
    tm->PlayFromTimelines(Cutscene::WakeUp);
    RunFor(0.5);
    // Jumps from 0.5 s to 3 - 0.1 = 2.9 s. The alarm at 1 s lies in between and has to fire during
    // the jump, once.
    ClickSkip();
    EXPECT_NEAR(director->time(), 2.9, 1e-9);
    EXPECT_EQ(log.Count("Alarm"), 1u) << "the signal it jumped over fired, once";
    EXPECT_TRUE(InCutsceneMode()) << "the last tenth of a second still plays";
    RunFor(0.15);
    EXPECT_TRUE(InGameplayMode());
    EXPECT_TRUE(log.Has("End"));
    EXPECT_EQ(log.Count("Alarm"), 1u);
    // A late tap on the (still bound) button skips nothing and starts nothing.
    ClickSkip();
    RunFor(0.2);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(director->time(), 0);
    EXPECT_FALSE(Find("/Cutscenes/WakeUp")->activeSelf());

    // A controller's own skip leaves 0.2 s.
    auto* controller = Find("/Director")->AddComponent<TimelineController>();
    controller->OverideThisTimeline = Timeline(kWakeUp);
    // The same button now serves the controller, whose skip goes to 3 - 0.2 = 2.8 s; if the
    // manager's skip had the last word, the time would be 2.9 s.
    controller->SkipButton = Get<Button>("/Skip");
    controller->PlayThisTimeline(director);
    RunFor(0.5);
    ClickSkip();
    EXPECT_NEAR(director->time(), 2.8, 1e-9);
}

TEST_F(CutsceneDirectorTest, TheCutsceneNumberIsClampedToTheListAndAnEmptyListPlaysNothing) {
    std::vector<std::shared_ptr<TimelineAsset>> five;
    for (int i = 0; i < 5; ++i) five.push_back(Timeline(kQuiet));
    tm->Custscens = five;
    struct Case {
        int index;
        size_t entry;
    };
    // With five entries the valid range is 0 to 4: 9 is cut to 4, 2 stays, and -3 is raised to 0.
    for (const Case& c : {Case{9, 4}, Case{2, 2}, Case{-3, 0}}) {
        tm->PlayFromTimelines(c.index);
        EXPECT_EQ(director->playableAsset, five[c.entry]) << c.index;
    }
    // The enum value passes through the same clamp: it selects the last of five entries, so its
    // number is 4 or more.
    tm->PlayFromTimelines(Cutscene::Sleeping);
    EXPECT_EQ(director->playableAsset, five[4]);
    // Stopped first, because a director still playing from the calls above would fail the last
    // check even if the empty list started nothing.
    director->Stop();
    tm->Custscens.clear();
    tm->PlayFromTimelines(Cutscene::WakeUp);
    EXPECT_TRUE(log.Has(LogLevel::Error, "TimelineManager: there is no cutscene to play (Custscens is empty)"));
    EXPECT_EQ(director->state(), PlayState::Stopped);
}

// Entry 1 is the quiet timeline, whose content has SkipAble false. Its clip starts at 0, so 0.1 s
// is enough to enter the mode, and 1.1 s is past its end at 1 s.
TEST_F(CutsceneDirectorTest, AnUnskippableCutsceneKeepsTheBoundSkipButtonHidden) {
    tm->PlayFromTimelines(1);
    RunFor(0.1);
    EXPECT_TRUE(InCutsceneMode());
    EXPECT_FALSE(Find("/Skip")->activeSelf());
    EXPECT_EQ(Get<Button>("/Skip")->onClick.ListenerCount(), 1u) << "bound all the same";
    RunFor(1);
    EXPECT_TRUE(InGameplayMode());
}

TEST_F(CutsceneDirectorTest, LeavingCutsceneModeForcesTheGameplayValuesAndTheFatherGetsHisOwnControllerBack) {
    tm->isTimeLine(true);
    // Disturbs the values while in cutscene mode. Leaving must set Table active and bring back the
    // first controller; toggling the objects instead would turn Bed on.
    Get<Animator>("/Father")->controller = AssetDatabase::Load<AnimatorController>("anim/Family");
    Find("/Props/Bed")->SetActive(false);
    Find("/Props/Table")->SetActive(false);
    tm->isTimeLine(false);
    EXPECT_TRUE(InGameplayMode()) << "the remembered controller, and every listed value set as gameplay has it";
    // Already in gameplay mode: the same again, with a fade that ends at once on a clear overlay.
    Get<CanvasGroup>("/Fade")->alpha = 0;
    tm->isTimeLine(false);
    RunFor(0.05);
    EXPECT_FLOAT_EQ(Get<CanvasGroup>("/Fade")->alpha, 0);
}

TEST_F(CutsceneDirectorTest, AnAutomaticFadeBlocksTouchesFromBlackToClear) {
    auto* fade = Get<CanvasGroup>("/Fade");
    fade->alpha = 0;
    Find("/Fade")->SetActive(false);
    tm->FadingAuto(0);
    EXPECT_TRUE(Find("/Fade")->activeSelf());
    // One second to black, a hold of 0 s, one second back: alpha is about 0.5 now, the way back
    // has begun at 1.1 s, and the overlay is clear by 2.2 s.
    RunFor(0.5);
    EXPECT_TRUE(fade->blocksRaycasts);
    EXPECT_NEAR(fade->alpha, 0.5f, 0.05f);
    RunFor(0.6);
    EXPECT_TRUE(fade->blocksRaycasts) << "the hold of 0 s, then back";
    RunFor(1.1);
    EXPECT_FLOAT_EQ(fade->alpha, 0);
    EXPECT_FALSE(fade->blocksRaycasts);
}

TEST_F(CutsceneDirectorTest, AControllerWithoutASkipButtonPlaysAndSaysSo) {
    auto* controller = Find("/Director")->AddComponent<TimelineController>();
    controller->OverideThisTimeline = Timeline(kQuiet);
    controller->PlayThisTimeline(director);
    EXPECT_TRUE(log.Has(LogLevel::Error, "NoSkipButtton"));
    EXPECT_EQ(director->state(), PlayState::Playing);
    // Play takes its timeline from the manager's list by the Cutscene field, even though
    // OverideThisTimeline is still set.
    controller->Cutscene = Cutscene::WakeUp;
    controller->Play();
    EXPECT_EQ(director->playableAsset, tm->Custscens[0]);
}

TEST_F(CutsceneDirectorTest, AGameThatLeavesMidCutsceneLeavesQuietly) {
    tm->PlayFromTimelines(Cutscene::WakeUp);
    RunFor(0.5);
    ASSERT_TRUE(InCutsceneMode());
    // Loads the menu while the content object is still active; its going away with the old scene
    // must not count as the end of the cutscene, so OnTimelineEnd stays silent.
    engine.GetSceneManager().LoadScene("MainMenu");
    RunFor(0.2);
    EXPECT_EQ(engine.ActiveScene().GetName(), "MainMenu");
    for (const LogEntry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    EXPECT_FALSE(log.Has("End"));
}

}  // namespace
