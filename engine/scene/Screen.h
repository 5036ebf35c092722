#pragma once

namespace tw {

/// An engine's screen: the size of the window's drawable area (or of the
/// offscreen target when headless) in pixels, and its density. The window
/// layer sets the resolution when the drawable size changes; headless runs
/// keep 1920 x 1080 unless a test or the command line sets another.
/// Reached through engine.GetScreen().
class Screen {
public:
    /// Pixels across; at least 1.
    [[nodiscard]] int width() const { return width_; }
    /// Pixels up; at least 1.
    [[nodiscard]] int height() const { return height_; }
    /// Dots per inch (96 headless).
    [[nodiscard]] float dpi() const { return dpi_; }
    /// Sets the size in pixels. Sizes below 1 (a minimised window) are raised to 1
    /// so that aspect ratios and layouts never divide by zero.
    void SetResolution(int width, int height);
    /// Ignored unless positive.
    void SetDpi(float dpi);

private:
    int width_ = 1920;
    int height_ = 1080;
    float dpi_ = 96;
};

}  // namespace tw
