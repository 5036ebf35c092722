/*
 * Picks the level to play from the index held by SaveManager and enables that child of the
 * container. Init, or GetRefferences for the save reference alone, has to run first, since the
 * operations on the stored index do nothing without it. Advancing the index and enabling a level
 * are separate steps that NextActivityLoad joins; the unlocked count is kept apart in the store.
 */
#include "game/core/ActivityManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"
#include "game/core/Saturating.h"
#include "game/core/SaveManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/StoredKeys.h"

using namespace tw;

namespace game {

ActivityManager* ActivityManager::Instance(const tw::Engine& engine) {
    return SceneInstance<ActivityManager>::Get(engine);
}

void ActivityManager::Awake() { SceneInstance<ActivityManager>::Register(this); }

// The order matters: NextActivity reads both the save reference and the list filled just before
// it.
void ActivityManager::Init() {
    saveManager = SaveManager::Instance(GetEngine());
    GetActivites();
    NextActivity();
}

void ActivityManager::GetRefferences() {
    saveManager = SaveManager::Instance(GetEngine());
}

void ActivityManager::GetActivites() {
    // Clearing first keeps a repeated call from adding the children twice, and leaves the list
    // empty when there is no container.
    Activity.clear();
    SceneObject* container = Activities.Get();
    if (!container) {
        Log::Error("ActivityManager has no Activities container", this);
        return;
    }
    // A child's position is its level index, so reordering the children changes which level a
    // stored index means.
    for (size_t i = 0; i < container->ChildCount(); ++i) Activity.emplace_back(container->GetChild(i));
}

void ActivityManager::NextActivity() {
    // The current level is switched off too, so that enabling it again below runs its OnEnable and
    // restarts it.
    for (const Ref<SceneObject>& o : Activity)
        if (o) o->SetActive(false);
    // Reset before the early returns, so a start that fails leaves no old activity to complete or
    // fail.
    CurrentACtivity = nullptr;
    SaveManager* save = saveManager.Get();
    if (!save) {
        Log::Error("ActivityManager has no SaveManager (was Init called?)", this);
        return;
    }
    if (Activity.empty()) {
        Log::Error("ActivityManager: the Activities container has no activity to start", this);
        return;
    }
    // A stored index past the last level (or below 0) names no activity: play the
    // nearest one and store it, so the saved progress is whole again.
    int index = save->GetActivity();
    // With 5 levels last is 4: a stored 5 plays and saves 4, a stored -2 plays and saves 0.
    int last = static_cast<int>(Activity.size()) - 1;
    if (index < 0 || index > last) {
        int clamped = index < 0 ? 0 : last;
        Log::Warning("Stored activity " + std::to_string(index) + " names no level; playing level " +
                         std::to_string(clamped) + " instead",
                     this);
        index = clamped;
        save->SetActivity(index);
    }
    SceneObject* chosen = Activity[static_cast<size_t>(index)].Get();
    if (!chosen) return;
    chosen->SetActive(true);
    // The qualifier is needed because the member named Activity hides the type here.
    CurrentACtivity = chosen->GetComponent<game::Activity>();
    if (!CurrentACtivity) Log::Error("Activity object " + chosen->Path() + " has no Activity component", this);
}

void ActivityManager::NextActvityPref() {
    // The new index may lie past the last level; NextActivity brings it back into range.
    if (SaveManager* save = saveManager.Get()) save->SetActivity(SaturatingAdd(save->GetActivity(), 1));
}

void ActivityManager::NextActivityLoad() {
    NextActvityPref();
    NextActivity();
}

void ActivityManager::NexActivityUnlock() {
    SaveManager* save = saveManager.Get();
    if (!save) return;
    Store& store = GetEngine().Get<Store>();
    int unlocked = store.GetInt(StoredKeys::kUnlockedLevels, 0);
    // With 2 unlocked and index 2 stored, the count becomes 3; replaying index 1 leaves it at 2.
    // Call this before NextActvityPref: once the index is 3, it no longer matches 2 and nothing is
    // unlocked.
    if (unlocked == save->GetActivity())
        store.SetInt(StoredKeys::kUnlockedLevels, SaturatingAdd(unlocked, 1));
}

void ActivityManager::NexActivityUnlock(int i) {
    // Leaves the unlocked count alone and stores i unchecked; NextActivity corrects it if it is
    // out of range.
    if (SaveManager* save = saveManager.Get()) save->SetActivity(i);
}

void ActivityManager::CurrentActivityComplete() {
    if (game::Activity* a = CurrentACtivity.Get()) a->ActivityComplete();
}

void ActivityManager::CurrentActivityFailed() {
    if (game::Activity* a = CurrentACtivity.Get()) a->ActivityFailed();
}

TW_REGISTER_COMPONENT(ActivityManager, tw::Component) {
    t.Field("Activities", &ActivityManager::Activities);
    t.Field("Activity", &ActivityManager::Activity);
    t.Field("CurrentACtivity", &ActivityManager::CurrentACtivity);
    t.Op("Init", &ActivityManager::Init);
    t.Op("GetRefferences", &ActivityManager::GetRefferences);
    t.Op("GetActivites", &ActivityManager::GetActivites);
    t.Op("NextActivity", &ActivityManager::NextActivity);
    t.Op("NextActvityPref", &ActivityManager::NextActvityPref);
    t.Op("NextActivityLoad", &ActivityManager::NextActivityLoad);
    t.Op("NexActivityUnlock", &ActivityManager::NexActivityUnlock);
    t.Op1("NexActivityUnlock", &ActivityManager::NexActivityUnlock);
    t.Op("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete);
    t.Op("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed);
}

}  // namespace game
