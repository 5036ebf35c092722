/*
 * Throws on each call whatever the title, so a caller must catch to carry on.
 */
#include "game/monetisation/AnalyticsGateway.h"

#include <stdexcept>

namespace game {

void AnalyticsGateway::LogScreen(const std::string& /*title*/) {
    throw std::runtime_error("there is no analytics component in this build");
}

}  // namespace game
