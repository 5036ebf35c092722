/*
 * Copies two shadow settings onto the mesh renderers gathered from the object's hierarchy, then
 * destroys the component, so each added component applies its settings once.
 */
#include "game/events/ShadowSetting.h"

#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace game {

void ShadowSetting::SetSettings() {
    std::vector<tw::MeshRenderer*> renderers;
    GetSceneObject().GetComponentsInChildren(renderers);
    for (tw::MeshRenderer* r : renderers) {
        r->shadowCastingMode = shadowCasting;
        r->receiveShadows = ReciveShadow;
    }
    GetEngine().DestroyImmediate(this);  // last: nothing of this component is touched after
}

TW_REGISTER_COMPONENT(ShadowSetting, tw::Component) {
    t.Field("shadowCasting", &ShadowSetting::shadowCasting);
    t.Field("ReciveShadow", &ShadowSetting::ReciveShadow);
    // No lifecycle method here runs SetSettings, so it is registered as an operation to be called
    // from outside.
    t.Op("SetSettings", &ShadowSetting::SetSettings);
}

}  // namespace game
