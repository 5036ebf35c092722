/*
 * Schedules the destruction of its whole object, not just of this component, as soon as it starts.
 */
#include "game/events/DestroyThis.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace game {

void DestroyThis::Start() { GetEngine().Destroy(&GetSceneObject(), kDelay); }

TW_REGISTER_COMPONENT(DestroyThis, tw::Component) {}

}  // namespace game
