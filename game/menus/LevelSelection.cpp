/*
 * Drives the level-picking screen. Start unlocks the buttons that stored progress allows and shows
 * the first page, NextButton and PrevButton move one page at a time, and PlayLevel or BackButton
 * leaves for another scene through LoadRoutine. Paging hangs on currentPanel: the old page is
 * hidden before the index changes and the new one shown after.
 */
#include "game/menus/LevelSelection.h"


#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/StoredKeys.h"
#include "game/monetisation/AddsCalling.h"
#include "game/monetisation/GoogleAnalytics.h"

using namespace tw;

namespace game {

void LevelSelection::ShowPage(int page, bool show) {
    SceneObject* panel = LevelPanel.Get();
    // A negative page is refused before the cast, which would turn -1 into a huge index. A missing
    // panel or child is passed over.
    SceneObject* child = panel && page >= 0 ? panel->GetChild(static_cast<size_t>(page)) : nullptr;
    if (child) child->SetActive(show);
}

void LevelSelection::PlayPanelAnimation() {
    if (Animator* anim = LevelPanelAnim.Get()) anim->Play("LevelSelection");
}

void LevelSelection::Start() {
    Engine& engine = GetEngine();
    Store& store = engine.Get<Store>();
    SceneObject* panel = LevelPanel.Get();
    Panelscount = panel ? static_cast<int>(panel->ChildCount()) : 0;
    // Page 0 is shown without setting currentPanel, so the scene has to leave that field at 0.
    ShowPage(0, true);
    if (Button* prev = previous.Get()) prev->GetSceneObject().SetActive(false);
    // Has to come before PlayPanelAnimation, which reads this reference; without an Animator
    // nothing plays.
    LevelPanelAnim = panel ? panel->GetComponent<Animator>() : nullptr;
    unlockLevelNum = store.GetInt(StoredKeys::kUnlockedLevels);
    PlayPanelAnimation();
    Log::Info("Unlocked Level : " + std::to_string(unlockLevelNum));
    // The bound is inclusive: a stored value of 2 opens elements 0, 1 and 2. The signed cast lets
    // a negative value open nothing, and the second test stops at the end of the list when the
    // stored value is larger.
    for (size_t i = 0; static_cast<long long>(i) <= store.GetInt(StoredKeys::kUnlockedLevels) && i < levels.size(); ++i)
        if (Transform* t = levels[i].Get()) {
            if (Button* b = t->GetSceneObject().GetComponent<Button>()) b->interactable = true;
            // A level button's padlock, where it has one, goes with the lock.
            if (SceneObject* padlock = t->GetSceneObject().FindChild("Lock")) padlock->SetActive(false);
        }
    GoogleAnalytic("Level Selection");
}

void LevelSelection::NextButton() {
    PlayPanelAnimation();
    if (Button* prev = previous.Get()) prev->GetSceneObject().SetActive(true);
    ShowPage(currentPanel, false);
    ++currentPanel;
    ShowPage(currentPanel, true);
    Log::Info(std::to_string(currentPanel));
    // Hiding the button on page 3 is what ends forward paging, since the method itself does not
    // check the index first.
    if (currentPanel == kLastPage)
        if (Button* next = Next.Get()) next->GetSceneObject().SetActive(false);
}

void LevelSelection::PrevButton() {
    PlayPanelAnimation();
    if (Button* next = Next.Get()) next->GetSceneObject().SetActive(true);
    ShowPage(currentPanel, false);
    --currentPanel;
    ShowPage(currentPanel, true);
    Log::Info(std::to_string(currentPanel));
    // The mirror of NextButton: going from page 1 to 0 hides the previous button, so a click
    // cannot take the index below 0.
    if (currentPanel == 0)
        if (Button* prev = previous.Get()) prev->GetSceneObject().SetActive(false);
}

void LevelSelection::BackButton() {
    if (SceneObject* l = loading.Get()) l->SetActive(true);
    StartRoutine(LoadRoutine("MainMenu"));
}

void LevelSelection::PlayLevel(int lvl) {
    Store& store = GetEngine().Get<Store>();
    store.SetInt(StoredKeys::kActivity, lvl);
    // Stored and saved before the load begins, so the gameplay scene can read the chosen level.
    store.Save();
    if (SceneObject* l = loading.Get()) l->SetActive(true);
    // An exception from the advert call is logged and dropped here, so the level still loads.
    try {
        AddsCalling::Show_Ads(GetEngine());
    } catch (...) {
        Log::Info("Ads Error");
    }
    StartRoutine(LoadRoutine("GamePlay"));
}

void LevelSelection::GoogleAnalytic(std::string str) {
    try {
        GoogleAnalytics::Send(GetEngine(), str);
    } catch (...) {
        Log::Info("Analytic");
    }
}

// The name is taken by value because the coroutine runs on after its caller has returned; a
// reference could dangle.
Routine LevelSelection::LoadRoutine(std::string scene) {
    const std::shared_ptr<AsyncOperation> op = GetEngine().GetSceneManager().LoadSceneAsync(scene);
    while (!op->isDone()) co_await NextFrame();
    co_await NextFrame();
}

TW_REGISTER_COMPONENT(LevelSelection, tw::Component) {
    t.Field("loading", &LevelSelection::loading);
    t.Field("LoadingText", &LevelSelection::LoadingText);
    t.Field("levels", &LevelSelection::levels);
    t.Field("unlockLevelNum", &LevelSelection::unlockLevelNum);
    t.Field("LevelPanel", &LevelSelection::LevelPanel);
    t.Field("Panelscount", &LevelSelection::Panelscount);
    t.Field("Next", &LevelSelection::Next);
    t.Field("previous", &LevelSelection::previous);
    t.Field("currentPanel", &LevelSelection::currentPanel);
    t.Field("LevelPanelAnim", &LevelSelection::LevelPanelAnim);
    t.Op("NextButton", &LevelSelection::NextButton);
    t.Op("PrevButton", &LevelSelection::PrevButton);
    t.Op("BackButton", &LevelSelection::BackButton);
    t.Op1("PlayLevel", &LevelSelection::PlayLevel);
    t.Op1("GoogleAnalytic", &LevelSelection::GoogleAnalytic);
}

}  // namespace game
