/*
 * Copies the loaded settings into static fields that the advertising code then reads directly.
 * Load must therefore run before Adds::Awake and Adds::Start hand these values to the networks.
 */
#include "game/monetisation/AddIds.h"

#include "engine/services/Settings.h"

namespace game {

// The fields are copies: a settings change shows only after another call, which overwrites them
// all.
void AddIds::Load() {
    using tw::Settings;
    // Keys and field names do not always match (APackage comes from "app.amazonPackage"), so
    // renaming one does not rename the other.
    AdmobBannerId = Settings::GetString("ads.admobBannerId");
    AdmobInterstitialId = Settings::GetString("ads.admobInterstitialId");
    AdmobNativeBannerId = Settings::GetString("ads.admobNativeBannerId");
    VideoGameId = Settings::GetString("ads.videoGameId");
    propertyID = Settings::GetString("analytics.propertyID");
    Appkey = Settings::GetString("ads.appKey");
    RewardedSdkKey = Settings::GetString("ads.rewardedSdkKey");
    MoreGamesURL = Settings::GetString("ads.moreGamesURL");
    PrivacyPolicyURL = Settings::GetString("privacy.url");
    RatingURL = Settings::GetString("store.ratingURL");
    AmazonRatingURL = Settings::GetString("store.amazonRatingURL");
    AppName = Settings::GetString("app.name");
    Package = Settings::GetString("app.package");
    Version = Settings::GetString("app.version");
    Bundle = Settings::GetInt("app.bundle");
    // The Amazon values are loaded beside the general ones whatever the build; Adds::Start picks
    // the interstitial id later by the stored Amazon flag.
    AdmobBannerId_Amazon = Settings::GetString("ads.admobBannerId_Amazon");
    AdmobInterstitialId_Amazon = Settings::GetString("ads.admobInterstitialId_Amazon");
    AppID = Settings::GetString("ads.appID");
    InterstitialZoneID = Settings::GetString("ads.interstitialZoneID");
    AmazonPropertyID = Settings::GetString("analytics.amazonPropertyID");
    AAppName = Settings::GetString("app.amazonName");
    APackage = Settings::GetString("app.amazonPackage");
    AVersion = Settings::GetString("app.amazonVersion");
    ABundle = Settings::GetInt("app.amazonBundle");
}

}  // namespace game
