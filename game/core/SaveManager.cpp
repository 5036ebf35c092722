/*
 * Reads and writes progress directly in the engine's store, so there is no copy here to fall out
 * of step. Balance changes made through this class pass through SetCash, which also rewrites the
 * counters; a direct write to the store would leave them showing the old amount until the next
 * refresh.
 */
#include "game/core/SaveManager.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/core/Saturating.h"
#include "game/core/SceneInstance.h"
#include "game/core/StoredKeys.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

SaveManager* SaveManager::Instance(const tw::Engine& engine) {
    return SceneInstance<SaveManager>::Get(engine);
}

void SaveManager::Awake() { SceneInstance<SaveManager>::Register(this); }

int SaveManager::GetActivity() const {
    return GetEngine().Get<Store>().GetInt(StoredKeys::kActivity, 0);
}

void SaveManager::SetActivity(int value) {
    GetEngine().Get<Store>().SetInt(StoredKeys::kActivity, value);
}

int SaveManager::GetCash() const {
    return GetEngine().Get<Store>().GetInt(StoredKeys::kCash, 0);
}

void SaveManager::SetCash(int value) {
    GetEngine().Get<Store>().SetInt(StoredKeys::kCash, SaturatingAdd(GetCash(), value));
    UpdateCashText();
}

void SaveManager::AddCash(int cash) { SetCash(cash); }

// A balance equal to the cost is enough, and nothing is deducted: the caller pays separately, for
// example with AddCash(-cost).
bool SaveManager::HaveCash(int cost) {
    if (GetCash() >= cost) return true;
    if (UIManager* ui = UIManager::Instance(GetEngine()))
        ui->Msg("Not Enough Cash", Color::Red(), true, nullptr);
    return false;
}

void SaveManager::Init() { UpdateCashText(); }

std::string SaveManager::CashText(int amount) {
    std::string text = "$";
    text += std::to_string(amount);
    return text;
}

// Unset or destroyed texts are skipped, so one gap in the list does not stop the rest from
// updating.
void SaveManager::UpdateCashText() {
    for (const Ref<Text>& t : Cashtxt)
        if (Text* text = t.Get()) text->text = CashText(GetCash());
}

TW_REGISTER_COMPONENT(SaveManager, tw::Component) {
    t.Field("Cashtxt", &SaveManager::Cashtxt);
    t.Property<int>("Activity", &SaveManager::GetActivity, &SaveManager::SetActivity);
    // Assigning to this property adds to the balance: with 200 stored, assigning 50 leaves 250.
    t.Property<int>("Cash", &SaveManager::GetCash, &SaveManager::SetCash);
    t.Op1("AddCash", &SaveManager::AddCash);
    t.Op("Init", &SaveManager::Init);
}

}  // namespace game
