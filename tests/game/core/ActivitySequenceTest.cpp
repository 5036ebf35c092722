/*
 * Runs activity sequences through their manager on JSON scenes and reads the outcome where the
 * game leaves it: the store, the HUD texts, the log and the active flags of scene objects. A test
 * that needs a certain level or balance writes it to the store before Start, because start-up
 * reads the index and enables the matching child of /Activities. Event lists are observed through
 * inactive objects that they switch on. The last two tests follow time-of-day presets into the
 * light, the skybox and the music source.
 */
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/core/ActivityManager.h"
#include "game/core/GameManager.h"
#include "game/core/TimeManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using game::ActivityManager;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

// A marker component the activities' lists switch on, so a test sees when a list fired.
std::string Marker(const std::string& name) { return R"({ "name": ")" + name + R"(", "active": false })"; }
// Gives one entry of an event list without the surrounding brackets, which the caller adds. The
// path goes into the JSON unescaped, so it must not hold quotes or backslashes.
std::string SetActive(const std::string& path) {
    return R"({ "target": ")" + path + R"(", "call": "SceneObject.SetActive", "arg": true })";
}

// Level0 to Level4 carry the clocks 7:00 AM to 11:00 AM, so the HUD clock tells which index runs:
// index 2 shows 9:00 AM.
std::string FiveActivities() {
    std::string list = "[";
    for (int i = 0; i < 5; ++i) {
        if (i) list += ", ";
        list += ActivityJson("Level" + std::to_string(i), 100, std::to_string(7 + i) + ":00 AM");
    }
    return list + "]";
}

class ActivitySequenceTest : public testsupport::SpineTest {
protected:
    // Looked up on each call, since another Start replaces the scene and its manager.
    ActivityManager* Sequence() { return ActivityManager::Instance(engine); }
    // Reads the object's own flag. The lookup is dereferenced unchecked, so this fits only scenes
    // built from FiveActivities, with i from 0 to 4.
    bool Enabled(int i) { return Find("/Activities/Level" + std::to_string(i))->activeSelf(); }
};

TEST_F(ActivitySequenceTest, FreshInstallEnablesOnlyTheFirstActivityAndShowsItsClock) {
    // Nothing is stored under "Activity" here, which reads as 0, so Level0 is the one to run.
    Start(SpineSceneJson(FiveActivities()));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Enabled(i), i == 0) << i;
    EXPECT_EQ(TextOf("/HUD/Timer"), "7:00 AM");
    EXPECT_EQ(Sequence()->CurrentACtivity.Get(), Get<game::Activity>("/Activities/Level0"));
    EXPECT_TRUE(log.Has("Level0 Activity Start"));
}

TEST_F(ActivitySequenceTest, StoredIndexEnablesOnlyThatChild) {
    // This has to precede Start: the index is read during start-up, and a later write would enable
    // nothing by itself.
    store.SetInt("Activity", 2);
    Start(SpineSceneJson(FiveActivities()));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Enabled(i), i == 2) << i;
    EXPECT_EQ(Sequence()->CurrentACtivity.Get(), Get<game::Activity>("/Activities/Level2"));
    EXPECT_EQ(TextOf("/HUD/Timer"), "9:00 AM");
}

TEST_F(ActivitySequenceTest, AStoredIndexNamingNoLevelIsClampedWithAWarning) {
    // Five levels give the valid indices 0 to 4, so 7 comes down to 4 and -3 goes up to 0.
    struct Case {
        int stored, played;
    } cases[] = {{7, 4}, {-3, 0}};
    for (const Case& c : cases) {
        store.SetInt("Activity", c.stored);
        // Each round loads a new scene into the same engine, while the store and the log carry
        // over.
        Start(SpineSceneJson(FiveActivities()));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Enabled(i), i == c.played) << c.stored << " " << i;
        // The corrected index is also written back, so the next start finds a valid one.
        EXPECT_EQ(store.GetInt("Activity"), c.played);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Stored activity " + std::to_string(c.stored) +
                                                   " names no level; playing level " + std::to_string(c.played) +
                                                   " instead"));
    }
}

