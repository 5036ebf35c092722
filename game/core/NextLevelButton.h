#pragma once
#include "engine/scene/Component.h"

namespace game {

/// The completion panel's way on: Continue plays the next level of the day,
/// loading the gameplay scene with it as the level selection does, so that
/// a finished level never leaves the player standing in it with nothing to
/// do. After the day's last level the day is over: it goes back to the main
/// menu.
class NextLevelButton final : public tw::Component {
public:
    void Continue();
};

}  // namespace game
