// The gameplay scene's pause menu on the real content: the back key, a pad
// and the on-screen button open it; it stops the game's time and sound and
// takes every click; resume, restart, settings and quit.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQueries.h"
#include "game/menus/PauseMenu.h"
#include "game/monetisation/AddsCalling.h"
#include "tests/game/menus/MenuFixture.h"

using namespace tw;

namespace {

class PauseMenuTest : public testsupport::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        store.SetInt("Activity", 3);  // the school run: waits for a tap, nothing moves on by itself
        LoadContentScene("GamePlay");
    }
    void Key(const char* name) {
        keys.Feed().KeyDown(name);
        engine.Step(kDt);
        keys.Feed().KeyUp(name);
        engine.Step(kDt);
    }
    void Pad(const char* button) {
        keys.Feed().PadButton(0, button, true);
        engine.Step(kDt);
        keys.Feed().PadButton(0, button, false);
        engine.Step(kDt);
    }
    bool Paused() {
        const bool menu = Active("/UI/PauseMenu/Menu");
        const bool still = engine.GetTime().timeScale() == 0;
        EXPECT_EQ(menu, still) << "the menu shows exactly while time stands still";
        EXPECT_EQ(menu, audio.paused()) << "the menu shows exactly while the sound is paused";
        return menu;
    }
    void WaitForScene(const std::string& name) {
        for (int i = 0; i < 30 && engine.ActiveScene().GetName() != name; ++i) engine.Step(kDt);
        ASSERT_EQ(engine.ActiveScene().GetName(), name);
        engine.Step(kDt);
    }
};

TEST_F(PauseMenuTest, TheBackKeyPausesTimeAndSoundAndTheMenuTakesEveryClick) {
    Key("Escape");
    ASSERT_TRUE(Paused());
    const double pausedAt = engine.GetTime().time();
    engine.Frames(60, kDt);
    EXPECT_EQ(engine.GetTime().time(), pausedAt) << "game time stands still behind the menu";
    // Nothing behind the menu takes a click: the whole screen is the menu's.
    for (Vector2 p : {Vector2{5, 5}, Vector2{960, 540}, Vector2{1900, 300}}) {
        SceneObject* top = ui::TopmostAt(engine, p);
        ASSERT_TRUE(top);
        EXPECT_NE(top->Path().find("PauseMenu/Menu"), std::string::npos) << top->Path();
    }
    Key("Escape");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(engine.GetTime().timeScale(), 1.0f);
    // The on-screen button and Resume do the same.
    Click("/UI/PauseMenu/ButtonLayer/PauseButton");
    EXPECT_TRUE(Paused());
    Click("/UI/PauseMenu/Menu/Panel/ResumeButton");
    EXPECT_FALSE(Paused());
}

// The top banner of the levels covers the screen's top edge: the menu's
// panel and the settings' move down clear of it and stay on the screen.
TEST_F(PauseMenuTest, ThePanelsKeepClearOfTheTopBanner) {
    engine.GetScreen().SetResolution(1920, 1080);
    store.SetInt("banner", 1);
    game::AddsCalling::Top_Banner(engine);
    engine.Step(kDt);
    const auto* banner = Get<RectTransform>("/AdOverlay/Banners/defaultBanner");
    ASSERT_TRUE(banner);
    const Rect top = banner->GetScreenRect();
    ASSERT_LT(top.yMin(), 1080.f);
    auto clear = [&](const char* path) {
        engine.Step(kDt);
        const auto* rt = Get<RectTransform>(path);
        ASSERT_TRUE(rt) << path;
        const Rect r = rt->GetScreenRect();
        EXPECT_LE(r.yMax(), top.yMin() + 0.5f) << path << " under the banner";
        EXPECT_GE(r.yMin(), -0.5f) << path << " off the screen's bottom";
    };
    Key("Escape");
    ASSERT_TRUE(Paused());
    clear("/UI/PauseMenu/Menu/Panel");
    Click("/UI/PauseMenu/Menu/Panel/SettingsButton");
    ASSERT_TRUE(Active("/UI/PauseMenu/Settings"));
    clear("/UI/PauseMenu/Settings/Panel");
}

TEST_F(PauseMenuTest, APadsStartPausesAndItsBGoesBackALayerAtATime) {
    Pad("start");
    ASSERT_TRUE(Paused());
    Click("/UI/PauseMenu/Menu/Panel/SettingsButton");
    ASSERT_TRUE(Active("/UI/PauseMenu/Settings"));
    Pad("b");  // closes the settings, the menu stays
    EXPECT_FALSE(Active("/UI/PauseMenu/Settings"));
    EXPECT_TRUE(Paused());
    Click("/UI/PauseMenu/Menu/Panel/SettingsButton");
    Click("/UI/PauseMenu/Settings/Panel/CloseButton");  // the settings' own Done
    EXPECT_FALSE(Active("/UI/PauseMenu/Settings"));
    Pad("b");
    EXPECT_FALSE(Paused());
    Pad("start");
    EXPECT_TRUE(Paused());
    Pad("start");
    EXPECT_FALSE(Paused());
}

TEST_F(PauseMenuTest, RestartLoadsTheLevelAfreshAndQuitLeavesForTheMainMenu) {
    SceneObject* level = Find("/Activities/SchoolRun");
    ASSERT_TRUE(level && level->activeInHierarchy());
    const ObjectId oldLevel = level->GetId();
    Key("Escape");
    Click("/UI/PauseMenu/Menu/Panel/RestartButton");
    EXPECT_FALSE(Paused()) << "the game has its time back at once";
    EXPECT_TRUE(Active("/UI/HUD/Loading"));
    for (int i = 0; i < 30 && Find("/Activities/SchoolRun") && Find("/Activities/SchoolRun")->GetId() == oldLevel; ++i)
        engine.Step(kDt);
    engine.Frames(2, kDt);  // the new scene's start-up
    level = Find("/Activities/SchoolRun");
    ASSERT_TRUE(level);
    EXPECT_NE(level->GetId(), oldLevel) << "a new scene";
    EXPECT_TRUE(level->activeInHierarchy()) << "with the same level playing";
    EXPECT_EQ(store.GetInt("Activity"), 3);
    EXPECT_FALSE(Paused());

    Key("Escape");
    Click("/UI/PauseMenu/Menu/Panel/QuitButton");
    WaitForScene("MainMenu");
    EXPECT_EQ(engine.GetTime().timeScale(), 1.0f);
    EXPECT_FALSE(audio.paused());
}

TEST_F(PauseMenuTest, NothingPausesWhileSomethingElseHoldsTheGameStill_LeavingWhilePausedUnpauses) {
    engine.GetTime().SetTimeScale(0);  // an advert shows
    Key("Escape");
    EXPECT_FALSE(Active("/UI/PauseMenu/Menu"));
    engine.GetTime().SetTimeScale(1);
    // The scene goes while the menu is open (not through its buttons): the next one runs and sounds.
    Key("Escape");
    ASSERT_TRUE(Paused());
    LoadContentScene("MainMenu");
    EXPECT_EQ(engine.GetTime().timeScale(), 1.0f);
    EXPECT_FALSE(audio.paused());
}

}  // namespace
