/*
 * Applies the input fed since the last frame at each BeginFrame, through the process-wide
 * InputState.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/detail/InputState.h"

namespace tw {

InputSystem::~InputSystem() {
    if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
}

void InputSystem::BeginFrame() { detail::InputState::Get().ApplyFed(); }

}  // namespace tw
