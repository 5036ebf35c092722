#pragma once
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/customization/CustomizableThings.h"

namespace tw {
class Button;
class SkinnedMeshRenderer;
class Sprite;
}  // namespace tw

namespace game {

class CustomizationManager;
class UIManager;
class SaveManager;

/// One item of the clothing shop: an object in its category's container on
/// the father's model, shown while it is worn or previewed. It is owned once
/// bought (stored under "Purchased " + category + its object's name) and
/// worn by position (its child index under "Equip " + category). Default
/// items are free and worn when nothing else is stored; DefaultPurchased
/// ones are free but not worn. Wearing a haircut forfeits every other
/// non-default haircut.
class CustomizableItem final : public tw::Component {
public:
    bool Default = false;
    bool DefaultPurchased = false;
    /// Price in cash; never below 0.
    int Cost = 100;
    /// Icon for the item's button.
    std::shared_ptr<tw::Sprite> ItemImage;
    bool isEquip = false;
    bool isPurchased = false;
    CustomizableThings ItemType = CustomizableThings::Hair;
    /// The body whose blend shape 0 takes Weight while this item is shown.
    tw::Ref<tw::SkinnedMeshRenderer> MainBody;
    float Weight = 0;
    /// The item's button in the shop list (none until the lists are built).
    tw::Ref<tw::Button> itemButtons;
    tw::Ref<CustomizationManager> Cmanager;
    tw::Ref<UIManager> UiManager;
    tw::Ref<SaveManager> saveManager;

    /// Fetches the shop, the HUD and saved progress.
    void Init();
    /// Ownership from the store (free items are acquired).
    void CheckPurchased();
    /// The worn state from the store (a Default item is worn when nothing is stored).
    void CheckEquip();
    /// Previews the item and sets up the action button.
    void Show();
    /// Asks "Are You Sure..??" with Purchased as the answer.
    void ConfirmPurchase();
    /// Pays (unless free) and records ownership.
    void Purchased();
    /// Wears the item and stores the choice; with `Refresh` the open category is drawn again.
    void Equip(bool Refresh);
    /// The item's index among its container's children (0 when it is not among them).
    [[nodiscard]] int ChildIndex() const;
    /// Blend shape 0 of MainBody := w, if MainBody is set.
    void SetBodyWeigth(float w);

    /// "Purchased " + category + object name, and "Equip " + category.
    [[nodiscard]] std::string PurchasedKey() const;
    [[nodiscard]] std::string EquipKey() const;

    void OnEnable() override;

    /// The content rule of Cost.
    static std::string CheckCost(const int& cost);

private:
    [[nodiscard]] tw::SceneObject* Container() const;
    [[nodiscard]] CustomizationManager* Shop() const;
};

}  // namespace game
