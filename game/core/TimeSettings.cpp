/*
 * Exposes the preset's fields to content under their member names, so assets must spell
 * "AtmosphereThicness" exactly as it is registered here.
 */
#include "game/core/TimeSettings.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

TW_REGISTER_ASSET(TimeSettings, tw::Asset) {
    t.Field("SunAngle", &TimeSettings::SunAngle);
    t.Field("Lightintensity", &TimeSettings::Lightintensity);
    t.Field("LightColor", &TimeSettings::LightColor);
    t.Field("AtmosphereThicness", &TimeSettings::AtmosphereThicness);
    t.Field("Exposure", &TimeSettings::Exposure);
    t.Field("Music", &TimeSettings::Music);
}

}  // namespace game
