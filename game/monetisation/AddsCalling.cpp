#include "game/monetisation/AddsCalling.h"

#include <stdexcept>

namespace game {

void AddsCalling::Show_Ads() { throw std::runtime_error("no ad network is available in this build"); }
void AddsCalling::Show_Rewarded_Ads() { throw std::runtime_error("no ad network is available in this build"); }

}  // namespace game
