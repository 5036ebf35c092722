/*
 * Checks the analytics hits by sending them to a small HTTP collector run by the test and reading
 * the request lines it receives. A test points the settings at the collector, starts a scene with
 * the GoogleAnalytics component, and fetches the instance to log screens through it. Values such
 * as the property ID are fixed when the component starts, so settings and stored integers come
 * before the scene. Requests finish on a worker thread, which is why tests wait for the collector
 * before reading from it. The instance moves to the persistent scene and outlives the scene that
 * declared it.
 */
#include "game/monetisation/GoogleAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "game/core/GameManager.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/Collector.h"

using namespace tw;
using game::GoogleAnalytics;

namespace {

// A bare object and not a whole scene, so that it can be joined with others in one "objects" list.
// It sets no fields, which leaves the values to the component.
constexpr const char* kAnalyticsObject =
    R"({ "name": "GoogleAnalytics", "components": [ { "type": "GoogleAnalytics" } ] })";

// The collector is a member, so every test has its own, with no requests left over from another.
class GoogleAnalyticsTest : public testsupport::MenuTest {
protected:
    /// Settings that send hits to the collector over plain HTTP, then `more`.
    void UseCollector(const std::string& more = "") {
        // Two property IDs are given so that a test can tell which build's was chosen. `more`
        // takes further keys without a leading comma.
        UseSettings(R"({ "analytics.https": false, "analytics.host": ")" + collector.Host() +
                    R"(", "analytics.propertyID": "UA-1111-1", "analytics.amazonPropertyID": "UA-2222-2")" +
                    (more.empty() ? "" : ", " + more) + " }");
    }
    void StartWithAnalytics(const std::string& extra = "") {
        StartScene(std::string(R"({ "format": 1, "objects": [ )") + kAnalyticsObject +
                       (extra.empty() ? "" : ", " + extra) + " ] }",
                   "Splash");
    }
    testsupport::Collector collector;
};

TEST_F(GoogleAnalyticsTest, EachHitIsOneGetOfTheFifteenParametersInOrderWithTheMarkedValuesEscaped) {
    UseCollector();
    engine.GetScreen().SetResolution(1920, 1080);
    StartWithAnalytics();
    GoogleAnalytics* ga = GoogleAnalytics::Instance(engine);
    ASSERT_TRUE(ga);
    // Changed after the start because starting overwrites the name. The ampersand must become %26,
    // or it would end the `an` parameter early; the spaces become %20.
    ga->appName = "Tamblewick & Co";  // an escaped value
    ga->LogScreen("Level Selection");
    ga->LogScreen("MainMenu");
    ASSERT_TRUE(collector.WaitForRequests(2));
    const std::string id = app.deviceUniqueIdentifier();
    const std::string common = "GET /collect?v=1&ul=en-us&t=appview&sr=1920x1080&an=Tamblewick%20%26%20Co"
                               "&a=448166238&tid=UA-1111-1&aid=1&cid=" + id + "&_u=.sB&av=" +
                               std::string(Application::version()) + "&_v=ma1b3&cd=";
    // Two hits are independent and may arrive in either order.
    auto requests = collector.Requests();
    // Both lines are equal up to the value of `cd`, so sorting puts "Level%20Selection" before
    // "MainMenu" whichever came first.
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests[0], common + "Level%20Selection&qt=2500&z=185 HTTP/1.1");
    EXPECT_EQ(requests[1], common + "MainMenu&qt=2500&z=185 HTTP/1.1");
    EXPECT_EQ(id.size(), 32u);  // the install's random id, not a hardware id
    // The waiting routines let the requests go once they are done; the worker
    // thread finishes them in its own time, so frames go on until it has (a
    // loaded machine may take a while), at most five seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Stepping advances the engine by a fixed amount without waiting, so the short sleep is what
    // gives the worker real time. The deadline keeps a stuck request from hanging the test.
    while (http.pending() > 0 && std::chrono::steady_clock::now() < giveUp) {
        engine.Step(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_EQ(http.counts().finished, 2u);
}

TEST_F(GoogleAnalyticsTest, ValuesAreSetWhenItsSceneStarts) {
    UseCollector();
    engine.GetScreen().SetResolution(1280, 720);
    struct Case {
        int amazon;
        const char* tid;
    } cases[] = {{0, "UA-1111-1"}, {1, "UA-2222-2"}, {2, "UA-1111-1"}};
    // Only the value 1 selects the Amazon property; 2 falls back to the default one just as 0
    // does.
    for (const Case& c : cases) {
        store.SetInt("AmazonAds", c.amazon);
        // The instance of the previous case lives on and would make the new one remove itself,
        // leaving the old property ID in place. It is destroyed immediately, so that it is gone
        // before the next scene starts.
        if (GoogleAnalytics* old = GoogleAnalytics::Instance(engine)) engine.DestroyImmediate(&old->GetSceneObject());
        StartScene(std::string(R"({ "format": 1, "objects": [ { "name": "GoogleAnalytics", "components": [
            { "type": "GoogleAnalytics", "bundleID": "x", "appName": "y", "propertyID": "z" } ] } ] })"),
                   "Splash");
        GoogleAnalytics* ga = GoogleAnalytics::Instance(engine);
        ASSERT_TRUE(ga);
        EXPECT_EQ(ga->propertyID, c.tid);
        // The scene gave "x", "y" and "z" for these fields, so the values read here show that
        // starting replaces what was loaded.
        EXPECT_EQ(ga->bundleID, "1");
        EXPECT_EQ(ga->appName, "1");
        EXPECT_EQ(ga->screenRes, "1280x720");
        EXPECT_EQ(ga->appVersion, Application::version());
    }
}

