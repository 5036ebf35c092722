/*
 * Sets up the ad networks in two steps. Awake writes the scene's banner and store choices to the
 * Store and starts the banner network; Start makes the object persistent, starts the other
 * networks and listens for failed banners. Each network is initialised before anything is loaded
 * from it. Without an ad service the stored flags are still written.
 */
#include "game/monetisation/Adds.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/AdService.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "game/core/StoredKeys.h"
#include "game/monetisation/AddIds.h"
#include "game/monetisation/AddsCalling.h"

using namespace tw;

namespace game {

void Adds::Awake() {
    Store& store = GetEngine().Get<Store>();
    // 1 is smart, 2 is top and 0 is neither; with both flags set, smart wins.
    store.SetInt(StoredKeys::kBanner, SmartBanner ? 1 : (TopBanner ? 2 : 0));
    if (AdService* ads = GetEngine().Find<AdService>()) {
        AdNetwork& banner = ads->Network(AdRole::Banner);
        banner.Initialize(AddIds::Appkey);
        banner.Load(AdFormat::Interstitial, AddIds::Appkey);
    }
    store.SetInt(StoredKeys::kAmazonAds, IsAmazon ? 1 : 0);
    store.SetInt(StoredKeys::kShow_Ads, 1);
}

void Adds::Start() {
    Engine& engine = GetEngine();
    engine.DontDestroyOnLoad(GetSceneObject());
    engine.Get<Application>().SetSleepTimeout(Application::kNeverSleep);
    AdService* ads = engine.Find<AdService>();
    if (!ads) return;
    AdNetwork& rewarded = ads->Network(AdRole::Rewarded);
    rewarded.Initialize(AddIds::RewardedSdkKey);
    rewarded.Load(AdFormat::Interstitial, AddIds::RewardedSdkKey);
    rewarded.Load(AdFormat::RewardedInterstitial, AddIds::RewardedSdkKey);
    AdNetwork& video = ads->Network(AdRole::Video);
    video.Initialize(AddIds::VideoGameId);
    video.Load(AdFormat::Video, "video");
    // Reads back the flag Awake wrote, so Awake has to come first: IsAmazon stores 1, and the
    // Amazon interstitial id is used below.
    const bool amazon = engine.Get<Store>().GetInt(StoredKeys::kAmazonAds) != 0;
    AdNetwork& primary = ads->Network(AdRole::Primary);
    primary.Initialize(AddIds::Package);
    primary.Load(AdFormat::Interstitial, amazon ? AddIds::AdmobInterstitialId_Amazon : AddIds::AdmobInterstitialId);
    // The wrapper's handlers: every event is logged by the ad service; a
    // banner the primary network cannot fill takes the banners away.
    listener_ = ads->AddListener([&engine, ads](const AdEvent& e) {
        // All three conditions count: a failed interstitial, or a banner that failed on another
        // network, leaves the banners alone.
        if (e.type == AdEventType::FailedToLoad && e.format == AdFormat::Banner &&
            e.network == ads->Network(AdRole::Primary).Name())
            AddsCalling::Admob_Banner_Failed(engine);
    });
}

void Adds::OnDestroy() {
    // 0 means no listener was added, as when Start found no ad service. Otherwise it is removed
    // here, or a later Adds object would have the same failure handled twice.
    if (listener_ == 0) return;
    if (AdService* ads = GetEngine().Find<AdService>()) ads->RemoveListener(listener_);
}

TW_REGISTER_COMPONENT(Adds, tw::Component) {
    t.Field("SmartBanner", &Adds::SmartBanner);
    t.Field("TopBanner", &Adds::TopBanner);
    t.Field("IsAmazon", &Adds::IsAmazon);
}

}  // namespace game
