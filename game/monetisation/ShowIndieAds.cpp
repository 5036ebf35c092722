/*
 * Draws a column of test buttons and acts on a press within OnGUI. The first four go through
 * Direct, which talks to the network of one role, while the banner and Amazon buttons use
 * AddsCalling and so need a catch for its exceptions. Button positions come from ShowGameAds.
 */
#include "game/monetisation/ShowIndieAds.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/services/AdService.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiSystem.h"
#include "game/monetisation/AddIds.h"
#include "game/monetisation/AddsCalling.h"
#include "game/monetisation/ShowGameAds.h"

using namespace tw;

namespace game {

namespace {

Rect Row(int i) { return ShowGameAds::Row(i); }

// Shows what `role` holds ready for `unit`, or asks it to load one.
void Direct(Engine& engine, AdRole role, AdFormat format, const std::string& unit) {
    // Find is used here with a null check, so a missing service is logged and nothing is thrown.
    AdService* ads = engine.Find<AdService>();
    if (!ads) {
        Log::Info("Ads Error");
        return;
    }
    AdNetwork& n = ads->Network(role);
    // IsShowing is tested first, so Show is not called while an ad is up; that case goes on to
    // load as well.
    if (ads->IsShowing() || !n.Show(format, unit)) {
        Log::Info(std::string("ShowIndieAds: the ") + AdRoleName(role) + " network has no " + AdFormatName(format) +
                  " ready; loading one");
        // Only asks for the load. The ad does not appear by itself from here: the button has to be
        // pressed again once it is ready.
        n.Load(format, unit);
    }
}

}  // namespace

void ShowIndieAds::OnGUI() {
    Engine& engine = GetEngine();
    GUI& gui = engine.Get<UiSystem>().Gui();
    if (gui.Button(Row(0), "Show_Admob_Interstitial", 28))
        Direct(engine, AdRole::Primary, AdFormat::Interstitial, AddIds::AdmobInterstitialId);
    if (gui.Button(Row(1), "Show_Banner_Network_Interstitial", 28))
        Direct(engine, AdRole::Banner, AdFormat::Interstitial, AddIds::Appkey);
    if (gui.Button(Row(2), "Show_Rewarded_Interstitial", 28))
        Direct(engine, AdRole::Rewarded, AdFormat::RewardedInterstitial, AddIds::RewardedSdkKey);
    if (gui.Button(Row(3), "Show_Video", 28)) Direct(engine, AdRole::Video, AdFormat::Video, "video");
    if (gui.Button(Row(4), "Show_Banners", 28)) {
        // Both banners share one try, so if the first throws the second is not asked for. The
        // second also needs "POP" to be 1.
        try {
            BannerRequest bottom;
            bottom.unit = AddIds::AdmobBannerId;
            bottom.name = "bottomBanner";
            bottom.position = BannerPosition::BottomCenter;
            AddsCalling::ShowBanner(engine, AdRole::Primary, bottom);
            AddsCalling::Pannels_Banner(engine);
        } catch (...) {
            Log::Info("Ads Error");
        }
    }
    if (gui.Button(Row(5), "Show_AdC_Amazon", 28)) {
        try {
            // Goes through AddsCalling rather than Direct, so the interstitial is requested with
            // `capped` true.
            AddsCalling::Amazon_Show_Ads(engine);
        } catch (...) {
            Log::Info("Ads Error");
        }
    }
    if (gui.Button(Row(6), "Load_FB_Native_Scene", 28)) ShowGameAds::LoadNativeAdScene(engine);
}

TW_REGISTER_COMPONENT(ShowIndieAds, tw::Component) {}

}  // namespace game
