#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Animator;
class Button;
class SceneObject;
class Text;
class Transform;
}  // namespace tw

namespace game {

/// The level selection: level buttons over four pages, playable up to the
/// stored "UnlockedLevels"; the chosen level is stored under "Activity" and
/// the gameplay scene loads behind the loading panel, with an interstitial on
/// the way. Its back button returns to the main menu. An unlocked level
/// button's child named "Lock" (its padlock) is hidden.
class LevelSelection final : public tw::Component {
public:
    /// The last page (four pages), whatever the scene holds.
    static constexpr int kLastPage = 3;

    tw::Ref<tw::SceneObject> loading;
    tw::Ref<tw::Text> LoadingText;                ///< left as the scene sets it
    std::vector<tw::Ref<tw::Transform>> levels;   ///< element i: the button of level i (authored locked)
    int unlockLevelNum = 0;                       ///< "UnlockedLevels" as read at start
    tw::Ref<tw::SceneObject> LevelPanel;          ///< its children are the pages
    int Panelscount = 0;
    tw::Ref<tw::Button> Next;
    tw::Ref<tw::Button> previous;
    int currentPanel = 0;
    tw::Ref<tw::Animator> LevelPanelAnim;         ///< taken from LevelPanel at start

    void NextButton();
    void PrevButton();
    /// Shows the loading panel and goes back to "MainMenu" (no advert).
    void BackButton();
    /// Stores `lvl` under "Activity", saves the store, shows the loading panel,
    /// requests an interstitial and loads "GamePlay".
    void PlayLevel(int lvl);
    /// Sends `str` as a screen view; any failure writes "Analytic".
    void GoogleAnalytic(std::string str);

    void Start() override;

private:
    void ShowPage(int page, bool show);
    void PlayPanelAnimation();
    tw::Routine LoadRoutine(std::string scene);
};

}  // namespace game
