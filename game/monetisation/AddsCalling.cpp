/*
 * Carries out the ad and link placements by choosing a network, ad unit or address from integers
 * read out of the Store at the moment of each call, so a changed setting takes effect on the next
 * placement. Interstitials and videos go straight to the AdService, while banners pass through
 * ShowBanner, which also prepares the overlay. Links go to the Application service, and an empty
 * base address ends in a warning instead. Nothing is cached here: the Store is the only state
 * these functions share, and Remove_Banner is the one that writes to it.
 */
#include "game/monetisation/AddsCalling.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/services/AdService.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "game/core/StoredKeys.h"
#include "game/monetisation/AdOverlay.h"
#include "game/monetisation/AddIds.h"
#include "game/monetisation/GoogleAnalytics.h"

using namespace tw;

namespace game {

namespace {

AdService& Ads(Engine& engine) {
    AdService* ads = engine.Find<AdService>();
    if (!ads) throw std::runtime_error("this engine has no ad service");
    return *ads;
}

int Stored(Engine& engine, const char* key) { return engine.Get<Store>().GetInt(key); }

bool IsAmazon(Engine& engine) { return Stored(engine, StoredKeys::kAmazonAds) != 0; }

// Opens nothing when `url` is empty; `what` serves only to name the link in that warning.
void OpenLink(Engine& engine, const std::string& url, const char* what) {
    if (url.empty()) {
        Log::Warning(std::string("AddsCalling: no ") + what + " address is set");
        return;
    }
    engine.Get<Application>().OpenURL(url);
}

// The Amazon build's interstitial; `capped` unless the player asked for it.
void AmazonInterstitial(Engine& engine, bool capped) {
    Ads(engine).ShowInterstitial(AdRole::Primary, AddIds::AdmobInterstitialId_Amazon, capped);
}

}  // namespace

// The Amazon setting is tested first, so "Show_Ads" has no say on that build. Elsewhere only 0 and
// 1 show something: a stored 2, for example, falls to the default case and the call ends without
// an ad.
void AddsCalling::Show_Ads(Engine& engine) {
    if (IsAmazon(engine)) {
        Amazon_Show_Ads(engine);
        return;
    }
    switch (Stored(engine, StoredKeys::kShow_Ads)) {
        case 1: Ads(engine).ShowInterstitial(AdRole::Primary, AddIds::AdmobInterstitialId); break;
        case 0: Ads(engine).ShowVideo("video"); break;
        default: break;
    }
}

void AddsCalling::Show_Rewarded_Ads(Engine& engine) {
    // Asked for by the player (a reward offered), so never held back by the interstitial cap.
    if (IsAmazon(engine)) {
        AmazonInterstitial(engine, false);
        return;
    }
    Ads(engine).ShowInterstitial(AdRole::Primary, AddIds::AdmobInterstitialId, false);
}

void AddsCalling::Amazon_Show_Ads(Engine& engine) { AmazonInterstitial(engine, true); }

void AddsCalling::Show_Rating(Engine& engine) {
    const bool amazon = Stored(engine, StoredKeys::kAmazonAds) == 1;
    const std::string& base = amazon ? AddIds::AmazonRatingURL : AddIds::RatingURL;
    const std::string& package = amazon ? AddIds::APackage : AddIds::Package;
    // Only the base is checked. The package is appended with no separator, so the base must
    // already end with whatever has to stand before it.
    if (base.empty()) {
        Log::Warning("AddsCalling: no store page address is set");
    } else {
        engine.Get<Application>().OpenURL(base + package);
    }
    // Runs even when no address was set. Testing the instance here lets the placement work without
    // analytics, where GoogleAnalytics::Send would throw.
    if (GoogleAnalytics* analytics = GoogleAnalytics::Instance(engine)) analytics->LogScreen("RU");
}

void AddsCalling::More_Games(Engine& engine) {
    if (IsAmazon(engine)) {
        Show_Rating(engine);
        return;
    }
    OpenLink(engine, AddIds::MoreGamesURL, "more-games");
}

void AddsCalling::Open_PrivacyPolicy(Engine& engine) { OpenLink(engine, AddIds::PrivacyPolicyURL, "privacy policy"); }

void AddsCalling::ShowBanner(Engine& engine, AdRole role, const BannerRequest& banner) {
    // Looked up before the overlay, so a missing ad service throws before AdOverlay::Ensure has
    // run.
    AdService& ads = Ads(engine);
    AdOverlay::Ensure(engine);
    ads.Network(role).ShowBanner(banner);
}

void AddsCalling::Top_Banner(Engine& engine) {
    BannerRequest b;
    b.unit = AddIds::AdmobBannerId;
    b.name = "defaultBanner";
    b.position = BannerPosition::TopCenter;
    b.smartSize = Stored(engine, StoredKeys::kBanner) == 1;
    ShowBanner(engine, AdRole::Primary, b);
}

void AddsCalling::Pannels_Banner(Engine& engine) {
    // MainMenuIH::OnDisable stores this 1. The test comes before the service is looked up, so a
    // call that is held back here cannot throw for want of one.
    if (Stored(engine, StoredKeys::kPOP) != 1) return;
    BannerRequest b;
    b.unit = AddIds::AdmobNativeBannerId;
    b.name = "defaultBanner";
    b.position = BannerPosition::MiddleLeft;
    b.width = 290;
    b.height = 240;
    b.margin = 0;
    ShowBanner(engine, AdRole::Primary, b);
}

void AddsCalling::Remove_Banner(Engine& engine) {
    AdService& ads = Ads(engine);
    ads.Network(AdRole::Primary).HideBanners();
    ads.Network(AdRole::Banner).HideBanners();
    // With 0 stored, Admob_Banner_Failed returns early, MainMenuIH::OnDisable asks for no banner
    // and NativeAdsController picks children 0 and 1. The write comes last, so if Ads throws, the
    // setting keeps its old value.
    engine.Get<Store>().SetInt(StoredKeys::kBanner, 0);
}

// Leaves "banner" as stored, unlike Remove_Banner, so leaving the main menu later can ask for a
// banner again.
void AddsCalling::Admob_Banner_Failed(Engine& engine) {
    if (Stored(engine, StoredKeys::kBanner) == 0) return;
    AdService& ads = Ads(engine);
    ads.Network(AdRole::Primary).HideBanners();
    ads.Network(AdRole::Banner).HideBanners();
}

// The strings are the names under which the operations are registered. Each lambda captures
// nothing, so the leading plus can turn it into a plain function pointer; the component serves
// only to supply its engine.
TW_REGISTER_COMPONENT(AddsCalling, tw::Component) {
    t.OpFn("Show_Ads", +[](AddsCalling& c) { AddsCalling::Show_Ads(c.GetEngine()); });
    t.OpFn("Show_Rewarded_Ads", +[](AddsCalling& c) { AddsCalling::Show_Rewarded_Ads(c.GetEngine()); });
    t.OpFn("Amazon_Show_Ads", +[](AddsCalling& c) { AddsCalling::Amazon_Show_Ads(c.GetEngine()); });
    t.OpFn("Show_Rating", +[](AddsCalling& c) { AddsCalling::Show_Rating(c.GetEngine()); });
    t.OpFn("More_Games", +[](AddsCalling& c) { AddsCalling::More_Games(c.GetEngine()); });
    t.OpFn("Open_PrivacyPolicy", +[](AddsCalling& c) { AddsCalling::Open_PrivacyPolicy(c.GetEngine()); });
    t.OpFn("Top_Banner", +[](AddsCalling& c) { AddsCalling::Top_Banner(c.GetEngine()); });
    t.OpFn("Pannels_Banner", +[](AddsCalling& c) { AddsCalling::Pannels_Banner(c.GetEngine()); });
    t.OpFn("Remove_Banner", +[](AddsCalling& c) { AddsCalling::Remove_Banner(c.GetEngine()); });
    t.OpFn("Admob_Banner_Failed", +[](AddsCalling& c) { AddsCalling::Admob_Banner_Failed(c.GetEngine()); });
}

}  // namespace game
