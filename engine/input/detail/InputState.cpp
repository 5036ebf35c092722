/*
 * Turns a queue of fed events into the per-frame state that game code reads. Push only queues;
 * ApplyFed, run at the start of a frame, clears the last frame's edges, replays the queue through
 * Apply and ApplyTouch, then derives mouse movement, combined buttons and touch phases. An event
 * that would hide an edge raised this frame is refused and queued again, and later presses or
 * releases of that control wait behind it, so their order holds. Queued events carry indices into
 * buttons_ and axes_, so entries there must keep their places until Reset drops them together with
 * the queue.
 */
#include "engine/input/detail/InputState.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tw::detail {

// The pad arrays are sized by the engine's own constants but indexed with SDL's numbers, so an SDL
// with more buttons or axes must stop the build here.
static_assert(PadRecord::kButtons >= SDL_CONTROLLER_BUTTON_MAX && PadRecord::kAxes >= SDL_CONTROLLER_AXIS_MAX);

// Folds only A to Z, independent of the locale; other bytes, UTF-8 included, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Press, release, press fed in one frame to a released control take three frames: the first press
// sets down, the release would undo it and waits, and the last press waits behind it. Next frame
// the release sets up and the press waits again; the frame after shows the second down.
bool ButtonState::Apply(bool press) {
    // Has to precede the test against held: a press queued behind a waiting release equals held,
    // so it would count as a repeat and be lost.
    if (deferred) return false;
    if (press == held) return true;  // key repeat or a release of what is not held
    // Undoing an edge raised this frame would hide it: it waits a frame instead.
    if (press ? up : down) {
        deferred = true;
        return false;
    }
    held = press;
    (press ? down : up) = true;
    return true;
}

InputState::InputState() { AddDefaultBindings(); }

void InputState::AddDefaultBindings() {
    // The braces follow VirtualButton's field order: name, fed, keys, combined, padButtons.
    // Buttons may share a key or pad button, as Jump and Handbrake share Space; both then go down
    // together.
    buttons_.push_back({"Jump", {}, {SDLK_SPACE}, {}, {SDL_CONTROLLER_BUTTON_Y}});
    buttons_.push_back({"Run", {}, {SDLK_LSHIFT, SDLK_RSHIFT}, {}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}});
    buttons_.push_back({"Handbrake", {}, {SDLK_SPACE}, {}, {SDL_CONTROLLER_BUTTON_X}});
    // The HUD's action button, going back (Escape, a phone's back button) and pausing.
    buttons_.push_back({"Action", {}, {SDLK_e}, {}, {SDL_CONTROLLER_BUTTON_A}});
    buttons_.push_back({"Cancel", {}, {SDLK_ESCAPE, SDLK_AC_BACK}, {}, {SDL_CONTROLLER_BUTTON_B}});
    buttons_.push_back({"Pause", {}, {}, {}, {SDL_CONTROLLER_BUTTON_START}});
    // Pressing the UI's selected control (the event system's navigation).
    buttons_.push_back({"Submit", {}, {SDLK_RETURN, SDLK_KP_ENTER}, {}, {SDL_CONTROLLER_BUTTON_A}});
}

// The queue goes together with the named buttons and axes because its events refer to them by
// index. The default bindings come back last, after buttons_ is emptied, or they would be wiped or
// doubled.
void InputState::Reset() {
    pending_.clear();
    applying_.clear();
    keys_.clear();
    for (ButtonState& b : mouse_) b = {};
    mousePosition_ = mouseFrameStart_ = mouseDelta_ = Vector2{0, 0};
    mousePlaced_ = false;
    touches_.clear();
    pendingText_.clear();
    frameText_.clear();
    buttons_.clear();
    axes_.clear();
    pads_.clear();
    padUsed_ = false;
    AddDefaultBindings();
}

