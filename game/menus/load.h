#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Hides its object 3 seconds (game time) after its scene starts: an object
/// carrying it shows for the scene's first 3 seconds only.
class load final : public tw::Component {
public:
    static constexpr double kSeconds = 3;
    void Start() override;

private:
    void NOW();
};

}  // namespace game
