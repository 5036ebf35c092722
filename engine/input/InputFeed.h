#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace tw {

namespace detail {
class InputState;
}

/// The write side of an engine's Input: devices, on-screen controls and the
/// automation driver put input here (`input.Feed().KeyDown("W")`).
/// Everything fed becomes visible at the start of the next frame (the Input
/// system's BeginFrame), applied in the order fed. A change that would undo an
/// edge of the same frame (a key pressed and released between two frames) is
/// put off to the next frame, so every press shows its Down and its Up, one
/// frame each. Main thread only.
class InputFeed {
public:
    explicit InputFeed(detail::InputState& state) : state_(state) {}
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    /// Keys by name (see Input::GetKey); unknown names are ignored.
    void KeyDown(std::string_view name);
    void KeyUp(std::string_view name);
    /// Screen pixels, origin bottom-left. The first position fed after a Reset
    /// only places the mouse; movement counts from there.
    void MouseMove(Vector2 position);
    /// Buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons; others are ignored.
    void MouseButton(int button, bool down);
    /// A finger by id. A begin for a finger already down moves it; moves and
    /// ends of fingers that are not down are ignored.
    void TouchBegin(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchEnd(int fingerId, Vector2 position);
    /// Holds a virtual axis at `value` (clamped to -1..1) until set again; NaN releases it.
    void SetAxis(std::string_view name, float value);
    /// Holds or releases a virtual button.
    void SetButton(std::string_view name, bool down);
    /// A game controller's button or stick, by the names SDL's game
    /// controller API gives them ("a", "b", "start", "dpup"; "leftx", "lefty",
    /// "righttrigger"), for the pad numbered `pad` (SDL's instance id). Axis
    /// values are -1..1 as SDL reports them (a stick's y grows downwards).
    /// Unknown names are ignored. A pad appears with the first thing fed for it.
    void PadButton(int pad, std::string_view name, bool down);
    void PadAxis(int pad, std::string_view name, float value);
    /// The pad was unplugged: whatever it held is let go.
    void PadRemoved(int pad);
    /// Text typed on the keyboard (SDL text input events) or by the automation
    /// driver, UTF-8; it shows in Input::inputString() next frame.
    void TextInput(std::string utf8);
    /// Forgets all state (scene tools, a script that starts afresh).
    void Reset();

    /// True if `name` is a game controller button ("a", "dpdown") or axis
    /// ("leftx") that PadButton or PadAxis takes.
    [[nodiscard]] static bool IsKnownPadButton(std::string_view name);
    [[nodiscard]] static bool IsKnownPadAxis(std::string_view name);
    /// True if `name` is a key name the engine knows.
    [[nodiscard]] static bool IsKnownKey(std::string_view name);
    /// Every key name the engine knows, spelled as SDL_GetKeyName spells them
    /// ("A", "1", "Return", "Space", "Left Shift", "Up"...), one per key.
    [[nodiscard]] static const std::vector<std::string>& KnownKeyNames();

private:
    detail::InputState& state_;
};

}  // namespace tw
