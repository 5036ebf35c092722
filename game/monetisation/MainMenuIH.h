#pragma once
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class SceneObject;
}  // namespace tw

namespace game {

/// The main menu's promotion object: puts up the cross-promotion pieces
/// (prefabs "promo/Big", "promo/Inhouse_Ads", and "promo/AdC" on the Amazon
/// build) under its own object when the scene starts, and when it is disabled
/// (leaving the menu) shows the top banner the build asks for, stores "POP" 1
/// and hides the native-ad pieces of the object named "2".
class MainMenuIH final : public tw::Component {
public:
    void Start() override;
    void OnDisable() override;

    /// The scene's first object named "2" (the native-ad pieces), or null.
    [[nodiscard]] static tw::SceneObject* NativeAdPieces(tw::Engine& engine);
};

}  // namespace game
