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

    static int touchCount();
    static Touch GetTouch(int index);

    /// Virtual axes: "Horizontal", "Vertical" (keys A/D, W/S, arrows; a held
    /// value from InputFeed::SetAxis wins), "Mouse X", "Mouse Y" (mouse movement
    /// this frame, scaled), "TouchX", "TouchY". Unknown names read 0.
    static float GetAxis(std::string_view name);
    /// Virtual buttons: "Jump" (Space), "Run" (Left Shift), and any fed by InputFeed::SetButton.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

/// Write side: devices, on-screen controls and the automation driver.
/// Everything fed becomes visible at the start of the next frame.
class InputFeed {
public:
    static void KeyDown(std::string_view name);
    static void KeyUp(std::string_view name);
    static void MouseMove(Vector2 position);
    static void MouseButton(int button, bool down);
    static void TouchBegin(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchEnd(int fingerId, Vector2 position);
    /// Holds a virtual axis at `value` (-1..1) until set again; NaN releases it.
    static void SetAxis(std::string_view name, float value);
    /// Holds or releases a virtual button.
    static void SetButton(std::string_view name, bool down);
    /// Forgets all state (tests, scene tools).
    static void Reset();
    /// True if `name` is a key name the engine knows.
    static bool IsKnownKey(std::string_view name);
};

}  // namespace tw
