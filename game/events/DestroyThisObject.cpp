/*
 * On start, asks the engine to destroy the object it sits on once kDelay seconds have passed.
 */
#include "game/events/DestroyThisObject.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace game {

void DestroyThisObject::Start() { GetEngine().Destroy(&GetSceneObject(), kDelay); }

TW_REGISTER_COMPONENT(DestroyThisObject, tw::Component) {}

}  // namespace game
