#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tw {
class Engine;
class CanvasGroup;
class Slider;
class Text;
class Button;
class Sprite;
class SceneObject;
}  // namespace tw

namespace game {

class SaveManager;

/// The gameplay HUD: completion panel with its reward, clock text, shop price
/// text, alert panel with an optional action button, the walking and driving
/// control sets, the action button's icons, and the loading panel shown while
/// another scene loads. It shows, hides and fills elements the scene provides.
class UIManager final : public tw::Component {
public:
    static UIManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::CanvasGroup> Controls;
    tw::Ref<tw::SceneObject> ActivityCompletePanel;
    tw::Ref<tw::SceneObject> AlertPanel;
    tw::Ref<tw::SceneObject> Loading;
    tw::Ref<tw::Slider> LoadingSlider;
    tw::Ref<tw::Text> ActivityCompleteCashTxt;
    tw::Ref<tw::Text> TimerTxt;
    tw::Ref<tw::Text> Pricetxt;
    tw::Ref<tw::Text> AlertMsgText;
    tw::Ref<tw::Text> LoadingText;
    tw::Ref<tw::Button> AlertPanelActionButton;
    std::vector<std::shared_ptr<tw::Sprite>> ActionButtonSprite;
    std::vector<tw::Ref<tw::SceneObject>> PlayerControls;
    std::vector<tw::Ref<tw::SceneObject>> CarControls;
    tw::Ref<SaveManager> saveManager;
    std::shared_ptr<tw::AsyncOperation> operation;

    /// Takes saveManager from the scene's SaveManager. Called once at start-up.
    void Init();
    /// Shows the completion panel with "$Cash" (the on-screen controls giving way
    /// to it) and pays the reward into the balance.
    void ActivityComplete(int Cash);
    /// Walking controls shown when false, driving controls when true.
    void Drive(bool isDrive);
    /// Shows the alert panel with `msg` in `textcolor`; the action button is shown
    /// unless `alert`. With an `action`, the button's run-time click listeners are
    /// replaced by it; without, they are left as they were.
    void Msg(const std::string& msg, tw::Color textcolor, bool alert, std::function<void()> action);
    /// Shows the loading panel and loads the scene named `scene` in the background.
    void SceneLoad(std::string scene);

    void Awake() override;
    void OnApplicationPause(bool pause) override;

private:
    tw::Routine LoadRoutine(std::string scene);
};

}  // namespace game
