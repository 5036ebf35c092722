/*
 * Advances the stored level by one if there is another, then leaves the scene through the HUD's
 * loader or, without a HUD, directly through the scene manager.
 */
#include "game/core/NextLevelButton.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/store/Store.h"
#include "game/core/ActivityManager.h"
#include "game/core/StoredKeys.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

void NextLevelButton::Continue() {
    Store& store = GetEngine().Get<Store>();
    const ActivityManager* activities = ActivityManager::Instance(GetEngine());
    const int next = store.GetInt(StoredKeys::kActivity, 0) + 1;
    // With five activities, stored level 3 gives 4 and continues; stored level 4 gives 5, which is
    // out of range, so the stored value stays 4 and the menu loads.
    const bool more = activities && next < static_cast<int>(activities->Activity.size());
    if (more) {
        store.SetInt(StoredKeys::kActivity, next);
        store.Save();
    }
    const char* scene = more ? "GamePlay" : "MainMenu";
    if (UIManager* ui = UIManager::Instance(GetEngine()))
        ui->SceneLoad(scene);
    else
        GetEngine().GetSceneManager().LoadSceneAsync(scene);
}

TW_REGISTER_COMPONENT(NextLevelButton, tw::Component) { t.Op("Continue", &NextLevelButton::Continue); }

}  // namespace game
