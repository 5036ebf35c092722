#include "engine/services/AdService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Settings.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

// Step given to RunFor and Frames. The deadlines below are probed 0.1 s early and late, about six
// steps, so rounding to a whole frame does not change a result.
constexpr double kDt = 1.0 / 60.0;

// What the listeners heard, as "network format event" lines.
struct Heard {
    // In order of arrival and never cleared, so a comparison covers everything since Attach.
    std::vector<std::string> lines;
    // The listener captures this, so a Heard must stay at its address once attached and be alive
    // whenever the service emits.
    void Attach(AdService& ads) {
        ads.AddListener([this](const AdEvent& e) {
            // Indexed by the numeric value of AdEventType: the order must match the enum, and a
            // new event type needs a name here.
            static const char* kTypes[] = {"loaded", "failed", "opening", "closed", "left"};
            lines.push_back(e.network + " " + AdFormatName(e.format) + " " + kTypes[static_cast<int>(e.type)]);
        });
    }
};

// Member order matters: log exists before the service is added, and ads refers into engine, so
// engine has to be declared first.
class AdServiceTest : public ::testing::Test {
protected:
    void SetUp() override { heard.Attach(ads); }
    LogCapture log;
    Engine engine;
    AdService& ads = engine.AddSystem<AdService>();
    Heard heard;
};

TEST_F(AdServiceTest, ALoadedInterstitialShowsOnceAndClosesAfterTheDelayThenLoadsTheNext) {
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "unit-1");
    EXPECT_TRUE(ads.ShowInterstitial(AdRole::Primary, "unit-1"));
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_EQ(ads.showingRole(), AdRole::Primary);
    // The false lifts the interval cap, so only the advert already on show can be the reason for
    // this refusal.
    EXPECT_FALSE(ads.ShowInterstitial(AdRole::Primary, "unit-1", false));
    EXPECT_TRUE(log.Has("Ads: interstitial dropped: an advert is on show"));

    EXPECT_FALSE(ads.Close());  // not before the close delay (3 s of real time)
    engine.RunFor(2.9, kDt);
    EXPECT_FALSE(ads.CanClose());
    engine.RunFor(0.2, kDt);
    EXPECT_TRUE(ads.Close());
    EXPECT_FALSE(ads.IsShowing());
    // The test calls Load once, so the second "loaded" is the service fetching the next advert
    // after the close.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"primary interstitial loaded", "primary interstitial opening",
                                                     "primary interstitial closed", "primary interstitial loaded"}));
    EXPECT_TRUE(log.Has("Ads: primary interstitial opening"));
}

TEST_F(AdServiceTest, WithNothingReadyARequestIsLoggedAndLoadsForNextTime) {
    // Three requests: the first finds nothing and its load fails, the second still finds nothing
    // but its load is filled, the third shows that advert.
    ads.SetFill(AdFill::Failing);
    EXPECT_FALSE(ads.ShowInterstitial(AdRole::Primary, "unit-1"));
    EXPECT_TRUE(log.Has("Ads: no interstitial is ready on any network"));
    engine.RunFor(1, kDt);
    EXPECT_TRUE(log.Has("Ads: primary interstitial failed to load: no fill"));
    ads.SetFill(AdFill::Ready);
    EXPECT_FALSE(ads.ShowInterstitial(AdRole::Primary, "unit-1"));  // the failed request did not start the cap...
    EXPECT_TRUE(ads.ShowInterstitial(AdRole::Primary, "unit-1"));   // ...and that one loaded it
}

