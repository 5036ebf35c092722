/*
 * These tests load a small scene from JSON, play timelines on its director, and check what reaches
 * the bound objects. The fixture builds the scene once per test and keeps pointers into it. A test
 * then starts playback with Play, moves time on by stepping the engine a frame at a time or by
 * SetTime, and reads the results back from object state, from the strings the probes collected and
 * from the captured log. Signals travel furthest: from a Signal track to the SignalReceiver on the
 * bound object, and from there through its event list into the probe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/CanvasGroup.h"

namespace tw {
namespace {

// Notes what happens to its object and what event lists tell it.
class TimelineProbe : public Component {
public:
    // Entries stay in the order they came, so one comparison checks order, count and repeats
    // together.
    std::vector<std::string> heard;
    void OnEnable() override { heard.push_back("on"); }
    void OnDisable() override { heard.push_back("off"); }
    void Note(std::string what) { heard.push_back(std::move(what)); }
};
// Registering the type and its one-argument operation is what lets the scene JSON name the
// component and the call "TimelineProbe.Note" with an "arg".
TW_REGISTER_COMPONENT(TimelineProbe, tw::Component) { t.Op1("Note", &TimelineProbe::Note); }

// One frame at 60 per second, so 0.6 s of timeline takes 36 steps.
constexpr double kDt = 1.0 / 60.0;

// Content shown from 0.5 to 3.5 s, a camera moving 2 m in 2 s, a fade up in
// the first second, a wave from 1 to 2 s, and signals at 1, 2 and 3.95 s of 4.
constexpr const char* kStory = R"({ "duration": 4, "tracks": [
    { "name": "Content", "type": "Activation", "clips": [ { "start": 0.5, "end": 3.5 } ] },
    { "name": "Camera", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0, 0] }, { "time": 2, "position": [2, 0, 0] } ] },
    { "name": "Fade", "type": "Property", "property": "CanvasGroup.alpha", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1 } ] },
    { "name": "Actor", "type": "Animation", "clips": [ { "start": 1, "end": 2, "clip": "Happy" } ] },
    { "name": "Story", "type": "Signal", "signals": [ { "time": 1, "name": "A" }, { "time": 2, "name": "B" }, { "time": 3.95, "name": "C" } ] } ] })";

class PlayableDirectorTest : public ::testing::Test {
protected:
    // The content root is set first because both the scene and the timeline name assets: the
    // controller anim/Family and the clip Happy.
    void SetUp() override {
        Content::Init(std::string(TW_SOURCE_DIR) + "/content");
        engine.AddSystem<AnimationSystem>();
        // Bindings join a track's name to an object path. "Room" matches no track of kStory; it
        // serves as a space in a later test. Content starts inactive, so its probe hears nothing
        // until a track switches it on, and the alpha of 0.25 differs from the fade's first and
        // last keys, so a touched object can be told from an untouched one.
        auto r = SceneLoader::LoadSceneJson(Json::parse(R"({ "format": 1, "objects": [
          { "name": "Director", "components": [ { "type": "PlayableDirector", "bindings": [
              { "track": "Content", "object": "/Content" }, { "track": "Camera", "object": "/Camera" },
              { "track": "Fade", "object": "/Fade" }, { "track": "Actor", "object": "/Actor" },
              { "track": "Story", "object": "/Story" }, { "track": "Room", "object": "/House/Room" } ] } ] },
          { "name": "House", "position": [100, 0, 0], "children": [
            { "name": "Room", "position": [-5, 0, 7.5], "rotation": [0, 90, 0] } ] },
          { "name": "Content", "active": false, "components": [ { "type": "TimelineProbe" } ] },
          { "name": "Camera" },
          { "name": "Fade", "components": [ { "type": "CanvasGroup", "alpha": 0.25 } ] },
          { "name": "Actor", "components": [ { "type": "Animator", "controller": "asset:anim/Family" } ] },
          { "name": "Story", "components": [ { "type": "TimelineProbe" }, { "type": "SignalReceiver", "reactions": [
              { "signal": "A", "events": [ { "target": "/Story", "call": "TimelineProbe.Note", "arg": "A" } ] },
              { "signal": "B", "events": [ { "target": "/Story", "call": "TimelineProbe.Note", "arg": "B" } ] },
              { "signal": "C", "events": [ { "target": "/Story", "call": "TimelineProbe.Note", "arg": "C" } ] } ] } ] }
        ] })"),
                                            "director.scene.json", "Director");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? "" : r.faults[0].ToString());
        // The scene moves into the engine before the lookups below, which search the engine's
        // active scene. The pointers they give are borrowed, not owned.
        engine.SetActiveScene(std::move(r.scene));
        director = engine.Find("/Director")->GetComponent<PlayableDirector>();
        content = engine.Find("/Content");
        story = engine.Find("/Story")->GetComponent<TimelineProbe>();
        story->heard.clear();  // its own start
        actor = engine.Find("/Actor")->GetComponent<Animator>();
        timeline = Timeline(kStory);
    }

    // A failed read is reported with EXPECT because gtest's ASSERT macros need a function
    // returning void; the caller then gets a null pointer.
    static std::shared_ptr<TimelineAsset> Timeline(const char* json) {
        std::vector<LoadFault> faults;
        auto t = TimelineAsset::FromJson(Json::parse(json), faults);
        EXPECT_TRUE(t) << (faults.empty() ? "" : faults[0].ToString());
        return t;
    }
    // Frames until the director's time has reached `t` (while it plays).
    void PlayTo(double t) {
        while (director->state() == PlayState::Playing && director->time() < t - 1e-9) engine.Step(kDt);
    }
    std::vector<std::string> ContentHeard() { return content->GetComponent<TimelineProbe>()->heard; }
    // Camera is a root object, so its local position is also its world position.
    float CameraX() { return engine.Find("/Camera")->GetTransform().localPosition().x; }
    float Alpha() { return engine.Find("/Fade")->GetComponent<CanvasGroup>()->alpha; }

    // Declared before the engine, so it is constructed first and destroyed last, and covers the
    // engine's whole life.
    LogCapture log;
    Engine engine;
    PlayableDirector* director = nullptr;
    SceneObject* content = nullptr;
    TimelineProbe* story = nullptr;
    Animator* actor = nullptr;
    std::shared_ptr<TimelineAsset> timeline;
};

using Heard = std::vector<std::string>;

// One full run of kStory, stopping to look inside and after each span.
TEST_F(PlayableDirectorTest, PlayingDrivesEveryTrackAsTimeGoesOnAndStopsAtTheEnd) {
    director->Play(timeline);
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director->duration(), 4);
    EXPECT_FALSE(content->activeSelf());
    // The scene gave 0.25, so a 0 here can only have come from the key at time 0.
    EXPECT_FLOAT_EQ(Alpha(), 0);  // evaluated at once, at time 0

    PlayTo(0.6);
    EXPECT_TRUE(content->activeSelf());
    // The camera covers 2 m in 2 s and the fade 1 in 1 s, so at 0.6 s both values are 0.6, the
    // time itself. Comparing with the director's time allows for PlayTo stopping on the first
    // frame at or just past its goal.
    EXPECT_NEAR(CameraX(), director->time(), 1e-4);
    EXPECT_NEAR(Alpha(), director->time(), 1e-4);
    EXPECT_TRUE(story->heard.empty());
    EXPECT_TRUE(actor->applyRootMotion);

    PlayTo(1.2);
    EXPECT_EQ(story->heard, (Heard{"A"}));
    // 1.2 s lies inside the Happy clip, which spans 1 to 2 s.
    ASSERT_TRUE(actor->playableClip());
    EXPECT_FALSE(actor->applyRootMotion) << "root motion is off over an animation span";

    PlayTo(2.2);
    EXPECT_EQ(story->heard, (Heard{"A", "B"}));
    EXPECT_FALSE(actor->playableClip()) << "after the span the animator is its own again";
    EXPECT_TRUE(actor->applyRootMotion);
    // The last key is at 2 s, and beyond it the track holds that key's value.
    EXPECT_FLOAT_EQ(CameraX(), 2);

    PlayTo(3.6);
    EXPECT_FALSE(content->activeSelf());
    // The timeline ends at 4 s, so time never gets to 5. The loop ends because the state leaves
    // Playing; the time alone would not end it, since it is back at 0 after the stop.
    PlayTo(5);
    engine.Step(kDt);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(director->time(), 0);
    EXPECT_EQ(story->heard, (Heard{"A", "B", "C"}));
    // The whole run switched the object on once at 0.5 s and off once at 3.5 s, with no repeats in
    // between.
    EXPECT_EQ(ContentHeard(), (Heard{"on", "off"}));
}

TEST_F(PlayableDirectorTest, ASkipNearTheEndEndsTheSpansAndFiresEverySignalJumpedOverOnce) {
    director->Play(timeline);
    PlayTo(0.7);
    ASSERT_TRUE(content->activeSelf());
    // A jump from about 0.7 to 3.9 s: it leaves the content span, which ends at 3.5, and passes A
    // at 1 and B at 2, while C at 3.95 is still ahead.
    director->SetTime(director->duration() - 0.1);
    // At once: the span is over, the jumped-over signals have fired in order, the camera is at its end.
    EXPECT_FALSE(content->activeSelf());
    EXPECT_EQ(story->heard, (Heard{"A", "B"}));
    EXPECT_FLOAT_EQ(CameraX(), 2);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    // The last 0.1 s plays as usual: its own signal once, then the end.
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    // Ten frames are about 0.167 s, more than the 0.1 s that was left.
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_EQ(story->heard, (Heard{"A", "B", "C"}));
    EXPECT_EQ(ContentHeard(), (Heard{"on", "off"}));
}

TEST_F(PlayableDirectorTest, SettingTheTimeBackFiresNothingAndPlayingOnFiresAgain) {
    director->Play(timeline);
    PlayTo(2.5);
    ASSERT_EQ(story->heard, (Heard{"A", "B"}));
    // Going from 2.5 back to 0.2 s crosses both signals in reverse, which must not fire them.
    director->SetTime(0.2);
    EXPECT_EQ(story->heard, (Heard{"A", "B"}));
    EXPECT_FALSE(content->activeSelf()) << "the time is before the span again";
    EXPECT_NEAR(CameraX(), 0.2f, 1e-5);
    PlayTo(2.5);
    EXPECT_EQ(story->heard, (Heard{"A", "B", "A", "B"}));
    // On at 0.5, off through the jump back, on again at 0.5. At 2.5 s the span is still open, so
    // no second "off" follows.
    EXPECT_EQ(ContentHeard(), (Heard{"on", "off", "on"}));
}

TEST_F(PlayableDirectorTest, SettingTheTimeWhileStoppedOnlyMovesTheStart) {
    // Setting the asset alone starts nothing; the Play without an argument below picks it up.
    director->playableAsset = timeline;
    director->SetTime(3);
    EXPECT_FALSE(content->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 0.25f) << "a stopped director touches nothing";
    director->Play();
    EXPECT_DOUBLE_EQ(director->time(), 3);
    EXPECT_TRUE(content->activeSelf());
    EXPECT_TRUE(story->heard.empty()) << "signals before the start do not fire";
    PlayTo(4.1);
    // Starting at 3 leaves A and B behind, so C at 3.95 is the one signal still to come.
    EXPECT_EQ(story->heard, (Heard{"C"}));
}

TEST_F(PlayableDirectorTest, ATimelineWithoutTracksEndsAtTheNextFrame) {
    director->Play(Timeline(R"({ "tracks": [] })"));
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director->duration(), 0);
    engine.Step(kDt);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    // Playing an empty timeline is no mistake, so nothing above Info level may be logged.
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

TEST_F(PlayableDirectorTest, PauseHoldsTheTimeAndTheWrapModesHoldOrLoop) {
    director->Play(timeline);
    PlayTo(1.5);
    director->Pause();
    const double held = director->time();
    // Thirty frames are half a second; without the pause the time would have gone from 1.5 to 2
    // and the animation span would be over.
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    EXPECT_DOUBLE_EQ(director->time(), held);
    EXPECT_TRUE(actor->playableClip()) << "a paused track keeps its object";
    director->Resume();
    // The mode is changed in mid-play and still decides what happens at the end.
    director->extrapolationMode = DirectorWrapMode::Hold;
    PlayTo(4);
    // Under Hold the director stays at 4 s and still counts as playing, however many frames
    // follow.
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director->time(), 4);

    director->extrapolationMode = DirectorWrapMode::Loop;
    // The time already stands at the end, so a single frame in Loop mode is enough to wrap it to
    // the start.
    engine.Step(kDt);
    EXPECT_LT(director->time(), 0.1);
    PlayTo(1.1);
    EXPECT_EQ(story->heard, (Heard{"A", "B", "C", "A"})) << "a new round fires its signals again";
}

TEST_F(PlayableDirectorTest, AStateSpanHoldsTheControllersStateWithRootMotionOff) {
    director->Play(Timeline(R"({ "tracks": [ { "name": "Actor", "type": "Animation",
        "clips": [ { "start": 0, "end": 1, "state": "Sitting" }, { "start": 1, "end": 1.5, "state": "Flying" } ] } ] })"));
    // Twenty frames are about 0.33 s, well inside the first span.
    for (int i = 0; i < 20; ++i) engine.Step(kDt);
    // The controller's own transitions would leave Sitting ("Action" is false); the span holds it.
    EXPECT_TRUE(actor->GetCurrentStateInfo(0).IsName("Sitting"));
    EXPECT_FALSE(actor->applyRootMotion);
    PlayTo(1.2);
    // Many frames pass between 1 and 1.2 s with the missing state wanted in each, yet the warning
    // comes once.
    EXPECT_EQ(log.Count("PlayableDirector: track \"Actor\" holds the state \"Flying\", which the controller of /Actor "
                        "does not have"),
              1u);
    // The last span ends at 1.5 s and no duration is given, so this plays past the end and the
    // animator gets its root motion back.
    PlayTo(2);
    engine.Step(kDt);
    EXPECT_TRUE(actor->applyRootMotion);
}

TEST_F(PlayableDirectorTest, HooksThatStopTheDirectorEndTheEvaluationAndUnboundTracksAreSkipped) {
    // Signal A stops the director: B, at the same moment, never fires.
    director->Play(Timeline(R"({ "tracks": [
        { "name": "Content", "type": "Activation", "postPlayback": "Revert", "clips": [ { "start": 0, "end": 5 } ] },
        { "name": "Ghost", "type": "Transform", "keys": [ { "time": 0, "position": [1, 1, 1] } ] },
        { "name": "Story", "type": "Signal", "signals": [ { "time": 1, "name": "Stop" }, { "time": 1, "name": "B" } ] } ] })"));
    // The unbound track is reported by Play itself, before a frame has run, and the other tracks
    // go on.
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "PlayableDirector: track \"Ghost\" of asset:(timeline) has no object bound to it here"))
        << log.Texts().front();
    auto* receiver = engine.Find("/Story")->GetComponent<SignalReceiver>();
    // The scene's receiver already reacts to A, B and C. This adds a reaction to "Stop", so B
    // would still leave a note if it fired.
    receiver->reactions.push_back({});
    receiver->reactions.back().signal = "Stop";
    Ref<PlayableDirector> self(director);
    // The listener calls Stop from inside the director's own evaluation, so the director must cope
    // with being stopped halfway through its signals.
    receiver->reactions.back().events.AddListener([self] { self->Stop(); });
    EXPECT_TRUE(content->activeSelf());
    PlayTo(2);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_TRUE(story->heard.empty()) << story->heard.front();
    EXPECT_FALSE(content->activeSelf()) << "Revert: inactive, as before playback";
}


TEST_F(PlayableDirectorTest, KeysInASpaceFollowThatObjectWhereverItStands) {
    // The camera keyed in the room's space (the room moved and turned inside
    // its house); a track whose space has no binding is skipped with a warning.
    director->Play(Timeline(R"({ "duration": 2, "tracks": [
        { "name": "Camera", "type": "Transform", "space": "Room", "keys": [
            { "time": 0, "position": [1, 2, 0], "rotation": [0, 0, 0] },
            { "time": 2, "position": [3, 2, 0], "rotation": [0, 90, 0] } ] },
        { "name": "Actor", "type": "Transform", "space": "Garden", "keys": [ { "time": 0, "position": [1, 1, 1] } ] } ] })"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayableDirector: track \"Actor\" of asset:(timeline) is placed in the "
                                           "space \"Garden\", which has no object bound to it here"));
    // These are references to the live transforms, so the checks below see each later move without
    // looking the objects up again.
    const Transform& room = engine.Find("/House/Room")->GetTransform();
    const Transform& camera = engine.Find("/Camera")->GetTransform();
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
    // The expected place is the key's position taken from the room's space to the world, with the
    // room's turn and its house's position included.
    EXPECT_TRUE(near(camera.position(), room.TransformPoint({1, 2, 0})));
    EXPECT_TRUE(near(camera.forward(), room.forward()));
    // Moving the room between frames moves what the keys place.
    engine.Find("/House")->GetTransform().SetPosition({0, 0, 50});
    PlayTo(1);
    // Halfway between (1, 2, 0) and (3, 2, 0) is (2, 2, 0), now measured from the room's new
    // place.
    EXPECT_TRUE(near(camera.position(), room.TransformPoint({2, 2, 0})));
    PlayTo(2);
    EXPECT_TRUE(near(camera.position(), room.TransformPoint({3, 2, 0})));
    // The last key yaws the camera by 90 degrees, which turns the room's forward direction into
    // its right.
    EXPECT_TRUE(near(camera.forward(), room.right())) << "turned 90 degrees within the room";
    EXPECT_TRUE(near(engine.Find("/Actor")->GetTransform().position(), {0, 0, 0})) << "skipped: left where it was";
}

}  // namespace
}  // namespace tw
