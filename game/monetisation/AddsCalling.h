#pragma once

namespace game {

/// The ad placements, one static operation each. The ad networks are not part of
/// this build yet: every placement reports that failure (callers wrap it).
class AddsCalling {
public:
    /// Interstitial placement; throws std::runtime_error while no ad network is available.
    static void Show_Ads();
    /// Rewarded placement; throws std::runtime_error while no ad network is available.
    static void Show_Rewarded_Ads();
};

}  // namespace game
