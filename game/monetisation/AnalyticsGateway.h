#pragma once
#include <string>

namespace game {

/// Where screen views go: the analytics component's instance. Until that
/// component exists in the game, sending reports the failure that the callers'
/// wrappers catch (they write "Analytic Error").
class AnalyticsGateway {
public:
    /// Sends a screen view; throws std::runtime_error when there is no analytics component.
    static void LogScreen(const std::string& title);
};

}  // namespace game
