#pragma once
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"
#include "game/customization/Customizable.h"

namespace tw {
class Button;
class Engine;
class ParticleSystem;
class Prefab;
class SceneObject;
class Text;
}  // namespace tw

namespace game {

class CameraManager;
class CustomizationTrigger;
class CustomizableItem;

/// The clothing shop of the gameplay scene. The items are the clothing
/// objects on the father's model: each category (Bodyparts, in the order of
/// CustomizableThings) has a container whose children are its items, one shown
/// at a time. The panel lists one button per item in each category's scroll
/// list and shares one action button ("Buy", "Equip", "Equiped"); the HUD's
/// price label shows the price or "owned". Ownership ("Purchased " + category
/// + item name) and the worn item ("Equip " + category) are stored.
///
/// Opened in shop mode every item has a button (those not owned show their
/// overlay); in owned-items mode only owned items do. Init, from a scene event
/// list, must run before the panel first opens; it builds the buttons.
class CustomizationManager final : public tw::Component {
public:
    static CustomizationManager* Instance(const tw::Engine& engine);

    /// The open mode: true is owned-items mode.
    bool Purchasing = false;
    tw::Ref<tw::Text> HeadingText;
    tw::Ref<tw::SceneObject> CustomizePanel;
    /// Played when an item that is not the worn one is shown.
    tw::Ref<tw::ParticleSystem> Buff;
    /// Spacer placed at both ends of every list.
    std::shared_ptr<tw::Prefab> SpacePrefab;
    /// Copied once per item: a button with an image whose first child is the overlay.
    std::shared_ptr<tw::Prefab> ButtonPrefab;
    /// The shared action button; its label is the Text among its children.
    tw::Ref<tw::Button> ShopActionButton;
    /// The panel's category buttons; their mode follows the open mode.
    std::vector<tw::Ref<CustomizationTrigger>> DefaultTriggers;
    /// The categories, entry k holding the items whose ItemType is k.
    std::vector<Customizable> Bodyparts;
    tw::Ref<CameraManager> cameramanager;
    /// Invoked after an item is bought in the panel (the purchase effect:
    /// particles and a sound); not for the free acquisitions of Init.
    tw::EventList OnPurchased;

    /// The camera manager, the stored ownership and worn items, then the buttons.
    void Init();
    /// Fetches the camera manager only.
    void GetRefferences();
    /// Init, CheckPurchased and CheckEquip of every item, category by category.
    void PurchasedAndEqip();
    /// Builds each category's list: a spacer, one button per item, a spacer.
    void InitializedCustomizable();
    /// Opens the panel on category `BodyPart` in the given mode. (Event lists,
    /// which pass one argument, open a category in the current mode.)
    void Cuztomization(int BodyPart, bool purchased);
    /// Closes the panel, puts the stored worn items back and releases the camera.
    void StopCustomization();

    /// The items of category `k` in child order (children without a CustomizableItem are skipped).
    [[nodiscard]] std::vector<tw::Ref<CustomizableItem>> ItemsOf(size_t k) const;

    void Awake() override;
};

}  // namespace game
