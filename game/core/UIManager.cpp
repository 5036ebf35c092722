/*
 * Switches the HUD's panels, control sets and messages on request, and pays the reward when an
 * activity completes. Init must run before ActivityComplete, because it fetches the SaveManager
 * that receives the cash. Scene changes go through SceneLoad, which starts a routine that shows
 * the loading object and waits for the engine's load to finish. Widget references are tested
 * before use, so a HUD with some of them unset still works for the rest.
 */
#include "game/core/UIManager.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/core/SceneInstance.h"

using namespace tw;

namespace game {

UIManager* UIManager::Instance(const tw::Engine& engine) {
    return SceneInstance<UIManager>::Get(engine);
}

void UIManager::Awake() { SceneInstance<UIManager>::Register(this); }

// Needs only that the SaveManager has registered in Awake; its own Init may run later, as it does
// in the game manager's start-up.
void UIManager::Init() {
    saveManager = SaveManager::Instance(GetEngine());
}

void UIManager::ActivityComplete(int Cash) {
    if (SceneObject* panel = ActivityCompletePanel.Get()) panel->SetActive(true);
    // The level is over: its on-screen controls give way to the panel, so
    // that no stick or Jump shows beside it or takes a tap meant for it.
    if (CanvasGroup* controls = Controls.Get()) {
        // The group stays active but becomes invisible and lets taps pass through. Drive does not
        // restore these two values.
        controls->alpha = 0.0f;
        controls->blocksRaycasts = false;
    }
    if (Text* t = ActivityCompleteCashTxt.Get()) t->text = SaveManager::CashText(Cash);
    if (SaveManager* save = saveManager.Get()) {
        // SetCash adds to the balance, so a Cash of 150 shows "$150" and raises the balance by
        // 150; a second call for the same activity would pay it twice.
        save->SetCash(Cash);
    } else {
        Log::Error("UIManager: no SaveManager to pay the reward into (was Init called?)", this);
    }
}

void UIManager::Drive(bool isDrive) {
    for (const Ref<SceneObject>& o : PlayerControls)
        if (o) o->SetActive(!isDrive);
    for (const Ref<SceneObject>& o : CarControls)
        if (o) o->SetActive(isDrive);
}

void UIManager::Msg(const std::string& msg, Color textcolor, bool alert, std::function<void()> action) {
    if (SceneObject* panel = AlertPanel.Get()) panel->SetActive(true);
    if (Text* t = AlertMsgText.Get()) {
        t->text = msg;
        t->color = textcolor;
    }
    Button* button = AlertPanelActionButton.Get();
    if (!button) return;
    // A plain alert hides the action button, while a message with alert false offers it.
    button->GetSceneObject().SetActive(!alert);
    if (action) {
        // Clearing first means that a press runs only the newest action; otherwise actions from
        // earlier messages would pile up and run together.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(action));
    }
}

void UIManager::SceneLoad(std::string scene) { StartRoutine(LoadRoutine(std::move(scene))); }

// The scene name is taken by value so that the coroutine owns it across its suspensions.
Routine UIManager::LoadRoutine(std::string scene) {
    if (SceneObject* loading = Loading.Get()) loading->SetActive(true);
    operation = GetEngine().GetSceneManager().LoadSceneAsync(scene);
    // The local copy keeps this load's operation alive and the loop waiting on it, even if another
    // SceneLoad replaces the member meanwhile.
    std::shared_ptr<AsyncOperation> op = operation;
    while (!op->isDone()) co_await NextFrame();
}

// The application quits only when it is being paused and the network is unreachable; resuming
// never triggers the check.
void UIManager::OnApplicationPause(bool pause) {
    if (pause && GetEngine().Get<Application>().internetReachability() == NetworkReachability::NotReachable)
        GetEngine().Get<Application>().Quit();
}

TW_REGISTER_COMPONENT(UIManager, tw::Component) {
    t.Field("Controls", &UIManager::Controls);
    t.Field("ActivityCompletePanel", &UIManager::ActivityCompletePanel);
    t.Field("AlertPanel", &UIManager::AlertPanel);
    t.Field("Loading", &UIManager::Loading);
    t.Field("LoadingSlider", &UIManager::LoadingSlider);
    t.Field("ActivityCompleteCashTxt", &UIManager::ActivityCompleteCashTxt);
    t.Field("TimerTxt", &UIManager::TimerTxt);
    t.Field("Pricetxt", &UIManager::Pricetxt);
    t.Field("AlertMsgText", &UIManager::AlertMsgText);
    t.Field("LoadingText", &UIManager::LoadingText);
    t.Field("AlertPanelActionButton", &UIManager::AlertPanelActionButton);
    t.Field("ActionButtonSprite", &UIManager::ActionButtonSprite);
    t.Field("PlayerControls", &UIManager::PlayerControls);
    t.Field("CarControls", &UIManager::CarControls);
    t.Op("Init", &UIManager::Init);
    t.Op1("ActivityComplete", &UIManager::ActivityComplete);
    t.Op1("Drive", &UIManager::Drive);
    t.Op1("SceneLoad", &UIManager::SceneLoad);
}

}  // namespace game
