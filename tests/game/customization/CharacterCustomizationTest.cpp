// The menu dressing screen on a small scene: five containers of five items,
// a panel per category, viewpoints, the unlock panel and the loading overlay.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"
#include "game/customization/CharacterCustomization.h"

namespace game {
namespace {

// Builds the JSON of one container with children I0 to I4, all inactive, so any item a test later
// finds shown was switched on by the screen. The comma goes before each item except the first,
// since JSON allows no trailing one.
std::string Container(const std::string& name) {
    std::string items;
    for (int i = 0; i < 5; ++i) items += std::string(i ? ", " : "") + R"({ "name": "I)" + std::to_string(i) + R"(", "active": false })";
    return R"({ "name": ")" + name + R"(", "children": [ )" + items + " ] }";
}

// The positions of the viewpoints and of Start all differ, so a test can tell from the camera's
// position alone which point it was moved to. The main panel starts active; the category panels,
// the unlock panel and the overlay start inactive.
const std::string kScreen = R"({ "format": 1, "objects": [
  { "name": "MenuCamera" },
  { "name": "Start", "position": [0, 1.5, -4] },
  { "name": "Views", "children": [ { "name": "V0", "position": [0, 1.4, -2] }, { "name": "V1", "position": [0, 0.6, -2] },
      { "name": "V2", "position": [0, 1.8, -1.5] }, { "name": "V3", "position": [0, 1.9, -1.5], "rotation": [10, 0, 0] },
      { "name": "V4", "position": [0, 0.2, -1.5] } ] },
  { "name": "Dad", "children": [ )" + Container("Shirts") + ", " + Container("Pents") + ", " + Container("Hair") + ", " +
                             Container("Hats") + ", " + Container("Shoes") + R"( ] },
  { "name": "UI", "children": [
    { "name": "Main" },
    { "name": "Panels", "children": [ { "name": "P0", "active": false }, { "name": "P1", "active": false },
        { "name": "P2", "active": false }, { "name": "P3", "active": false }, { "name": "P4", "active": false } ] },
    { "name": "Unlock", "active": false },
    { "name": "Loading", "active": false } ] },
  { "name": "Dressing", "components": [ { "type": "CharacterCustomization",
      "Camera": "/MenuCamera", "CamMovePoints": "/Views", "CamInitialPoint": "/Start", "otherPanels": "/UI/Panels",
      "MainPanel": "/UI/Main", "UnlockPanel": "/UI/Unlock", "Loading": "/UI/Loading",
      "Shirts": "/Dad/Shirts", "Pents": "/Dad/Pents", "Hair": "/Dad/Hair", "Hats": "/Dad/Hats", "Shoes1": "/Dad/Shoes" } ] }
] })";

class CharacterCustomizationTest : public ::testing::Test {
public:
    CharacterCustomizationTest() {
        AddGameSystems(engine);
        tw::Content::Init(std::string(TW_SOURCE_DIR) + "/content");
        // GoogleTest builds a new fixture for each test, so choices stored by one test do not
        // reach the next. Within one test the store outlives the scene, which is what lets a
        // second Open act as a restart.
        store.OpenInMemory();
        tw::SceneLoader::InstallSceneFactory(engine);
    }
    // Returns void because ASSERT macros need a void function; the result is handed over in screen
    // instead. Each call loads a new scene and looks the component up again, so a pointer taken
    // before the call must not be used after it.
    void Open() {
        auto r = tw::SceneLoader::LoadSceneJson(tw::Json::parse(kScreen), "dressing.scene.json", "CharacterCustomization");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? "" : r.faults.front().ToString());
        engine.SetActiveScene(std::move(r.scene));
        // One frame runs here so that the screen has started; the tests read the items it shows
        // straight after Open.
        engine.Step(1.0 / 60);
        screen = engine.Find("/Dressing")->GetComponent<CharacterCustomization>();
    }
    // Which items of a container are shown, as "01000".
    std::string Shown(const std::string& container) {
        std::string s;
        // Reads the item's own flag, whatever its parents' state, while Active below looks at the
        // whole hierarchy.
        for (int i = 0; i < 5; ++i) s += engine.Find("/Dad/" + container + "/I" + std::to_string(i))->activeSelf() ? '1' : '0';
        return s;
    }
    bool Active(const char* path) { return engine.Find(path)->activeInHierarchy(); }

    tw::LogCapture log;
    tw::Engine engine;
    // A reference member is bound before the constructor body runs, so the comma expression
    // registers the systems first and then fetches the store. It needs engine to be declared above
    // it.
    tw::Store& store = (AddGameSystems(engine), engine.Get<tw::Store>());
    CharacterCustomization* screen = nullptr;
};

