// The clothing shop on the gameplay managers: the father's four containers,
// the panel with its lists and action button, bought and worn through the
// buttons a player clicks.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiQueries.h"
#include "game/camera/CameraManager.h"
#include "game/core/SaveManager.h"
#include "game/core/UIManager.h"
#include "game/customization/CustomizableItem.h"
#include "game/customization/CustomizationManager.h"
#include "game/customization/CustomizationTrigger.h"
#include "tests/game/core/SpineFixture.h"

namespace game {
namespace {

// An item object: its name, flags and cost.
std::string Item(const std::string& name, const std::string& type, const std::string& more = "", bool active = false) {
    // The text in more is raw JSON fields such as "Cost": 40, and the comma before it is added
    // only when it is not empty. Items are inactive unless the caller says otherwise, so the scene
    // starts with just the chosen ones on show.
    return R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [ { "type": "CustomizableItem", "ItemType": ")" + type + "\"" +
           (more.empty() ? "" : ", " + more) + " } ] }";
}

// The content stretches to the list's height and is anchored at its left edge, and its layout
// group places the buttons in sibling order. Tests can therefore read a button's place from its
// sibling index.
std::string List(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "active": false, "rect": { "sizeDelta": [1200, 200] },
        "components": [ { "type": "Image" }, { "type": "ScrollRect", "content": "./Content", "vertical": false } ],
        "children": [ { "name": "Content", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0] },
                        "components": [ { "type": "HorizontalLayoutGroup" } ] } ] })";
}

