#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class SceneObject;
}

namespace game {

/// The gameplay scene's pause menu. The back key (Escape, a phone's back
/// button, a pad's B: the "Cancel" button) or a pad's Start ("Pause") opens
/// it: the game stops behind it (time scale 0) and so do its sounds (the
/// audio pause; the menu's own click goes on), and its full-screen layer
/// takes every click. The back key again, or Resume, closes it; with the
/// settings open, the back key closes the settings first. Restart loads the
/// gameplay scene again, which starts the stored level afresh; Quit leaves
/// for the main menu. Both go through the HUD's loading panel.
///
/// The game does not pause while another thing holds it still (the time
/// scale is already 0: an advert shows), nor while a scene is loading.
class PauseMenu final : public tw::Component {
public:
    /// The menu's layer (resume, restart, settings, quit), shown while paused.
    tw::Ref<tw::SceneObject> Menu;
    /// The settings panel, opened over the menu.
    tw::Ref<tw::SceneObject> Settings;
    /// The scene that Quit loads.
    std::string MainMenuScene = "MainMenu";

    void Pause();
    void Resume();
    void TogglePause();
    /// Loads the active scene again: the stored level starts over.
    void Restart();
    void QuitToMainMenu();
    void OpenSettings();
    void CloseSettings();

    [[nodiscard]] bool IsPaused() const { return paused_; }

    void Update() override;
    void OnDisable() override;

private:
    void Leave(const std::string& scene);

    bool paused_ = false;
    bool settingsWasOpen_ = false;  // as it stood at the end of the last frame
    float timeScaleBefore_ = 1;
};

}  // namespace game
