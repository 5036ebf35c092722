/*
 * Turns a segment's linear progress into eased progress, clamping first so that each curve runs
 * from 0 to 1, and registers the curves by name.
 */
#include "engine/timeline/Easing.h"

#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

float Ease(Easing easing, float t) {
    t = math::Clamp01(t);
    switch (easing) {
        case Easing::Linear: return t;
        // At t 0.5 this gives 0.25, EaseOut 0.75 and EaseInOut 0.5.
        case Easing::EaseIn: return t * t;
        case Easing::EaseOut: return t * (2 - t);
        case Easing::EaseInOut: return t * t * (3 - 2 * t);
        case Easing::Step: return t >= 1 ? 1.0f : 0.0f;
    }
    return t;
}

TW_REGISTER_ENUM(Easing) {
    e.Value("Linear", Easing::Linear);
    e.Value("EaseIn", Easing::EaseIn);
    e.Value("EaseOut", Easing::EaseOut);
    e.Value("EaseInOut", Easing::EaseInOut);
    e.Value("Step", Easing::Step);
}

}  // namespace tw
