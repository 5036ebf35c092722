#pragma once
#include "engine/scene/Engine.h"

namespace tw {

/// The input module's part of the frame: at the start of each frame it applies
/// what devices, on-screen controls and the automation driver fed since the
/// last frame (see InputFeed), so Input reads one consistent state all frame.
/// Add one to the engine (Engine::AddSystem); the input state itself is
/// process-wide, so there is no point in more than one.
class InputSystem final : public EngineSystem {
public:
    InputSystem() = default;
    /// Leaves the current engine's systems if it is still registered there.
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;
};

}  // namespace tw
