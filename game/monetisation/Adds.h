#pragma once
#include "engine/scene/Component.h"

namespace game {

/// Starts the ad networks and records the build's ad settings in the store
/// each time the game starts ("banner", "AmazonAds", "Show_Ads"). Lives on a
/// top object of the first scene and survives every later scene load.
class Adds final : public tw::Component {
public:
    bool SmartBanner = true;  ///< "banner" 1: a smart-size banner
    bool TopBanner = false;   ///< "banner" 2 (when not SmartBanner): a fixed-size top banner
    bool IsAmazon = false;    ///< the build for the Amazon app store

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};

}  // namespace game