TEST_F(CharacterCustomizationTest, AFirstLaunchWearsItemZeroOfAllButTheHatAndLogsTheChoices) {
    Open();
    for (const char* c : {"Shirts", "Pents", "Hair", "Shoes"}) EXPECT_EQ(Shown(c), "10000") << c;
    EXPECT_EQ(Shown("Hats"), "00000");
    for (const char* line : {"shirt no is :0", "pent no is :0", "hair no is :0", "hat no is :0", "shoe no is :0"})
        EXPECT_EQ(log.Count(line), 1u) << line;
    // The hat is logged as 0 although none is shown and no key is written, so the logged number
    // alone does not tell whether a hat is worn.
    EXPECT_FALSE(store.HasKey("HatNo"));

    // Stored choices come back on the next start, a hat with them.
    store.SetInt("ShirtNo", 2);
    // Stored numbers count from zero: shirt 2 gives "00100" and hat 4 gives "00001".
    store.SetInt("HatNo", 4);
    Open();
    EXPECT_EQ(Shown("Shirts"), "00100");
    EXPECT_EQ(Shown("Hats"), "00001");
    EXPECT_EQ(log.Count("hat no is :4"), 1u);
}

TEST_F(CharacterCustomizationTest, FreeAndUnlockedItemsAreChosenAtOnceLockedOnesAskFirst) {
    Open();
    screen->ShirtsBtnFun(0);
    EXPECT_EQ(store.GetInt("ShirtOwn0"), 1);
    // The -1 fallback tells a stored 0 from a missing key; with a fallback of 0 this check would
    // pass even if nothing had been stored.
    EXPECT_EQ(store.GetInt("ShirtNo", -1), 0);
    EXPECT_FALSE(Active("/UI/Unlock"));

    // The shirts panel has to be open before the confirmation below, because UnlockYesFunction
    // picks the category from the panels shown.
    screen->MainPanelFunction(0);
    EXPECT_TRUE(Active("/UI/Panels/P0"));
    EXPECT_FALSE(Active("/UI/Main"));
    // No frame runs between the call and this check, so the camera has to jump to V0 within the
    // call and not glide there.
    EXPECT_EQ(engine.Find("/MenuCamera")->GetTransform().position(), tw::Vector3(0, 1.4f, -2));

    // A tap on a locked item shows it at once but stores nothing until the answer. Refusing goes
    // back to the stored ShirtNo, here 0, so "00010" becomes "10000" again.
    screen->ShirtsBtnFun(3);
    EXPECT_EQ(Shown("Shirts"), "00010") << "previewed";
    EXPECT_TRUE(Active("/UI/Unlock"));
    screen->UnlockNoBtnFun();
    EXPECT_EQ(Shown("Shirts"), "10000") << "refused: the stored shirt again";
    EXPECT_FALSE(store.HasKey("ShirtOwn3"));
    EXPECT_EQ(Shown("Hats"), "00000") << "and still no hat";

    screen->ShirtsBtnFun(3);
    screen->UnlockYesFunction();
    EXPECT_EQ(store.GetInt("ShirtOwn3"), 1);
    EXPECT_EQ(store.GetInt("ShirtNo"), 3);
    EXPECT_FALSE(Active("/UI/Unlock"));
    EXPECT_EQ(Shown("Shirts"), "00010");
    screen->ShirtsBtnFun(3);  // unlocked now: no question
    EXPECT_FALSE(Active("/UI/Unlock"));
    // Shirt 3 was tapped three times, refused once and confirmed once, yet the line is logged a
    // single time.
    EXPECT_EQ(log.Count("shirt no is :3"), 1u);

    screen->BackToMainFun();
    EXPECT_EQ(engine.Find("/MenuCamera")->GetTransform().position(), tw::Vector3(0, 1.5f, -4));
}

