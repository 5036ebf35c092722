#pragma once
// Internal to engine/input: the input state an Input system keeps behind its
// read side and its InputFeed, and the queue of what was fed since the last frame. Game code
// reads Input; only the input module includes this header.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/Input.h"

namespace tw::detail {

/// An on/off control (key, mouse button, fed virtual button) with this frame's edges.
struct ButtonState {
    bool held = false;
    bool down = false;      ///< went down this frame
    bool up = false;        ///< went up this frame
    bool deferred = false;  ///< an event for it was put off to the next frame

    /// Applies a press or release; false when it must wait for the next frame
    /// (it would undo this frame's edge, or an earlier event already waits).
    bool Apply(bool press);
    void NewFrame() { down = up = deferred = false; }
};

/// A named virtual button: its fed hold, the keys that also hold it, and the
/// combined state game code reads.
struct VirtualButton {
    std::string name;
    ButtonState fed;
    std::vector<int32_t> keys;  ///< SDL keycodes
    ButtonState combined;
    std::vector<int32_t> padButtons = {};  ///< SDL game controller buttons (any pad)
};

/// A named virtual axis; `held` is NaN while nothing holds it.
struct VirtualAxis {
    std::string name;
    float held;
};

/// One game controller as fed: its buttons and axes (SDL's numbering; axes
/// -1..1 as SDL reports them, +y down on the sticks).
struct PadRecord {
    static constexpr int kButtons = 21;  // SDL_CONTROLLER_BUTTON_MAX in SDL 2.0.14+
    static constexpr int kAxes = 6;      // SDL_CONTROLLER_AXIS_MAX
    int32_t id = 0;
    ButtonState buttons[kButtons];
    float axes[kAxes] = {};
};

/// One finger as fed and as read this frame.
struct TouchRecord {
    Touch touch;              ///< what Input::GetTouch returns this frame
    Vector2 fedPosition;      ///< latest fed position
    Vector2 framePosition;    ///< position when this frame began
    bool began = false;       ///< began this frame
    bool ended = false;       ///< ended this frame (removed next frame)
    bool deferred = false;
};

class InputState {
public:
    enum class Kind : uint8_t {
        Key, MouseMove, MouseButton, TouchBegin, TouchMove, TouchEnd, Axis, Button,
        PadButton, PadAxis, PadRemoved
    };
    /// One fed event. `index` is the keycode, mouse button, finger id or the
    /// index of the named axis or button; for a pad, `pad` is its id and
    /// `index` its button or axis.
    struct Event {
        Kind kind;
        bool press;
        int32_t index;
        float value;
        Vector2 position;
        int32_t pad = 0;
    };

    /// Stick movement below this fraction of the full throw reads as rest.
    static constexpr float kStickDeadZone = 0.2f;

    static constexpr int kMouseButtons = 5;

    InputState();

    void Push(const Event& e) { pending_.push_back(e); }
    /// Start of a frame: forget last frame's edges and ended touches, apply
    /// what was fed in order (putting off what must wait), derive the rest.
    void ApplyFed();
    void Reset();

    /// SDL keycode for a key name (case-insensitive), 0 when unknown.
    static int32_t KeyCode(std::string_view name);
    /// The state of a key; null when the key was never fed.
    const ButtonState* FindKey(int32_t code) const;
    const ButtonState* Mouse(int button) const;
    Vector2 MousePosition() const { return mousePosition_; }
    const std::vector<TouchRecord>& Touches() const { return touches_; }
    /// Text typed since the last frame (UTF-8), appended as fed.
    void PushText(std::string_view utf8) { pendingText_.append(utf8); }
    /// The text that became visible at the start of this frame.
    const std::string& FrameText() const { return frameText_; }
    const VirtualButton* FindButton(std::string_view name) const;
    /// The connected pads, in the order they were first fed.
    const std::vector<PadRecord>& Pads() const { return pads_; }
    float Axis(std::string_view name) const;
    /// A pad's button went down, or a stick was fed beyond its dead zone, in this frame's input.
    bool PadUsed() const { return padUsed_; }

    /// Index of the named button or axis, created on first use.
    int32_t ButtonIndex(std::string_view name);
    int32_t AxisIndex(std::string_view name);

private:
    bool Apply(const Event& e);
    bool ApplyTouch(const Event& e);
    TouchRecord* FindTouch(int32_t fingerId);
    bool KeyHeld(int32_t code) const;
    bool PadButtonHeld(int32_t button) const;
    /// The strongest deflection of `axis` over all pads, dead zone removed.
    float PadAxis(int32_t axis) const;
    PadRecord& PadFor(int32_t id);
    void AddDefaultBindings();

    std::vector<Event> pending_;
    std::vector<Event> applying_;
    std::unordered_map<int32_t, ButtonState> keys_;
    ButtonState mouse_[kMouseButtons];
    Vector2 mousePosition_{0, 0};
    Vector2 mouseFrameStart_{0, 0};
    Vector2 mouseDelta_{0, 0};
    bool mousePlaced_ = false;
    std::vector<TouchRecord> touches_;
    std::string pendingText_;
    std::string frameText_;
    std::vector<VirtualButton> buttons_;
    std::vector<VirtualAxis> axes_;
    std::vector<PadRecord> pads_;
    bool padUsed_ = false;
};

/// Case-insensitive comparison of ASCII names.
bool SameName(std::string_view a, std::string_view b);

}  // namespace tw::detail
