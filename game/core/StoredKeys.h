#pragma once
#include <string>
#include <string_view>

namespace game {

/// Every key the game keeps in the persistent store, in one place, spelled as
/// saved progress has always spelled them (renaming one loses a player's
/// progress). All values are 32-bit integers, 0 when absent.
struct StoredKeys {
    /// The level (activity index) to play, from 0.
    static constexpr const char* kActivity = "Activity";
    /// The cash balance in dollars.
    static constexpr const char* kCash = "Cash";
    /// The highest playable level index.
    static constexpr const char* kUnlockedLevels = "UnlockedLevels";
    /// Read by the level selection's story text; nothing writes it.
    static constexpr const char* kCurentLevel = "CurentLevel";

    // The build's ad settings, rewritten at every start, and the banner state.
    /// 1 on the build for the Amazon app store, 0 otherwise.
    static constexpr const char* kAmazonAds = "AmazonAds";
    /// The interstitial path: 1 the primary network, 0 the video network.
    static constexpr const char* kShow_Ads = "Show_Ads";
    /// 0 no banner, 1 smart-size banner, 2 fixed-size top banner.
    static constexpr const char* kBanner = "banner";
    /// 1 once the main menu's promotion object was disabled: enables the panel banner.
    static constexpr const char* kPOP = "POP";

    // The player's settings (the main menu's settings panel); absent means the default.
    /// Music volume in percent, 0 to 100 (default 100).
    static constexpr const char* kMusicVolume = "MusicVolume";
    /// Sound-effect volume in percent, 0 to 100 (default 100).
    static constexpr const char* kSoundVolume = "SoundVolume";
    /// The renderer's quality: 0 low, 1 medium, 2 high (default: the command line's, else medium).
    static constexpr const char* kQuality = "Quality";
    /// 1 for a full-screen window (default 0).
    static constexpr const char* kFullscreen = "Fullscreen";
    /// 0 turns screen-view analytics off (default 1).
    static constexpr const char* kAnalytics = "Analytics";
};

}  // namespace game