TEST_F(CharacterCustomizationTest, HatZeroIsNotFreeAndAConfirmationGoesToTheFirstShownPanel) {
    Open();
    // Differs from shirt 0, which is chosen without a question: the first hat is previewed, and
    // neither its choice nor its ownership is stored yet.
    screen->HatsBtnFun(0);
    EXPECT_TRUE(Active("/UI/Unlock"));
    EXPECT_EQ(Shown("Hats"), "10000");
    EXPECT_FALSE(store.HasKey("HatNo"));
    // Two panels shown: trousers and hats; the trousers' last tap is unlocked.
    screen->MainPanelFunction(3);
    // Opening a second panel leaves the first one open. The hats panel was opened earlier, but
    // trousers have the lower index, 1 against 3, so the confirmation goes to them.
    screen->MainPanelFunction(1);
    screen->PentsBtnFun(2);
    screen->UnlockYesFunction();
    EXPECT_EQ(store.GetInt("PentOwn2"), 1);
    EXPECT_EQ(store.GetInt("PentNo"), 2);
    EXPECT_FALSE(store.HasKey("HatOwn0"));
    // With no panel shown a confirmation only closes the unlock panel.
    engine.Find("/UI/Panels/P1")->SetActive(false);
    engine.Find("/UI/Panels/P3")->SetActive(false);
    // The earlier confirmation closed the unlock panel, so it is opened by hand to give this one
    // something to close.
    engine.Find("/UI/Unlock")->SetActive(true);
    screen->UnlockYesFunction();
    EXPECT_FALSE(Active("/UI/Unlock"));
    // The two keys are PentOwn2 and PentNo; the tap on hat 0 left nothing behind.
    EXPECT_EQ(store.All().size(), 2u) << "nothing else was stored";
}

TEST_F(CharacterCustomizationTest, NextAndBackShowTheLoadingOverlayAndLeave) {
    Open();
    screen->NextBtnFun();
    // The overlay is checked before the next frame, since the scene is replaced during that frame.
    EXPECT_TRUE(Active("/UI/Loading"));
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.ActiveScene().GetName(), "LevelSelection");
    // The screen left with its scene, so it is opened again before the other button can be tried.
    Open();
    screen->BackBtnFun();
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.ActiveScene().GetName(), "MainMenu");
}


// The game's dressing screen marks each item that still needs unlocking with a
// lock, and takes the lock away as soon as the item is unlocked.
TEST_F(CharacterCustomizationTest, LockedItemsOfTheGamesScreenShowALockUntilUnlocked) {
    auto r = tw::SceneLoader::LoadScene("CharacterCustomization");
    ASSERT_TRUE(r.scene);
    engine.SetActiveScene(std::move(r.scene));
    engine.Step(1.0 / 60);
    // Gives one character per item, 'L' for a visible lock. It checks the whole hierarchy, so a
    // panel has to be active before its locks can be read; that is why the test switches both
    // panels on itself.
    auto locks = [&](const std::string& panel) {
        std::string s;
        for (int i = 0; i < 5; ++i)
            s += engine.Find("/UI/Right/Panels/" + panel + "/Item" + std::to_string(i) + "/Lock")->activeInHierarchy() ? 'L' : '-';
        return s;
    };
    store.SetInt("ShirtOwn2", 1);
    engine.Find("/UI/Right/Panels/ShirtsPanel")->SetActive(true);
    engine.Find("/UI/Right/Panels/HatsPanel")->SetActive(true);
    engine.Step(1.0 / 60);
    EXPECT_EQ(locks("ShirtsPanel"), "-L-LL") << "the first shirt is free, the third unlocked";
    EXPECT_EQ(locks("HatsPanel"), "LLLLL") << "no hat is free";

    // Both panels are shown and the confirmation still unlocks the shirt. Only position 4 changes,
    // from "-L-LL" to "-L-L-".
    engine.Find("/Dressing")->GetComponent<CharacterCustomization>()->ShirtsBtnFun(4);
    engine.Find("/Dressing")->GetComponent<CharacterCustomization>()->UnlockYesFunction();
    engine.Step(1.0 / 60);
    EXPECT_EQ(locks("ShirtsPanel"), "-L-L-");
}

}  // namespace
}  // namespace game
