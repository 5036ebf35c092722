/*
 * Polls the Cancel button each frame and, on its release rather than its press, deactivates the
 * scene object it sits on.
 */
#include "game/menus/GoAwayAtEscapeKey.h"

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace game {

void GoAwayAtEscapeKey::Update() {
    if (GetEngine().Get<tw::Input>().GetButtonUp("Cancel")) GetSceneObject().SetActive(false);
}

TW_REGISTER_COMPONENT(GoAwayAtEscapeKey, tw::Component) {}

}  // namespace game
