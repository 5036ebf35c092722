/*
 * Dresses a character from five item containers, driven by one table that ties each category to
 * its container, last tapped index and stored keys. Start puts on the stored choices. A button
 * goes through Tap, which records the index, then either stores the choice or raises UnlockPanel,
 * and shows the item in both cases. UnlockYesFunction and UnlockNoBtnFun settle such a preview,
 * the first from the recorded index, the second from the store. The table rows and the children of
 * otherPanels must keep the same category order.
 */
#include "game/customization/CharacterCustomization.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"
#include "game/core/StoredKeys.h"

using namespace tw;

namespace game {

namespace {
// Serves both as the number of items HideItems switches off and as the number of panels
// UnlockYesFunction searches. Raising it for a larger wardrobe would also send that search past
// the five rows of kCategories.
constexpr int kItemsPerCategory = 5;
}

// The row number is the category number that Start, the button functions and UnlockYesFunction
// rely on, so rows cannot be reordered alone. The last value makes item 0 free; it is false for
// hats, so hat 0 must be unlocked like any other.
const CharacterCustomization::Category CharacterCustomization::kCategories[5] = {
    {&CharacterCustomization::Shirts, &CharacterCustomization::ShirtIndex, StoredKeys::kShirtOwn, StoredKeys::kShirtNo,
     "shirt no is :", true},
    {&CharacterCustomization::Pents, &CharacterCustomization::PentIndex, StoredKeys::kPentOwn, StoredKeys::kPentNo,
     "pent no is :", true},
    {&CharacterCustomization::Hair, &CharacterCustomization::HairIndex, StoredKeys::kHairOwn, StoredKeys::kHairNo,
     "hair no is :", true},
    {&CharacterCustomization::Hats, &CharacterCustomization::HatIndex, StoredKeys::kHatOwn, StoredKeys::kHatNo,
     "hat no is :", false},
    {&CharacterCustomization::Shoes1, &CharacterCustomization::ShoeIndex, StoredKeys::kShoesOwn, StoredKeys::kShoeNo,
     "shoe no is :", true},
};

void CharacterCustomization::Start() {
    Store& store = GetEngine().Get<Store>();
    shirtno = store.GetInt(StoredKeys::kShirtNo, 0);
    pentno = store.GetInt(StoredKeys::kPentNo, 0);
    hairno = store.GetInt(StoredKeys::kHairNo, 0);
    // No hat is free, so a missing key means bareheaded. Falling back to 0, as the other
    // categories do, would put on hat 0 without it having been chosen.
    const bool hat = store.HasKey(StoredKeys::kHatNo);
    if (hat) hatno = store.GetInt(StoredKeys::kHatNo, 0);
    shoeno = store.GetInt(StoredKeys::kShoeNo, 0);
    Log::Info("shirt no is :" + std::to_string(shirtno));
    Log::Info("pent no is :" + std::to_string(pentno));
    Log::Info("hair no is :" + std::to_string(hairno));
    Log::Info("hat no is :" + std::to_string(hatno));
    Log::Info("shoe no is :" + std::to_string(shoeno));
    ShowItem(kCategories[0], shirtno);
    ShowItem(kCategories[1], pentno);
    ShowItem(kCategories[2], hairno);
    if (hat) ShowItem(kCategories[3], hatno);
    ShowItem(kCategories[4], shoeno);
}

// Only switches an item on, so Tap and UnlockNoBtnFun hide the others first. A negative index is
// caught before the cast to size_t, which would turn -1 into a huge position; it ends in the error
// log, as does an unset container.
void CharacterCustomization::ShowItem(const Category& c, int i) {
    SceneObject* container = (this->*c.container).Get();
    SceneObject* item = container && i >= 0 ? container->GetChild(static_cast<size_t>(i)) : nullptr;
    if (item)
        item->SetActive(true);
    else
        Log::Error("CharacterCustomization: no item " + std::to_string(i) + " to show (" + c.label + ")", this);
}

// Goes through the first five children only, whereas UnlockNoBtnFun clears each container to its
// last child.
void CharacterCustomization::HideItems(const Category& c) {
    if (SceneObject* container = (this->*c.container).Get())
        for (int k = 0; k < kItemsPerCategory; ++k)
            if (SceneObject* item = container->GetChild(static_cast<size_t>(k))) item->SetActive(false);
}

void CharacterCustomization::Tap(const Category& c, int i) {
    Store& store = GetEngine().Get<Store>();
    // Recorded before ownership is known, because UnlockYesFunction later unlocks whatever index
    // stands here.
    this->*c.index = i;
    HideItems(c);
    const std::string own = c.ownPrefix + std::to_string(i);
    // Tapping item 0 of a free category needs no earlier unlock, and its ownership is written
    // below all the same. For shirts, i = 0 passes at once, while i = 3 passes only if the key
    // made of the prefix and "3" holds 1.
    const bool free = c.firstIsFree && i == 0;
    if (free || store.GetInt(own, 0) == 1) {
        store.SetInt(own, 1);
        store.SetInt(c.choiceKey, i);
        Log::Info(c.label + std::to_string(store.GetInt(c.choiceKey, 0)));
    } else if (SceneObject* unlock = UnlockPanel.Get()) {
        // The stored choice is left alone here, which is what lets a refusal bring the old outfit
        // back.
        unlock->SetActive(true);
    }
    // Runs for locked items too: this is the preview seen while the unlock panel is up.
    ShowItem(c, i);
}

void CharacterCustomization::ShirtsBtnFun(int i) { Tap(kCategories[0], i); }
void CharacterCustomization::PentsBtnFun(int i) { Tap(kCategories[1], i); }
void CharacterCustomization::HairBtnFun(int i) { Tap(kCategories[2], i); }
void CharacterCustomization::HatsBtnFun(int i) { Tap(kCategories[3], i); }
void CharacterCustomization::ShoesBtnFun(int i) { Tap(kCategories[4], i); }

// Finds the category by looking for the open panel, since the unlock panel itself does not carry
// it. With the fourth panel open and HatIndex at 2, hat 2 becomes owned and chosen. The item is
// already visible from Tap, so nothing needs showing again.
void CharacterCustomization::UnlockYesFunction() {
    Store& store = GetEngine().Get<Store>();
    if (SceneObject* panels = otherPanels.Get())
        for (int k = 0; k < kItemsPerCategory; ++k) {
            SceneObject* panel = panels->GetChild(static_cast<size_t>(k));
            // activeInHierarchy also rules out a panel whose own flag is on but whose parent is
            // switched off.
            if (!panel || !panel->activeInHierarchy()) continue;
            const Category& c = kCategories[k];
            const int index = this->*c.index;
            store.SetInt(c.ownPrefix + std::to_string(index), 1);
            store.SetInt(c.choiceKey, index);
            // One confirmation unlocks one item: the first open panel wins, even if a later one is
            // active as well.
            break;
        }
    if (SceneObject* unlock = UnlockPanel.Get()) unlock->SetActive(false);
}

// With nothing stored the choice falls back to item 0, which suits only the categories where that
// item is free.
void CharacterCustomization::ShowStored(const Category& c) {
    ShowItem(c, GetEngine().Get<Store>().GetInt(c.choiceKey, 0));
}

void CharacterCustomization::UnlockNoBtnFun() {
    // Everything comes off in all categories before anything is put back, so the refused preview
    // cannot stay on beside the stored item.
    for (const Category& c : kCategories)
        if (SceneObject* container = (this->*c.container).Get())
            for (size_t k = 0; k < container->ChildCount(); ++k) container->GetChild(k)->SetActive(false);
    // Hats are put back only when one was ever chosen, the same rule as in Start.
    for (const Category& c : kCategories)
        if (c.choiceKey != StoredKeys::kHatNo || GetEngine().Get<Store>().HasKey(StoredKeys::kHatNo)) ShowStored(c);
}

void CharacterCustomization::PlaceCamera(const Transform* at) {
    Transform* cam = Camera.Get();
    // A missing camera or target leaves the view where it is; MainPanelFunction relies on this
    // when a category has no viewpoint.
    if (!cam || !at) return;
    cam->SetPositionAndRotation(at->position(), at->rotation());
}

// The same index picks the panel and the viewpoint. Opening a panel does not close another one,
// and UnlockYesFunction takes the first that is active.
void CharacterCustomization::MainPanelFunction(int i) {
    SceneObject* panels = otherPanels.Get();
    if (SceneObject* panel = panels && i >= 0 ? panels->GetChild(static_cast<size_t>(i)) : nullptr) panel->SetActive(true);
    if (SceneObject* main = MainPanel.Get()) main->SetActive(false);
    const Transform* points = CamMovePoints.Get();
    const SceneObject* point = points && i >= 0 ? points->GetSceneObject().GetChild(static_cast<size_t>(i)) : nullptr;
    PlaceCamera(point ? &point->GetTransform() : nullptr);
}

// Moves the camera only; the active state of the panels is not changed here.
void CharacterCustomization::BackToMainFun() { PlaceCamera(CamInitialPoint.Get()); }

void CharacterCustomization::Leave(const char* scene) {
    // Switched on before the load is requested, so the loading object is already active when the
    // scene change begins.
    if (SceneObject* loading = Loading.Get()) loading->SetActive(true);
    GetEngine().GetSceneManager().LoadScene(scene);
}

void CharacterCustomization::NextBtnFun() { Leave("LevelSelection"); }
void CharacterCustomization::BackBtnFun() { Leave("Main Menu"); }

// Op registers methods without arguments, Op1 those taking one. The strings are independent of the
// C++ identifiers, so renaming a member does not rename its registered entry.
TW_REGISTER_COMPONENT(CharacterCustomization, tw::Component) {
    t.Field("Camera", &CharacterCustomization::Camera);
    t.Field("CamMovePoints", &CharacterCustomization::CamMovePoints);
    t.Field("CamInitialPoint", &CharacterCustomization::CamInitialPoint);
    t.Field("otherPanels", &CharacterCustomization::otherPanels);
    t.Field("MainPanel", &CharacterCustomization::MainPanel);
    t.Field("UnlockPanel", &CharacterCustomization::UnlockPanel);
    t.Field("Loading", &CharacterCustomization::Loading);
    t.Field("Shirts", &CharacterCustomization::Shirts);
    t.Field("Pents", &CharacterCustomization::Pents);
    t.Field("Hair", &CharacterCustomization::Hair);
    t.Field("Hats", &CharacterCustomization::Hats);
    t.Field("Shoes1", &CharacterCustomization::Shoes1);
    t.Field("Shoes2", &CharacterCustomization::Shoes2);
    t.Field("shirtno", &CharacterCustomization::shirtno);
    t.Field("pentno", &CharacterCustomization::pentno);
    t.Field("hairno", &CharacterCustomization::hairno);
    t.Field("hatno", &CharacterCustomization::hatno);
    t.Field("shoeno", &CharacterCustomization::shoeno);
    t.Field("ShirtIndex", &CharacterCustomization::ShirtIndex);
    t.Field("PentIndex", &CharacterCustomization::PentIndex);
    t.Field("HairIndex", &CharacterCustomization::HairIndex);
    t.Field("HatIndex", &CharacterCustomization::HatIndex);
    t.Field("ShoeIndex", &CharacterCustomization::ShoeIndex);
    t.Op1("MainPanelFunction", &CharacterCustomization::MainPanelFunction);
    t.Op("BackToMainFun", &CharacterCustomization::BackToMainFun);
    t.Op1("ShirtsBtnFun", &CharacterCustomization::ShirtsBtnFun);
    t.Op1("PentsBtnFun", &CharacterCustomization::PentsBtnFun);
    t.Op1("HairBtnFun", &CharacterCustomization::HairBtnFun);
    t.Op1("HatsBtnFun", &CharacterCustomization::HatsBtnFun);
    t.Op1("ShoesBtnFun", &CharacterCustomization::ShoesBtnFun);
    t.Op("UnlockYesFunction", &CharacterCustomization::UnlockYesFunction);
    t.Op("UnlockNoBtnFun", &CharacterCustomization::UnlockNoBtnFun);
    t.Op("NextBtnFun", &CharacterCustomization::NextBtnFun);
    t.Op("BackBtnFun", &CharacterCustomization::BackBtnFun);
}

}  // namespace game
