/*
 * Follows the game from its splash through the main menu and its settings panel, and also covers
 * two small components, one that hides its object after a delay and one that measures frame times.
 * Timed behaviour is checked just before and just after its limit by running simulated frames.
 * Menu behaviour is checked by clicking real content scenes and comparing the log, the store, the
 * opened links and the state of the engine's systems.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Slider.h"
#include "game/menus/FpsDisplay.h"
#include "game/menus/PlayerSettings.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/Collector.h"

using namespace tw;

namespace {

using MainMenuTest = testsupport::MenuTest;

TEST_F(MainMenuTest, TheSplashShowsForEightSecondsThenTheMainMenuReportsItself) {
    testsupport::Collector collector;
    UseSettings(R"({ "analytics.https": false, "analytics.host": ")" + collector.Host() + R"(" })");
    StartScene(R"({ "format": 1, "objects": [
        { "name": "GoogleAnalytics", "components": [ { "type": "GoogleAnalytics" } ] },
        { "name": "Splash", "components": [ { "type": "Splash" } ] } ] })",
               "Splash");
    EXPECT_EQ(app.sleepTimeout(), Application::kNeverSleep);
    // Stops just short of eight seconds; the next run passes the limit, so the two checks enclose
    // the moment of the change.
    RunFor(7.95);
    EXPECT_EQ(engine.ActiveScene().GetName(), "Splash");
    RunFor(0.2);  // the load that starts at eight seconds takes a few frames
    EXPECT_EQ(engine.ActiveScene().GetName(), "MainMenu");
    engine.Step(kDt);
    EXPECT_TRUE(log.Has("MainMenu"));
    EXPECT_FALSE(log.Has("Analytic Error"));
    ASSERT_TRUE(collector.WaitForRequests(1));
    EXPECT_NE(collector.Requests()[0].find("&cd=MainMenu&"), std::string::npos);
}

TEST_F(MainMenuTest, SendingTheGameAwayDuringTheSplashQuitsIt) {
    StartScene(R"({ "format": 1, "objects": [ { "name": "Splash", "components": [ { "type": "Splash" } ] } ] })",
               "Splash");
    RunFor(3);
    // Resuming is tried first to show that a pause notice quits the game only when it reports
    // going away.
    app.NotifyPause(false);
    EXPECT_FALSE(app.QuitRequested());
    app.NotifyPause(true);
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(MainMenuTest, WithoutAnalyticsTheMenuLogsTheFailureAndStillWorks) {
    UseContentSettings();
    LoadContentScene("MainMenu");
    const auto texts = log.Texts();
    // The two lines must be neighbours, screen name first and failure next. The second assertion
    // keeps the read of the following line within the list.
    auto at = std::find(texts.begin(), texts.end(), "MainMenu");
    ASSERT_NE(at, texts.end());
    ASSERT_NE(at + 1, texts.end());
    EXPECT_EQ(*(at + 1), "Analytic Error");
    Click("/UI/PrivacyButton");
    Click("/UI/RateButton");
    Click("/UI/MoreGamesButton");
    // Links are recorded in click order, so this also ties each button to its own address.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tamblewick.example/privacy",
                                                "https://play.google.com/store/apps/details?id=com.tamblewick.game",
                                                "https://play.google.com/store/apps/developer?id=Tamblewick"}));
    Click("/UI/PlayButton");
    EXPECT_TRUE(Active("/UI/Loading"));
    for (int i = 0; i < 10 && engine.ActiveScene().GetName() != "CharacterCustomization"; ++i) engine.Step(kDt);
    EXPECT_EQ(engine.ActiveScene().GetName(), "CharacterCustomization") << "play leads through the dressing screen";
}

TEST_F(MainMenuTest, TheSettingsPanelKeepsEveryChoiceInTheStoreAndAppliesIt) {
    // Volumes are stored as percentages and applied as fractions: 30 becomes 0.3, and an absent
    // value counts as 100.
    store.SetInt("MusicVolume", 30);
    game::PlayerSettings::Apply(engine);
    EXPECT_FLOAT_EQ(audio.GroupVolume(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio.GroupVolume(AudioGroup::Sound), 1.0f);  // never chosen: full
    LoadContentScene("MainMenu");
    // No sound may be playing yet, or the single voice counted after the click could not be
    // credited to it.
    ASSERT_EQ(audio.Mixer().VoiceCount(), 0u);
    Click("/UI/SettingsButton");
    ASSERT_TRUE(Active("/UI/Settings"));
    EXPECT_EQ(audio.Mixer().VoiceCount(), 1u) << "the button clicked (the game's one click for every button)";
    EXPECT_FLOAT_EQ(Get<Slider>("/UI/Settings/Panel/Music")->value(), 30);
    EXPECT_FLOAT_EQ(Get<Slider>("/UI/Settings/Panel/Sound")->value(), 100);
    Get<Slider>("/UI/Settings/Panel/Sound")->SetValue(40);
    // Moving the slider stores and applies the value at once, without closing the panel: 40 is
    // kept and the group drops to 0.4.
    EXPECT_EQ(store.GetInt("SoundVolume"), 40);
    EXPECT_FLOAT_EQ(audio.GroupVolume(AudioGroup::Sound), 0.4f);

    // Each row is one click and builds on the row before it, so the order matters. Quality goes to
    // 2 and then wraps to 0, as does TextSize, while the other two switch between 0 and 1.
    // Analytics counts as on when never chosen, so its first click stores 0.
    struct Case {
        const char* button;
        const char* key;
        int stored;
        const char* label;
    } cases[] = {
        {"Quality", "Quality", 2, "Quality: High"},      {"Quality", "Quality", 0, "Quality: Low"},
        {"Fullscreen", "Fullscreen", 1, "Fullscreen: On"}, {"Fullscreen", "Fullscreen", 0, "Fullscreen: Off"},
        {"Analytics", "Analytics", 0, "Analytics: Off"},  {"Analytics", "Analytics", 1, "Analytics: On"},
        {"TextSize", "TextSize", 2, "Text size: Large"},   {"TextSize", "TextSize", 0, "Text size: Small"},
    };
    for (const Case& c : cases) {
        Click(std::string("/UI/Settings/Panel/") + c.button);
        EXPECT_EQ(store.GetInt(c.key), c.stored) << c.label;
        EXPECT_EQ(TextOf(std::string("/UI/Settings/Panel/") + c.button + "/Label"), c.label);
    }
    // The table left full screen off and the text small, so one click on each gives full screen
    // and the middle size, whose scale is 1.
    Click("/UI/Settings/Panel/Fullscreen");
    EXPECT_TRUE(app.fullscreen());
    EXPECT_FLOAT_EQ(ui.textScale, game::PlayerSettings::TextScale(0));  // small, for every text at once
    Click("/UI/Settings/Panel/TextSize");
    EXPECT_FLOAT_EQ(ui.textScale, 1.0f);
    // Written straight to the store, past the button, so the larger scale can come only from Apply
    // reading it back.
    store.SetInt("TextSize", 2);
    game::PlayerSettings::Apply(engine);  // as the game does when it starts
    EXPECT_FLOAT_EQ(ui.textScale, game::PlayerSettings::TextScale(2));
    EXPECT_EQ(game::PlayerSettings::Quality(engine), 0);
    // The back key closes the panel: on its release, not its press.
    keys.Feed().KeyDown("Escape");
    engine.Step(kDt);
    EXPECT_TRUE(Active("/UI/Settings"));
    keys.Feed().KeyUp("Escape");
    engine.Step(kDt);
    EXPECT_FALSE(Active("/UI/Settings"));
}

TEST_F(MainMenuTest, AnObjectWithLoadShowsForTheFirstThreeSecondsOfItsScene) {
    StartScene(R"({ "format": 1, "objects": [ { "name": "Studio", "components": [ { "type": "load" } ] } ] })",
               "Splash");
    // The checks at about 2.9 and 3.1 seconds enclose the three-second limit.
    RunFor(2.9);
    EXPECT_TRUE(Active("/Studio"));
    RunFor(0.2);
    EXPECT_FALSE(Active("/Studio"));
}

TEST_F(MainMenuTest, TheFrameTimeOverlaySmoothsRealFrameTimes) {
    StartScene(R"({ "format": 1, "objects": [ { "name": "Fps", "components": [ { "type": "FpsDisplay" } ] } ] })",
               "Test");
    // At a quarter of normal speed, scaled time would settle near 0.005 s, so a result of 0.02
    // shows that the overlay measures unscaled frames.
    engine.GetTime().SetTimeScale(0.25f);  // real time, not game time
    // Smoothing approaches the true value gradually; 200 equal frames bring it within the
    // tolerance below.
    for (int i = 0; i < 200; ++i) engine.Step(0.02);
    const float dt = Get<game::FpsDisplay>("/Fps")->deltaTime;
    EXPECT_NEAR(dt, 0.02f, 1e-5f);
    std::array<char, 64> buffer;
    // 0.02 s is 20 ms, and its inverse is 50 frames a second. A zero frame time has no inverse,
    // and the last check expects 0 fps for it.
    EXPECT_EQ(game::FpsDisplay::Format(dt, buffer), "20.0 ms (50 fps)");
    EXPECT_EQ(game::FpsDisplay::LabelRect(1920, 1080).height, 21);
    EXPECT_EQ(game::FpsDisplay::FontSize(1080), 43);
    EXPECT_EQ(game::FpsDisplay::Format(0, buffer), "0.0 ms (0 fps)");
}

}  // namespace