TEST(AdServiceFallback, WithoutItsOwnAdvertARequestShowsWhatAnotherNetworkHoldsReady) {
    struct Ready {
        AdRole role;
        AdFormat format;
        const char* unit;
    };
    // Every case asks Primary for unit "u". Its own match wins, then an interstitial or rewarded
    // interstitial held elsewhere under another unit, and a video comes last. In the final case
    // Primary holds only "other unit", which does not match, so the video is shown.
    struct Case {
        std::vector<Ready> ready;
        AdRole shown;
    } cases[] = {
        {{{AdRole::Primary, AdFormat::Interstitial, "u"}, {AdRole::Banner, AdFormat::Interstitial, "k"}}, AdRole::Primary},
        {{{AdRole::Video, AdFormat::Video, "video"}, {AdRole::Banner, AdFormat::Interstitial, "k"}}, AdRole::Banner},
        {{{AdRole::Video, AdFormat::Video, "video"}, {AdRole::Rewarded, AdFormat::RewardedInterstitial, "s"}},
         AdRole::Rewarded},
        {{{AdRole::Video, AdFormat::Video, "video"}, {AdRole::Primary, AdFormat::Interstitial, "other unit"}},
         AdRole::Video},
    };
    for (const Case& c : cases) {
        // A fresh engine per case, since an advert left on show would block the next request.
        Engine engine;
        AdService& ads = engine.AddSystem<AdService>();
        for (const Ready& r : c.ready) ads.Network(r.role).Load(r.format, r.unit);
        ASSERT_TRUE(ads.ShowInterstitial(AdRole::Primary, "u"));
        EXPECT_EQ(ads.showingRole(), c.shown) << AdRoleName(c.shown);
    }
}

TEST_F(AdServiceTest, ForcedInterstitialsAreCappedToOnePerIntervalAndTheDroppedOneIsLogged) {
    ads.interstitialInterval = 10;
    // With no delay the advert can be closed a frame after it opens, which leaves only the cap to
    // hold back later requests.
    ads.closeDelay = 0;
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "u");
    ASSERT_TRUE(ads.ShowInterstitial(AdRole::Primary, "u"));
    engine.Frames(1, kDt);
    ASSERT_TRUE(ads.Close());
    engine.RunFor(4, kDt);
    // The close has already loaded another "u", so this refusal comes from the cap and not from an
    // empty network.
    EXPECT_FALSE(ads.ShowInterstitial(AdRole::Primary, "u"));
    EXPECT_TRUE(log.Has("Ads: interstitial dropped: the last one showed 4 s ago (at most one every 10 s)"));
    EXPECT_FALSE(ads.ShowVideo("video"));  // the same cap
    // One the player asked for (a reward) is never capped.
    EXPECT_TRUE(ads.ShowInterstitial(AdRole::Primary, "u", false));
    engine.Frames(1, kDt);
    ads.Close();
    engine.RunFor(6.1, kDt);
    // About 10.1 s after the first forced advert but only 6.1 s after the uncapped one, so an
    // uncapped show does not restart the interval.
    EXPECT_TRUE(ads.ShowInterstitial(AdRole::Primary, "u"));
}

TEST_F(AdServiceTest, TheFillDecidesWhenLoadsAnswer) {
    ads.SetFill(AdFill::Slow);
    ads.Network(AdRole::Primary).Load(AdFormat::Interstitial, "u");
    engine.RunFor(SandboxAdNetwork::kSlowSeconds - 0.1, kDt);
    EXPECT_FALSE(ads.Network(AdRole::Primary).IsReady(AdFormat::Interstitial, "u"));
    engine.RunFor(0.2, kDt);
    EXPECT_TRUE(ads.Network(AdRole::Primary).IsReady(AdFormat::Interstitial, "u"));

    ads.SetFill(AdFill::Failing);
    BannerRequest banner;
    banner.name = "defaultBanner";
    // No frame runs before the checks: a banner request is answered inside the call, here with a
    // failed event and no banner kept.
    ads.Network(AdRole::Primary).ShowBanner(banner);
    EXPECT_TRUE(ads.Sandbox(AdRole::Primary)->banners().empty());
    EXPECT_EQ(heard.lines.back(), "primary banner failed");
    ads.SetFill(AdFill::Ready);
    ads.Network(AdRole::Primary).ShowBanner(banner);
    banner.width = 400;
    ads.Network(AdRole::Primary).ShowBanner(banner);  // same name: replaces
    ASSERT_EQ(ads.Sandbox(AdRole::Primary)->banners().size(), 1u);
    EXPECT_EQ(ads.Sandbox(AdRole::Primary)->banners()[0].width, 400);
    ads.Network(AdRole::Primary).HideBanners();
    EXPECT_TRUE(ads.Sandbox(AdRole::Primary)->banners().empty());
}

