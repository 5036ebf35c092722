#pragma once
#include <string>

namespace game {

/// The build's advertising and analytics identifiers, one value per field,
/// read from the settings (content/settings.json, `--settings`) at start-up
/// of the program; none is compiled in. Empty where the setting is absent.
struct AddIds {
    static inline std::string AdmobBannerId;               ///< "ads.admobBannerId"
    static inline std::string AdmobInterstitialId;         ///< "ads.admobInterstitialId"
    static inline std::string AdmobNativeBannerId;         ///< "ads.admobNativeBannerId"
    static inline std::string VideoGameId;                 ///< "ads.videoGameId"
    static inline std::string propertyID;                  ///< "analytics.propertyID"
    static inline std::string Appkey;                      ///< "ads.appKey": the banner network's app key
    static inline std::string RewardedSdkKey;              ///< "ads.rewardedSdkKey"
    static inline std::string MoreGamesURL;                ///< "ads.moreGamesURL"
    static inline std::string PrivacyPolicyURL;            ///< "privacy.url"
    static inline std::string RatingURL;                   ///< "store.ratingURL": the store page, before the package
    static inline std::string AmazonRatingURL;             ///< "store.amazonRatingURL"
    static inline std::string AppName;                     ///< "app.name"
    static inline std::string Package;                     ///< "app.package"
    static inline std::string Version;                     ///< "app.version"
    static inline int Bundle = 0;                          ///< "app.bundle"
    static inline std::string AdmobBannerId_Amazon;        ///< "ads.admobBannerId_Amazon"
    static inline std::string AdmobInterstitialId_Amazon;  ///< "ads.admobInterstitialId_Amazon"
    static inline std::string AppID;                       ///< "ads.appID" (kept; nothing reads it)
    static inline std::string InterstitialZoneID;          ///< "ads.interstitialZoneID" (kept; nothing reads it)
    static inline std::string AmazonPropertyID;            ///< "analytics.amazonPropertyID"
    static inline std::string AAppName;                    ///< "app.amazonName"
    static inline std::string APackage;                    ///< "app.amazonPackage"
    static inline std::string AVersion;                    ///< "app.amazonVersion"
    static inline int ABundle = 0;                         ///< "app.amazonBundle"

    /// Reads every field from the settings loaded now. The game's systems do
    /// it once at start-up; tests that change settings call it again.
    static void Load();
};

}  // namespace game
