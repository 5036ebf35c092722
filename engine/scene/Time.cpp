/*
 * Checks time settings before storing them. An out-of-range time scale is clamped, while unusable
 * values are refused with a warning and the old setting stays.
 */
#include "engine/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"

namespace tw {

void Time::SetTimeScale(float scale) {
    // Clamping would let NaN through, as its comparisons are all false.
    if (std::isnan(scale)) {
        Log::Warning("SetTimeScale: the time scale must be a number; it stays " + std::to_string(timeScale_));
        return;
    }
    timeScale_ = std::clamp(scale, 0.0f, kMaxTimeScale);
}

namespace {
// Sets `setting` to `seconds` when that is a positive number, else warns and keeps it.
void SetSeconds(float& setting, float seconds, const char* what) {
    // The negated test also catches NaN; infinity needs the second check.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Warning(std::string(what) + " must be a positive number of seconds; it stays " + std::to_string(setting));
        return;
    }
    setting = seconds;
}
}  // namespace

void Time::SetFixedDeltaTime(float seconds) { SetSeconds(fixedDeltaTime_, seconds, "The fixed step"); }

void Time::SetMaximumDeltaTime(float seconds) { SetSeconds(maximumDeltaTime_, seconds, "The longest frame"); }

}  // namespace tw
