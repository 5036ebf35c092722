/*
 * Switches its own scene object off from Start, with no delay or condition.
 */
#include "game/events/disable_em.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace game {

void disable_em::Start() { GetSceneObject().SetActive(false); }

TW_REGISTER_COMPONENT(disable_em, tw::Component) {}

}  // namespace game
