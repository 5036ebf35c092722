#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

namespace tw {
class Camera;
class Engine;
}  // namespace tw

namespace game {

/// Lets the player change the family's clothes by tapping a wardrobe in the
/// room: while selection is on (WardrobeSelect, from scene event lists),
/// each new tap becomes a ray from the gameplay camera, cast against the
/// wardrobe layers; a Wardrobe hit puts its textures on. Nothing is stored.
///
/// A tap is what the tap manager reports: on a phone a touch that begins
/// away from the UI, on the desktop a press of the primary mouse button
/// (wherever it is).
class WardrobeManager final : public tw::Component {
public:
    static WardrobeManager* Instance(const tw::Engine& engine);

    /// The layers wardrobes are hit-tested on.
    tw::LayerMask WardrobeMask;
    /// The gameplay camera, from the camera manager at Init.
    tw::Ref<tw::Camera> camera;
    /// Selection is on.
    bool wardrobe = false;

    /// Fetches the gameplay camera. Called once from scene data.
    void Init();
    void WardrobeSelect(bool status);
    /// Hit-tests a tap at screen pixels (x, y; z unused).
    void SelectWarDrobe(tw::Vector3 TapPosition);

    void Awake() override;
    void Update() override;
};

}  // namespace game
