#pragma once
#include "engine/scene/Component.h"

namespace tw {
class Engine;
struct BannerRequest;
enum class AdRole : uint8_t;
}  // namespace tw

namespace game {

/// The ad placements, one operation each, on the engine's ad service
/// (engine/services/AdService) and the stored ad settings ("AmazonAds",
/// "Show_Ads", "banner", "POP"). Placements return at once, report no result
/// and grant nothing. The operations are static, taking the engine that runs
/// the game; as a component it offers the same operations to event lists.
///
/// Showing a placement needs the engine's AdService: without one the
/// interstitial, rewarded and banner placements throw std::runtime_error
/// (their callers catch it and log their fixed line). The link placements
/// never throw.
class AddsCalling final : public tw::Component {
public:
    /// Interstitial: the Amazon build's when "AmazonAds" is not 0; otherwise the
    /// primary network's ("Show_Ads" 1) or the video network's "video" ("Show_Ads" 0).
    static void Show_Ads(tw::Engine& engine);
    /// Rewarded: the Amazon build's interstitial, or the primary network's.
    static void Show_Rewarded_Ads(tw::Engine& engine);
    /// The primary network's interstitial for the Amazon build.
    static void Amazon_Show_Ads(tw::Engine& engine);
    /// Opens the game's store page (the Amazon store's on the Amazon build) and
    /// sends the screen view "RU" when analytics runs.
    static void Show_Rating(tw::Engine& engine);
    /// The store's list of the maker's games; on the Amazon build, Show_Rating.
    static void More_Games(tw::Engine& engine);
    static void Open_PrivacyPolicy(tw::Engine& engine);
    /// The primary network's banner at the top centre (smart size while "banner" is 1).
    static void Top_Banner(tw::Engine& engine);
    /// A 290 x 240 banner at the middle left once "POP" is 1.
    static void Pannels_Banner(tw::Engine& engine);
    /// Hides the primary and the banner network's banners; stores "banner" 0.
    static void Remove_Banner(tw::Engine& engine);
    /// After a banner failed: hides the banners unless "banner" is 0.
    static void Admob_Banner_Failed(tw::Engine& engine);

    /// Shows `banner` on `role`'s network and puts the sandbox's screen in place to draw it.
    static void ShowBanner(tw::Engine& engine, tw::AdRole role, const tw::BannerRequest& banner);
};

}  // namespace game
