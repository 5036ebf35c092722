#include "engine/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"

namespace tw {

void Time::SetTimeScale(float scale) {
    if (std::isnan(scale)) {
        Log::Warning("SetTimeScale: the time scale must be a number; it stays " + std::to_string(timeScale_));
        return;
    }
    timeScale_ = std::clamp(scale, 0.0f, kMaxTimeScale);
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Warning("The fixed step must be a positive number of seconds; it stays " + std::to_string(fixedDeltaTime_));
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Warning("The longest frame must be a positive number of seconds; it stays " +
                     std::to_string(maximumDeltaTime_));
        return;
    }
    maximumDeltaTime_ = seconds;
}

}  // namespace tw
