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
    /// The size of every text: 0 small, 1 medium, 2 large (default 1).
    static constexpr const char* kTextSize = "TextSize";

    // The clothing shop. Ownership: the prefix, the category's name and the
    // item object's name, with nothing between ("Purchased ShirtJacket2"):
    // 1 owned, 0 forfeited. The worn item: the prefix and the category's name
    // ("Equip Shirt"), the item's child index.
    static constexpr const char* kPurchasedPrefix = "Purchased ";
    static constexpr const char* kEquipPrefix = "Equip ";

    // The menu dressing screen, apart from the shop's: the chosen item of each
    // category, and whether item i is unlocked (the prefix and i in decimal,
    // "ShirtOwn3"; 1 unlocked). "HatNo" absent means no hat is worn.
    static constexpr const char* kShirtNo = "ShirtNo";
    static constexpr const char* kPentNo = "PentNo";
    static constexpr const char* kHairNo = "HairNo";
    static constexpr const char* kHatNo = "HatNo";
    static constexpr const char* kShoeNo = "ShoeNo";
    static constexpr const char* kShirtOwn = "ShirtOwn";
    static constexpr const char* kPentOwn = "PentOwn";
    static constexpr const char* kHairOwn = "HairOwn";
    static constexpr const char* kHatOwn = "HatOwn";
    static constexpr const char* kShoesOwn = "ShoesOwn";
};

}  // namespace game