int32_t InputState::KeyCode(std::string_view name) {
    char buffer[64];
    // SDL needs a terminated string and a view need not be one, so the name is copied; 63 bytes is
    // the longest that fits with its terminator.
    if (name.empty() || name.size() >= sizeof buffer) return SDLK_UNKNOWN;
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    // Without this test, "A" followed by a NUL and more text would be looked up as plain "A".
    if (std::strlen(buffer) != name.size()) return SDLK_UNKNOWN;  // embedded NUL
    return SDL_GetKeyFromName(buffer);
}

const ButtonState* InputState::FindKey(int32_t code) const {
    auto it = keys_.find(code);
    return it == keys_.end() ? nullptr : &it->second;
}

bool InputState::KeyHeld(int32_t code) const {
    const ButtonState* k = FindKey(code);
    return k && k->held;
}

bool InputState::PadButtonHeld(int32_t button) const {
    if (button < 0 || button >= PadRecord::kButtons) return false;
    return std::any_of(pads_.begin(), pads_.end(), [button](const PadRecord& p) { return p.buttons[button].held; });
}

// Example: pads at 0.3 and -0.6 give best = -0.6; its magnitude rescales to (0.6 - 0.2) / 0.8 =
// 0.5, and the sign returns as -0.5. The axis is not range-checked, so callers must pass a valid
// SDL axis.
float InputState::PadAxis(int32_t axis) const {
    float best = 0;
    for (const PadRecord& p : pads_)
        if (std::abs(p.axes[axis]) > std::abs(best)) best = p.axes[axis];
    const float magnitude = std::abs(best);
    if (magnitude <= kStickDeadZone) return 0;
    // Rescaled so that the edge of the dead zone reads 0 and full throw 1.
    return std::copysign((magnitude - kStickDeadZone) / (1 - kStickDeadZone), best);
}

// Adds a record at rest for an unknown id. The reference lasts only until pads_ next grows or
// shrinks, so use it at once.
PadRecord& InputState::PadFor(int32_t id) {
    for (PadRecord& p : pads_)
        if (p.id == id) return p;
    pads_.emplace_back();
    pads_.back().id = id;
    return pads_.back();
}

const ButtonState* InputState::Mouse(int button) const {
    return button >= 0 && button < kMouseButtons ? &mouse_[button] : nullptr;
}

const VirtualButton* InputState::FindButton(std::string_view name) const {
    for (const VirtualButton& b : buttons_)
        if (SameName(b.name, name)) return &b;
    return nullptr;
}

// Gives an index rather than a pointer because adding a name may move the elements, while
// appending leaves earlier indices valid.
int32_t InputState::ButtonIndex(std::string_view name) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (SameName(buttons_[i].name, name)) return static_cast<int32_t>(i);
    buttons_.push_back({std::string(name), {}, {}, {}, {}});
    return static_cast<int32_t>(buttons_.size() - 1);
}

int32_t InputState::AxisIndex(std::string_view name) {
    for (size_t i = 0; i < axes_.size(); ++i)
        if (SameName(axes_[i].name, name)) return static_cast<int32_t>(i);
    // NaN marks the new axis as not held, so merely naming "Horizontal" here does not hide its
    // keys and sticks from Axis.
    axes_.push_back({std::string(name), std::nanf("")});
    return static_cast<int32_t>(axes_.size() - 1);
}

