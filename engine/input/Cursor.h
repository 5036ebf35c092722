#pragma once

namespace tw {

/// What the game wants of the mouse cursor: locked to the window centre and
/// hidden while the orbit rig turns with the mouse, free and shown otherwise.
/// Process-wide; the window layer applies it after each frame (relative
/// mouse mode and cursor visibility). Headless runs only record it.
/// Main thread only.
class Cursor {
public:
    /// True while the cursor should be held in place (relative mouse movement).
    [[nodiscard]] static bool locked();
    /// True while the cursor should be drawn.
    [[nodiscard]] static bool visible();
    static void SetLocked(bool locked);
    static void SetVisible(bool visible);
    /// Free and visible again (tests).
    static void Reset();
};

}  // namespace tw
