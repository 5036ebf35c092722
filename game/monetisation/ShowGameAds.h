#pragma once
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
}

namespace game {

/// Developer test panel (immediate-mode overlay): a column of buttons 500 by
/// 70 at x = 700 for the three interstitial placements and the way to the
/// native-ad scene.
class ShowGameAds final : public tw::Component {
public:
    void OnGUI() override;

    /// Loads "NativeAdScene" and sends its name as a screen view (both test panels' last button).
    static void LoadNativeAdScene(tw::Engine& engine);
    /// Where the test panels' buttons go: the `i`-th from the top (overlay pixels).
    static tw::Rect Row(int i);
    static constexpr float kX = 700, kTop = 60, kWidth = 500, kHeight = 70, kGap = 10;
};

}  // namespace game
