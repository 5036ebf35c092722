#pragma once

namespace tw {

/// What the game wants of the mouse cursor: locked to the window centre and
/// hidden while the orbit rig turns with the mouse, free and shown otherwise.
/// Each engine's Input holds one (input.GetCursor()); the window layer applies
/// it after each frame (relative mouse mode and cursor visibility). Headless
/// runs only record it. Main thread only.
class Cursor {
public:
    /// True while the cursor should be held in place (relative mouse movement).
    [[nodiscard]] bool locked() const { return locked_; }
    /// True while the cursor should be drawn.
    [[nodiscard]] bool visible() const { return visible_; }
    void SetLocked(bool locked) { locked_ = locked; }
    void SetVisible(bool visible) { visible_ = visible; }

private:
    bool locked_ = false;
    bool visible_ = true;
};

}  // namespace tw
