#pragma once
// An engine's input as game code reads it: keys, mouse, touches and the
// virtual axes and buttons. Devices (SDL in the window build), on-screen
// controls and the automation driver feed it through its InputFeed; at the
// start of each frame it applies what was fed, so "went down this frame" holds
// for exactly one frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/EngineSystem.h"

namespace tw {

namespace detail {
class InputState;
}

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are screen pixels, origin bottom-left, +y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  ///< movement since the last frame, pixels
};

/// The input module's system (stage Input): an engine's input state, read by
/// game code during a frame (`GetEngine().Get<Input>().GetAxis("Horizontal")`)
/// and fed through Feed(). Each engine has its own: two engines never see each
/// other's keys. Main thread only.
class Input final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Input;

    Input();
    ~Input() override;

    /// Start of the frame: applies what was fed since the last frame.
    void BeginFrame() override;

    /// Where devices, on-screen controls and the automation driver put input.
    [[nodiscard]] InputFeed& Feed() { return feed_; }
    /// What the game wants of the mouse cursor.
    [[nodiscard]] Cursor& GetCursor() { return cursor_; }
    [[nodiscard]] const Cursor& GetCursor() const { return cursor_; }

    /// Keys by SDL key name ("W", "Space", "Left Shift", "Escape", "C", "Up"); case-insensitive.
    [[nodiscard]] bool GetKey(std::string_view name) const;
    [[nodiscard]] bool GetKeyDown(std::string_view name) const;
    [[nodiscard]] bool GetKeyUp(std::string_view name) const;

    /// Mouse buttons 0 left, 1 right, 2 middle.
    [[nodiscard]] bool GetMouseButton(int button) const;
    [[nodiscard]] bool GetMouseButtonDown(int button) const;
    [[nodiscard]] bool GetMouseButtonUp(int button) const;
    /// Screen pixels, origin bottom-left.
    [[nodiscard]] Vector2 mousePosition() const;

    /// Touches in the order they began. A touch reads Began in its first frame,
    /// Moved when its position changed since the last frame (deltaPosition is
    /// the change), Stationary otherwise, and Ended in the frame after its end;
    /// it is gone the frame after that.
    [[nodiscard]] int touchCount() const;
    /// The touch at `index` (0..touchCount()-1); out of range gives a Touch
    /// with fingerId -1 and phase Canceled.
    [[nodiscard]] Touch GetTouch(int index) const;

    /// Virtual axes: "Horizontal", "Vertical" (keys A/D, W/S, arrows, a pad's
    /// d-pad and left stick, the strongest of them; a held value from
    /// InputFeed::SetAxis wins), "Mouse X", "Mouse Y" (mouse movement
    /// this frame, scaled), "TouchX", "TouchY", and "NavigateX", "NavigateY"
    /// (moving the UI's selection: the arrow keys, a pad's d-pad and left
    /// stick, as for the walking axes but without the letter keys, which
    /// type). Unknown names read 0.
    ///
    /// The key axes are digital: D/Right minus A/Left and W/Up minus S/Down, so
    /// -1, 0 or 1 with no gravity or sensitivity ramp (a stick or the automation
    /// driver feeds analogue values through SetAxis). "Mouse X"/"Mouse Y" are the
    /// mouse movement of this frame in pixels times kMouseAxisScale (+x right,
    /// +y up). "TouchX"/"TouchY" read 0 unless held by SetAxis (the on-screen
    /// stick). A held value wins over the computed one for every axis. Axis and
    /// button names are matched case-insensitively, like key names.
    [[nodiscard]] float GetAxis(std::string_view name) const;
    /// Factor from mouse pixels moved in a frame to the "Mouse X"/"Mouse Y" axes.
    static constexpr float kMouseAxisScale = 0.1f;
    /// Virtual buttons: "Jump" (Space, a pad's Y), "Run" (Left Shift or Right
    /// Shift, a pad's left shoulder), "Handbrake" (Space, a pad's X: the car's,
    /// while the player drives), "Action" (E, a pad's A: the HUD's action
    /// button), "Cancel" (Escape, a phone's back button "AC Back", a pad's B),
    /// "Pause" (a pad's Start), "Submit" (Return, Keypad Enter, a pad's A:
    /// presses the UI's selected control), and any fed by InputFeed::SetButton. A button is held while any of its keys or a
    /// SetButton hold it; Down/Up are the edges of that combined state.
    [[nodiscard]] bool GetButton(std::string_view name) const;
    [[nodiscard]] bool GetButtonDown(std::string_view name) const;
    [[nodiscard]] bool GetButtonUp(std::string_view name) const;

    /// Number of game controllers connected (fed and not removed).
    [[nodiscard]] int padCount() const;
    /// True in a frame in which a pad's button went down or a stick was moved
    /// beyond its dead zone: the player is using a pad (the UI shows its focus).
    [[nodiscard]] bool padUsed() const;

    /// The text typed since the last frame (UTF-8, in the order typed; empty
    /// when nothing was). Editing keys (Backspace, Return) are keys, not text.
    [[nodiscard]] const std::string& inputString() const;

private:
    std::unique_ptr<detail::InputState> state_;
    InputFeed feed_;
    Cursor cursor_;
};

}  // namespace tw
