#pragma once
// The engine's input state as game code reads it: keys, mouse, touches and the
// virtual axes and buttons. Devices (SDL in the window build) and the automation
// driver feed it through InputFeed; the input system applies what was fed at
// the start of each frame, so "went down this frame" holds for exactly one frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace tw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are screen pixels, origin bottom-left, +y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  ///< movement since the last frame, pixels
};

/// Read side (main thread, during a frame).
class Input {
public:
    /// Keys by SDL key name ("W", "Space", "Left Shift", "Escape", "C", "Up"); case-insensitive.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    /// Mouse buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Screen pixels, origin bottom-left.
    static Vector2 mousePosition();

    /// Touches in the order they began. A touch reads Began in its first frame,
    /// Moved when its position changed since the last frame (deltaPosition is
    /// the change), Stationary otherwise, and Ended in the frame after its end;
    /// it is gone the frame after that.
    static int touchCount();
    /// The touch at `index` (0..touchCount()-1); out of range gives a Touch
    /// with fingerId -1 and phase Canceled.
    static Touch GetTouch(int index);

    /// Virtual axes: "Horizontal", "Vertical" (keys A/D, W/S, arrows; a held
    /// value from InputFeed::SetAxis wins), "Mouse X", "Mouse Y" (mouse movement
    /// this frame, scaled), "TouchX", "TouchY". Unknown names read 0.
    ///
    /// The key axes are digital: D/Right minus A/Left and W/Up minus S/Down, so
    /// -1, 0 or 1 with no gravity or sensitivity ramp (a stick or the automation
    /// driver feeds analogue values through SetAxis). "Mouse X"/"Mouse Y" are the
    /// mouse movement of this frame in pixels times kMouseAxisScale (+x right,
    /// +y up). "TouchX"/"TouchY" read 0 unless held by SetAxis (the on-screen
    /// stick). A held value wins over the computed one for every axis. Axis and
    /// button names are matched case-insensitively, like key names.
    static float GetAxis(std::string_view name);
    /// Factor from mouse pixels moved in a frame to the "Mouse X"/"Mouse Y" axes.
    static constexpr float kMouseAxisScale = 0.1f;
    /// Virtual buttons: "Jump" (Space), "Run" (Left Shift or Right Shift),
    /// "Handbrake" (Space: the car's, while the player drives), and any
    /// fed by InputFeed::SetButton. A button is held while any of its keys or a
    /// SetButton hold it; Down/Up are the edges of that combined state.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    /// The text typed since the last frame (UTF-8, in the order typed; empty
    /// when nothing was). Editing keys (Backspace, Return) are keys, not text.
    static const std::string& inputString();
};

/// Write side: devices, on-screen controls and the automation driver.
/// Everything fed becomes visible at the start of the next frame (InputSystem's
/// BeginFrame), applied in the order fed. A change that would undo an edge of
/// the same frame (a key pressed and released between two frames) is put off
/// to the next frame, so every press shows its Down and its Up, one frame each.
/// Main thread only; the state is process-wide (objects have no input of their own).
class InputFeed {
public:
    /// Keys by name (see Input::GetKey); unknown names are ignored.
    static void KeyDown(std::string_view name);
    static void KeyUp(std::string_view name);
    /// Screen pixels, origin bottom-left. The first position fed after a Reset
    /// only places the mouse; movement counts from there.
    static void MouseMove(Vector2 position);
    /// Buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons; others are ignored.
    static void MouseButton(int button, bool down);
    /// A finger by id. A begin for a finger already down moves it; moves and
    /// ends of fingers that are not down are ignored.
    static void TouchBegin(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchEnd(int fingerId, Vector2 position);
    /// Holds a virtual axis at `value` (clamped to -1..1) until set again; NaN releases it.
    static void SetAxis(std::string_view name, float value);
    /// Holds or releases a virtual button.
    static void SetButton(std::string_view name, bool down);
    /// Text typed on the keyboard (SDL text input events) or by the automation
    /// driver, UTF-8; it shows in Input::inputString() next frame.
    static void TextInput(std::string utf8);
    /// Forgets all state (tests, scene tools).
    static void Reset();
    /// True if `name` is a key name the engine knows.
    static bool IsKnownKey(std::string_view name);
    /// Every key name the engine knows, spelled as SDL_GetKeyName spells them
    /// ("A", "1", "Return", "Space", "Left Shift", "Up"...), one per key.
    static const std::vector<std::string>& KnownKeyNames();
};

}  // namespace tw