// A fed hold comes first, and a held 0 counts: it silences the keys and pads of that axis until
// NaN releases it. Names that match nothing read 0.
float InputState::Axis(std::string_view name) const {
    for (const VirtualAxis& a : axes_)
        if (SameName(a.name, name) && !std::isnan(a.held)) return a.held;
    // Opposite keys held together cancel to 0.
    auto pair = [this](int32_t plusA, int32_t plusB, int32_t minusA, int32_t minusB) {
        float plus = (KeyHeld(plusA) || KeyHeld(plusB)) ? 1.0f : 0.0f;
        float minus = (KeyHeld(minusA) || KeyHeld(minusB)) ? 1.0f : 0.0f;
        return plus - minus;
    };
    // The walking and driving axes: keys, the pads' d-pads and left sticks;
    // the strongest of them wins, so a stick pushed half way reads 0.5.
    auto withPad = [this](float keys, int32_t padPlus, int32_t padMinus, int32_t stick, float stickSign) {
        // The strict comparisons settle ties in the order keys, d-pad, stick: with D held (1) and
        // the stick full left (-1), the result stays 1.
        const float pad = (PadButtonHeld(padPlus) ? 1.0f : 0.0f) - (PadButtonHeld(padMinus) ? 1.0f : 0.0f);
        float value = std::abs(pad) > std::abs(keys) ? pad : keys;
        const float s = PadAxis(stick) * stickSign;
        return std::abs(s) > std::abs(value) ? s : value;
    };
    if (SameName(name, "Horizontal"))
        return withPad(pair(SDLK_d, SDLK_RIGHT, SDLK_a, SDLK_LEFT), SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                       SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    if (SameName(name, "Vertical"))  // a stick's y grows downwards
        return withPad(pair(SDLK_w, SDLK_UP, SDLK_s, SDLK_DOWN), SDL_CONTROLLER_BUTTON_DPAD_UP,
                       SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    // Moving the UI's selection: the arrows (not the letters, which type), the
    // d-pad and the left stick.
    if (SameName(name, "NavigateX"))
        return withPad(pair(SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT), SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                       SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    if (SameName(name, "NavigateY"))
        return withPad(pair(SDLK_UP, SDLK_UP, SDLK_DOWN, SDLK_DOWN), SDL_CONTROLLER_BUTTON_DPAD_UP,
                       SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    // The mouse axes are this frame's movement in scaled pixels, so unlike the others they are not
    // limited to -1..1.
    if (SameName(name, "Mouse X")) return mouseDelta_.x * Input::kMouseAxisScale;
    if (SameName(name, "Mouse Y")) return mouseDelta_.y * Input::kMouseAxisScale;
    return 0;
}

TouchRecord* InputState::FindTouch(int32_t fingerId) {
    for (TouchRecord& t : touches_)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// A tap whose begin and end arrive together spans two frames: the begin adds the record, the end
// is refused while began is set, and next frame it is applied. Returning true means the event is
// used up, even if it was ignored.
bool InputState::ApplyTouch(const Event& e) {
    TouchRecord* t = FindTouch(e.index);
    // Later events of the finger must wait too: a new begin overtaking a waiting end would be
    // taken for a move of the finger still down.
    if (t && t->deferred) return false;
    switch (e.kind) {
        case Kind::TouchBegin:
            if (!t) {
                TouchRecord r;
                r.touch.fingerId = e.index;
                r.fedPosition = r.framePosition = e.position;
                r.began = true;
                touches_.push_back(r);
            } else if (t->ended) {
                // The same finger again: it begins once the end has been seen.
                t->deferred = true;
                return false;
            } else {
                t->fedPosition = e.position;
            }
            return true;
        case Kind::TouchMove:
            if (t && !t->ended) t->fedPosition = e.position;
            return true;
        case Kind::TouchEnd:
            if (!t || t->ended) return true;
            if (t->began) {
                t->deferred = true;  // show Began first
                return false;
            }
            t->fedPosition = e.position;
            t->ended = true;
            return true;
        default:
            return true;
    }
}

// Returns false only for an event that must be queued again. Indices are used unchecked, so they
// must be valid when the event is pushed.
bool InputState::Apply(const Event& e) {
    switch (e.kind) {
        case Kind::Key:
            // The first event for a key creates its entry, released, which is why FindKey gives
            // null before that.
            return keys_[e.index].Apply(e.press);
        case Kind::MouseButton:
            return mouse_[e.index].Apply(e.press);
        case Kind::MouseMove:
            // The first position also becomes the frame's start, so a jump from (0, 0) never shows
            // as movement: 400 then 410 in one frame gives a delta of 10.
            if (!mousePlaced_) mouseFrameStart_ = e.position;
            mousePlaced_ = true;
            mousePosition_ = e.position;
            return true;
        case Kind::Axis:
            axes_[e.index].held = e.value;
            return true;
        case Kind::Button:
            return buttons_[e.index].fed.Apply(e.press);
        case Kind::PadButton: {
            const bool applied = PadFor(e.pad).buttons[e.index].Apply(e.press);
            // A release does not count as use, and a press that was put off counts in the frame
            // that takes it.
            padUsed_ = padUsed_ || (applied && e.press);
            return applied;
        }
        case Kind::PadAxis:
            PadFor(e.pad).axes[e.index] = e.value;
            padUsed_ = padUsed_ || std::abs(e.value) > kStickDeadZone;
            return true;
        case Kind::PadRemoved:
            // What it held lets go with it.
            pads_.erase(std::remove_if(pads_.begin(), pads_.end(), [&](const PadRecord& p) { return p.id == e.pad; }),
                        pads_.end());
            return true;
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
            return ApplyTouch(e);
    }
    return true;
}

// The steps depend on their order: flags must be clear before the replay, or events put off last
// frame would be refused again, and the derived state needs the replay finished.
void InputState::ApplyFed() {
    // 1. Last frame's edges and ended touches are over.
    for (auto& [code, key] : keys_) key.NewFrame();
    for (ButtonState& b : mouse_) b.NewFrame();
    for (VirtualButton& b : buttons_) b.fed.NewFrame();
    for (PadRecord& p : pads_)
        for (ButtonState& b : p.buttons) b.NewFrame();
    // An ended touch has been readable for one frame. It goes before the replay so that a waiting
    // begin of the same finger gets a new record.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const TouchRecord& t) { return t.ended; }),
                   touches_.end());
    for (TouchRecord& t : touches_) {
        t.began = t.deferred = false;
        t.framePosition = t.fedPosition;
    }
    mouseFrameStart_ = mousePosition_;
    padUsed_ = false;
    // Typed text: what came since the last frame, swapped in (both buffers keep
    // their capacity, so typing does not allocate once warm).
    frameText_.swap(pendingText_);
    pendingText_.clear();

    // 2. What was fed, in order; what must wait goes back to the queue, still in order.
    applying_.swap(pending_);
    for (const Event& e : applying_)
        if (!Apply(e)) pending_.push_back(e);
    applying_.clear();

    // 3. Derived state.
    mouseDelta_ = mousePosition_ - mouseFrameStart_;
    // Edges come from comparing with last frame's combined hold, so held is written last. Letting
    // go of Space while a pad's Y still holds Jump raises no up.
    for (VirtualButton& b : buttons_) {
        bool held = b.fed.held;
        for (int32_t k : b.keys) held = held || KeyHeld(k);
        for (int32_t p : b.padButtons) held = held || PadButtonHeld(p);
        b.combined.down = held && !b.combined.held;
        b.combined.up = !held && b.combined.held;
        b.combined.held = held;
    }
    for (TouchRecord& t : touches_) {
        Touch& touch = t.touch;
        touch.position = t.fedPosition;
        // The delta spans all moves of the frame, but a new touch reads zero: begun at x 10 and
        // moved to 15 in the same frame, it shows position 15 and no movement.
        touch.deltaPosition = t.began ? Vector2{0, 0} : t.fedPosition - t.framePosition;
        if (t.began)
            touch.phase = TouchPhase::Began;
        else if (t.ended)
            touch.phase = TouchPhase::Ended;
        else if (touch.deltaPosition != Vector2{0, 0})
            touch.phase = TouchPhase::Moved;
        else
            touch.phase = TouchPhase::Stationary;
    }
}

}  // namespace tw::detail
