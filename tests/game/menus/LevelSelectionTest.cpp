/*
 * Drives the level selection screen, mostly in its real content scene, from stored progress to the
 * scene a click opens. Tests prepare the store, the settings or an advert before loading, because
 * the screen is judged on what it shows once started. They then click through the fixture and read
 * back active objects, button states, log lines and stored values. The typing test needs none of
 * that and runs a small scene written inline.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/Collector.h"

using namespace tw;

namespace {

constexpr int kLevels = 10;

class LevelSelectionTest : public testsupport::MenuTest {
protected:
    // The button of level i in the shipped scene (pages of 3, 3, 2 and 2).
    static std::string Button(int i) {
        // Levels count from 0 in code and from 1 in object names: i = 5 gives
        // /UI/LevelPanel/Page2/Level6. The index must stay below kLevels.
        static const int kPage[kLevels] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4};
        return "/UI/LevelPanel/Page" + std::to_string(kPage[i]) + "/Level" + std::to_string(i + 1);
    }
    size_t AdLines() {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test; each match adds 1.
        for (const std::string& t : log.Texts()) n += t.rfind("Ads: primary interstitial opening", 0) == 0;
        return n;
    }
};

TEST_F(LevelSelectionTest, LevelsUpToTheUnlockedOneArePlayableAndTheRestStayLocked) {
    // The stored number is the index of the last unlocked level, so the playable count is one
    // more, held between 1 and 10: 4 gives 5, 50 gives 10, and an absent key gives 1.
    struct Case {
        int unlocked;  // -1: a fresh install (absent)
        int playable;
    } cases[] = {{-1, 1}, {0, 1}, {4, 5}, {9, 10}, {50, 10}};
    for (const Case& c : cases) {
        if (c.unlocked < 0) store.DeleteKey("UnlockedLevels");
        else store.SetInt("UnlockedLevels", c.unlocked);
        // Drops the lines of the previous case, so the log checks below speak for this load alone.
        log.Clear();
        LoadContentScene("LevelSelection");
        for (int i = 0; i < kLevels; ++i) {
            EXPECT_EQ(Interactable(Button(i)), i < c.playable) << "level " << i << ", unlocked " << c.unlocked;
            EXPECT_EQ(Find(Button(i) + "/Lock")->activeSelf(), i >= c.playable) << "level " << i;
        }
        EXPECT_TRUE(log.Has("Unlocked Level : " + std::to_string(std::max(c.unlocked, 0))));
        // No analytics here: the failure line only, without the screen name first.
        EXPECT_TRUE(log.Has("Analytic"));
        EXPECT_FALSE(log.Has("Level Selection"));
    }
}

TEST_F(LevelSelectionTest, TheScreenIsReportedAsLevelSelection) {
    testsupport::Collector collector;
    UseSettings(R"({ "analytics.https": false, "analytics.host": ")" + collector.Host() + R"(" })");
    StartScene(R"({ "format": 1, "objects": [
        { "name": "GoogleAnalytics", "components": [ { "type": "GoogleAnalytics" } ] } ] })", "Splash");
    LoadContentScene("LevelSelection");
    ASSERT_TRUE(collector.WaitForRequests(1));
    // The space in the screen name arrives percent-encoded, and the ampersands on both sides pin
    // the whole value rather than part of a longer one.
    EXPECT_NE(collector.Requests()[0].find("&cd=Level%20Selection&"), std::string::npos);
}

TEST_F(LevelSelectionTest, PagesTurnBetweenTheFirstAndTheFourth) {
    LoadContentScene("LevelSelection");
    EXPECT_TRUE(Active("/UI/LevelPanel/Page1"));
    EXPECT_FALSE(Active("/UI/PreviousButton"));
    for (int page = 2; page <= 4; ++page) {
        Click("/UI/NextButton");
        EXPECT_TRUE(Active("/UI/LevelPanel/Page" + std::to_string(page)));
        EXPECT_FALSE(Active("/UI/LevelPanel/Page" + std::to_string(page - 1)));
    }
    EXPECT_FALSE(Active("/UI/NextButton"));
    EXPECT_TRUE(Active("/UI/PreviousButton"));
    EXPECT_TRUE(log.Has("3"));
    for (int page = 3; page >= 1; --page) {
        Click("/UI/PreviousButton");
        EXPECT_TRUE(Active("/UI/LevelPanel/Page" + std::to_string(page)));
    }
    EXPECT_FALSE(Active("/UI/PreviousButton"));
    EXPECT_TRUE(Active("/UI/NextButton"));
}

TEST_F(LevelSelectionTest, PlayingALevelStoresItShowsAnInterstitialAndOpensThatActivity) {
    UseContentSettings();
    store.SetInt("Show_Ads", 1);
    // Index 2 is the last unlocked level, so its button, Page1/Level3, is just within reach.
    store.SetInt("UnlockedLevels", 2);
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "");
    LoadContentScene("LevelSelection");
    Click(Button(2));
    EXPECT_EQ(store.GetInt("Activity"), 2);
    EXPECT_TRUE(Active("/UI/Loading"));
    EXPECT_EQ(AdLines(), 1u);
    // Gives the load at most ten frames, so a scene that never arrives fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 10 && engine.ActiveScene().GetName() != "GamePlay"; ++i) engine.Step(kDt);
    ASSERT_EQ(engine.ActiveScene().GetName(), "GamePlay");
    engine.Step(kDt);
    EXPECT_TRUE(Active("/Activities/BreakfastTime"));
    EXPECT_FALSE(Active("/Activities/WakingUp"));
}

TEST_F(LevelSelectionTest, BackGoesToTheMainMenuWithoutAnAdvert) {
    // An interstitial is loaded first, so its absence later cannot be put down to having none to
    // show.
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "");
    LoadContentScene("LevelSelection");
    Click("/UI/BackButton");
    EXPECT_TRUE(Active("/UI/Loading"));
    for (int i = 0; i < 10 && engine.ActiveScene().GetName() != "MainMenu"; ++i) engine.Step(kDt);
    EXPECT_EQ(engine.ActiveScene().GetName(), "MainMenu");
    EXPECT_EQ(AdLines(), 0u);
    EXPECT_FALSE(ads.IsShowing());
}

TEST_F(LevelSelectionTest, TheStoryTypesOutOneCharacterAtATime) {
    // 119 letters and one accented character make 120 characters but 121 bytes in UTF-8. At one
    // character a frame the story takes about two seconds, so the ten frames below plus RunFor(2)
    // cover it. The early size checks can count bytes because those characters are plain ASCII.
    const std::string story(119, 'a');
    StartScene(R"({ "format": 1, "objects": [ { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Story", "rect": {}, "components": [ { "type": "Text", "text": "authored" },
          { "type": "Typing", "typingSpeed": 0.01, "story": ")" + story + "\\u00e9" + R"(" } ] } ] } ] })",
               "LevelSelection");
    // Its first frame typed the first character; a 0.01 s pause is one 1/60 s frame.
    for (size_t n = 1; n <= 10; ++n) {
        EXPECT_EQ(TextOf("/UI/Story").size(), n);
        engine.Step(kDt);
    }
    RunFor(2);
    EXPECT_EQ(TextOf("/UI/Story"), story + "\xc3\xa9");  // the last character whole
}

}  // namespace
