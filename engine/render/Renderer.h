#pragma once

namespace tw {

class Engine;

/// Draws a frame of the engine's scenes: the cameras' views of the 3D world,
/// then the UI canvases. The window build installs an OpenGL renderer; headless
/// runs and tests use NullRenderer. Called by RenderSystem in the render stage.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws one frame of `engine` (its active and persistent scenes).
    virtual void Render(Engine& engine) = 0;
    /// A short name for logs ("null", "gl").
    [[nodiscard]] virtual const char* Name() const = 0;
};

}  // namespace tw