// A binding of an outside SDK takes a role's place through the interface.
class RecordingNetwork final : public AdNetwork {
public:
    // Refers to the test's vector, which stays readable after the service takes ownership of the
    // network and must outlive any call to it.
    std::vector<std::string>& calls;
    explicit RecordingNetwork(std::vector<std::string>& c) : calls(c) {}
    std::string_view Name() const override { return "recording"; }
    void Initialize(const std::string& key) override { calls.push_back("init " + key); }
    void Load(AdFormat, const std::string& unit) override {
        calls.push_back("load " + unit);
        AdEvent e;
        e.network = "recording";
        e.unit = unit;
        Emit(e);
    }
    // Claims to be ready for any unit, so a show request goes straight to Show without a Load
    // before it.
    bool IsReady(AdFormat, const std::string&) const override { return true; }
    bool Show(AdFormat, const std::string& unit) override {
        calls.push_back("show " + unit);
        AdEvent e;
        e.type = AdEventType::Opening;
        e.network = "recording";
        e.unit = unit;
        Emit(e);
        return true;
    }
    void ShowBanner(const BannerRequest& b) override { calls.push_back("banner " + b.name); }
    void HideBanners() override { calls.push_back("hide"); }
};

TEST_F(AdServiceTest, ARealBindingCanPlayARole) {
    std::vector<std::string> calls;
    ads.SetNetwork(AdRole::Primary, std::make_unique<RecordingNetwork>(calls));
    EXPECT_EQ(ads.Sandbox(AdRole::Primary), nullptr);
    ads.Network(AdRole::Primary).Initialize("key");
    EXPECT_TRUE(ads.ShowInterstitial(AdRole::Primary, "unit"));
    EXPECT_EQ(calls, (std::vector<std::string>{"init key", "show unit"}));
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_FALSE(ads.Close());  // only the sandbox's adverts are closed from here
    // Null puts the sandbox back in the role and ends the showing state, which Close could not do
    // for an outside advert.
    ads.SetNetwork(AdRole::Primary, nullptr);
    EXPECT_NE(ads.Sandbox(AdRole::Primary), nullptr);
    EXPECT_FALSE(ads.IsShowing());
}

TEST(AdServiceSettings, TheIntervalCloseDelayAndFillComeFromSettings) {
    testsupport::TempDir dir;
    const std::string file = dir.Write("s.json", R"({ "ads": { "interstitialInterval": 30, "closeDelay": 1,
                                                                 "fill": "slow" } })");
    // Loaded before AddSystem, because the service takes its values from Settings as it is added.
    ASSERT_TRUE(Settings::Load(file));
    {
        Engine engine;
        AdService& ads = engine.AddSystem<AdService>();
        EXPECT_EQ(ads.interstitialInterval, 30);
        EXPECT_EQ(ads.closeDelay, 1);
        EXPECT_EQ(ads.fill(), AdFill::Slow);
        EXPECT_EQ(ads.Sandbox(AdRole::Video)->fill(), AdFill::Slow);
    }
    // Flat dotted keys name the same settings as the nested form above. Each unusable value falls
    // back to its default with one log entry, hence two.
    ASSERT_TRUE(Settings::Load(dir.Write("bad.json", R"({ "ads.interstitialInterval": -5, "ads.fill": "plenty" })")));
    {
        LogCapture log;
        Engine engine;
        AdService& ads = engine.AddSystem<AdService>();
        EXPECT_EQ(ads.interstitialInterval, AdService::kDefaultInterstitialInterval);
        EXPECT_EQ(ads.fill(), AdFill::Ready);
        EXPECT_EQ(log.Entries().size(), 2u);
    }
    // Settings are shared by the whole process, so they are emptied for the tests that follow.
    Settings::Clear();
    EXPECT_EQ(AdService::ParseFill("FAILING"), AdFill::Failing);
}

}  // namespace
}  // namespace tw