TEST_F(ActivitySequenceTest, OnInitFiresAfterItsDelayInGameTime) {
    Start(SpineSceneJson(
        "[" + ActivityJson("Wait", 100, "7:00 AM", R"("OnInitDelayTimer": 3, "OnInit": [)" + SetActive("/Fired") + "]") + "]",
        Marker("Fired")));
    // Start has already run one frame, so about 2.92 s have passed after this and 3.12 s after the
    // next run. The margins on both sides of 3 s keep the check independent of the exact frame on
    // which the wait begins.
    RunFor(2.9);
    EXPECT_FALSE(Find("/Fired")->activeSelf());
    RunFor(0.2);
    EXPECT_TRUE(Find("/Fired")->activeSelf());

    // At half speed the same delay takes twice the real time.
    Find("/Fired")->SetActive(false);
    // Three seconds of game time now need six real ones: 5.9 s bring 2.95 s of game time, and the
    // further 0.2 s bring it to 3.05 s.
    engine.GetTime().SetTimeScale(0.5f);
    // Called directly, this begins the delay again without disabling and enabling the activity.
    Get<game::Activity>("/Activities/Wait")->OnActivityInit();
    RunFor(5.9);
    EXPECT_FALSE(Find("/Fired")->activeSelf());
    RunFor(0.2);
    EXPECT_TRUE(Find("/Fired")->activeSelf());
    engine.GetTime().SetTimeScale(1);
}

TEST_F(ActivitySequenceTest, ANoDelayOnInitStillFiresFromTheRoutineNotDuringEnabling) {
    // These are the steps of Start written out, so that the two frames that matter stand side by
    // side: the first enables the activity, the second lets its routine run the list.
    auto r = SceneLoader::LoadSceneJson(
        Json::parse(SpineSceneJson(
            "[" + ActivityJson("Now", 100, "7:00 AM", R"("OnInit": [)" + SetActive("/Fired") + "]") + "]",
            Marker("Fired"))),
        "t", "GamePlay");
    // Must come before the move below, which hands the scene over to the engine.
    ASSERT_TRUE(r.scene);
    engine.SetActiveScene(std::move(r.scene));
    engine.Step(kDt);  // start-up enables the activity
    // A list run directly from enabling would already have switched the marker on here.
    EXPECT_FALSE(Find("/Fired")->activeSelf());
    engine.Step(kDt);
    EXPECT_TRUE(Find("/Fired")->activeSelf());
}

TEST_F(ActivitySequenceTest, CompletionPaysShowsPlaysReportsAndFiresOnComplete) {
    store.SetInt("Cash", 40);
    Start(SpineSceneJson("[" + ActivityJson("Breakfast", 100, "8:00 AM", R"("OnComplete": [)" + SetActive("/Done") + "]") + "]",
                         Marker("Done")));
    auto* act = Get<game::Activity>("/Activities/Breakfast");
    // Without a delay argument the whole completion happens inside the call, so the checks below
    // need no frame in between.
    act->ActivityComplete();
    // The reward is added to the stored balance: 40 + 100 = 140.
    EXPECT_EQ(store.GetInt("Cash"), 140);
    EXPECT_TRUE(Find("/HUD/Complete")->activeSelf());
    EXPECT_EQ(TextOf("/HUD/Complete/Reward"), "$100");
    // The game manager keeps the last reward here, and DoubleCash pays from it.
    EXPECT_EQ(game::GameManager::Instance(engine)->DoubleXCash, 100);
    EXPECT_TRUE(Get<AudioSource>("/Managers/AudioManager")->isPlaying());
    EXPECT_TRUE(Find("/Done")->activeSelf());
    EXPECT_TRUE(log.Has("Breakfast Activity Start"));
    EXPECT_TRUE(log.Has("Breakfast Activity Completed"));

    // No completed flag: a second completion pays and fires again.
    Find("/Done")->SetActive(false);
    act->ActivityComplete();
    EXPECT_EQ(store.GetInt("Cash"), 240);
    EXPECT_TRUE(Find("/Done")->activeSelf());
    EXPECT_EQ(log.Count("Breakfast Activity Completed"), 2u);
}

TEST_F(ActivitySequenceTest, DisablingAnActivityAbandonsItsDelayedCompletion) {
    Start(SpineSceneJson(FiveActivities()));
    // The completion would pay after 2 s. The level changes after 1 s, and the run that follows
    // reaches 3 s, well past the moment when the payment was due.
    Get<game::Activity>("/Activities/Level0")->ActivityComplete(2.0f);
    RunFor(1);
    Sequence()->NextActivityLoad();
    RunFor(2);
    EXPECT_EQ(store.GetInt("Cash"), 0) << "the old activity was disabled before its wait ended";
    EXPECT_FALSE(Enabled(0));
    EXPECT_TRUE(Enabled(1));
}

