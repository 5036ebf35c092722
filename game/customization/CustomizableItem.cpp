/*
 * Handles owning, previewing and wearing one shop item, with the store as the lasting record and
 * isPurchased and isEquip as its copy in memory. Init must run first, then CheckPurchased, then
 * CheckEquip. Later a list button calls Show, which sets the shared action button to lead either
 * to ConfirmPurchase and Purchased or to Equip. Wearing an item touches its siblings as well: they
 * are hidden, marked as not worn and, for hair, may lose their ownership.
 */
#include "game/customization/CustomizableItem.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/core/StoredKeys.h"
#include "game/core/UIManager.h"
#include "game/customization/CustomizationManager.h"

using namespace tw;

namespace game {

namespace {
// Matches the constant in CustomizationManager, so a purchase resets the list to the same place as
// opening a category does; change both together.
constexpr Vector2 kListStart{50000, 0};

// The action button's label and colour, and what a click on it does.
void SetAction(Button& button, const char* label, Color color, bool interactable, std::function<void()> click) {
    button.interactable = interactable;
    if (auto* image = button.GetSceneObject().GetComponent<Image>()) image->color = color;
    if (auto* text = button.GetSceneObject().GetComponentInChildren<Text>(true)) text->text = label;
    // The button is shared by all items, so the previous item's handler must go before a new one
    // is added; otherwise one click would act on both. An empty click leaves the button with no
    // handler.
    button.onClick.RemoveAllListeners();
    if (click) button.onClick.AddListener(std::move(click));
}
}  // namespace

// Returns a message only for a rejected value: -5 yields a text ending in "got -5", while 0 and
// above yield an empty string.
std::string CustomizableItem::CheckCost(const int& cost) {
    return cost < 0 ? "a cost must not be negative, got " + std::to_string(cost) : std::string();
}

// The object's name is part of the key. Renaming the object loses the stored purchase, and two
// items of one category with equal names would share it.
std::string CustomizableItem::PurchasedKey() const {
    return std::string(StoredKeys::kPurchasedPrefix) + CustomizableThingsName(ItemType) + GetSceneObject().GetName();
}

// One key serves the whole category and holds a child index, so reordering the container's
// children changes which item a saved game wears.
std::string CustomizableItem::EquipKey() const {
    return std::string(StoredKeys::kEquipPrefix) + CustomizableThingsName(ItemType);
}

SceneObject* CustomizableItem::Container() const { return GetSceneObject().GetParent(); }

// Falls back to a lookup, so the shop can be reached even when Init has not filled Cmanager.
CustomizationManager* CustomizableItem::Shop() const {
    if (CustomizationManager* m = Cmanager.Get()) return m;
    return CustomizationManager::Instance(GetEngine());
}

void CustomizableItem::Init() {
    Cmanager = CustomizationManager::Instance(GetEngine());
    UiManager = UIManager::Instance(GetEngine());
    saveManager = SaveManager::Instance(GetEngine());
}

// Ties the body shape to visibility, which is why Show and Equip switch objects on without setting
// the weight themselves.
void CustomizableItem::OnEnable() { SetBodyWeigth(Weight); }

void CustomizableItem::SetBodyWeigth(float w) {
    if (SkinnedMeshRenderer* body = MainBody.Get()) body->SetBlendShapeWeight(0, w);
}

// Compares addresses among the siblings. A result of 0 can also mean that there is no parent, so
// it does not prove that the item comes first.
int CustomizableItem::ChildIndex() const {
    const SceneObject* parent = Container();
    if (!parent) return 0;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i) == &GetSceneObject()) return static_cast<int>(i);
    return 0;
}

void CustomizableItem::CheckPurchased() {
    if (Default || DefaultPurchased) {
        // Purchased skips payment for both free kinds but still writes the key, so free items end
        // up stored as owned too.
        Purchased();
        return;
    }
    isPurchased = GetEngine().Get<Store>().GetInt(PurchasedKey(), 0) == 1;
}

