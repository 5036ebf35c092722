/*
 * Start schedules a single delayed call, which deactivates the object this component sits on.
 */
#include "game/menus/load.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace game {

void load::Start() {
    Invoke([this] { NOW(); }, kSeconds);
}

void load::NOW() { GetSceneObject().SetActive(false); }

TW_REGISTER_COMPONENT(load, tw::Component) {}

}  // namespace game
