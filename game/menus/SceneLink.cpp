/*
 * Passes the given name to the scene manager's asynchronous load and keeps no handle, so progress
 * is not followed here.
 */
#include "game/menus/SceneLink.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace game {

void SceneLink::LoadScene(std::string scene) {
    GetEngine().GetSceneManager().LoadSceneAsync(scene);
}

TW_REGISTER_COMPONENT(SceneLink, tw::Component) { t.Op1("LoadScene", &SceneLink::LoadScene); }

}  // namespace game
