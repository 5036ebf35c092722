#pragma once
#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/core/TimeSettings.h"

namespace tw {
class Engine;
class Light;
}

namespace game {

/// Applies time-of-day presets to the scene's main light and sky in one step,
/// with no transition; the last preset applied stays until the next.
class TimeManager final : public tw::Component {
public:
    static TimeManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::Light> MainLight;  ///< the scene's sun

    /// Light rotation, sky "_Exposure" and "_AtmosphereThickness", light colour and intensity, in that order.
    void SetTime(std::shared_ptr<TimeSettings> setting);

    void Awake() override;
};

}  // namespace game