TEST_F(ActivitySequenceTest, NextActivityLoadAdvancesTheIndexAndStartsTheNextActivity) {
    store.SetInt("Activity", 1);
    Start(SpineSceneJson(FiveActivities()));
    // Index 1 becomes 2 and the switch is done when the call returns; no frame is stepped before
    // the checks.
    Sequence()->NextActivityLoad();
    EXPECT_EQ(store.GetInt("Activity"), 2);
    EXPECT_FALSE(Enabled(1));
    EXPECT_TRUE(Enabled(2));
    EXPECT_EQ(TextOf("/HUD/Timer"), "9:00 AM");
    // Only the stored index moves, from 2 to 3, so the store and the enabled child now differ on
    // purpose.
    Sequence()->NextActvityPref();
    EXPECT_EQ(store.GetInt("Activity"), 3);
    EXPECT_TRUE(Enabled(2)) << "advancing the index alone enables nothing";
}

TEST_F(ActivitySequenceTest, UnlockMovesOnOnlyFromTheFurthestUnlockedLevel) {
    Start(SpineSceneJson(FiveActivities()));
    // The unlocked level grows by one only when the index equals it: 3 and 3 give 4, while
    // replaying level 2 with 3 unlocked leaves 3.
    struct Case {
        int unlocked, index, after;
    } cases[] = {{3, 3, 4}, {3, 2, 3}, {0, 0, 1}};
    for (const Case& c : cases) {
        store.SetInt("UnlockedLevels", c.unlocked);
        store.SetInt("Activity", c.index);
        Sequence()->NexActivityUnlock();
        EXPECT_EQ(store.GetInt("UnlockedLevels"), c.after) << c.unlocked << "/" << c.index;
    }
    store.SetInt("UnlockedLevels", 1);
    // With an argument the index is stored as given. There is no level 5 in this scene, yet
    // nothing is clamped at this point.
    Sequence()->NexActivityUnlock(5);
    EXPECT_EQ(store.GetInt("Activity"), 5);
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 1);
    EXPECT_TRUE(Enabled(0)) << "storing an index enables nothing until NextActivity";
}

TEST_F(ActivitySequenceTest, FailureFiresOnlyOnFailed) {
    Start(SpineSceneJson("[" + ActivityJson("Try", 100, "7:00 AM", R"("OnFailed": [)" + SetActive("/Failed") + "]") + "]",
                         Marker("Failed")));
    // Reaches the running activity through the manager; its list has run by the time the call
    // returns.
    Sequence()->CurrentActivityFailed();
    EXPECT_TRUE(Find("/Failed")->activeSelf());
    EXPECT_EQ(store.GetInt("Cash"), 0);
    EXPECT_FALSE(Find("/HUD/Complete")->activeSelf());
}

TEST_F(ActivitySequenceTest, AnActivityWithoutClockTextLogsNullAndStillStarts) {
    Start(SpineSceneJson("[" + ActivityJson("Quiet", 100, "", R"("OnInit": [)" + SetActive("/Fired") + "]") + "]",
                         Marker("Fired")));
    // An empty clock text must end in a log entry, not stop the start-up.
    EXPECT_TRUE(log.Has("Null"));
    // An undelayed OnInit runs from the routine one frame after enabling, and Start ran only the
    // enabling frame.
    engine.Step(kDt);
    EXPECT_TRUE(Find("/Fired")->activeSelf());
}

// Time of day ------------------------------------------------------------------


