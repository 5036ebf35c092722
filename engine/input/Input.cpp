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

const ButtonState* KeyState(std::string_view name) {
    int32_t code = InputState::KeyCode(name);
    return code == SDLK_UNKNOWN ? nullptr : InputState::Get().FindKey(code);
}

const ButtonState* VirtualButtonState(std::string_view name) {
    const detail::VirtualButton* b = InputState::Get().FindButton(name);
    return b ? &b->combined : nullptr;
}

void FeedTouch(InputState::Kind kind, int fingerId, Vector2 position) {
    InputState::Get().Push({kind, false, fingerId, 0, position});
}

}  // namespace

// Read side ------------------------------------------------------------------

bool Input::GetKey(std::string_view name) {
    const ButtonState* k = KeyState(name);
    return k && k->held;
}
bool Input::GetKeyDown(std::string_view name) {
    const ButtonState* k = KeyState(name);
    return k && k->down;
}
bool Input::GetKeyUp(std::string_view name) {
    const ButtonState* k = KeyState(name);
    return k && k->up;
}

bool Input::GetMouseButton(int button) {
    const ButtonState* b = InputState::Get().Mouse(button);
    return b && b->held;
}
bool Input::GetMouseButtonDown(int button) {
    const ButtonState* b = InputState::Get().Mouse(button);
    return b && b->down;
}
bool Input::GetMouseButtonUp(int button) {
    const ButtonState* b = InputState::Get().Mouse(button);
    return b && b->up;
}
Vector2 Input::mousePosition() { return InputState::Get().MousePosition(); }

int Input::touchCount() { return static_cast<int>(InputState::Get().Touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = InputState::Get().Touches();
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Touch none;
        none.fingerId = -1;
        none.phase = TouchPhase::Canceled;
        return none;
    }
    return touches[static_cast<size_t>(index)].touch;
}

float Input::GetAxis(std::string_view name) { return InputState::Get().Axis(name); }

bool Input::GetButton(std::string_view name) {
    const ButtonState* b = VirtualButtonState(name);
    return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) {
    const ButtonState* b = VirtualButtonState(name);
    return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) {
    const ButtonState* b = VirtualButtonState(name);
    return b && b->up;
}

const std::string& Input::inputString() { return InputState::Get().FrameText(); }

// Write side -----------------------------------------------------------------

void InputFeed::KeyDown(std::string_view name) {
    if (int32_t code = InputState::KeyCode(name); code != SDLK_UNKNOWN)
        InputState::Get().Push({InputState::Kind::Key, true, code, 0, {}});
}
void InputFeed::KeyUp(std::string_view name) {
    if (int32_t code = InputState::KeyCode(name); code != SDLK_UNKNOWN)
        InputState::Get().Push({InputState::Kind::Key, false, code, 0, {}});
}

void InputFeed::MouseMove(Vector2 position) {
    InputState::Get().Push({InputState::Kind::MouseMove, false, 0, 0, position});
}
void InputFeed::MouseButton(int button, bool down) {
    if (button < 0 || button >= InputState::kMouseButtons) return;
    InputState::Get().Push({InputState::Kind::MouseButton, down, button, 0, {}});
}

void InputFeed::TouchBegin(int fingerId, Vector2 position) { FeedTouch(InputState::Kind::TouchBegin, fingerId, position); }
void InputFeed::TouchMove(int fingerId, Vector2 position) { FeedTouch(InputState::Kind::TouchMove, fingerId, position); }
void InputFeed::TouchEnd(int fingerId, Vector2 position) { FeedTouch(InputState::Kind::TouchEnd, fingerId, position); }

void InputFeed::SetAxis(std::string_view name, float value) {
    InputState& s = InputState::Get();
    float held = std::isnan(value) ? value : std::clamp(value, -1.0f, 1.0f);
    s.Push({InputState::Kind::Axis, false, s.AxisIndex(name), held, {}});
}

void InputFeed::SetButton(std::string_view name, bool down) {
    InputState& s = InputState::Get();
    s.Push({InputState::Kind::Button, down, s.ButtonIndex(name), 0, {}});
}

void InputFeed::TextInput(std::string utf8) { InputState::Get().PushText(utf8); }

void InputFeed::Reset() { InputState::Get().Reset(); }

bool InputFeed::IsKnownKey(std::string_view name) { return InputState::KeyCode(name) != SDLK_UNKNOWN; }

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
            if (key == SDLK_UNKNOWN || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            const char* keyName = SDL_GetKeyName(key);
            if (!keyName || !*keyName) continue;
            seen.push_back(key);
            out.emplace_back(keyName);
        }
        return out;
    }();
    return names;
}

}  // namespace tw
