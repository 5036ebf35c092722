/*
 * Starts the gameplay scene and then acts as the hub that events call to change the player's
 * state. Start leads to GameInit, which initialises the managers one after another and ends in
 * Drive(false), so play begins on foot. The hooks that touch the player go through PlayerObject
 * and leave the player alone when it returns null. DoubleCash relies on DoubleXCash having been
 * set beforehand, while the ad and analytics hooks catch their own exceptions so that callers
 * carry on.
 */
#include "game/core/GameManager.h"

#include <exception>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "game/camera/CameraManager.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/PlayerMovement.h"
#include "game/core/ActivityManager.h"
#include "game/core/Saturating.h"
#include "game/core/SaveManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"
#include "game/cutscenes/TimelineManager.h"
#include "game/dialogue/DialogueManager.h"
#include "game/monetisation/AddsCalling.h"
#include "game/monetisation/GoogleAnalytics.h"

using namespace tw;

namespace game {

GameManager* GameManager::Instance(const tw::Engine& engine) {
    return SceneInstance<GameManager>::Get(engine);
}

// Registration has to happen before Start, because Start compares this object with the registered
// one to decide whether to run.
void GameManager::Awake() { SceneInstance<GameManager>::Register(this); }

void GameManager::Start() {
    // Only the registered manager runs the start-up; a second one stays idle.
    if (Instance(GetEngine()) != this) return;
    GetEngine().GetTime().SetTargetFrameRate(60);
    GameInit();
}

// Managers are found through their Instance, so they must have registered by the time this runs.
void GameManager::GameInit() {
    // Each manager is a required part of the gameplay scene; a missing one is
    // reported and skipped so the rest of the scene still starts.
    auto missing = [this](const char* name) { Log::Error(std::string("GameManager: the scene has no ") + name, this); };
    if (CameraManager* m = CameraManager::Instance(GetEngine()))
        m->Init();
    else
        missing("CameraManager");
    if (UIManager* m = UIManager::Instance(GetEngine()))
        m->Init();
    else
        missing("UIManager");
    if (SaveManager* m = SaveManager::Instance(GetEngine()))
        m->Init();
    else
        missing("SaveManager");
    if (DialogueManager* m = DialogueManager::Instance(GetEngine()))
        m->Init();
    else
        missing("DialogueManager");
    if (ActivityManager* m = ActivityManager::Instance(GetEngine()))
        m->Init();
    else
        missing("ActivityManager");
    if (TimelineManager* m = TimelineManager::Instance(GetEngine()))
        m->Init();
    else
        missing("TimelineManager");
    // Comes last because Drive calls into the camera manager and the HUD, which have been
    // initialised by now. It also sets PlayerisDriving to false, even if the scene's settings hold
    // true.
    Drive(false);
}

SceneObject* GameManager::PlayerObject() const {
    Animator* animator = Player.Get();
    return animator ? &animator->GetSceneObject() : nullptr;
}

void GameManager::Drive(bool isDrive) {
    if (tw::CarController* car = Car.Get()) car->canControl = isDrive;
    if (SceneObject* player = PlayerObject()) {
        // While driving, the player's body is kinematic and its collider off, so physics neither
        // pushes it nor makes it collide with the car. Each component is tested separately, so one
        // that is absent does not stop the others from switching.
        if (auto* body = player->GetComponent<Rigidbody>()) body->isKinematic = isDrive;
        if (auto* collider = player->GetComponent<Collider>()) collider->SetEnabled(!isDrive);
        if (auto* input = player->GetComponent<PlayerInput>()) input->CanControl = !isDrive;
        if (auto* movement = player->GetComponent<PlayerMovement>()) movement->SetEnabled(!isDrive);
    }
    if (CameraManager* camera = CameraManager::Instance(GetEngine())) camera->Drive(isDrive);
    if (UIManager* ui = UIManager::Instance(GetEngine())) ui->Drive(isDrive);
    // Written last, so code called from the camera or HUD switch above still reads the previous
    // state.
    PlayerisDriving = isDrive;
}

// Changes the same flag as Drive, so the next Drive call overwrites the value chosen here.
void GameManager::RigidBodyHandle(bool status) {
    SceneObject* player = PlayerObject();
    if (auto* body = player ? player->GetComponent<Rigidbody>() : nullptr) body->isKinematic = status;
}

void GameManager::SetPlayerRotationAndPosition(Transform* t) {
    SceneObject* player = PlayerObject();
    if (!t || !player) return;
    player->GetTransform().SetPositionAndRotation(t->position(), t->rotation());
}

void GameManager::UnParent(Transform* t) {
    if (t) t->SetParent(nullptr, true);
}

void GameManager::SetTimeScale(float t) {
    GetEngine().GetTime().SetTimeScale(t);
}

// The message is logged before sending, so it stays in the log even when the send throws. Catching
// everything keeps an analytics failure from reaching the caller.
void GameManager::GoogleAnalytic(std::string Msg) {
    Log::Info(Msg);
    try {
        GoogleAnalytics::Send(GetEngine(), Msg);
    } catch (...) {
        Log::Info("Analytic Error");
    }
}

// Makes the same ad call as LevelCompletedAds; the two differ only in their log texts. "PauseAdds"
// in the log without "Called" means that the call threw.
void GameManager::PauseAdds() {
    Log::Info("PauseAddsCalled");
    try {
        AddsCalling::Show_Ads(GetEngine());
    } catch (...) {
        Log::Info("PauseAdds");
    }
}

void GameManager::LevelCompletedAds() {
    Log::Info("LevelCompletedAdsCalled");
    try {
        AddsCalling::Show_Ads(GetEngine());
    } catch (...) {
        Log::Info("LevelCompletedAds");
    }
}

// Only requests the ad; no cash is paid here, since the payment is made by DoubleCash.
void GameManager::RewardedAds() {
    Log::Info("RewardedVideoCalled");
    try {
        AddsCalling::Show_Rewarded_Ads(GetEngine());
    } catch (...) {
        Log::Info("RewardedVideo");
    }
}

void GameManager::DoubleCash() {
    UIManager* ui = UIManager::Instance(GetEngine());
    // With DoubleXCash at 150 the panel reads "$300", yet only 150 is added below, because
    // UIManager::ActivityComplete pays the first share. A reward above 1073741823 shows as
    // 2147483647 instead of overflowing. Every call pays again.
    if (ui && ui->ActivityCompleteCashTxt)
        ui->ActivityCompleteCashTxt->text = SaveManager::CashText(SaturatingDouble(DoubleXCash));
    if (SaveManager* save = SaveManager::Instance(GetEngine())) save->AddCash(DoubleXCash);
}

TW_REGISTER_COMPONENT(GameManager, tw::Component) {
    t.Field("Player", &GameManager::Player);
    t.Field("SleepingDad", &GameManager::SleepingDad);
    t.Field("Car", &GameManager::Car);
    t.Field("PlayerisDriving", &GameManager::PlayerisDriving);
    t.Field("DoubleXCash", &GameManager::DoubleXCash);
    t.Op1("Drive", &GameManager::Drive);
    t.Op1("SetPlayerRotationAndPosition", &GameManager::SetPlayerRotationAndPosition);
    t.Op1("UnParent", &GameManager::UnParent);
    t.Op1("RigidBodyHandle", &GameManager::RigidBodyHandle);
    t.Op1("SetTimeScale", &GameManager::SetTimeScale);
    t.Op1("GoogleAnalytic", &GameManager::GoogleAnalytic);
    t.Op("PauseAdds", &GameManager::PauseAdds);
    t.Op("LevelCompletedAds", &GameManager::LevelCompletedAds);
    t.Op("RewardedAds", &GameManager::RewardedAds);
    t.Op("DoubleCash", &GameManager::DoubleCash);
}

}  // namespace game
