/*
 * These tests cover how a timeline is read from JSON and sampled. Text goes through
 * TimelineAsset::FromJson, which gives an asset or null and puts what went wrong into a fault
 * list. Good input is checked through the tracks, their durations and their values at given times,
 * bad input through the path and reason of its faults. The last test goes through the asset
 * database instead, with files in a temporary content folder, and has to put the process-wide
 * content root back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/timeline/TimelineAsset.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

// The caller owns the fault list, so it can still print it with Describe when the result is null.
std::shared_ptr<TimelineAsset> Read(const std::string& json, std::vector<LoadFault>& faults) {
    return TimelineAsset::FromJson(Json::parse(json), faults);
}

// One line per fault, for failure messages; with no faults the text is empty.
std::string Describe(const std::vector<LoadFault>& faults) {
    std::string out;
    for (const LoadFault& f : faults) out += f.ToString() + "\n";
    return out;
}

TEST(TimelineAsset, EveryKindOfTrackReadsAndTheDurationIsTheLastMoment) {
    std::vector<LoadFault> faults;
    auto t = Read(R"({ "tracks": [
        { "name": "Content", "type": "Activation", "clips": [ { "start": 0, "end": 6 } ], "postPlayback": "Inactive" },
        { "name": "Camera", "type": "Transform", "keys": [
            { "time": 0, "position": [0, 2, -5], "rotation": [10, 0, 0] },
            { "time": 3, "position": [1, 1, -2], "rotation": [0, 90, 0], "easing": "EaseInOut" } ] },
        { "name": "Father", "type": "Animation", "clips": [ { "start": 0, "end": 2, "clip": "Sleeping" },
                                                            { "start": 2, "end": 6.5, "state": "Grounded", "speed": 2 } ] },
        { "name": "Fade", "type": "Property", "property": "CanvasGroup.alpha",
          "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 0, "easing": "Step" } ] },
        { "name": "Story", "type": "Signal", "muted": true, "signals": [ { "time": 4, "name": "Alarm" } ] } ] })",
                  faults);
    // An ASSERT, because the lines below dereference the asset.
    ASSERT_TRUE(t) << Describe(faults);
    ASSERT_EQ(t->tracks.size(), 5u);
    // No duration is given, so the latest moment counts: the Father track's second clip ends at
    // 6.5, after the content's 6, the signal at 4 and the keys at 3 and 1.
    EXPECT_DOUBLE_EQ(t->Duration(), 6.5);
    EXPECT_EQ(t->tracks[0].postPlayback, PostPlayback::Inactive);
    EXPECT_TRUE(t->tracks[1].animatesPosition && t->tracks[1].animatesRotation);
    ASSERT_TRUE(t->tracks[2].clips[0].clip);
    EXPECT_EQ(t->tracks[2].clips[1].state, "Grounded");
    EXPECT_FLOAT_EQ(t->tracks[2].clips[1].speed, 2);
    // Comparing pointers shows that the reader resolved "CanvasGroup.alpha" to the registry's own
    // field rather than keeping just its text.
    EXPECT_EQ(t->tracks[3].propertyField, TypeRegistry::Find("CanvasGroup")->FindField("alpha"));
    EXPECT_TRUE(t->tracks[4].muted);

    // A given duration wins over the content's end.
    auto longer = Read(R"({ "duration": 9, "tracks": [ { "name": "S", "type": "Signal", "signals": [ { "time": 4, "name": "A" } ] } ] })",
                       faults);
    ASSERT_TRUE(longer);
    // The signal at 4 would have made the duration 4.
    EXPECT_DOUBLE_EQ(longer->Duration(), 9);
    // No tracks at all: nothing to play, no time.
    auto empty = Read(R"({ "tracks": [] })", faults);
    ASSERT_TRUE(empty);
    EXPECT_DOUBLE_EQ(empty->Duration(), 0);
}

TEST(TimelineAsset, SamplingEasesBetweenKeysAndHoldsBeyondThem) {
    std::vector<LoadFault> faults;
    auto t = Read(R"({ "tracks": [
        { "name": "P", "type": "Property", "property": "Light.intensity", "keys": [
            { "time": 1, "value": 0 }, { "time": 3, "value": 2 }, { "time": 5, "value": 4, "easing": "EaseIn" },
            { "time": 6, "value": 10, "easing": "Step" }, { "time": 6, "value": 20 } ] },
        { "name": "T", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0, 0] },
                                                      { "time": 2, "position": [4, 0, 0], "easing": "EaseInOut" } ] } ] })",
                  faults);
    ASSERT_TRUE(t) << Describe(faults);
    const TimelineTrack& p = t->tracks[0];
    struct Case { double time; float value; };
    // An easing belongs to the key it leads to. At 2 the value is halfway from 0 to 2, so 1. At 4
    // it is halfway from 2 to 4 with EaseIn, which squares 0.5 to 0.25 and gives 2 + 2 * 0.25 =
    // 2.5. Step keeps 4 until 6, where the later of two keys at the same time wins with 20. Times
    // before the first key and after the last take those keys' values.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2.5f}, {5.99, 4}, {6, 20}, {9, 20}})
        EXPECT_NEAR(p.ValueAt(c.time), c.value, 1e-4) << "at " << c.time;
    const TimelineTrack& m = t->tracks[1];
    EXPECT_NEAR(m.PositionAt(1).x, 2, 1e-5);     // the middle of a smooth move is its middle
    // 0.5 of 2 s is 0.25 of the way; the smooth curve 3t² - 2t³ makes that 0.15625, and times 4 m
    // that is 0.625.
    EXPECT_NEAR(m.PositionAt(0.5).x, 0.625, 1e-5);  // slow at the start
    // A Property track has keys and no clips, so there is no clip index to give.
    EXPECT_EQ(p.ClipAt(1), -1);
}

// Every fault is reported with the JSON path of what is wrong.
TEST(TimelineAsset, FaultsNameTheirJsonPath) {
    // The path must match exactly, while the reason need only contain the given words, so a
    // message can say more without breaking its row.
    struct Case {
        const char* track;
        const char* path;
        const char* reason;
    };
    // The order rules blame the later entry: with clips 0 to 2 and 1 to 3 the fault is at the
    // second clip's start. Clips that only touch, such as 0 to 2 and 2 to 6.5 in the first test,
    // are accepted.
    const std::vector<Case> cases = {
        {R"({ "name": "A", "type": "Sliding" })", "tracks[0].type", "\"Sliding\" is not a value of TrackType"},
        {R"({ "type": "Activation", "clips": [] })", "tracks[0]", "a track needs a \"name\""},
        {R"({ "name": "A", "type": "Activation", "clips": [], "keys": [] })", "tracks[0].keys",
         "unknown key \"keys\" in an Activation track (name, type, muted, clips, postPlayback)"},
        {R"({ "name": "A", "type": "Activation", "clips": [ { "start": 2, "end": 1 } ] })", "tracks[0].clips[0].end",
         "a clip ends after it starts"},
        {R"({ "name": "A", "type": "Activation", "clips": [ { "start": 0, "end": 2 }, { "start": 1, "end": 3 } ] })",
         "tracks[0].clips[1].start", "before the clip before it ends"},
        {R"({ "name": "A", "type": "Activation", "clips": [ { "start": -1, "end": 2 } ] })", "tracks[0].clips[0].start",
         "a time is 0 or more seconds"},
        {R"({ "name": "A", "type": "Animation", "clips": [ { "start": 0, "end": 1, "clip": "Moonwalk" } ] })",
         "tracks[0].clips[0].clip", "unknown clip \"Moonwalk\""},
        {R"({ "name": "A", "type": "Animation", "clips": [ { "start": 0, "end": 1 } ] })", "tracks[0].clips[0]",
         "either a \"clip\" or a controller \"state\""},
        {R"({ "name": "A", "type": "Transform", "keys": [] })", "tracks[0].keys", "needs at least one key"},
        {R"({ "name": "A", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0, 0] }, { "time": 1, "rotation": [0, 0, 0] } ] })",
         "tracks[0].keys[1]", "every key of a Transform track gives what the first gives (position)"},
        {R"({ "name": "A", "type": "Transform", "keys": [ { "time": 2, "position": [0, 0, 0] }, { "time": 1, "position": [1, 0, 0] } ] })",
         "tracks[0].keys[1].time", "keys are in time order"},
        {R"({ "name": "A", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0] } ] })",
         "tracks[0].keys[0].position", "expected [x, y, z]"},
        {R"({ "name": "A", "type": "Transform", "space": "", "keys": [ { "time": 0, "position": [0, 0, 0] } ] })",
         "tracks[0].space", "a space names a binding of the director"},
        {R"({ "name": "A", "type": "Signal", "space": "Room", "signals": [] })", "tracks[0].space",
         "unknown key \"space\" in a Signal track"},
        {R"({ "name": "A", "type": "Property", "property": "CanvasGroup.interactable", "keys": [ { "time": 0, "value": 1 } ] })",
         "tracks[0].property", "is not a float field"},
        {R"({ "name": "A", "type": "Property", "property": "Lamp.glow", "keys": [ { "time": 0, "value": 1 } ] })",
         "tracks[0].property", "unknown component type \"Lamp\""},
        {R"({ "name": "A", "type": "Property", "property": "Light.intensity", "keys": [ { "time": 0 } ] })",
         "tracks[0].keys[0]", "a Property key needs a \"value\""},
        {R"({ "name": "A", "type": "Signal", "signals": [ { "time": 1 } ] })", "tracks[0].signals[0]",
         "a signal needs a \"name\""},
        {R"({ "name": "A", "type": "Signal", "signals": [ { "time": 1, "name": "x" }, { "time": 0.5, "name": "y" } ] })",
         "tracks[0].signals[1].time", "signals are in time order"},
    };
    for (const Case& c : cases) {
        std::vector<LoadFault> faults;
        // The track becomes the only one in its timeline, which is why the expected paths begin
        // with tracks[0].
        auto t = Read(std::string(R"({ "tracks": [ )") + c.track + " ] }", faults);
        EXPECT_FALSE(t) << c.track;
        bool found = false;
        // All faults are searched, so a row still passes when its mistake causes further faults
        // beside the expected one.
        for (const LoadFault& f : faults)
            found = found || (f.jsonPath == c.path && f.reason.find(c.reason) != std::string::npos);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure.
        EXPECT_TRUE(found) << c.track << "\nwanted " << c.path << ": " << c.reason << "\ngot:\n" << Describe(faults);
    }
}

TEST(TimelineAsset, TimelineFilesLoadByAssetNameWithTheirTypeImplied) {
    testsupport::TempDir dir;
    dir.Write("scenes/SceneList.json", R"({ "scenes": [] })");
    dir.Write("timelines/Short.timeline.json",
              R"({ "tracks": [ { "name": "S", "type": "Signal", "signals": [ { "time": 2, "name": "A" } ] } ] })");
    // The file name says timeline but the "type" inside says AnimationClip, and that contradiction
    // must be refused.
    dir.Write("timelines/Wrong.timeline.json", R"({ "type": "AnimationClip", "length": 1 })");
    // The content root is shared by the whole process, so the old one is kept for the tests that
    // run after this one.
    const std::string before = Content::Root();
    ASSERT_TRUE(Content::Init(dir.Path()));
    // Cleared after the root changes, so that nothing loaded from the old root can answer for the
    // new one.
    AssetDatabase::Clear();
    // The name leaves out ".timeline.json", and the file holds no "type" either; the kind of asset
    // follows from the file name.
    auto t = AssetDatabase::Load<TimelineAsset>("timelines/Short");
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->Duration(), 2);
    std::string error;
    std::vector<LoadFault> faults;
    EXPECT_FALSE(AssetDatabase::Load("timelines/Wrong", error, &faults));
    ASSERT_FALSE(faults.empty());
    // The fault names the file relative to the content root, under "content/", and not by its
    // place in the temporary folder.
    EXPECT_EQ(faults[0].file, "content/timelines/Wrong.timeline.json");
    EXPECT_EQ(faults[0].jsonPath, "type");
    // What came from the temporary folder is dropped before the old root returns.
    AssetDatabase::Clear();
    Content::Init(before);
}

}  // namespace
}  // namespace tw
