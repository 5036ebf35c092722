/*
 * Answers game code's questions about input from one InputState, which the feed also writes to.
 * BeginFrame has to run before a frame's reads, since it applies what was fed. Each key or button
 * read looks up a ButtonState and then tests one of its flags; a failed lookup gives a null
 * pointer, which reads as false.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "engine/input/detail/InputState.h"

namespace tw {

using detail::ButtonState;
using detail::InputState;

namespace {

// A name without a key code gives null before any lookup, so SDLK_UNKNOWN is never searched for.
const ButtonState* KeyState(const InputState& state, std::string_view name) {
    int32_t code = InputState::KeyCode(name);
    return code == SDLK_UNKNOWN ? nullptr : state.FindKey(code);
}

// `combined` merges everything that can hold the button, so its edges are the button's own, not a
// single key's.
const ButtonState* VirtualButtonState(const InputState& state, std::string_view name) {
    const detail::VirtualButton* b = state.FindButton(name);
    return b ? &b->combined : nullptr;
}

}  // namespace

// feed_ is built from *state_, so state_ must stay declared before it: members initialise in
// declaration order.
Input::Input() : state_(std::make_unique<InputState>()), feed_(*state_) {}
// Defined here because unique_ptr needs the complete InputState to delete it, and the header only
// forward-declares it.
Input::~Input() = default;

void Input::BeginFrame() {
    state_->ApplyFed();
}

// Read side ------------------------------------------------------------------

bool Input::GetKey(std::string_view name) const {
    const ButtonState* k = KeyState(*state_, name);
    return k && k->held;
}
bool Input::GetKeyDown(std::string_view name) const {
    const ButtonState* k = KeyState(*state_, name);
    return k && k->down;
}
bool Input::GetKeyUp(std::string_view name) const {
    const ButtonState* k = KeyState(*state_, name);
    return k && k->up;
}

bool Input::GetMouseButton(int button) const {
    const ButtonState* b = state_->Mouse(button);
    return b && b->held;
}
bool Input::GetMouseButtonDown(int button) const {
    const ButtonState* b = state_->Mouse(button);
    return b && b->down;
}
bool Input::GetMouseButtonUp(int button) const {
    const ButtonState* b = state_->Mouse(button);
    return b && b->up;
}
Vector2 Input::mousePosition() const {
    return state_->MousePosition();
}

int Input::touchCount() const {
    return static_cast<int>(state_->Touches().size());
}

Touch Input::GetTouch(int index) const {
    const auto& touches = state_->Touches();
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        // A default Touch reads as finger 0 in phase Began, like a real touch, so both fields are
        // overwritten. With two touches, index 2 or -1 lands here.
        Touch none;
        none.fingerId = -1;
        none.phase = TouchPhase::Canceled;
        return none;
    }
    return touches[static_cast<size_t>(index)].touch;
}

float Input::GetAxis(std::string_view name) const {
    return state_->Axis(name);
}

bool Input::GetButton(std::string_view name) const {
    const ButtonState* b = VirtualButtonState(*state_, name);
    return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) const {
    const ButtonState* b = VirtualButtonState(*state_, name);
    return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) const {
    const ButtonState* b = VirtualButtonState(*state_, name);
    return b && b->up;
}

int Input::padCount() const {
    return static_cast<int>(state_->Pads().size());
}

bool Input::padUsed() const {
    return state_->PadUsed();
}

const std::string& Input::inputString() const {
    return state_->FrameText();
}

}  // namespace tw
