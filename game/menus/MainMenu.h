#pragma once
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tw {
class SceneObject;
class Slider;
class Text;
}  // namespace tw

namespace game {

/// The main menu: reports itself to analytics, loads the scenes its buttons
/// name behind the loading panel, and forwards the rate-us, more-games and
/// privacy buttons to the ad facade.
class MainMenu final : public tw::Component {
public:
    std::string Rate;                    ///< kept with the scene's settings; unused
    std::string More;                    ///< kept with the scene's settings; unused
    tw::Ref<tw::Slider> LoadingSlider;   ///< the loading panel's bar (left as the scene sets it)
    tw::Ref<tw::Text> LoadingText;       ///< the loading panel's text (left as the scene sets it)
    tw::Ref<tw::SceneObject> Loading;    ///< the loading panel
    std::shared_ptr<tw::AsyncOperation> operation;

    /// Logs `Msg`, then sends it as a screen view; any failure writes "Analytic Error".
    void GoogleAnalytic(std::string Msg);
    /// Shows the loading panel and loads `scene` in the background.
    void SceneLoad(std::string scene);
    void RateUs();
    void MoreGames();
    void PrivacyPolicy();

    void Start() override;

private:
    tw::Routine LoadRoutine(std::string scene);
};

}  // namespace game
