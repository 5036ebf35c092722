#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Keeps a UI element clear of the adverts' banners: while a banner shows
/// along the top or the bottom of the screen, a panel stretched over the
/// screen's height (the gameplay HUD) has that edge moved in by what the
/// banner covers, and an element anchored to one edge (a skip button at the
/// top) moves away from it as far as it takes to clear the banner, so that
/// it stays in sight and within reach. A banner at the middle of the left edge is left alone: the game
/// shows it only over its own panels, which leave room for it. The element's
/// rect as laid out is taken when it starts. Not for a nested canvas, which
/// covers the screen whatever its rect: put it on the canvas's children.
class BannerSafeArea final : public tw::Component {
public:
    /// An anchored element moves by all the banner covers, as the HUD's edge
    /// does, rather than only as far as it takes to clear it: for an element
    /// laid out against the HUD's top row (the pause button below the cash).
    bool wholeInset = false;

    void Start() override;
    void LateUpdate() override;

private:
    bool started_ = false;
    float baseY_ = 0, baseHeight_ = 0;  // anchoredPosition.y and sizeDelta.y as laid out
    // What the rect was last fitted to: the banners' insets (pixels) and the screen.
    float appliedTop_ = 0, appliedBottom_ = 0;
    int appliedWidth_ = 0, appliedHeight_ = 0;
};

}  // namespace game
