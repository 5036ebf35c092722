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
};

}  // namespace game
