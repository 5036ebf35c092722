/*
 * Registers a component whose single field refers to a scene object.
 */
#include "game/events/Things.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace game {

TW_REGISTER_COMPONENT(Things, tw::Component) { t.Field("Thing", &Things::Thing); }

}  // namespace game
