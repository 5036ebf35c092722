#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace tw {

/// How to open the drawing surface.
struct GlWindowDesc {
    std::string title = "Tamblewick";
    int width = 1280;   ///< pixels
    int height = 720;
    /// No visible window: SDL's offscreen video driver (EGL, Mesa's software
    /// renderer when there is no GPU). For screenshots on machines without a display.
    bool offscreen = false;
};

/// An SDL2 window with an OpenGL context current on the calling thread: a 3.3
/// core context when the driver has one, else OpenGL ES 3.0 (the shaders are
/// written for both). Starts SDL's video subsystem, which then stays up until
/// the process ends. Main thread only.
class GlWindow {
public:
    /// Opens the window and makes its context current; null with `error` set
    /// when the machine cannot (no display, no GL driver).
    [[nodiscard]] static std::unique_ptr<GlWindow> Create(const GlWindowDesc& desc, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Shows the finished frame (no-op offscreen).
    void Swap();
    /// The drawable size in pixels.
    void DrawableSize(int& width, int& height) const;
    /// True for an OpenGL ES context (shaders then take "#version 300 es").
    [[nodiscard]] bool isEs() const { return es_; }
    [[nodiscard]] bool offscreen() const { return offscreen_; }
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
    /// "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe" and the like.
    [[nodiscard]] const std::string& description() const { return description_; }

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool offscreen_ = false;
    std::string description_;
};

}  // namespace tw