TEST_F(ActivitySequenceTest, TimeOfDayPresetsApplyInOneStepAndPersist) {
    // Left with its default values. It has to be registered before Start, because the scene below
    // names it by its asset path.
    auto preset = std::make_shared<game::TimeSettings>();
    AssetDatabase::Add("test/defaults", preset);
    // Each value set here differs from the default checked at the end, so a field that SetTime
    // failed to apply would show in one of the two checks.
    auto down = std::make_shared<game::TimeSettings>();
    down->SunAngle = {90, 0, 0};
    down->Lightintensity = 2;
    down->LightColor = {1, 0.5f, 0.25f, 1};
    down->Exposure = 0.7f;
    down->AtmosphereThicness = 3;
    AssetDatabase::Add("test/down", down);
    Start(SpineSceneJson("[" + ActivityJson("A", 100, "7:00 AM", R"("timesetting": "asset:test/down")") + ", " +
                         ActivityJson("B", 100, "8:00 AM") + ", " +
                         ActivityJson("C", 100, "9:00 AM", R"("timesetting": "asset:test/defaults")") + "]"));
    Light* sun = Get<Light>("/Sun");
    // Forward without rotation is +z; a pitch of 90 degrees turns it to -y.
    Vector3 dir = sun->GetTransform().forward();
    EXPECT_NEAR(dir.y, -1.0f, 1e-5f) << "SunAngle (90, 0, 0) points the light straight down";
    EXPECT_FLOAT_EQ(sun->intensity, 2);
    EXPECT_EQ(sun->color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(engine.Get<RenderSystem>().Settings().Skybox()->GetFloat("_Exposure"), 0.7f);
    EXPECT_FLOAT_EQ(engine.Get<RenderSystem>().Settings().Skybox()->GetFloat("_AtmosphereThickness"), 3);

    ActivityManager::Instance(engine)->NextActivityLoad();  // B has no preset: A's lighting stays
    EXPECT_NEAR(sun->GetTransform().forward().y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(sun->intensity, 2);

    ActivityManager::Instance(engine)->NextActivityLoad();  // C: a preset made with the defaults
    // Compared as an angle, since a quaternion and its negation describe the same rotation. The
    // value is kept for the repeat below.
    Quaternion q = sun->GetTransform().rotation();
    EXPECT_LT(math::Angle(q, math::Euler(2, -30, 0)), 1e-3f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
    EXPECT_EQ(sun->color, Color::White());
    EXPECT_FLOAT_EQ(engine.Get<RenderSystem>().Settings().Skybox()->GetFloat("_AtmosphereThickness"), 1.0f);
    EXPECT_FLOAT_EQ(engine.Get<RenderSystem>().Settings().Skybox()->GetFloat("_Exposure"), 1.3f);

    // Applying the same preset again leaves everything as it was.
    game::TimeManager::Instance(engine)->SetTime(preset);
    EXPECT_LT(math::Angle(sun->GetTransform().rotation(), q), 1e-4f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
}

TEST_F(ActivitySequenceTest, EachTimeOfDayPlaysATuneOfItsOwnUntilAnotherPresetBringsOne) {
    Start(SpineSceneJson("[" + ActivityJson("A", 100, "7:00 AM") + "]"));
    game::TimeManager* time = game::TimeManager::Instance(engine);
    // The fixture's TimeManager has no music source in its JSON, so one is made and assigned here.
    auto* music = engine.ActiveScene().CreateObject("Music")->AddComponent<AudioSource>();
    // With this off, the playing seen below is the work of SetTime.
    music->playOnAwake = false;
    music->group = AudioGroup::Music;
    time->MusicSource = music;
    // Holds clip addresses, so two presets that shared a clip would leave fewer than five entries.
    std::set<const AudioClip*> tunes;
    for (const char* name : {"morning", "breakfast", "midday", "evening", "night"}) {
        // These presets come from the content directory that the fixture's SetUp registers.
        auto preset = AssetDatabase::Load<game::TimeSettings>(std::string("time/") + name);
        ASSERT_TRUE(preset && preset->Music) << name;
        EXPECT_GT(preset->Music->length(), 10.0f) << name << ": a loop long enough not to nag";
        time->SetTime(preset);
        EXPECT_EQ(music->clip, preset->Music) << name;
        EXPECT_TRUE(music->isPlaying() && music->loop) << name;
        tunes.insert(preset->Music.get());
    }
    EXPECT_EQ(tunes.size(), 5u) << "five different tunes";
    // A preset without music, like one without lighting changes, leaves it playing.
    const auto night = music->clip;
    time->SetTime(std::make_shared<game::TimeSettings>());
    // 600 frames of 1/60 s are ten seconds of play, in which the clip must be neither stopped nor
    // swapped.
    engine.Frames(600, kDt);
    EXPECT_EQ(music->clip, night);
    EXPECT_TRUE(music->isPlaying()) << "it loops";
}

}  // namespace
