#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace game {

/// Keeps a full-screen panel (the gameplay HUD) clear of the adverts'
/// banners: while a banner shows along the top or the bottom of the screen,
/// the panel's top or bottom edge moves in by what the banner covers, so that
/// what is anchored there (the cash, the clock, the controls) stays in sight
/// and within reach. A banner at the middle of the left edge is left alone:
/// the game shows it only over its own panels, which leave room for it.
/// The panel's edges as laid out are taken when it starts.
class BannerSafeArea final : public tw::Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    bool started_ = false;
    tw::Vector2 baseOffsetMin_{0, 0}, baseOffsetMax_{0, 0};
    float top_ = 0, bottom_ = 0;  // insets applied, in the parent's units
};

}  // namespace game