// With 2 stored, child 2 is put on and the others clear isEquip. With nothing stored, a Default
// item at child 0 stores 0, so the siblings checked after it already find a key. Equip gets false
// throughout: this runs at start-up and on closing, when no category should be opened.
void CustomizableItem::CheckEquip() {
    Store& store = GetEngine().Get<Store>();
    const bool stored = store.HasKey(EquipKey());
    if (Default && !stored) {
        Equip(false);
    } else if (stored) {
        if (store.GetInt(EquipKey(), 0) == ChildIndex())
            Equip(false);
        else
            isEquip = false;
    }
}

void CustomizableItem::Show() {
    CustomizationManager* shop = Shop();
    if (SceneObject* container = Container()) {
        // References are collected first because SetActive can run component code; the loops then
        // neither depend on the live child list nor touch an object that has gone.
        std::vector<Ref<SceneObject>> children;
        for (size_t i = 0; i < container->ChildCount(); ++i) children.emplace_back(container->GetChild(i));
        for (const Ref<SceneObject>& c : children) {
            if (!c) continue;
            c->SetActive(false);
            if (auto* other = c->GetComponent<CustomizableItem>())
                if (Button* b = other->itemButtons.Get()) b->interactable = true;
        }
    }
    // Disabled after the loop enabled its siblings' buttons, so the previewed item is the one that
    // cannot be tapped again.
    if (Button* own = itemButtons.Get()) own->interactable = false;
    GetSceneObject().SetActive(true);

    Button* action = shop ? shop->ShopActionButton.Get() : nullptr;
    if (action) {
        action->GetSceneObject().SetActive(true);
        action->onClick.RemoveAllListeners();
    }
    // Handlers capture a reference instead of this, so a click arriving after the item is
    // destroyed does nothing.
    const Ref<CustomizableItem> self(this);
    std::string price = "owned";
    bool buff = true;
    // Worn is tested before merely owned. An owned and worn item gets a disabled button and no
    // effect, an owned one offers "Equip", and any other offers "Buy" and shows its cost instead
    // of "owned".
    if (isPurchased && isEquip) {
        if (action) SetAction(*action, "Equiped", Color::White(), false, nullptr);
        buff = false;
    } else if (isPurchased) {
        if (action) SetAction(*action, "Equip", Color::White(), true, [self] {
            if (self) self->Equip(true);
        });
    } else {
        if (action) SetAction(*action, "Buy", Color::Red(), true, [self] {
            if (self) self->ConfirmPurchase();
        });
        price = SaveManager::CashText(Cost);
    }
    if (UIManager* ui = UiManager.Get())
        if (Text* t = ui->Pricetxt.Get()) t->text = price;
    if (buff && shop)
        if (ParticleSystem* p = shop->Buff.Get()) p->Play();
}

void CustomizableItem::ConfirmPurchase() {
    UIManager* ui = UiManager.Get();
    if (!ui) {
        Log::Error("CustomizableItem: no HUD to ask for the purchase (was Init called?)", this);
        return;
    }
    const Ref<CustomizableItem> self(this);
    // Passing false keeps the panel's action button visible, as it carries the confirmation.
    ui->Msg("Are You Sure..??", Color::White(), false, [self] {
        if (self) self->Purchased();
    });
}

void CustomizableItem::Purchased() {
    if (!Default && !DefaultPurchased) {
        SaveManager* save = saveManager.Get();
        if (!save) {
            Log::Error("CustomizableItem: no saved progress to pay from (was Init called?)", this);
            return;
        }
        // Without enough cash nothing is changed, and the item stays as it was.
        if (!save->HaveCash(Cost)) return;
        // Covered by the balance, and never negative: the balance stays at 0 or above.
        save->SetCash(-std::max(Cost, 0));
    }
    GetEngine().Get<Store>().SetInt(PurchasedKey(), 1);
    isPurchased = true;
    Button* button = itemButtons.Get();
    // At start-up the list buttons do not exist yet, so free items stop here with only their
    // ownership recorded. Without this exit a free haircut would go on to Equip(true) and open the
    // shop.
    if (!button) return;

    SceneObject& b = button->GetSceneObject();
    // Index 0 is left to the spacer that InitializedCustomizable places ahead of the buttons.
    b.SetSiblingIndex(1);
    if (SceneObject* overlay = b.GetChild(0)) overlay->SetActive(false);
    if (ScrollRect* view = b.GetComponentInParent<ScrollRect>())
        if (RectTransform* content = view->content.Get()) content->anchoredPosition = kListStart;
    CustomizationManager* shop = Shop();
    if (Button* action = shop ? shop->ShopActionButton.Get() : nullptr) {
        const Ref<CustomizableItem> self(this);
        // The current interactable state is passed back in, so only label, colour and handler
        // change.
        SetAction(*action, "Equip", Color::White(), action->interactable, [self] {
            if (self) self->Equip(true);
        });
    }
    if (UIManager* ui = UiManager.Get())
        if (Text* t = ui->Pricetxt.Get()) t->text = "owned";
    if (!Default)
        if (GameManager* gm = GameManager::Instance(GetEngine())) gm->GoogleAnalytic(GetSceneObject().GetName() + " Item Purchased");
    if (shop) shop->OnPurchased.Invoke();
    // A bought haircut is worn at once, after the purchase listeners have run; the other
    // categories wait for the "Equip" button.
    if (ItemType == CustomizableThings::Hair) Equip(true);
}

