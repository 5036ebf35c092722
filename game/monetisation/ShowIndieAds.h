#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Developer test panel (immediate-mode overlay, laid out as ShowGameAds):
/// six buttons that each ask one network directly (no fallback, no cap) and
/// the way to the native-ad scene.
class ShowIndieAds final : public tw::Component {
public:
    void OnGUI() override;
};

}  // namespace game
