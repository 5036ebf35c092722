#pragma once

namespace tw {

/// The size of the screen (the window's drawable area, or the offscreen target
/// when headless) in pixels, and its density. The window layer calls
/// SetResolution when the drawable size changes; headless runs keep 1920 x 1080
/// unless a test or the command line sets another. Main thread only.
class Screen {
public:
    /// Pixels across; at least 1.
    [[nodiscard]] static int width();
    /// Pixels up; at least 1.
    [[nodiscard]] static int height();
    /// Dots per inch (96 headless).
    [[nodiscard]] static float dpi();
    /// Sets the size in pixels. Sizes below 1 (a minimised window) are raised to 1
    /// so that aspect ratios and layouts never divide by zero.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    /// Back to 1920 x 1080 at 96 dpi (tests).
    static void Reset();
};

}  // namespace tw
