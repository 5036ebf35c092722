#include "game/core/SaveManager.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/core/Saturating.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"

using namespace tw;

namespace game {

namespace {
constexpr const char* kActivityKey = "Activity";
constexpr const char* kCashKey = "Cash";
}  // namespace

SaveManager* SaveManager::Instance() { return SceneInstance<SaveManager>::Get(); }

void SaveManager::Awake() { SceneInstance<SaveManager>::Register(this); }

int SaveManager::GetActivity() const { return Store::Current().GetInt(kActivityKey, 0); }

void SaveManager::SetActivity(int value) { Store::Current().SetInt(kActivityKey, value); }

int SaveManager::GetCash() const { return Store::Current().GetInt(kCashKey, 0); }

void SaveManager::SetCash(int value) {
    Store::Current().SetInt(kCashKey, SaturatingAdd(GetCash(), value));
    UpdateCashText();
}

void SaveManager::AddCash(int cash) { SetCash(cash); }

bool SaveManager::HaveCash(int cost) {
    if (GetCash() >= cost) return true;
    if (UIManager* ui = UIManager::Instance()) ui->Msg("Not Enough Cash", Color::Red(), true, nullptr);
    return false;
}

void SaveManager::Init() { UpdateCashText(); }

std::string SaveManager::CashText(int amount) {
    std::string text = "$";
    text += std::to_string(amount);
    return text;
}

void SaveManager::UpdateCashText() {
    for (const Ref<Text>& t : Cashtxt)
        if (Text* text = t.Get()) text->text = CashText(GetCash());
}

TW_REGISTER_COMPONENT(SaveManager, tw::Component) {
    t.Field("Cashtxt", &SaveManager::Cashtxt);
    t.Property<int>("Activity", &SaveManager::GetActivity, &SaveManager::SetActivity);
    t.Property<int>("Cash", &SaveManager::GetCash, &SaveManager::SetCash);
    t.Op1("AddCash", &SaveManager::AddCash);
    t.Op("Init", &SaveManager::Init);
}

}  // namespace game
