#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tw {
class SpriteRenderer;
}

namespace game {

/// A chasing blink along a row of sprites (the sprite renderers on its object
/// and below, in hierarchy order): a blanking wave gives each sprite in turn
/// the colour `Alpha`, `Speed` seconds apart; at sprite `NextRound` it sets a
/// colouring wave off behind it (colour `MainColor`), which at the same
/// sprite sets off the next blanking wave. With `NextRound` sprites or fewer
/// a single blanking wave runs and the row stays blank.
class Trail final : public tw::Component {
public:
    std::vector<tw::Ref<tw::SpriteRenderer>> Pair;
    tw::Color MainColor{1, 1, 1, 1};
    tw::Color Alpha{0, 0, 0, 0};
    /// Seconds from one sprite to the next.
    float Speed = 0.5f;
    int NextRound = 8;

    void Start() override;

private:
    tw::Routine Wave(float step, bool blanking);
};

}  // namespace game
