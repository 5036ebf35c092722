/*
 * Drives the game's advert layer in a headless engine and checks it from outside, through stored
 * integers, log lines, opened links and the overlay's scene objects. A test picks the settings,
 * starts a small scene written as JSON, then calls the static placements of AddsCalling or a
 * network directly. What opens is collected by a listener, and banners are read from a network's
 * sandbox or, a frame later, from the rects drawn on the overlay. The order of setup matters:
 * starting a scene with the Adds component writes "banner", "AmazonAds" and "Show_Ads", so a test
 * that wants other values stores them afterwards. An advert on show has to be closed before
 * anything beneath it can be clicked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/monetisation/AdOverlay.h"
#include "game/monetisation/AddsCalling.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/Collector.h"

using namespace tw;
using game::AddsCalling;

namespace {

// The ad units each end in a different number, so the unit that reaches a network tells which key
// was read: 100 or 200 for the interstitial of the default or the Amazon build, 300 or 400 for the
// banner, 500 for the native banner.
constexpr const char* kSettings = R"({
  "app.package": "com.example.game", "app.amazonPackage": "com.example.amazon",
  "ads.admobInterstitialId": "ca-app-pub-1/100", "ads.admobInterstitialId_Amazon": "ca-app-pub-1/200",
  "ads.admobBannerId": "ca-app-pub-1/300", "ads.admobBannerId_Amazon": "ca-app-pub-1/400",
  "ads.admobNativeBannerId": "ca-app-pub-1/500",
  "ads.moreGamesURL": "https://store.example/dev?id=maker",
  "store.ratingURL": "https://store.example/details?id=", "store.amazonRatingURL": "amzn://apps/android?p=",
  "privacy.url": "https://example.com/privacy" })";

// Builds a scene around one Adds object. `extra` holds further objects, separated by commas but
// without brackets or a leading comma, since the joining comma is added here when it is not empty.
std::string AddsScene(bool smart, bool top, bool amazon, const std::string& extra = "") {
    return std::string(R"({ "format": 1, "objects": [
      { "name": "Adds", "components": [ { "type": "Adds", "SmartBanner": )") +
           (smart ? "true" : "false") + ", \"TopBanner\": " + (top ? "true" : "false") +
           ", \"IsAmazon\": " + (amazon ? "true" : "false") + " } ] }" + (extra.empty() ? "" : ", " + extra) + " ] }";
}

// Fixture with the settings above already in use and a record of the adverts opened. A test may
// call UseSettings again to work with other settings.
class AdsTest : public testsupport::MenuTest {
protected:
    // The listener keeps the unit of Opening events and drops the other types, so tests can
    // compare the whole vector as the exact sequence of adverts that opened.
    void SetUp() override {
        MenuTest::SetUp();
        UseSettings(kSettings);
        ads.AddListener([this](const AdEvent& e) {
            if (e.type == AdEventType::Opening) opened_units.push_back(e.unit);
        });
    }
    /// Closes the advert on show as the player does, once it may close.
    void CloseAdvert() {
        // An ASSERT in a helper leaves the helper, not the test that called it, so a failure here
        // is recorded while the caller goes on.
        ASSERT_TRUE(ads.IsShowing());
        // The Close button is inactive while the advert counts down. Waiting a tenth of a second
        // past the delay makes sure it can be clicked.
        RunFor(ads.closeDelay + 0.1);
        Click("/AdOverlay/Interstitial/Close");
        ASSERT_FALSE(ads.IsShowing());
    }
    // Grows over the whole test and is not cleared by CloseAdvert, so later expectations count the
    // earlier adverts too.
    std::vector<std::string> opened_units;
};

// Runs through the four combinations of the two banner flags. SmartBanner wins when both are set,
// giving 1; TopBanner alone gives 2, and neither gives 0.
TEST_F(AdsTest, StartingRecordsTheBuildsAdSettingsAndTheDefaultBuildShowsThePrimaryInterstitial) {
    struct Case {
        bool smart, top;
        int banner;
    } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 2}, {false, false, 0}};
    for (const Case& c : cases) {
        // Seeded with a value that starting does not write, so reading 1 below proves that the
        // start itself stored it.
        store.SetInt("Show_Ads", 7);
        StartScene(AddsScene(c.smart, c.top, false), "Splash");
        EXPECT_EQ(store.GetInt("banner"), c.banner);
        EXPECT_EQ(store.GetInt("AmazonAds"), 0);
        EXPECT_EQ(store.GetInt("Show_Ads"), 1);
    }
    // The Adds object has moved from the scene that declared it to the persistent one, so it
    // outlives scene changes.
    EXPECT_EQ(Find("/Adds")->GetScene(), &engine.PersistentScene());
    EXPECT_EQ(app.sleepTimeout(), Application::kNeverSleep);
    AddsCalling::Show_Ads(engine);
    EXPECT_EQ(opened_units, (std::vector<std::string>{"ca-app-pub-1/100"}));
    EXPECT_TRUE(log.Has("Ads: primary interstitial opening"));
}

TEST_F(AdsTest, TheAmazonBuildAsksForItsOwnInterstitialAndStorePage) {
    testsupport::Collector collector;
    // Position 1 is just behind the opening brace of the JSON, so the new keys come first and need
    // the trailing comma before the existing ones.
    UseSettings(std::string(kSettings).insert(1, "\"analytics.https\": false, \"analytics.host\": \"" +
                                                     collector.Host() + "\", "));
    StartScene(AddsScene(true, false, true, R"({ "name": "GoogleAnalytics", "components": [ { "type": "GoogleAnalytics" } ] })"),
               "Splash");
    EXPECT_EQ(store.GetInt("AmazonAds"), 1);
    // Three adverts open one right after another here; with a minimum interval between them the
    // later ones could be held back.
    ads.interstitialInterval = 0;
    // The three placements share a signature and in this build lead to the same unit, hence the
    // three equal entries expected below. Each advert is closed before the next is asked for.
    for (void (*placement)(Engine&) : {&AddsCalling::Show_Ads, &AddsCalling::Show_Rewarded_Ads,
                                       &AddsCalling::Amazon_Show_Ads}) {
        placement(engine);
        CloseAdvert();
    }
    EXPECT_EQ(opened_units, (std::vector<std::string>(3, "ca-app-pub-1/200")));
    // In this build the link is the Amazon rating address followed by the Amazon package, not
    // "ads.moreGamesURL", which the default build opens in the next test.
    AddsCalling::More_Games(engine);
    EXPECT_EQ(opened, (std::vector<std::string>{"amzn://apps/android?p=com.example.amazon"}));
    // The hit travels over a real connection and arrives in its own time, so the test waits for it
    // before it indexes the list.
    ASSERT_TRUE(collector.WaitForRequests(1));
    // The ampersands on both sides make this match the whole value of `cd`, not just a part of a
    // longer one.
    EXPECT_NE(collector.Requests()[0].find("&cd=RU&"), std::string::npos);
}

TEST_F(AdsTest, LinksOpenThroughTheOpenerAndAMissingAddressIsReported) {
    StartScene(AddsScene(true, false, false), "Splash");
    AddsCalling::Show_Rating(engine);  // no analytics here: nothing else happens
    AddsCalling::More_Games(engine);
    AddsCalling::Open_PrivacyPolicy(engine);
    // The rating link is the address with the package appended; the other two are opened exactly
    // as they stand in the settings.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/details?id=com.example.game",
                                                "https://store.example/dev?id=maker",
                                                "https://example.com/privacy"}));
    // Empty settings take the address away. The count staying at 3 shows that nothing was opened
    // in its place, and the warning tells why.
    UseSettings("{}");
    AddsCalling::Open_PrivacyPolicy(engine);
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "AddsCalling: no privacy policy address is set"));
}

TEST_F(AdsTest, TheVideoPathAndUnknownSettingsOfShowAds) {
    StartScene(AddsScene(true, false, false), "Splash");
    // Stored after the scene has started, because starting sets "Show_Ads" to 1. The value 0
    // selects the video network.
    store.SetInt("Show_Ads", 0);
    AddsCalling::Show_Ads(engine);
    EXPECT_EQ(ads.showingRole(), AdRole::Video);
    CloseAdvert();
    // Without an interval to wait for, the absence of an advert below can be put down to the
    // unknown value 5 and not to the previous advert being too recent.
    ads.interstitialInterval = 0;
    store.SetInt("Show_Ads", 5);
    AddsCalling::Show_Ads(engine);
    EXPECT_FALSE(ads.IsShowing());
}

TEST_F(AdsTest, ThePanelBannerWaitsForPopAndIsDrawnAtTheMiddleLeft) {
    StartScene(AddsScene(true, false, false), "Splash");
    // The first request comes before "POP" is set and leaves the network without a banner. The
    // same call after it is 1 puts one up.
    AddsCalling::Pannels_Banner(engine);
    EXPECT_TRUE(ads.Sandbox(AdRole::Primary)->banners().empty());
    store.SetInt("POP", 1);
    AddsCalling::Pannels_Banner(engine);
    ASSERT_EQ(ads.Sandbox(AdRole::Primary)->banners().size(), 1u);
    const BannerRequest& b = ads.Sandbox(AdRole::Primary)->banners()[0];
    EXPECT_EQ(b.unit, "ca-app-pub-1/500");
    EXPECT_EQ(b.name, "defaultBanner");
    // The sandbox lists the banner at once, but its object on the overlay is looked for after a
    // frame.
    engine.Step(kDt);
    auto* rt = Get<RectTransform>("/AdOverlay/Banners/defaultBanner");
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->sizeDelta, Vector2(290, 240));
    // Anchor and pivot share the point x 0, y 0.5, which puts the middle of the banner's left side
    // on the middle of the screen's left edge.
    EXPECT_EQ(rt->anchorMin, Vector2(0, 0.5f));
    EXPECT_EQ(rt->pivot, Vector2(0, 0.5f));
    // The top banner of the default build is smart-size while "banner" is 1.
    AddsCalling::Top_Banner(engine);
    engine.Step(kDt);
    // Looked up again because the same path now stands for the top banner. Its anchors span the
    // full width, so a sizeDelta of 0 by 50 means as wide as the screen and 50 high.
    rt = Get<RectTransform>("/AdOverlay/Banners/defaultBanner");
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->anchorMin, Vector2(0, 1));
    EXPECT_EQ(rt->anchorMax, Vector2(1, 1));
    EXPECT_EQ(rt->sizeDelta, Vector2(0, 50));
}

// The HUD's edge moves in under a banner at the top or the bottom and back when it goes.
TEST_F(AdsTest, TheHudKeepsClearOfTheBanners) {
    // Four elements meet the banner in different ways: HUD stretches over the screen, Skip hangs
    // 10 below the top, Low sits 400 down, and BelowTheTopRow sits as low as Low but has
    // `wholeInset` set.
    StartScene(AddsScene(true, true, false, R"({ "name": "UI", "layer": "UI", "components": [ { "type": "Canvas" } ],
        "children": [ { "name": "HUD", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                        "components": [ { "type": "BannerSafeArea" } ] },
                      { "name": "Skip", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                  "anchoredPosition": [-40, -10], "sizeDelta": [200, 100] },
                        "components": [ { "type": "BannerSafeArea" } ] },
                      { "name": "Low", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                 "anchoredPosition": [-40, -400], "sizeDelta": [200, 100] },
                        "components": [ { "type": "BannerSafeArea" } ] },
                      { "name": "BelowTheTopRow", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                 "anchoredPosition": [24, -400], "sizeDelta": [150, 150] },
                        "components": [ { "type": "BannerSafeArea", "wholeInset": true } ] } ] })"),
               "Splash");
    const auto* hud = Get<RectTransform>("/UI/HUD");
    ASSERT_TRUE(hud);
    // The layout has to settle before the rects are measured, since these banner-free positions
    // are what the later checks compare with.
    engine.Step(kDt);
    const Rect whole = hud->GetScreenRect();
    const auto* skip = Get<RectTransform>("/UI/Skip");
    const Rect skipAlone = skip->GetScreenRect();
    const auto* low = Get<RectTransform>("/UI/Low");
    const Rect lowAlone = low->GetScreenRect();
    const auto* row = Get<RectTransform>("/UI/BelowTheTopRow");
    const Rect rowAlone = row->GetScreenRect();
    store.SetInt("banner", 1);
    AddsCalling::Top_Banner(engine);
    // One frame puts the banner on the overlay, and the second gives the safe areas a frame in
    // which it is already there.
    engine.Step(kDt);
    engine.Step(kDt);
    const auto* banner = Get<RectTransform>("/AdOverlay/Banners/defaultBanner");
    ASSERT_TRUE(banner);
    const Rect top = banner->GetScreenRect();
    // Screen y grows upwards, so this says that the banner's lower edge reaches into the HUD. If
    // it did not, the checks below would prove nothing.
    ASSERT_LT(top.yMin(), whole.yMax());
    EXPECT_NEAR(hud->GetScreenRect().yMax(), top.yMin(), 0.5f) << "the HUD ends where the banner begins";
    EXPECT_EQ(hud->GetScreenRect().yMin(), whole.yMin());
    // An element anchored at the top moves down, whole, to just below the banner.
    EXPECT_NEAR(skip->GetScreenRect().yMax(), top.yMin(), 0.5f);
    // An unchanged height shows that the element was moved and not squeezed the way the stretched
    // HUD is.
    EXPECT_EQ(skip->GetScreenRect().height, skipAlone.height);
    ASSERT_LT(lowAlone.yMax(), top.yMin());
    EXPECT_EQ(low->GetScreenRect().yMax(), lowAlone.yMax()) << "an element already clear of the banner stays";
    // The row drops by the full depth of the banner although it was already clear of it. If the
    // banner covered 1080 down to 1030, the row would move 50, while Skip, whose top starts 10
    // lower, would move 40 to end at 1030.
    EXPECT_NEAR(row->GetScreenRect().yMax(), rowAlone.yMax() - (whole.yMax() - top.yMin()), 0.5f)
        << "one that keeps to the HUD's top row moves with it";

    // A fixed banner at the bottom: the bottom edge moves up instead.
    AddsCalling::Remove_Banner(engine);
    // Requested straight from the network, because the test needs a fixed banner at the bottom
    // under a name of its own. The top banner was removed first, so just one edge is covered.
    BannerRequest bottom;
    bottom.name = "bottom";
    bottom.position = BannerPosition::BottomCenter;
    bottom.width = 400;
    bottom.height = 70;
    ads.Network(AdRole::Primary).ShowBanner(bottom);
    engine.Step(kDt);
    engine.Step(kDt);
    const auto* bottomBanner = Get<RectTransform>("/AdOverlay/Banners/bottom");
    ASSERT_TRUE(bottomBanner);
    // The mirror of the top case: the HUD's lower edge rises to the banner's upper edge, while its
    // top is back where it was without a banner.
    EXPECT_NEAR(hud->GetScreenRect().yMin(), bottomBanner->GetScreenRect().yMax(), 0.5f);
    EXPECT_EQ(hud->GetScreenRect().yMax(), whole.yMax());

    EXPECT_EQ(skip->GetScreenRect().yMax(), skipAlone.yMax()) << "a top element stays when only the bottom is covered";

    // The middle-left banner covers neither edge.
    ads.Network(AdRole::Primary).HideBanners();
    // The panel banner is refused until "POP" is 1. Without this the HUD would keep its full
    // height simply because no banner was there.
    store.SetInt("POP", 1);
    AddsCalling::Pannels_Banner(engine);
    engine.Step(kDt);
    engine.Step(kDt);
    EXPECT_EQ(hud->GetScreenRect().yMin(), whole.yMin());
    EXPECT_EQ(hud->GetScreenRect().yMax(), whole.yMax());
}

TEST_F(AdsTest, RemovedBannersStayAwayAndABannerFailureOnlyActsWhileBannersAreWanted) {
    StartScene(AddsScene(true, false, false), "Splash");
    AddsCalling::Top_Banner(engine);
    // A second banner on another network, so that Remove_Banner is seen to clear both networks and
    // not just the one Top_Banner uses.
    BannerRequest other;
    other.name = "side";
    ads.Network(AdRole::Banner).ShowBanner(other);
    AddsCalling::Remove_Banner(engine);
    EXPECT_EQ(store.GetInt("banner"), 0);
    EXPECT_TRUE(ads.Sandbox(AdRole::Primary)->banners().empty());
    EXPECT_TRUE(ads.Sandbox(AdRole::Banner)->banners().empty());

    // "banner" is 0 after the removal, so banners are not wanted and the reported failure must
    // leave this one standing.
    ads.Network(AdRole::Banner).ShowBanner(other);
    AddsCalling::Admob_Banner_Failed(engine);
    EXPECT_EQ(ads.Sandbox(AdRole::Banner)->banners().size(), 1u);
    // With banners wanted, the primary network failing to fill one takes them all away.
    store.SetInt("banner", 1);
    // Set once the side banner is already up, so that it stays there to be taken away. Top_Banner
    // then fails to fill, and that failure clears the Banner network.
    ads.SetFill(AdFill::Failing);
    AddsCalling::Top_Banner(engine);
    EXPECT_TRUE(ads.Sandbox(AdRole::Banner)->banners().empty());
}

TEST_F(AdsTest, NativeAdPiecesFollowTheBannerState) {
    // The pieces and the panel all start inactive, so whatever is active later was switched on by
    // the controller when the panel was enabled.
    const std::string pieces = R"({ "name": "2", "children": [ { "name": "A", "active": false },
        { "name": "B", "active": false }, { "name": "C", "active": false } ] },
      { "name": "Panel", "active": false, "components": [ { "type": "NativeAdsController" } ] })";
    struct Case {
        int banner;
        bool a, b, c;
    } cases[] = {{0, true, true, false}, {2, false, false, true}, {1, false, false, true}};
    for (const Case& c : cases) {
        StartScene(R"({ "format": 1, "objects": [ )" + pieces + " ] }", "NativeAdScene");
        // Stored before the panel is activated, since that is the moment the pieces are chosen: A
        // and B for 0, C for 1 and 2.
        store.SetInt("banner", c.banner);
        Find("/Panel")->SetActive(true);
        EXPECT_EQ(Active("/2/A"), c.a) << c.banner;
        EXPECT_EQ(Active("/2/B"), c.b) << c.banner;
        EXPECT_EQ(Active("/2/C"), c.c) << c.banner;
        // Changing the state between showing and hiding catches a controller that chooses afresh.
        // For the case with 2, C is on show, yet a new choice at 0 would hide A and B and leave C
        // behind.
        store.SetInt("banner", 0);  // what it showed is what it hides
        Find("/Panel")->SetActive(false);
        EXPECT_FALSE(Active("/2/A") || Active("/2/B") || Active("/2/C"));
    }
}

TEST_F(AdsTest, LeavingTheMainMenusPromotionPutsUpTheTopBannerAndAllowsThePanelBanner) {
    // A, B and C start active here, so finding them hidden later shows that leaving the promotion
    // hid them. Promotion is declared without children; those found below are made at run time.
    const std::string menu = R"({ "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Promotion", "components": [ { "type": "MainMenuIH" } ] } ] },
      { "name": "2", "children": [ { "name": "A" }, { "name": "B" }, { "name": "C" } ] })";
    struct Case {
        bool amazon;
        bool smart, top;
        Vector2 size;
        const char* unit;
    } cases[] = {
        {false, false, true, {320, 50}, "ca-app-pub-1/300"},
        {true, false, true, {400, 70}, "ca-app-pub-1/400"},
        {true, true, false, {0, 50}, "ca-app-pub-1/400"},
    };
    // Each case changes the build or the banner flags, which settle unit and size together. The
    // smart banner has width 0 because it is stretched by its anchors.
    for (const Case& c : cases) {
        StartScene(AddsScene(c.smart, c.top, c.amazon, menu), "MainMenu");
        EXPECT_TRUE(Find("/UI/Promotion/Big"));
        EXPECT_TRUE(Find("/UI/Promotion/Inhouse_Ads"));
        EXPECT_EQ(Find("/UI/Promotion/AdC") != nullptr, c.amazon);
        // Cleared first, so that the 1 read after the deactivation must have been written by it.
        store.SetInt("POP", 0);
        Find("/UI/Promotion")->SetActive(false);
        EXPECT_EQ(store.GetInt("POP"), 1);
        EXPECT_FALSE(Active("/2/A") || Active("/2/B") || Active("/2/C"));
        const auto& banners = ads.Sandbox(AdRole::Primary)->banners();
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].unit, c.unit);
        engine.Step(kDt);
        auto* rt = Get<RectTransform>("/AdOverlay/Banners/defaultBanner");
        ASSERT_TRUE(rt);
        EXPECT_EQ(rt->sizeDelta, c.size);
        // Banners outlast the scene in the sandbox, so this one is removed to let the next case
        // expect exactly one again.
        AddsCalling::Remove_Banner(engine);
    }
}

TEST_F(AdsTest, AnAdvertCoversTheGamePausedAndMutedUntilItIsClosed) {
    StartScene(R"({ "format": 1, "objects": [ { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Under", "rect": { "sizeDelta": [300, 300] }, "components": [ { "type": "Image" },
          { "type": "Button", "onClick": [ { "target": "/UI/Under", "call": "SceneObject.SetActive", "arg": false } ] } ] } ] } ] })",
               "MainMenu");
    // A value other than 1, so that the pause is seen to replace whatever speed the game was
    // running at.
    engine.GetTime().SetTimeScale(0.5f);
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "u");
    ASSERT_TRUE(ads.ShowInterstitial(AdRole::Primary, "u"));
    // Checked without stepping a frame: time and sound stop within the call that shows the advert.
    EXPECT_EQ(engine.GetTime().timeScale(), 0.0f);
    EXPECT_TRUE(audio.muted());
    EXPECT_TRUE(Active("/AdOverlay/Interstitial"));
    EXPECT_FALSE(Active("/AdOverlay/Interstitial/Close"));
    EXPECT_EQ(TextOf("/AdOverlay/Interstitial/Countdown"), "");  // drawn from the next frame
    engine.Step(kDt);
    EXPECT_EQ(TextOf("/AdOverlay/Interstitial/Countdown"), "You can close this advert in 3");
    // The button's click would deactivate its own object, so the object still being active means
    // that the click did not get through.
    Click("/UI/Under");  // covered: the advert takes the touch
    EXPECT_TRUE(Active("/UI/Under"));
    // Time set running during an advert is stopped again on the next frame, but the value is
    // remembered: closing restores this 1 and not the earlier 0.5.
    engine.GetTime().SetTimeScale(1);  // something in the game resumes time meanwhile
    engine.Step(kDt);
    EXPECT_EQ(engine.GetTime().timeScale(), 0.0f);
    Click("/AdOverlay/Interstitial/Card/LearnMore");
    EXPECT_TRUE(log.Has("Ads: primary interstitial: the player left the game"));
    CloseAdvert();
    EXPECT_FALSE(Active("/AdOverlay/Interstitial"));
    EXPECT_EQ(engine.GetTime().timeScale(), 1.0f);
    EXPECT_FALSE(audio.muted());
    // The same click now works, which shows that the advert had blocked it before and not a fault
    // in the button.
    Click("/UI/Under");
    EXPECT_FALSE(Active("/UI/Under"));
}

TEST_F(AdsTest, TheDeveloperPanelsAskForPlacementsAndNetworksAndLeadToEachOther) {
    // The panels' buttons: 500 x 70 at x = 700, from the top of the screen.
    auto press = [this](int row) {
        // Aims at the middle of a button: x is 700 plus half of 500, and y is turned round because
        // rows count from the top while the pointer's y grows upwards. Row 0 gives 985 and row 3
        // gives 745.
        const Vector2 at{950, 1080.0f - (60 + row * 80 + 35)};
        keys.Feed().MouseMove(at);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, true);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, false);
        engine.Step(kDt);
    };
    store.SetInt("Show_Ads", 1);
    // Loaded ahead, so that the first press finds an advert ready and can show it at once.
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "ca-app-pub-1/100");
    LoadContentScene("Test");
    press(0);  // Show_Ads
    EXPECT_EQ(opened_units, (std::vector<std::string>{"ca-app-pub-1/100"}));
    CloseAdvert();
    press(3);  // Load_FB_Native_Scene
    engine.Step(kDt);
    EXPECT_EQ(engine.ActiveScene().GetName(), "NativeAdScene");
    // The same row is a different button now, because the scene and with it the panel have
    // changed.
    press(3);  // Show_Video: nothing loaded yet, so it loads one...
    EXPECT_TRUE(log.Has("ShowIndieAds: the video network has no video ready; loading one"));
    EXPECT_FALSE(ads.IsShowing());
    press(3);  // ...and shows it the next time
    EXPECT_EQ(ads.showingRole(), AdRole::Video);
    CloseAdvert();
    // Works because the video was closed just before; while it was open it would have taken the
    // click.
    Click("/UI/NextButton");  // NativeAdsController.NextScene
    EXPECT_EQ(engine.ActiveScene().GetName(), "Test");
}

TEST_F(AdsTest, TheGameManagersHooksAskForTheirPlacements) {
    Start(testsupport::SpineSceneJson("[" + testsupport::ActivityJson("Only", 100, "7:00 AM") + "]"));
    store.SetInt("Show_Ads", 1);
    auto* gm = game::GameManager::Instance(engine);
    ads.interstitialInterval = 0;
    // The request that finds nothing still starts a load, and that is the advert LevelCompletedAds
    // shows next.
    gm->PauseAdds();  // nothing loaded yet: it loads for next time
    EXPECT_TRUE(log.Has("Ads: no interstitial is ready on any network"));
    gm->LevelCompletedAds();
    EXPECT_EQ(opened_units, (std::vector<std::string>{"ca-app-pub-1/100"}));
    CloseAdvert();
    gm->RewardedAds();
    // The list still holds the first advert, so 2 means that the rewarded hook opened exactly one
    // more.
    EXPECT_EQ(opened_units.size(), 2u);
    for (const char* failure : {"PauseAdds", "LevelCompletedAds", "RewardedVideo"}) EXPECT_FALSE(log.Has(failure));
}

}  // namespace
