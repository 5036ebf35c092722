#include "game/camera/PivotBasedRigCamera.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace game {

void PivotBasedRigCamera::Awake() {
    m_Cam = nullptr;
    m_Pivot = nullptr;
    // Descendants only, depth first in child order: the rig's own object is not the camera.
    for (const auto& child : GetSceneObject().Children()) {
        if (Camera* cam = child->GetComponentInChildren<Camera>(true)) {
            m_Cam = &cam->GetTransform();
            m_Pivot = cam->GetTransform().parent();
            break;
        }
    }
}

TW_REGISTER_COMPONENT(PivotBasedRigCamera, game::TargetFollower) {}

}  // namespace game
