#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/reflect/Asset.h"

namespace game {

/// A time-of-day lighting preset: the sun's direction, the light's intensity and
/// colour, and two parameters of the procedural sky. Made in content as an asset
/// ("type": "TimeSettings"); a new preset has the values below.
class TimeSettings final : public tw::Asset {
public:
    tw::Vector3 SunAngle{2, -30, 0};          ///< world rotation of the main light, Euler degrees
    float Lightintensity = 0.5f;
    tw::Color LightColor = tw::Color::White();
    float AtmosphereThicness = 1.0f;          ///< the sky's "_AtmosphereThickness"
    float Exposure = 1.3f;                    ///< the sky's "_Exposure"
    /// The music of this time of day (a looping tune), played by the time
    /// manager's music source; none leaves the music as it was.
    std::shared_ptr<tw::AudioClip> Music;
};

}  // namespace game