void CustomizableItem::Equip(bool Refresh) {
    GetEngine().Get<Store>().SetInt(EquipKey(), ChildIndex());
    std::vector<Ref<CustomizableItem>> siblings;
    if (SceneObject* container = Container()) {
        std::vector<Ref<SceneObject>> children;
        for (size_t i = 0; i < container->ChildCount(); ++i) children.emplace_back(container->GetChild(i));
        for (const Ref<SceneObject>& c : children) {
            if (!c) continue;
            if (auto* item = c->GetComponent<CustomizableItem>()) {
                // Cleared for every item in the container, this one included; its own flag is set
                // again after the loop.
                item->isEquip = false;
                siblings.emplace_back(item);
            }
            c->SetActive(false);
        }
    }
    GetSceneObject().SetActive(true);
    isEquip = true;
    // A haircut worn forfeits every other bought haircut.
    if (ItemType == CustomizableThings::Hair)
        for (const Ref<CustomizableItem>& ref : siblings) {
            CustomizableItem* other = ref.Get();
            // The worn haircut and Default ones keep their ownership. If cuts 1 and 2 are bought
            // and cut 2 is put on, the key of cut 1 goes back to 0 and it must be bought again.
            if (!other || other == this || other->Default) continue;
            GetEngine().Get<Store>().SetInt(other->PurchasedKey(), 0);
            other->isPurchased = false;
        }
    // Redraws in the mode the shop was opened in. The redraw calls Show but never Equip, so the
    // two do not call each other endlessly.
    if (Refresh)
        if (CustomizationManager* shop = Shop()) shop->Cuztomization(static_cast<int>(ItemType), shop->Purchasing);
}

// Cost is registered with CheckCost as its rule. The button and manager references are not
// registered, since Init and the list building supply them.
TW_REGISTER_COMPONENT(CustomizableItem, tw::Component) {
    t.Field("Default", &CustomizableItem::Default);
    t.Field("DefaultPurchased", &CustomizableItem::DefaultPurchased);
    t.Field("Cost", &CustomizableItem::Cost, &CustomizableItem::CheckCost);
    t.Field("ItemImage", &CustomizableItem::ItemImage);
    t.Field("isEquip", &CustomizableItem::isEquip);
    t.Field("isPurchased", &CustomizableItem::isPurchased);
    t.Field("ItemType", &CustomizableItem::ItemType);
    t.Field("MainBody", &CustomizableItem::MainBody);
    t.Field("Weight", &CustomizableItem::Weight);
    t.Op("Init", &CustomizableItem::Init);
    t.Op("CheckPurchased", &CustomizableItem::CheckPurchased);
    t.Op("CheckEquip", &CustomizableItem::CheckEquip);
    t.Op("Show", &CustomizableItem::Show);
    t.Op("ConfirmPurchase", &CustomizableItem::ConfirmPurchase);
    t.Op("Purchased", &CustomizableItem::Purchased);
    t.Op1("Equip", &CustomizableItem::Equip);
    t.Op1("SetBodyWeigth", &CustomizableItem::SetBodyWeigth);
}

}  // namespace game
