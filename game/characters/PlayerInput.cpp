/*
 * Turns axes, buttons and keys into motion requests for the character. Start looks up the camera
 * and the PlayerMovement once, Update collects jump presses, and FixedUpdate builds the request
 * and uses up the press.
 */
#include "game/characters/PlayerInput.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraManager.h"
#include "game/characters/PlayerMovement.h"

using namespace tw;

namespace game {

void PlayerInput::Start() {
    tw::Camera* cam = nullptr;
    if (CameraManager* manager = CameraManager::Instance(GetEngine())) cam = manager->GamePlayCamera.Get();
    // A camera manager without its camera set falls back to the main camera too.
    if (!cam) cam = tw::Camera::main(GetEngine());
    if (cam) {
        m_Cam = &cam->GetTransform();
    } else {
        Log::Warning(
            "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
            "camera-relative controls.",
            &GetSceneObject());
    }
    m_Character = GetSceneObject().GetComponent<PlayerMovement>();
    if (!m_Character) Log::Warning("PlayerInput needs a PlayerMovement on its object", &GetSceneObject());
}

void PlayerInput::Update() {
    // Without the test, a later frame would overwrite a latched press with false before the
    // physics step reads it.
    if (!m_Jump) m_Jump = GetEngine().Get<Input>().GetButtonDown("Jump");
}

void PlayerInput::FixedUpdate() {
    PlayerMovement* character = m_Character.Get();
    if (!character) return;
    if (!CanControl) {
        // The latched jump is kept for when control returns.
        character->Move(Vector3(0, 0, 0), false, false);
        return;
    }
    const Input& input = GetEngine().Get<Input>();
    const float h = input.GetAxis("Horizontal");
    const float v = input.GetAxis("Vertical");
    const bool crouch = input.GetKey("C");
    if (const Transform* cam = m_Cam.Get()) {
        Vector3 forward = cam->forward();
        forward.y = 0;
        // Normalising after dropping the height keeps a tilted camera from slowing the walk. A
        // camera looking straight down has no horizontal forward; zero then avoids a division by
        // zero and leaves only sideways input.
        m_CamForward = glm::length(forward) > 0 ? glm::normalize(forward) : Vector3(0, 0, 0);
        m_Move = v * m_CamForward + h * cam->right();
    } else {
        m_Move = v * math::Forward() + h * math::Right();
    }
    m_Move *= input.GetButton("Run") ? 1.0f : 0.5f;
    character->Move(m_Move, crouch, m_Jump);
    // Cleared even if the character could not jump, so a press in mid-air is not saved for the
    // landing.
    m_Jump = false;
}

TW_REGISTER_COMPONENT(PlayerInput, tw::Component) { t.Field("CanControl", &PlayerInput::CanControl); }

}  // namespace game
