#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Transform;
}

namespace game {

class PlayerMovement;

/// Reads the virtual axes and buttons and the C key, makes a motion request
/// relative to the gameplay camera and hands it to the PlayerMovement on the
/// same object once per physics step. Walking is half the stick deflection,
/// "Run" held the whole of it. A "Jump" press is latched each frame so that a
/// press between two physics steps still counts.
class PlayerInput final : public tw::Component {
public:
    /// False: the player's input is ignored and the character gets a zero
    /// request (it stops, turns no further, can still fall). A jump pressed
    /// meanwhile is kept for the first step after control returns.
    bool CanControl = true;

    /// The camera transform the controls are relative to; null: world axes.
    [[nodiscard]] tw::Transform* CameraTransform() const { return m_Cam.Get(); }
    /// The last request, world space.
    [[nodiscard]] tw::Vector3 LastMove() const { return m_Move; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    tw::Ref<PlayerMovement> m_Character;
    tw::Ref<tw::Transform> m_Cam;
    tw::Vector3 m_CamForward{0, 0, 0};
    tw::Vector3 m_Move{0, 0, 0};
    bool m_Jump = false;
};

}  // namespace game
