#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class SceneObject;
class Transform;
}  // namespace tw

namespace game {

/// The menu dressing screen: the father is dressed in five categories
/// (shirts, trousers, hair, hats, shoes) of five items each before choosing a
/// level. A main panel leads to a panel per category and moves the menu
/// camera to the category's viewpoint; tapping an unlocked item wears it and
/// stores the choice, tapping a locked one previews it under the unlock panel,
/// whose confirmation unlocks and chooses it and whose refusal puts the stored
/// outfit back. Item 0 is free in every category but hats. Its stored values
/// ("ShirtNo", "ShirtOwn3", ...) are its own, apart from the shop's.
class CharacterCustomization final : public tw::Component {
public:
    tw::Ref<tw::Transform> Camera;
    /// Child i: the viewpoint of category i.
    tw::Ref<tw::Transform> CamMovePoints;
    tw::Ref<tw::Transform> CamInitialPoint;
    /// Child i: the panel of category i (0 shirts, 1 trousers, 2 hair, 3 hats, 4 shoes).
    tw::Ref<tw::SceneObject> otherPanels;
    tw::Ref<tw::SceneObject> MainPanel;
    tw::Ref<tw::SceneObject> UnlockPanel;
    tw::Ref<tw::SceneObject> Loading;
    /// The item containers on the character: child i is item i.
    tw::Ref<tw::SceneObject> Shirts;
    tw::Ref<tw::SceneObject> Pents;
    tw::Ref<tw::SceneObject> Hair;
    tw::Ref<tw::SceneObject> Hats;
    tw::Ref<tw::SceneObject> Shoes1;
    /// A second shoes container that no operation reads.
    tw::Ref<tw::SceneObject> Shoes2;
    /// The stored choices read when the screen starts.
    int shirtno = 0, pentno = 0, hairno = 0, hatno = 0, shoeno = 0;
    /// The item last tapped in each category.
    int ShirtIndex = 0, PentIndex = 0, HairIndex = 0, HatIndex = 0, ShoeIndex = 0;

    void MainPanelFunction(int i);
    void BackToMainFun();
    void ShirtsBtnFun(int i);
    void PentsBtnFun(int i);
    void HairBtnFun(int i);
    void HatsBtnFun(int i);
    void ShoesBtnFun(int i);
    void UnlockYesFunction();
    void UnlockNoBtnFun();
    /// On to level selection ("LevelSelection").
    void NextBtnFun();
    /// Back to the main menu ("Main Menu").
    void BackBtnFun();

    void Start() override;

private:
    // One category's container, last tapped index, keys and log label.
    struct Category {
        tw::Ref<tw::SceneObject> CharacterCustomization::*container;
        int CharacterCustomization::*index;
        const char* ownPrefix;
        const char* choiceKey;
        const char* label;
        bool firstIsFree;
    };
    static const Category kCategories[5];

    void Tap(const Category& c, int i);
    void ShowItem(const Category& c, int i);
    void HideItems(const Category& c);
    void ShowStored(const Category& c);
    void PlaceCamera(const tw::Transform* at);
    void Leave(const char* scene);
};

}  // namespace game
