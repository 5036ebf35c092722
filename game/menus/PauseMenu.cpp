/*
 * Freezes and unfreezes the game around a menu layer. Pause saves the time scale before setting it
 * to 0, pauses the audio and shows the menu; Resume reverses this. Update turns button input into
 * these calls, and OnDisable undoes a pause still in force. The paused_ flag makes repeated calls
 * harmless to the saved time scale.
 */
#include "game/menus/PauseMenu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

namespace {
bool Shown(const Ref<SceneObject>& o) { return o.Get() && o->activeSelf(); }
}  // namespace

void PauseMenu::Pause() {
    if (paused_) return;
    Engine& engine = GetEngine();
    // Refusing a scale of 0 also keeps 0 out of timeScaleBefore_, so Resume restarts the clock:
    // 0.5 before the pause is 0.5 after it.
    if (engine.GetTime().timeScale() == 0 || engine.GetSceneManager().IsLoading()) return;
    timeScaleBefore_ = engine.GetTime().timeScale();
    engine.GetTime().SetTimeScale(0);
    if (AudioSystem* audio = engine.Find<AudioSystem>()) audio->SetPaused(true);
    if (SceneObject* m = Menu.Get()) m->SetActive(true);
    paused_ = true;
    Log::Info("Game paused");
}

void PauseMenu::Resume() {
    if (!paused_) return;
    Engine& engine = GetEngine();
    // The settings are closed too, so the next pause opens on the menu alone.
    CloseSettings();
    if (SceneObject* m = Menu.Get()) m->SetActive(false);
    engine.GetTime().SetTimeScale(timeScaleBefore_);
    if (AudioSystem* audio = engine.Find<AudioSystem>()) audio->SetPaused(false);
    paused_ = false;
    Log::Info("Game resumed");
}

void PauseMenu::TogglePause() {
    if (paused_)
        Resume();
    else
        Pause();
}

void PauseMenu::Leave(const std::string& scene) {
    // Time and sound are restored before the load is requested, so the pause is not carried into
    // the next scene. It does nothing when the game is not paused.
    Resume();
    // Without a HUD the scene manager loads the scene directly, and this code shows no loading
    // panel.
    if (UIManager* hud = UIManager::Instance(GetEngine()))
        hud->SceneLoad(scene);
    else
        GetEngine().GetSceneManager().LoadSceneAsync(scene);
}

void PauseMenu::Restart() {
    const Scene* scene = GetSceneObject().GetScene();
    if (scene) Leave(scene->GetName());
}

void PauseMenu::QuitToMainMenu() { Leave(MainMenuScene); }

void PauseMenu::OpenSettings() {
    if (SceneObject* s = Settings.Get()) s->SetActive(true);
}

void PauseMenu::CloseSettings() {
    if (SceneObject* s = Settings.Get()) s->SetActive(false);
}

void PauseMenu::Update() {
    const Input& input = GetEngine().Get<Input>();
    // Tested before Cancel, so a frame with both buttons toggles only once.
    if (input.GetButtonDown("Pause")) {
        TogglePause();
    } else if (input.GetButtonUp("Cancel")) {
        // The back key steps back one layer: the settings (which may have
        // closed themselves on this key already), else the menu, else it pauses.
        if (paused_ && (settingsWasOpen_ || Shown(Settings)))
            CloseSettings();
        else
            TogglePause();
    }
    // Recorded after this frame's changes. If the panel hides itself on the next Cancel before
    // this Update runs, the flag is still true, and the key counts as closing the settings instead
    // of resuming the game.
    settingsWasOpen_ = Shown(Settings);
}

// Leaving the scene while paused (or the menu taken away) gives the game its
// time and sound back; a scene that is ending keeps its objects as they are.
void PauseMenu::OnDisable() {
    if (!paused_) return;
    const Scene* scene = GetSceneObject().GetScene();
    // In an ending scene only the engine-wide time scale and audio are put back. Clearing paused_
    // keeps a later call from restoring them twice.
    if (scene && scene->IsEnding()) {
        Engine& engine = GetEngine();
        engine.GetTime().SetTimeScale(timeScaleBefore_);
        if (AudioSystem* audio = engine.Find<AudioSystem>()) audio->SetPaused(false);
        paused_ = false;
        return;
    }
    Resume();
}

TW_REGISTER_COMPONENT(PauseMenu, tw::Component) {
    t.Field("Menu", &PauseMenu::Menu);
    t.Field("Settings", &PauseMenu::Settings);
    t.Field("MainMenuScene", &PauseMenu::MainMenuScene);
    t.ReadOnly<bool>("paused", &PauseMenu::IsPaused);
    t.Op("Pause", &PauseMenu::Pause);
    t.Op("Resume", &PauseMenu::Resume);
    t.Op("TogglePause", &PauseMenu::TogglePause);
    t.Op("Restart", &PauseMenu::Restart);
    t.Op("QuitToMainMenu", &PauseMenu::QuitToMainMenu);
    t.Op("OpenSettings", &PauseMenu::OpenSettings);
    t.Op("CloseSettings", &PauseMenu::CloseSettings);
}

}  // namespace game
