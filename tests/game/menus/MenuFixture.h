#pragma once
// Menu screens built from JSON on the game's full set of systems (the
// gameplay fixture's engine), with the real content's prefabs and scenes
// within reach, and a link opener that records instead of starting a browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AdService.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQueries.h"
#include "game/monetisation/AddIds.h"
#include "tests/game/core/SpineFixture.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class MenuTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        app.SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        tw::Settings::Clear();
        game::AddIds::Load();
    }

    /// Replaces the settings with `json` (and the ad ids read from them).
    void UseSettings(const std::string& json) {
        ASSERT_TRUE(tw::Settings::Load(dir.Write("settings.json", json)));
        game::AddIds::Load();
    }
    /// The settings the game ships with.
    void UseContentSettings() {
        ASSERT_TRUE(tw::Settings::Load(tw::Content::PathOf("settings.json")));
        game::AddIds::Load();
    }
    /// Makes `json` the active scene, named `name`, and runs its first frame.
    void StartScene(const std::string& json, const std::string& name) {
        auto r = tw::SceneLoader::LoadSceneJson(tw::Json::parse(json), name + ".scene.json", name);
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        engine.SetActiveScene(std::move(r.scene));
        engine.Step(kDt);
    }
    /// Loads one of the content's scenes as the game does and runs until it has started.
    void LoadContentScene(const std::string& name) {
        auto op = engine.GetSceneManager().LoadScene(name);
        for (int i = 0; i < 10 && !op->isDone(); ++i) engine.Step(kDt);
        ASSERT_TRUE(op->succeeded()) << op->error();
        engine.Step(kDt);
    }
    /// Presses and releases the mouse on the centre of a UI element, a frame each, as a player does.
    void Click(const std::string& path) {
        tw::SceneObject* o = Find(path);
        ASSERT_TRUE(o) << path;
        auto centre = tw::ui::ScreenCentre(*o);
        ASSERT_TRUE(centre) << path;
        keys.Feed().MouseMove(*centre);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, true);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, false);
        engine.Step(kDt);
    }
    bool Interactable(const std::string& path) {
        auto* b = Get<tw::Button>(path);
        return b && b->interactable;
    }
    bool Active(const std::string& path) {
        tw::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }

    tw::AdService& ads = engine.Get<tw::AdService>();
    tw::HttpClient& http = engine.Get<tw::HttpClient>();
    std::vector<std::string> opened;  ///< links handed to the opener
    TempDir dir;
};

}  // namespace testsupport
