/*
 * Runs one level from its enabling to its end. Enabling calls Init at once and starts a routine
 * that waits before it fires OnInit. Completion pays through the HUD, plays a sound, informs the
 * game manager and fires OnComplete, while failure only fires OnFailed. A missing manager skips
 * just its own step, so the event lists still fire.
 */
#include "game/core/Activity.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/TimeManager.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

void Activity::Awake() {
    // Every activity starts dormant; the sequence enables the one to play.
    GetSceneObject().SetActive(false);
}

void Activity::OnEnable() {
    Init();
    StartRoutine(StartSequence(OnInitDelayTimer));
}

void Activity::Init() {
    // ActivityComplete pays through this reference, so Init has to run before the activity
    // completes.
    UI = UIManager::Instance(GetEngine());
    Text* timer = UI ? UI->TimerTxt.Get() : nullptr;
    // An empty Time leaves the HUD's current text alone and takes the same branch as a missing
    // timer.
    if (timer && !Time.empty()) {
        timer->text = Time;
    } else {
        Log::Info("Null", this);
    }
    if (timesetting) {
        if (TimeManager* tm = TimeManager::Instance(GetEngine())) {
            tm->SetTime(timesetting);
        } else {
            Log::Warning("Activity " + GetSceneObject().GetName() + " has a time of day but the scene has no TimeManager",
                         this);
        }
    }
    if (GameManager* gm = GameManager::Instance(GetEngine()))
        gm->GoogleAnalytic(GetSceneObject().GetName() + " Activity Start");
}

// Init is not repeated, so the clock, the time of day and the start report are left as they are.
void Activity::OnActivityInit() { StartRoutine(StartSequence(OnInitDelayTimer)); }

Routine Activity::StartSequence(float delay) {
    // Also with no delay the list fires from here, on a later frame than the enabling.
    co_await Wait(delay);
    OnInit.Invoke();
}

void Activity::ActivityComplete(float delay) { StartRoutine(CompleteAfter(delay)); }

Routine Activity::CompleteAfter(float delay) {
    co_await Wait(delay);
    ActivityComplete();
}

void Activity::ActivityComplete() {
    // Without a HUD only the payment is skipped; the sound, the report and OnComplete below still
    // follow.
    if (UIManager* ui = UI.Get()) {
        ui->ActivityComplete(Cash);
    } else {
        Log::Error("Activity " + GetSceneObject().GetName() + " completed without a HUD: no reward was paid", this);
    }
    if (AudioManager* am = AudioManager::Instance(GetEngine())) {
        if (AudioSource* src = am->_AudioSource.Get()) src->PlayOneShot(am->ActivityCompleteClip);
    }
    GameManager* gm = GameManager::Instance(GetEngine());
    if (gm) {
        // Overwrites the amount of any earlier activity: with the default Cash, DoubleXCash
        // becomes 100.
        gm->DoubleXCash = Cash;
        gm->GoogleAnalytic(GetSceneObject().GetName() + " Activity Completed");
    }
    // Fired last, so listeners run after the payment and find DoubleXCash already set, even if
    // they start another activity.
    OnComplete.Invoke();
}

void Activity::ActivityFailed() { OnFailed.Invoke(); }

TW_REGISTER_COMPONENT(Activity, tw::Component) {
    t.Field("Cash", &Activity::Cash);
    t.Field("Time", &Activity::Time);
    t.Field("timesetting", &Activity::timesetting);
    t.Field("OnInitDelayTimer", &Activity::OnInitDelayTimer);
    t.Field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer);
    t.Field("OnInit", &Activity::OnInit);
    t.Field("OnComplete", &Activity::OnComplete);
    t.Field("OnFailed", &Activity::OnFailed);
    t.Op("Init", &Activity::Init);
    t.Op("OnActivityInit", &Activity::OnActivityInit);
    t.Op("ActivityComplete", &Activity::ActivityComplete);
    t.Op1("ActivityComplete", &Activity::ActivityComplete);
    t.Op("ActivityFailed", &Activity::ActivityFailed);
}

}  // namespace game
