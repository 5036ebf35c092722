#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace game {

/// The first screen: keeps the screen awake from now on, shows for 8 seconds
/// of game time, then loads the main menu in the background. Sending the
/// game to the background during the splash quits it.
class Splash final : public tw::Component {
public:
    /// Seconds of game time the splash shows.
    static constexpr double kSeconds = 8;

    std::shared_ptr<tw::AsyncOperation> operation;  ///< the main menu's load, once begun

    /// Quits the game (for buttons).
    void Quit();

    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    tw::Routine SplashRoutine(std::string scene);
};

}  // namespace game
