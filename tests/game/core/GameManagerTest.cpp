/*
 * Exercises the game manager together with the HUD manager: control sets, rewards, advertising and
 * analytics calls, placing objects, time scale and application pause. The fixture starts a scene
 * with a single activity that pays 150, which is the base of the sums in the cash test. Money is
 * checked both in the store and in the HUD texts, since a payment has to reach both. A test that
 * loads another scene must look its objects up again, because gm belongs to the first one.
 */
#include <functional>

#include "engine/services/AdService.h"
#include "engine/services/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ActivityManager.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using game::GameManager;
using game::UIManager;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

class GameManagerTest : public testsupport::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        // Start also runs the first frame, so the manager's start-up is over when a test body
        // begins.
        Start(SpineSceneJson("[" + ActivityJson("Breakfast", 150, "8:00 AM") + "]"));
        gm = GameManager::Instance(engine);
        ASSERT_TRUE(gm);
    }
    // Owned by the scene and valid only while that scene is loaded.
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, StartUpSetsSixtyFramesAndLeavesThePlayerWalking) {
    EXPECT_EQ(engine.GetTime().targetFrameRate(), 60);
    EXPECT_FALSE(gm->PlayerisDriving);
    EXPECT_TRUE(Find("/HUD/Controls/Walk1")->activeSelf());
    EXPECT_FALSE(Find("/HUD/Controls/Car1")->activeSelf());
    // Start has stepped a single frame, so the activity must have been enabled within it.
    EXPECT_TRUE(Find("/Activities/Breakfast")->activeSelf()) << "the sequence ran inside start-up";
}

TEST_F(GameManagerTest, DrivingSwitchesControlSetsAndBack) {
    gm->Drive(true);
    EXPECT_TRUE(gm->PlayerisDriving);
    // Both entries of each control list are checked, so switching only the first would be noticed.
    for (const char* p : {"/HUD/Controls/Walk1", "/HUD/Controls/Walk2"}) EXPECT_FALSE(Find(p)->activeSelf()) << p;
    for (const char* p : {"/HUD/Controls/Car1", "/HUD/Controls/Car2"}) EXPECT_TRUE(Find(p)->activeSelf()) << p;
    gm->Drive(true);  // the same state again changes nothing
    EXPECT_TRUE(Find("/HUD/Controls/Car2")->activeSelf());
    gm->Drive(false);
    EXPECT_FALSE(gm->PlayerisDriving);
    for (const char* p : {"/HUD/Controls/Walk1", "/HUD/Controls/Walk2"}) EXPECT_TRUE(Find(p)->activeSelf()) << p;
    for (const char* p : {"/HUD/Controls/Car1", "/HUD/Controls/Car2"}) EXPECT_FALSE(Find(p)->activeSelf()) << p;
}

TEST_F(GameManagerTest, DoubleCashPaysTheLastRewardAgainEachCall) {
    // No reward has been kept yet, so doubling it shows $0 and pays nothing.
    gm->DoubleCash();
    EXPECT_EQ(TextOf("/HUD/Complete/Reward"), "$0") << "before any completion it shows $0";
    EXPECT_EQ(store.GetInt("Cash"), 0);

    // Completion pays 150 and keeps that amount. The DoubleCash that follows shows twice the
    // amount, $300, but pays only the second 150, so the balance reaches 300.
    game::ActivityManager::Instance(engine)->CurrentActivityComplete();
    gm->DoubleCash();
    EXPECT_EQ(TextOf("/HUD/Complete/Reward"), "$300");
    EXPECT_EQ(store.GetInt("Cash"), 300);
    // The kept reward is not used up: the text stays at $300 and another 150 makes 450.
    gm->DoubleCash();
    EXPECT_EQ(TextOf("/HUD/Complete/Reward"), "$300");
    EXPECT_EQ(store.GetInt("Cash"), 450);
}

