/*
 * Checks SaveManager's balance and activity index against the store behind it. Setting cash adds
 * to the balance, stops at the limits of int and rewrites the counters in Cashtxt, while setting
 * the activity overwrites the index. The tests write to the store behind the manager's back, so
 * its methods must read the current value on each call and keep no copy of their own.
 */
#include <limits>

#include "engine/ui/Button.h"
#include "game/core/SaveManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using game::SaveManager;
using testsupport::ActivityJson;
using testsupport::SpineSceneJson;

namespace {

class SaveManagerTest : public testsupport::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        Start(SpineSceneJson("[" + ActivityJson("Only", 100, "7:00 AM") + "]"));
        save = SaveManager::Instance(engine);
        ASSERT_TRUE(save);
    }
    SaveManager* save = nullptr;
};

TEST_F(SaveManagerTest, EmptyStoreReadsZeroAndEveryCounterShowsZero) {
    EXPECT_EQ(save->GetActivity(), 0);
    EXPECT_EQ(save->GetCash(), 0);
    EXPECT_EQ(TextOf("/HUD/CashA"), "$0");
    EXPECT_EQ(TextOf("/HUD/CashB"), "$0");
}

TEST_F(SaveManagerTest, AssigningCashAddsToTheStoredBalanceAndRefreshesCounters) {
    // 30 and -50 give -20, so debt is allowed. A sum beyond int stops at the limit: the maximum
    // less 1, plus 10, is stored as 2147483647 and does not wrap round; the last row mirrors this
    // at the minimum.
    struct Case {
        int balance, assign, stored;
        const char* shown;
    } cases[] = {
        {100, 50, 150, "$150"},
        {30, -50, -20, "$-20"},
        {0, 0, 0, "$0"},
        {std::numeric_limits<int>::max() - 1, 10, std::numeric_limits<int>::max(), "$2147483647"},
        {std::numeric_limits<int>::min() + 1, -10, std::numeric_limits<int>::min(), "$-2147483648"},
    };
    for (const Case& c : cases) {
        store.SetInt("Cash", c.balance);
        save->SetCash(c.assign);
        EXPECT_EQ(store.GetInt("Cash"), c.stored) << c.balance << " + " << c.assign;
        EXPECT_EQ(TextOf("/HUD/CashA"), c.shown);
        EXPECT_EQ(TextOf("/HUD/CashB"), c.shown);
    }
    store.SetInt("Cash", 10);
    // AddCash adds as SetCash does: 10 + 5 + 5 = 20.
    save->AddCash(5);
    save->AddCash(5);
    EXPECT_EQ(store.GetInt("Cash"), 20) << "assigning the same value twice adds it twice";
}

TEST_F(SaveManagerTest, EmptyCounterListStillStoresTheBalance) {
    // Drops the references to the counters, so the update has nothing to write to; 7 + 3 must
    // still be stored.
    save->Cashtxt.clear();
    store.SetInt("Cash", 7);
    save->SetCash(3);
    EXPECT_EQ(store.GetInt("Cash"), 10);
}

TEST_F(SaveManagerTest, HaveCashAlertsInRedWithoutActionButtonWhenShort) {
    store.SetInt("Cash", 30);
    // An exact balance is enough. This is asked first because the alert must still be closed for
    // the check that follows.
    EXPECT_TRUE(save->HaveCash(30));
    EXPECT_FALSE(Find("/HUD/Alert")->activeSelf());
    EXPECT_FALSE(save->HaveCash(31));
    EXPECT_TRUE(Find("/HUD/Alert")->activeSelf());
    EXPECT_EQ(TextOf("/HUD/Alert/Message"), "Not Enough Cash");
    EXPECT_EQ(Get<Text>("/HUD/Alert/Message")->color, Color::Red());
    // The button is active in the fixture's JSON, so an alert without an action has to switch it
    // off.
    EXPECT_FALSE(Find("/HUD/Alert/Action")->activeSelf());
    EXPECT_EQ(store.GetInt("Cash"), 30) << "asking never changes the balance";
}

TEST_F(SaveManagerTest, ActivityIsStoredAsAssigned) {
    // Adding, as cash does, would give 12; the index has to become 3, even though that is lower.
    store.SetInt("Activity", 9);
    save->SetActivity(3);
    EXPECT_EQ(save->GetActivity(), 3);
    EXPECT_EQ(store.GetInt("Activity"), 3);
}

}  // namespace