TEST_F(GoogleAnalyticsTest, TheFirstInstanceLivesOnAndALaterOneRemovesItself) {
    UseCollector();
    StartWithAnalytics();
    GoogleAnalytics* first = GoogleAnalytics::Instance(engine);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSceneObject().GetScene(), &engine.PersistentScene());
    StartScene(std::string(R"({ "format": 1, "objects": [ )") + kAnalyticsObject + " ] }", "MainMenu");
    // Gives the second instance a frame in which to go before the components are counted.
    engine.Step(kDt);
    EXPECT_EQ(GoogleAnalytics::Instance(engine), first);
    EXPECT_EQ(engine.FindComponents<GoogleAnalytics>(true).size(), 1u);
    // Being found is not enough: the surviving instance must still be able to send after its first
    // scene has gone.
    first->LogScreen("After");
    ASSERT_TRUE(collector.WaitForRequests(1));
}

TEST_F(GoogleAnalyticsTest, TurnedOffBySettingOrByThePlayerNoRequestIsMade) {
    UseCollector(R"("analytics.enabled": false)");
    StartWithAnalytics();
    GoogleAnalytics::Instance(engine)->LogScreen("Off by setting");
    // Using the settings again without the extra key lifts the first switch, so the player's
    // choice alone holds back the next hit.
    UseCollector();
    store.SetInt("Analytics", 0);
    GoogleAnalytics::Instance(engine)->LogScreen("Off by the player");
    // A hit that was tried would show up as queued or as failed, so both have to be zero.
    EXPECT_EQ(http.counts().queued + http.counts().failed, 0u);
    store.SetInt("Analytics", 1);
    // The counterpart to the two silent calls: the same instance sends as soon as the choice
    // changes, with no restart, and its hit is the first to arrive.
    GoogleAnalytics::Instance(engine)->LogScreen("On");
    ASSERT_TRUE(collector.WaitForRequests(1));
    EXPECT_NE(collector.Requests()[0].find("cd=On&"), std::string::npos);
}

TEST_F(GoogleAnalyticsTest, HitsGoOverHttpsByDefaultToTheHostOfTheSettings) {
    UseSettings(R"({ "analytics.host": "collect.example:8443" })");
    StartWithAnalytics();
    // Looks at the address without sending anything. Searching backwards from position 0 can match
    // at the very start alone, so this tests the prefix, port included.
    EXPECT_EQ(GoogleAnalytics::Instance(engine)->HitUrl("X").rfind("https://collect.example:8443/collect?v=1&", 0), 0u);
}

TEST_F(GoogleAnalyticsTest, WithoutANetworkHitsFailSilentlyAndPlayGoesOn) {
    UseCollector();
    StartWithAnalytics(R"({ "name": "GameManager", "components": [ { "type": "GameManager" } ] })");
    app.SetReachabilityOverride(NetworkReachability::NotReachable);
    // Drops the messages of the start, so that the exact comparison below also shows that no error
    // was logged for the hit.
    log.Clear();
    game::GameManager::Instance(engine)->GoogleAnalytic("Offline Screen");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Offline Screen"}));
    engine.Frames(3, kDt);
    // The hit is counted as failed without a connection being opened.
    EXPECT_EQ(http.counts().failed, 1u);
    EXPECT_EQ(collector.Connections(), 0u);
}

}  // namespace