TEST_F(GameManagerTest, AnalyticsAndAdFailuresAreLoggedAndSwallowed) {
    // The calls below must cope with a missing system: they log the failure and return, and the
    // test would end early if an exception got out.
    engine.RemoveSystem<tw::AdService>();  // the placements then fail
    // A local copy, so that the lambdas capture the pointer itself and not the test object.
    GameManager* g = gm;
    struct Case {
        std::function<void()> call;
        const char* first;
        const char* onError;
    } cases[] = {
        {[g] { g->PauseAdds(); }, "PauseAddsCalled", "PauseAdds"},
        {[g] { g->LevelCompletedAds(); }, "LevelCompletedAdsCalled", "LevelCompletedAds"},
        {[g] { g->RewardedAds(); }, "RewardedVideoCalled", "RewardedVideo"},
    };
    for (const Case& c : cases) {
        // Clearing before each call allows the whole log to be compared, so an additional or
        // missing entry fails too.
        log.Clear();
        c.call();
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{c.first, c.onError}));
    }
    log.Clear();
    // The screen name is logged before the error, which shows how far the call got.
    gm->GoogleAnalytic("Hello Screen");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Hello Screen", "Analytic Error"}));
}

TEST_F(GameManagerTest, PlacingAndDetachingObjectsKeepWorldPoses) {
    SceneObject* seat = engine.ActiveScene().CreateObject("Seat");
    seat->GetTransform().SetPosition({3, 1, 2});
    seat->GetTransform().SetRotation(math::Euler(0, 90, 0));
    // The father has to take over the world pose of the seat, both position and rotation.
    gm->SetPlayerRotationAndPosition(&seat->GetTransform());
    Transform& player = Find("/Father")->GetTransform();
    EXPECT_NEAR(math::Length(player.position() - Vector3(3, 1, 2)), 0, 1e-5f);
    EXPECT_LT(math::Angle(player.rotation(), math::Euler(0, 90, 0)), 1e-3f);

    SceneObject* car = engine.ActiveScene().CreateObject("Car");
    car->GetTransform().SetPosition({10, 0, 5});
    car->GetTransform().SetRotation(math::Euler(0, 45, 0));
    // Scale and rotation make the child's world pose differ from its local one: the bag's (1, 0.5,
    // 0) grows to (2, 1, 0), is turned 45 degrees about y and then moved by the car's position.
    car->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* bag = car->CreateChild("Bag");
    bag->GetTransform().SetLocalPosition({1, 0.5f, 0});
    // Read while the bag is still a child, as the values to be kept once it is detached.
    Vector3 before = bag->GetTransform().position();
    Quaternion rotBefore = bag->GetTransform().rotation();
    gm->UnParent(&bag->GetTransform());
    EXPECT_EQ(bag->GetParent(), nullptr);
    EXPECT_NEAR(math::Length(bag->GetTransform().position() - before), 0, 1e-5f);
    EXPECT_LT(math::Angle(bag->GetTransform().rotation(), rotBefore), 1e-3f);
    // Without a parent the bag has to carry the scale of 2 itself; leaving its local scale alone
    // would shrink it to 1.
    EXPECT_NEAR(math::Length(bag->GetTransform().lossyScale() - Vector3(2, 2, 2)), 0, 1e-5f) << "and its world scale";
}

TEST_F(GameManagerTest, TimeScaleFollowsTheHook) {
    // Zero has to arrive as it is, not be taken for a value that was never set.
    gm->SetTimeScale(0);
    EXPECT_EQ(engine.GetTime().timeScale(), 0);
    gm->SetTimeScale(1);
    EXPECT_EQ(engine.GetTime().timeScale(), 1);
}

TEST_F(GameManagerTest, ASecondManagerDoesNotTakeOverAndANewSceneReplacesTheStaleOne) {
    SceneObject* other = engine.ActiveScene().CreateObject("Another");
    auto* second = other->AddComponent<GameManager>();
    // The frame gives the second manager its chance to start, which is when it could take over.
    engine.Step(kDt);
    EXPECT_EQ(GameManager::Instance(engine), gm);
    EXPECT_NE(GameManager::Instance(engine), second);

    // Replaces the scene, so gm and second must not be used from here on.
    Start(SpineSceneJson("[" + ActivityJson("Again", 100, "7:00 AM") + "]"));
    ASSERT_TRUE(GameManager::Instance(engine));
    // Compares the owning object in the new scene, because a new manager's address alone would not
    // prove that it is the new one.
    EXPECT_EQ(&GameManager::Instance(engine)->GetSceneObject(), Find("/Managers/GameManager"));
    EXPECT_EQ(UIManager::Instance(engine), Get<UIManager>("/HUD"));
}

