#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Shows the native-ad pieces of the object named "2" while it is enabled:
/// children 0 and 1 when no banner is up ("banner" 0), child 2 otherwise.
class NativeAdsController final : public tw::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    /// Loads the scene "Test" at once (not in the background).
    void NextScene();

private:
    void ShowPieces(bool show);
    bool bannerUp_ = false;
};

}  // namespace game
