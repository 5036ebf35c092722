#pragma once
#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/core/TimeSettings.h"

namespace tw {
class Engine;
class AudioSource;
class Light;
}

namespace game {

/// Applies time-of-day presets to the scene's main light and sky in one step,
/// with no transition; the last preset applied stays until the next.
class TimeManager final : public tw::Component {
public:
    static TimeManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::Light> MainLight;  ///< the scene's sun
    /// Plays the presets' music, looping (a source in the Music group).
    tw::Ref<tw::AudioSource> MusicSource;

    /// Light rotation, sky "_Exposure" and "_AtmosphereThickness", light
    /// colour and intensity, in that order; then the preset's music, if it
    /// has one and it is not the one playing already.
    void SetTime(std::shared_ptr<TimeSettings> setting);

    void Awake() override;
};

}  // namespace game