// An item's place in its container is the number stored when it is worn: Short is 0, Spiky 1,
// Curly 2 and Bun 3. Reordering the items changes what a stored number means. Store keys use the
// ItemType, such as Shirt, while the heading shows the CustomizableName, such as Shirts. The order
// of Bodyparts gives the index passed to Cuztomization.
const std::string kShop = R"(
  { "name": "Dad", "children": [
    { "name": "Hair", "children": [ )" +
    Item("Short", "Hair", R"("Default": true)", true) + ", " + Item("Spiky", "Hair", R"("Cost": 40)") + ", " +
    Item("Curly", "Hair", R"("DefaultPurchased": true)") + ", " + Item("Bun", "Hair", R"("Cost": 60)") + R"( ] },
    { "name": "Shirt", "children": [ )" +
    Item("Tee", "Shirt", R"("Default": true)", true) + ", " + Item("Jacket2", "Shirt", R"("Cost": 100)") + ", " +
    Item("Vest", "Shirt", R"("DefaultPurchased": true)") + R"( ] },
    { "name": "Pant", "children": [ )" +
    Item("Jeans", "Pant", "", true) + ", " + Item("Shorts", "Pant", R"("Cost": 30)") + R"( ] },
    { "name": "Shoes", "children": [ )" +
    Item("Trainers", "Shoes", R"("Default": true)") + ", " + Item("Boots", "Shoes", R"("Cost": 80)") + R"( ] } ] },
  { "name": "Focus" },
  { "name": "Sparkle", "components": [ { "type": "ParticleSystem" } ] },
  { "name": "ShopUI", "components": [ { "type": "Canvas", "sortingOrder": -1 } ], "children": [
    { "name": "Panel", "active": false, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, "children": [
      { "name": "Heading", "rect": {}, "components": [ { "type": "Text" } ] },
      )" + List("HairList") + ", " + List("ShirtList") + ", " + List("PantList") + ", " + List("ShoesList") + R"(,
      { "name": "Action", "rect": { "anchoredPosition": [0, -300], "sizeDelta": [300, 100] },
        "components": [ { "type": "Image" }, { "type": "Button" } ],
        "children": [ { "name": "Label", "rect": {}, "components": [ { "type": "Text", "raycastTarget": false } ] } ] },
      { "name": "Owned", "components": [ { "type": "CustomizationTrigger", "Things": "Shirt", "Purchased": true } ] },
      { "name": "ToHair", "components": [ { "type": "CustomizationTrigger", "Things": "Hair" } ] } ] },
    { "name": "Price", "rect": {}, "components": [ { "type": "Text" } ] } ] },
  { "name": "Shop", "components": [ { "type": "CustomizationManager",
      "HeadingText": "/ShopUI/Panel/Heading:Text", "CustomizePanel": "/ShopUI/Panel", "Buff": "/Sparkle:ParticleSystem",
      "SpacePrefab": "asset:prefabs/ui/ShopSpacer", "ButtonPrefab": "asset:prefabs/ui/ShopItemButton",
      "ShopActionButton": "/ShopUI/Panel/Action:Button",
      "DefaultTriggers": [ "/ShopUI/Panel/Owned:CustomizationTrigger", "/ShopUI/Panel/ToHair:CustomizationTrigger" ],
      "OnPurchased": [ { "target": "/Sparkle", "call": "ParticleSystem.Play" } ],
      "Bodyparts": [
        { "CustomizableName": "Hair", "FocusPoint": "/Focus", "ItemsContainers": "/Dad/Hair", "ScrollContianers": "/ShopUI/Panel/HairList:ScrollRect" },
        { "CustomizableName": "Shirts", "FocusPoint": "/Focus", "ItemsContainers": "/Dad/Shirt", "ScrollContianers": "/ShopUI/Panel/ShirtList:ScrollRect",
          "OnSelectEvent": [ { "target": "/Focus", "call": "SceneObject.SetActive", "arg": false } ] },
        { "CustomizableName": "Trousers", "FocusPoint": "/Focus", "ItemsContainers": "/Dad/Pant", "ScrollContianers": "/ShopUI/Panel/PantList:ScrollRect" },
        { "CustomizableName": "Shoes", "FocusPoint": "/Focus", "ItemsContainers": "/Dad/Shoes", "ScrollContianers": "/ShopUI/Panel/ShoesList:ScrollRect" } ] } ] }
)";

// A purchase runs through the helpers in a fixed order: Open, then Cuztomization to show a
// category, ClickItem to preview, ClickAction to ask, and ConfirmAlert to pay. For an owned item
// that is not worn, ClickAction puts it on without the alert.
class ClothingShopTest : public testsupport::SpineTest {
public:
    // The cash is stored before the scene starts and the price text is connected before Init, so
    // both are in place when the shop sets itself up. Keys for owned or worn items likewise have
    // to be stored before Open. The last step lets the new buttons settle.
    void Open(int cash = 0) {
        store.SetInt("Cash", cash);
        Start(testsupport::SpineSceneJson("[]", kShop));
        Get<UIManager>("/HUD")->Pricetxt = Get<tw::Text>("/ShopUI/Price");
        shop = Get<CustomizationManager>("/Shop");
        shop->Init();
        engine.Step(kDt);
    }
    CustomizableItem& ItemAt(const std::string& path) { return *Get<CustomizableItem>("/Dad/" + path); }
    // Clicks through the event system, as a player does.
    void Click(tw::SceneObject& o) {
        engine.Step(kDt);  // what changed is laid out and settled, as a player sees it
        // An object without a place on the screen gives no centre; the click then stops here and
        // names the object's path.
        auto centre = tw::ui::ScreenCentre(o);
        ASSERT_TRUE(centre) << o.Path();
        // Move, press and release each get a frame of their own, so the event system sees the
        // pointer arrive, the button go down and the button come up as separate changes.
        keys.Feed().MouseMove(*centre);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, true);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, false);
        engine.Step(kDt);
    }
    // Clicks the list button that belongs to the item, not the item on the father. The item's
    // category has to be open first, or its list is hidden.
    void ClickItem(const std::string& path) { Click(ItemAt(path).itemButtons->GetSceneObject()); }
    void ClickAction() { Click(*Find("/ShopUI/Panel/Action")); }
    void ConfirmAlert() { Click(*Find("/HUD/Alert/Action")); }
    std::string ActionLabel() { return TextOf("/ShopUI/Panel/Action/Label"); }
    // Reads the object's own flag, so it can be true for an object whose parent is hidden.
    bool Shown(const std::string& path) { return Find(path)->activeSelf(); }

    CustomizationManager* shop = nullptr;
};

TEST_F(ClothingShopTest, AFirstLaunchOwnsTheFreeItemsAndWearsTheFirstDefaultOfEachCategory) {
    Open();
    // The key is "Purchased " followed by the item type and the item name with nothing between
    // them. Both Default and DefaultPurchased items count as owned from the start.
    EXPECT_EQ(store.GetInt("Purchased HairShort"), 1);
    EXPECT_EQ(store.GetInt("Purchased HairCurly"), 1);
    EXPECT_TRUE(ItemAt("Hair/Short").isEquip);
    EXPECT_FALSE(ItemAt("Hair/Curly").isEquip);
    EXPECT_EQ(store.GetInt("Purchased HairSpiky", -1), 0) << "forfeited by the worn default haircut";
    // 0 is the position of Short. The -1 fallback proves that the number was stored and is not
    // merely the result of a missing key.
    EXPECT_EQ(store.GetInt("Equip Hair", -1), 0);
    // Trainers are inactive in the scene, unlike Short and Tee, so finding them shown proves that
    // the shop applied the default.
    EXPECT_EQ(store.GetInt("Equip Shoes", -1), 0);
    EXPECT_TRUE(Shown("/Dad/Shoes/Trainers")) << "the default is put on";
    // Trousers have no default and nothing stored: the scene's choice stays, nothing is worn.
    EXPECT_FALSE(store.HasKey("Equip Pant"));
    EXPECT_TRUE(Shown("/Dad/Pant/Jeans"));
    EXPECT_FALSE(ItemAt("Pant/Jeans").isEquip);
    // Each list: spacer, a button per item, spacer.
    EXPECT_EQ(Find("/ShopUI/Panel/HairList/Content")->ChildCount(), 6u);
}

TEST_F(ClothingShopTest, BuyingAShirtWithEnoughCashAsksPaysAndOffersToWearIt) {
    Open(150);
    // Index 1 is the Shirts entry of Bodyparts. With false the list also holds items not yet
    // owned, which the click on Jacket2 below needs.
    shop->Cuztomization(1, false);
    EXPECT_TRUE(Shown("/ShopUI/Panel"));
    EXPECT_EQ(TextOf("/ShopUI/Panel/Heading"), "Shirts");
    EXPECT_FALSE(Shown("/Focus")) << "the category's own event list ran";
    EXPECT_TRUE(Get<CameraManager>("/Managers/CameraManager")->focus);
    EXPECT_EQ(ActionLabel(), "Equiped") << "the worn shirt is shown first";
    // Index 0 is the leading spacer, so a button sits one place after its item's position: Tee at
    // position 0 has index 1, Jacket2 at position 1 has index 2.
    EXPECT_EQ(ItemAt("Shirt/Jacket2").itemButtons->GetSceneObject().GetSiblingIndex(), 2);
    EXPECT_EQ(ItemAt("Shirt/Tee").itemButtons->GetSceneObject().GetSiblingIndex(), 1);

    ClickItem("Shirt/Jacket2");
    EXPECT_TRUE(Shown("/Dad/Shirt/Jacket2"));
    EXPECT_FALSE(Shown("/Dad/Shirt/Tee")) << "a preview shows the item alone";
    EXPECT_EQ(ActionLabel(), "Buy");
    EXPECT_EQ(Get<tw::Image>("/ShopUI/Panel/Action")->color, tw::Color::Red());
    EXPECT_EQ(TextOf("/ShopUI/Price"), "$100");
    // OnPurchased plays the same particle system, but nothing has been bought yet, so here the
    // start must come from the preview.
    EXPECT_TRUE(Get<tw::ParticleSystem>("/Sparkle")->isPlaying()) << "the buff of a new look";

    ClickAction();
    EXPECT_TRUE(Shown("/HUD/Alert"));
    EXPECT_EQ(TextOf("/HUD/Alert/Message"), "Are You Sure..??");
    EXPECT_TRUE(Shown("/HUD/Alert/Action"));
    // Clears earlier lines, so the count below covers just the confirmation.
    log.Clear();
    ConfirmAlert();
    // 150 less the jacket's cost of 100 leaves 50.
    EXPECT_EQ(store.GetInt("Cash"), 50);
    EXPECT_EQ(store.GetInt("Purchased ShirtJacket2"), 1);
    EXPECT_EQ(ActionLabel(), "Equip");
    EXPECT_EQ(TextOf("/ShopUI/Price"), "owned");
    EXPECT_EQ(log.Count("Jacket2 Item Purchased"), 1u);
    EXPECT_EQ(store.GetInt("Equip Shirt"), 0) << "buying a shirt does not wear it";
    // Child 0 of an item button is its lock; changing the order of the button prefab's children
    // would break this check.
    EXPECT_FALSE(ItemAt("Shirt/Jacket2").itemButtons->GetSceneObject().GetChild(0)->activeSelf()) << "no lock";

    // The same button now wears the jacket, which is at position 1. Its label has gone from "Buy"
    // through "Equip" to "Equiped", and in that last state it cannot be pressed.
    ClickAction();
    EXPECT_EQ(store.GetInt("Equip Shirt"), 1);
    EXPECT_EQ(ActionLabel(), "Equiped");
    EXPECT_FALSE(Get<tw::Button>("/ShopUI/Panel/Action")->interactable);
}

TEST_F(ClothingShopTest, TooLittleCashKeepsEverythingAndExactlyEnoughLeavesNothing) {
    struct Case {
        int cash;
        bool bought;
        int after;
    };
    // The two amounts lie on either side of the jacket's cost of 100, so a comparison that
    // demanded more cash than the cost would fail the second case.
    for (const Case& c : {Case{99, false, 99}, Case{100, true, 0}}) {
        SCOPED_TRACE(c.cash);
        // Both cases share one store. Without this, keys written by one case could decide what the
        // next one finds owned or worn.
        store.DeleteAll();
        Open(c.cash);
        shop->Cuztomization(1, false);
        ClickItem("Shirt/Jacket2");
        ClickAction();
        ConfirmAlert();
        EXPECT_EQ(store.GetInt("Cash"), c.after);
        // Checks for the key itself, because a stored 0 would also read as not owned. A refused
        // purchase must not write the key at all.
        EXPECT_EQ(store.HasKey("Purchased ShirtJacket2"), c.bought);
        EXPECT_EQ(ActionLabel(), c.bought ? "Equip" : "Buy");
        if (!c.bought) {
            EXPECT_EQ(TextOf("/HUD/Alert/Message"), "Not Enough Cash");
            EXPECT_EQ(Get<tw::Text>("/HUD/Alert/Message")->color, tw::Color::Red());
            // A refusal leaves nothing to confirm, so the alert shows its message without the
            // action button.
            EXPECT_FALSE(Shown("/HUD/Alert/Action"));
        }
    }
}

TEST_F(ClothingShopTest, AHaircutIsWornWhenBoughtAndForfeitsTheOthersButNotTheDefaults) {
    Open(100);
    shop->Cuztomization(0, false);
    ClickItem("Hair/Spiky");
    ClickAction();
    ConfirmAlert();
    // Spiky costs 40, so 100 becomes 60.
    EXPECT_EQ(store.GetInt("Cash"), 60);
    // Unlike a shirt, a haircut needs no second click on the action button: position 1 is stored
    // by the purchase itself.
    EXPECT_EQ(store.GetInt("Equip Hair"), 1) << "worn at once";
    EXPECT_EQ(store.GetInt("Purchased HairCurly"), 0) << "the free curls are forfeited";
    EXPECT_EQ(store.GetInt("Purchased HairShort"), 1) << "a default never is";
    // The forfeited free haircut offers "Buy" again, and confirming takes no cash.
    ClickItem("Hair/Curly");
    EXPECT_EQ(ActionLabel(), "Buy");
    ClickAction();
    ConfirmAlert();
    // Curly has no Cost in the scene, so the same question and confirmation take nothing and the
    // cash stays at 60.
    EXPECT_EQ(store.GetInt("Cash"), 60);
    EXPECT_EQ(store.GetInt("Equip Hair"), 2);
    // Ownership is cleared by writing 0, not by removing the key. Spiky was paid for, yet it is
    // lost like the free one, so wearing it again would take another 40.
    EXPECT_EQ(store.GetInt("Purchased HairSpiky"), 0) << "returning costs its price again";
}

TEST_F(ClothingShopTest, OwnedItemsModeListsOnlyOwnedItemsAndTheTriggersKeepTheMode) {
    Open();
    Get<CustomizationTrigger>("/ShopUI/Panel/Owned")->SetTrigger();
    EXPECT_TRUE(shop->Purchasing);
    // The button of an item not owned is hidden, not removed, so itemButtons can still be used in
    // this mode.
    EXPECT_FALSE(ItemAt("Shirt/Jacket2").itemButtons->GetSceneObject().activeSelf());
    EXPECT_TRUE(ItemAt("Shirt/Vest").itemButtons->GetSceneObject().activeSelf());
    EXPECT_FALSE(ItemAt("Hair/Spiky").itemButtons->GetSceneObject().activeSelf()) << "in every category";
    // Everything listed is owned: no lock on any of it (the free ones were owned
    // before their buttons were made).
    for (const char* owned : {"Shirt/Tee", "Shirt/Vest", "Hair/Short", "Hair/Curly"})
        EXPECT_FALSE(ItemAt(owned).itemButtons->GetSceneObject().GetChild(0)->activeSelf()) << owned << " shows a lock";
    // The scene sets Purchased on the Owned trigger alone. ToHair receives the mode through the
    // shop's DefaultTriggers; without that, the call below would switch back to the full list.
    EXPECT_TRUE(Get<CustomizationTrigger>("/ShopUI/Panel/ToHair")->Purchased) << "the panel's triggers follow";
    Get<CustomizationTrigger>("/ShopUI/Panel/ToHair")->SetTrigger();
    EXPECT_TRUE(shop->Purchasing);
    EXPECT_TRUE(Shown("/ShopUI/Panel/HairList"));
    EXPECT_FALSE(Shown("/ShopUI/Panel/ShirtList"));
}

TEST_F(ClothingShopTest, APreviewEndsWithTheStoredItemBackAndTheCameraReleased) {
    Open();
    shop->Cuztomization(1, false);
    // Vest is free and already owned, so the button offers "Equip" and not "Buy". It is never
    // pressed, so the stored shirt stays Tee.
    ClickItem("Shirt/Vest");
    EXPECT_EQ(ActionLabel(), "Equip");
    EXPECT_TRUE(Shown("/Dad/Shirt/Vest"));
    EXPECT_EQ(TextOf("/ShopUI/Price"), "owned");
    // Ending the session shows the item whose position is stored and drops the preview, here Tee
    // in place of Vest.
    shop->StopCustomization();
    EXPECT_EQ(TextOf("/ShopUI/Price"), "") << "the price leaves with the panel";
    EXPECT_TRUE(Shown("/Dad/Shirt/Tee"));
    EXPECT_FALSE(Shown("/Dad/Shirt/Vest"));
    EXPECT_FALSE(Shown("/ShopUI/Panel"));
    EXPECT_FALSE(Get<CameraManager>("/Managers/CameraManager")->focus);
}

TEST_F(ClothingShopTest, TheWornItemIsKeptByPositionAcrossAnotherStart_AndCostsAreNeverNegative) {
    // Position 2 is Vest, the third shirt. The keys are written before Open because the shop reads
    // them while it sets up.
    store.SetInt("Equip Shirt", 2);
    store.SetInt("Purchased HairSpiky", 1);
    store.SetInt("Equip Hair", 1);
    Open();
    EXPECT_TRUE(Shown("/Dad/Shirt/Vest"));
    EXPECT_TRUE(ItemAt("Shirt/Vest").isEquip);
    // Tee is marked as the default and is active in the scene, but a stored position comes before
    // both.
    EXPECT_FALSE(ItemAt("Shirt/Tee").isEquip);
    // The stored haircut is worn again at Init: the curls, free but after it, come back;
    EXPECT_TRUE(Shown("/Dad/Hair/Spiky"));
    EXPECT_EQ(store.GetInt("Purchased HairCurly"), 1);
    // The check returns a message with the rejected value, and an empty string for a cost it
    // accepts. Zero is accepted, so free items pass.
    EXPECT_EQ(CustomizableItem::CheckCost(-5), "a cost must not be negative, got -5");
    EXPECT_EQ(CustomizableItem::CheckCost(0), "");
}

}  // namespace
}  // namespace game
