/*
 * Other tests build on this: one function writes the scene's JSON, another writes an activity for
 * it, and the fixture class loads and steps the result. A test first puts what it needs into the
 * store, then calls Start, and afterwards moves time with RunFor or engine.Step and finds objects
 * by path. GoogleTest creates a new fixture object for each test, so the engine, its systems and
 * the captured log begin afresh. The order of the members matters, because the references to
 * systems are bound during construction.
 */
#pragma once
// A small gameplay scene built from JSON: every manager, a minimal HUD and the
// activities a test gives, run headless at 1/60 s frames on an in-memory store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSystems.h"

namespace testsupport {

/// The managers and HUD of the gameplay scene; `activities` is the JSON list of
/// the children of /Activities, `extra` more top objects.
inline std::string SpineSceneJson(const std::string& activities, const std::string& extra = "") {
    // Here "/Path:Type" refers to a component, a bare path to an object and "asset:" to an asset.
    // Tests use these names and paths literally, so renaming an object means changing them too.
    // Panels and car controls start inactive so that a test can see them appear. The activities
    // argument must be a complete JSON array, "[]" for none; extra is objects separated by commas
    // without brackets, and its leading comma is added here only when it is not empty.
    return R"({ "format": 1, "objects": [
      { "name": "Sun", "components": [ { "type": "Light" } ] },
      { "name": "Father", "tag": "Player", "components": [ { "type": "Animator" } ] },
      { "name": "Managers", "children": [
        { "name": "GameManager", "components": [ { "type": "GameManager", "Player": "/Father:Animator" } ] },
        { "name": "SaveManager", "components": [ { "type": "SaveManager",
            "Cashtxt": [ "/HUD/CashA:Text", "/HUD/CashB:Text" ] } ] },
        { "name": "ActivityManager", "components": [ { "type": "ActivityManager", "Activities": "/Activities" } ] },
        { "name": "TimeManager", "components": [ { "type": "TimeManager", "MainLight": "/Sun:Light" } ] },
        { "name": "AudioManager", "components": [ { "type": "AudioSource" },
            { "type": "AudioManager", "ActivityCompleteClip": "asset:audio/activity_complete" } ] },
        { "name": "CameraManager", "components": [ { "type": "CameraManager" } ] },
        { "name": "DialogueManager", "components": [ { "type": "DialogueManager" } ] },
        { "name": "TimelineManager", "components": [ { "type": "TimelineManager" } ] } ] },
      { "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "UIManager",
          "Controls": "/HUD/Controls:CanvasGroup", "ActivityCompletePanel": "/HUD/Complete",
          "AlertPanel": "/HUD/Alert", "Loading": "/HUD/Loading",
          "ActivityCompleteCashTxt": "/HUD/Complete/Reward:Text", "TimerTxt": "/HUD/Timer:Text",
          "AlertMsgText": "/HUD/Alert/Message:Text", "AlertPanelActionButton": "/HUD/Alert/Action:Button",
          "PlayerControls": [ "/HUD/Controls/Walk1", "/HUD/Controls/Walk2" ],
          "CarControls": [ "/HUD/Controls/Car1", "/HUD/Controls/Car2" ] } ],
        "children": [
          { "name": "CashA", "rect": {}, "components": [ { "type": "Text" } ] },
          { "name": "CashB", "rect": {}, "components": [ { "type": "Text" } ] },
          { "name": "Timer", "rect": {}, "components": [ { "type": "Text" } ] },
          { "name": "Controls", "rect": {}, "components": [ { "type": "CanvasGroup" } ], "children": [
            { "name": "Walk1" }, { "name": "Walk2" },
            { "name": "Car1", "active": false }, { "name": "Car2", "active": false } ] },
          { "name": "Complete", "active": false, "children": [
            { "name": "Reward", "rect": {}, "components": [ { "type": "Text" } ] } ] },
          { "name": "Alert", "active": false, "children": [
            { "name": "Message", "rect": {}, "components": [ { "type": "Text" } ] },
            { "name": "Action", "rect": {}, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
          { "name": "Loading", "active": false },
          { "name": "ActionButton", "active": false, "rect": {},
            "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
      { "name": "Activities", "children": )" +
           activities + " }" + (extra.empty() ? "" : ", " + extra) + " ] }";
}

// Deriving fixtures that override SetUp must call this one first and Start afterwards.
class SpineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prefabs and assets named in a scene are found under this directory, so it has to be set
        // before Start.
        tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content");
        store.OpenInMemory();
        // A connection is reported by default, because going to the background without one makes
        // the game quit.
        app.SetReachabilityOverride(tw::NetworkReachability::ReachableViaLocalAreaNetwork);
        tw::SceneLoader::InstallSceneFactory(engine);
    }

    /// Loads the scene, starts it and runs its first frame (the game manager's start-up).
    void Start(const std::string& json) {
        auto r = tw::SceneLoader::LoadSceneJson(tw::Json::parse(json), "test.scene.json", "GamePlay");
        // The fault list is tested before front(), which is undefined on an empty vector. ASSERT
        // returns from Start alone, so the caller continues after a failed load.
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        // Replaces any scene from an earlier Start; pointers into that one must not be used
        // afterwards.
        engine.SetActiveScene(std::move(r.scene));
        engine.Step(kDt);
    }
    // Steps at the fixed kDt, so a run does not depend on the speed of the machine.
    void RunFor(double seconds) { engine.RunFor(seconds, kDt); }
    tw::SceneObject* Find(const std::string& path) { return engine.Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        // A missing object and a missing component both give null.
        tw::SceneObject* o = engine.Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& path) {
        auto* t = Get<tw::Text>(path);
        return t ? t->text : "(no text)";
    }

    static constexpr double kDt = 1.0 / 60.0;
    // Declared before the engine, so it is built first and destroyed last and also catches what
    // the engine logs at either end.
    tw::LogCapture log;
    tw::Engine engine;
    // The comma expression runs the call for its effect and yields 0 for the int. Members are
    // initialised in the order of their declaration, so this one must stay between the engine and
    // the references.
    int systems =
        (game::AddGameSystems(engine), 0);  // every system the game has, before the references below
    // These references last only as long as their systems: a test that removes one of them from
    // the engine must not use its reference again.
    tw::Input& keys = engine.Get<tw::Input>();
    tw::UiSystem& ui = engine.Get<tw::UiSystem>();
    tw::PhysicsWorld& physics = engine.Get<tw::PhysicsWorld>();
    tw::AudioSystem& audio = engine.Get<tw::AudioSystem>();
    tw::RenderSystem& render = engine.Get<tw::RenderSystem>();
    tw::Application& app = engine.Get<tw::Application>();
    tw::Store& store = engine.Get<tw::Store>();
};

/// One activity child: name, reward, clock text, then extra JSON fields.
inline std::string ActivityJson(const std::string& name, int cash, const std::string& time,
                                const std::string& more = "") {
    // ActivityJson("Level0", 100, "7:00 AM") gives an object with one Activity component holding
    // "Cash": 100 and "Time": "7:00 AM". The strings are inserted unescaped, and more is a list of
    // fields without a leading comma, which is added here when needed.
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "Activity", "Cash": )" + std::to_string(cash) +
           R"(, "Time": ")" + time + "\"" + (more.empty() ? "" : ", " + more) + " } ] }";
}

}  // namespace testsupport
