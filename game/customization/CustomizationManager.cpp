/*
 * Runs the clothing shop: it loads each item's state, builds a scroll list of buttons per
 * category, and opens or closes a category. Init does the first two in a fixed order, and
 * Cuztomization depends on the buttons it made. From then on a button leads to the item's Show,
 * and Equip comes back to Cuztomization to redraw the open category. StopCustomization discards
 * previews by letting the items read the store again.
 */
#include "game/customization/CustomizationManager.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/core/SceneInstance.h"
#include "game/core/UIManager.h"
#include "game/customization/CustomizableItem.h"
#include "game/customization/CustomizationTrigger.h"

using namespace tw;

namespace game {

namespace {
// Far past the start of a horizontal list: the scroll view clamps it back to its start.
constexpr Vector2 kListStart{50000, 0};

// Null when either the scroll view or its content is unset; callers treat both cases alike.
SceneObject* ContentOf(const Customizable& c) {
    ScrollRect* view = c.ScrollContianers.Get();
    RectTransform* content = view ? view->content.Get() : nullptr;
    return content ? &content->GetSceneObject() : nullptr;
}
}  // namespace

CustomizationManager* CustomizationManager::Instance(const tw::Engine& engine) {
    return SceneInstance<CustomizationManager>::Get(engine);
}

void CustomizationManager::Awake() { SceneInstance<CustomizationManager>::Register(this); }

// Children without a CustomizableItem are skipped, so a position in the result need not equal the
// child index that Equip stores. An index past the end gives an empty list.
std::vector<Ref<CustomizableItem>> CustomizationManager::ItemsOf(size_t k) const {
    std::vector<Ref<CustomizableItem>> out;
    if (k >= Bodyparts.size()) return out;
    if (SceneObject* container = Bodyparts[k].ItemsContainers.Get())
        for (size_t j = 0; j < container->ChildCount(); ++j)
            if (auto* item = container->GetChild(j)->GetComponent<CustomizableItem>()) out.emplace_back(item);
    return out;
}

// State is loaded before the buttons exist, so a free item's Purchased stops after recording
// ownership. Call it once: the list building adds to the content without clearing it.
void CustomizationManager::Init() {
    GetRefferences();
    PurchasedAndEqip();
    InitializedCustomizable();
}

void CustomizationManager::GetRefferences() { cameramanager = CameraManager::Instance(GetEngine()); }

void CustomizationManager::PurchasedAndEqip() {
    // Strictly one item after another: an item's hair rule may forfeit one that comes after it.
    for (size_t k = 0; k < Bodyparts.size(); ++k)
        for (const Ref<CustomizableItem>& ref : ItemsOf(k))
            if (CustomizableItem* item = ref.Get()) {
                item->Init();
                // Ownership must be read before the worn state. If haircut 1 is worn, its
                // CheckEquip writes 0 for a bought haircut 2, whose own CheckPurchased then
                // correctly reads it as not owned.
                item->CheckPurchased();
                item->CheckEquip();
            }
}

void CustomizationManager::InitializedCustomizable() {
    for (size_t k = 0; k < Bodyparts.size(); ++k) {
        Customizable& category = Bodyparts[k];
        SceneObject* content = ContentOf(category);
        const std::vector<Ref<CustomizableItem>> items = ItemsOf(k);
        if (!content) {
            if (!items.empty())
                Log::Error("CustomizationManager: category " + std::to_string(k) + " (" + category.CustomizableName +
                               ") has no scroll view with a content to list its items in",
                           this);
            continue;
        }
        auto place = [&](const std::shared_ptr<Prefab>& prefab) -> SceneObject* {
            return prefab ? Instantiate(GetEngine(), *prefab, content) : nullptr;
        };
        for (size_t j = 0; j < items.size(); ++j) {
            // Spacers frame the buttons: three items give spacer, three buttons, spacer. The
            // leading one is why other code moves buttons to index 1 and not 0. An unset
            // SpacePrefab just leaves them out.
            if (j == 0) place(SpacePrefab);
            SceneObject* made = place(ButtonPrefab);
            Button* button = made ? made->GetComponent<Button>() : nullptr;
            if (!button) {
                Log::Error("CustomizationManager: ButtonPrefab is unset or makes no Button", this);
                // Gives up on the remaining categories too, since they all use the same prefab and
                // would fail alike.
                return;
            }
            category.itemButtons = button;
            CustomizableItem* item = items[j].Get();
            // Instantiating can run other code, so the item is looked up again after it.
            if (!item) continue;
            if (item->ItemImage)
                if (auto* image = made->GetComponent<Image>()) image->sprite = item->ItemImage;
            item->itemButtons = button;
            // The button may outlive its item; the captured reference turns such a click into
            // nothing.
            button->onClick.AddListener([ref = Ref<CustomizableItem>(item)] {
                if (CustomizableItem* i = ref.Get()) i->Show();
            });
            if (j + 1 == items.size()) place(SpacePrefab);
        }
    }
}

void CustomizationManager::Cuztomization(int BodyPart, bool purchased) {
    if (BodyPart < 0 || static_cast<size_t>(BodyPart) >= Bodyparts.size()) {
        Log::Error("CustomizationManager: there is no category " + std::to_string(BodyPart), this);
        return;
    }
    // Remembered because Equip redraws with this value; a list of owned items would otherwise turn
    // into the full shop after a change.
    Purchasing = purchased;
    if (SceneObject* panel = CustomizePanel.Get()) panel->SetActive(true);
    // Hidden until an item is shown: Show switches it on again and sets it up.
    if (Button* action = ShopActionButton.Get()) action->GetSceneObject().SetActive(false);
    for (const Ref<CustomizationTrigger>& t : DefaultTriggers)
        if (t) t->Purchased = purchased;

    // Covers all categories, not just the requested one, so the previously open list closes and
    // each worn item replaces what was being previewed.
    for (size_t k = 0; k < Bodyparts.size(); ++k) {
        if (ScrollRect* view = Bodyparts[k].ScrollContianers.Get()) view->GetSceneObject().SetActive(false);
        for (const Ref<CustomizableItem>& ref : ItemsOf(k)) {
            CustomizableItem* item = ref.Get();
            Button* button = item ? item->itemButtons.Get() : nullptr;
            // Items get buttons only in InitializedCustomizable, so before that there is nothing
            // to draw here.
            if (!button) continue;
            SceneObject& b = button->GetSceneObject();
            // The lock marks what is not owned yet, in either mode.
            if (SceneObject* overlay = b.GetChild(0)) overlay->SetActive(!item->isPurchased);
            // This mode lists owned items only. With five items of which two are owned, two
            // buttons stay visible; the other mode shows all five, with a lock on three.
            if (purchased) {
                b.SetActive(item->isPurchased);
                if (item->isPurchased && item->isEquip) {
                    item->Show();
                    b.SetSiblingIndex(1);
                }
            } else {
                if (item->isEquip) {
                    item->Show();
                    // Brings the worn item to the front of its list, just behind the leading
                    // spacer.
                    b.SetSiblingIndex(1);
                }
                b.SetActive(true);
            }
        }
    }

    Customizable& open = Bodyparts[BodyPart];
    if (CameraManager* camera = cameramanager.Get()) camera->FocusThis(true, open.FocusPoint.Get(), 5, 3);
    if (ScrollRect* view = open.ScrollContianers.Get()) {
        view->GetSceneObject().SetActive(true);
        if (RectTransform* content = view->content.Get()) content->anchoredPosition = kListStart;
    }
    if (Text* heading = HeadingText.Get()) heading->text = open.CustomizableName;
    // Invoked last, so listeners find the panel, list and heading already set for the new
    // category.
    open.OnSelectEvent.Invoke();
}

void CustomizationManager::StopCustomization() {
    for (size_t k = 0; k < Bodyparts.size(); ++k)
        for (const Ref<CustomizableItem>& ref : ItemsOf(k))
            if (CustomizableItem* item = ref.Get()) item->CheckEquip();
    if (SceneObject* panel = CustomizePanel.Get()) panel->SetActive(false);
    // The price of the item on show sits on the HUD, outside the panel: it goes with the panel.
    if (UIManager* ui = UIManager::Instance(GetEngine()))
        if (Text* price = ui->Pricetxt.Get()) price->text.clear();
    // Releases the focus that Cuztomization requested.
    if (CameraManager* camera = cameramanager.Get()) camera->FocusThis(false, nullptr);
}

TW_REGISTER_COMPONENT(CustomizationManager, tw::Component) {
    t.Field("Purchasing", &CustomizationManager::Purchasing);
    t.Field("HeadingText", &CustomizationManager::HeadingText);
    t.Field("CustomizePanel", &CustomizationManager::CustomizePanel);
    t.Field("Buff", &CustomizationManager::Buff);
    t.Field("SpacePrefab", &CustomizationManager::SpacePrefab);
    t.Field("ButtonPrefab", &CustomizationManager::ButtonPrefab);
    t.Field("ShopActionButton", &CustomizationManager::ShopActionButton);
    t.Field("DefaultTriggers", &CustomizationManager::DefaultTriggers);
    t.Field("Bodyparts", &CustomizationManager::Bodyparts);
    t.Field("OnPurchased", &CustomizationManager::OnPurchased);
    t.Op("Init", &CustomizationManager::Init);
    t.Op("GetRefferences", &CustomizationManager::GetRefferences);
    t.Op("PurchasedAndEqip", &CustomizationManager::PurchasedAndEqip);
    t.Op("InitializedCustomizable", &CustomizationManager::InitializedCustomizable);
    t.Op("StopCustomization", &CustomizationManager::StopCustomization);
    // Wrapped because a registered operation passes one argument here; the mode is taken from
    // Purchasing, so it stays as last set.
    t.OpFn("Cuztomization", +[](CustomizationManager& m, int bodyPart) { m.Cuztomization(bodyPart, m.Purchasing); });
}

}  // namespace game