// The HUD --------------------------------------------------------------------

TEST_F(GameManagerTest, HudCompletionShowsTheRewardAndPaysIt) {
    // The payment adds to this balance: 100 + 250 = 350, which the counter has to show as well.
    store.SetInt("Cash", 100);
    UIManager::Instance(engine)->ActivityComplete(250);
    EXPECT_TRUE(Find("/HUD/Complete")->activeSelf());
    EXPECT_EQ(TextOf("/HUD/Complete/Reward"), "$250");
    EXPECT_EQ(store.GetInt("Cash"), 350);
    EXPECT_EQ(TextOf("/HUD/CashA"), "$350");
    const auto* controls = Get<CanvasGroup>("/HUD/Controls");
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->alpha, 0.0f) << "the stick and the buttons give way to the panel";
    // Hiding the group through alpha alone would leave it catching touches meant for the panel.
    EXPECT_FALSE(controls->blocksRaycasts);
}

TEST_F(GameManagerTest, AlertKeepsTheFirstActionWhenTheSecondHasNone) {
    UIManager* ui = UIManager::Instance(engine);
    auto* button = Get<Button>("/HUD/Alert/Action");
    int ran = 0;
    // The action captures a local by reference and is kept by the button, so it may be invoked
    // only within this test.
    ui->Msg("Are You Sure..??", Color::White(), false, [&] { ++ran; });
    EXPECT_TRUE(Find("/HUD/Alert/Action")->activeSelf());
    // A null action changes the text but leaves the button visible with its earlier listener,
    // which the click below proves.
    ui->Msg("Again", Color::White(), false, nullptr);
    EXPECT_TRUE(Find("/HUD/Alert/Action")->activeSelf());
    EXPECT_EQ(TextOf("/HUD/Alert/Message"), "Again");
    button->onClick.Invoke();
    EXPECT_EQ(ran, 1);
    // Replacing gives 1 + 10 = 11; had the first listener stayed as well, the result would be 12.
    ui->Msg("Replace", Color::White(), false, [&] { ran += 10; });
    button->onClick.Invoke();
    EXPECT_EQ(ran, 11) << "a new action replaces the run-time listener";
}

TEST_F(GameManagerTest, SceneLoadShowsTheLoadingPanelAndTheMenuReplacesTheScene) {
    UIManager::Instance(engine)->SceneLoad("MainMenu");
    EXPECT_TRUE(Find("/HUD/Loading")->activeSelf());
    EXPECT_EQ(engine.ActiveScene().GetName(), "GamePlay") << "loading completes over frames";
    // Stops at the first frame with the menu active. The limit of ten keeps a load that never
    // finishes from hanging the test.
    for (int i = 0; i < 10 && engine.ActiveScene().GetName() != "MainMenu"; ++i) engine.Step(kDt);
    EXPECT_EQ(engine.ActiveScene().GetName(), "MainMenu");
    // The lookup must give null here, not a pointer to the destroyed HUD.
    EXPECT_EQ(UIManager::Instance(engine), nullptr) << "the old HUD went with its scene";
}

TEST_F(GameManagerTest, GoingToTheBackgroundWithoutInternetQuits) {
    // The fixture reports a local network, so this first round shows that a pause alone does not
    // quit.
    engine.Get<Application>().NotifyPause(true);
    engine.Get<Application>().NotifyPause(false);
    EXPECT_FALSE(engine.Get<Application>().QuitRequested()) << "with a connection nothing happens";
    engine.Get<Application>().SetReachabilityOverride(NetworkReachability::NotReachable);
    engine.Get<Application>().NotifyPause(true);
    // Checked before the resume below: the request is made on going to the background.
    EXPECT_TRUE(engine.Get<Application>().QuitRequested());
    engine.Get<Application>().NotifyPause(false);
}

}  // namespace
