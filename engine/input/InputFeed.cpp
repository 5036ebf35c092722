/*
 * Turns fed input into events pushed onto the InputState, where they wait until Input::BeginFrame
 * applies them. Names are resolved to numbers here, at feed time, so events carry codes and
 * indices, not strings. Key, mouse button and pad input that can't be resolved is dropped without
 * a report; the IsKnown functions run the same lookups, so a caller can test a name first.
 */
#include "engine/input/InputFeed.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "engine/input/detail/InputState.h"

namespace tw {

using detail::InputState;

void InputFeed::KeyDown(std::string_view name) {
    if (int32_t code = InputState::KeyCode(name); code != SDLK_UNKNOWN)
        state_.Push({InputState::Kind::Key, true, code, 0, {}});
}
void InputFeed::KeyUp(std::string_view name) {
    if (int32_t code = InputState::KeyCode(name); code != SDLK_UNKNOWN)
        state_.Push({InputState::Kind::Key, false, code, 0, {}});
}

void InputFeed::MouseMove(Vector2 position) {
    state_.Push({InputState::Kind::MouseMove, false, 0, 0, position});
}
void InputFeed::MouseButton(int button, bool down) {
    if (button < 0 || button >= InputState::kMouseButtons) return;
    state_.Push({InputState::Kind::MouseButton, down, button, 0, {}});
}

void InputFeed::TouchBegin(int fingerId, Vector2 position) {
    state_.Push({InputState::Kind::TouchBegin, false, fingerId, 0, position});
}
void InputFeed::TouchMove(int fingerId, Vector2 position) {
    state_.Push({InputState::Kind::TouchMove, false, fingerId, 0, position});
}
void InputFeed::TouchEnd(int fingerId, Vector2 position) {
    state_.Push({InputState::Kind::TouchEnd, false, fingerId, 0, position});
}

void InputFeed::SetAxis(std::string_view name, float value) {
    InputState& s = state_;
    // NaN bypasses the clamp and is pushed as it is, unlike in PadAxis, which drops it; 1.5 is
    // held as 1.
    float held = std::isnan(value) ? value : std::clamp(value, -1.0f, 1.0f);
    s.Push({InputState::Kind::Axis, false, s.AxisIndex(name), held, {}});
}

void InputFeed::SetButton(std::string_view name, bool down) {
    InputState& s = state_;
    s.Push({InputState::Kind::Button, down, s.ButtonIndex(name), 0, {}});
}

namespace {

// SDL's own name lookups want NUL-terminated strings.
template <class F>
int LookUp(std::string_view name, F&& fromString) {
    char buffer[32];
    // One byte is kept for the terminator, so names of up to 31 characters pass. Empty and longer
    // ones give -1, the value SDL's lookups return for an unknown name.
    if (name.empty() || name.size() >= sizeof buffer) return -1;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = '\0';
    return static_cast<int>(fromString(buffer));
}

int PadButtonIndex(std::string_view name) {
    const int button = LookUp(name, SDL_GameControllerGetButtonFromString);
    // SDL's -1 for an unknown name passes this test unchanged. The bound turns buttons beyond what
    // PadRecord counts into -1 too, so callers need only check for a negative index.
    return button < detail::PadRecord::kButtons ? button : -1;
}

int PadAxisIndex(std::string_view name) {
    const int axis = LookUp(name, SDL_GameControllerGetAxisFromString);
    return axis < detail::PadRecord::kAxes ? axis : -1;
}

}  // namespace

void InputFeed::PadButton(int pad, std::string_view name, bool down) {
    const int button = PadButtonIndex(name);
    if (button < 0) return;
    state_.Push({InputState::Kind::PadButton, down, button, 0, {}, pad});
}

void InputFeed::PadAxis(int pad, std::string_view name, float value) {
    const int axis = PadAxisIndex(name);
    if (axis < 0 || std::isnan(value)) return;
    state_.Push({InputState::Kind::PadAxis, false, axis, std::clamp(value, -1.0f, 1.0f), {}, pad});
}

void InputFeed::PadRemoved(int pad) {
    state_.Push({InputState::Kind::PadRemoved, false, 0, 0, {}, pad});
}

void InputFeed::TextInput(std::string utf8) {
    state_.PushText(utf8);
}

void InputFeed::Reset() {
    state_.Reset();
}

bool InputFeed::IsKnownPadButton(std::string_view name) { return PadButtonIndex(name) >= 0; }
bool InputFeed::IsKnownPadAxis(std::string_view name) { return PadAxisIndex(name) >= 0; }

bool InputFeed::IsKnownKey(std::string_view name) {
    return InputState::KeyCode(name) != SDLK_UNKNOWN;
}

const std::vector<std::string>& InputFeed::KnownKeyNames() {
    // Every scancode with a name gives a key; keep each key once, spelled as
    // SDL_GetKeyName spells it (the form devices and scripts feed).
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::vector<SDL_Keycode> seen;
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            const char* scName = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
            if (!scName || !*scName) continue;
            SDL_Keycode key = SDL_GetKeyFromName(scName);
            // Different scancodes can lead to one keycode, and the first one listed wins. The
            // scancode name "A" gives keycode 'a', whose key name is "A" again.
            if (key == SDLK_UNKNOWN || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            const char* keyName = SDL_GetKeyName(key);
            if (!keyName || !*keyName) continue;
            seen.push_back(key);
            // SDL may reuse the memory behind keyName on its next call, so the text is copied into
            // a string of its own.
            out.emplace_back(keyName);
        }
        return out;
    }();
    return names;
}

}  // namespace tw
