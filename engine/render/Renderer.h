#pragma once

namespace tw {

class Engine;
struct DrawList2D;

/// Draws a frame of the engine's scenes: the cameras' views of the 3D world,
/// then the 2D overlays (UI canvases, the immediate-mode overlay) handed in
/// during the frame. The window build installs an OpenGL renderer; headless
/// runs and tests use NullRenderer. RenderSystem calls Render in the render
/// stage and EndFrame at the end of the frame.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the 3D world of `engine` (its active and persistent scenes).
    virtual void Render(Engine& engine) = 0;
    /// Hands the renderer a 2D list to draw over the world this frame, above the
    /// lists submitted before it (one draw call per command). Call any time in
    /// the frame before the end-of-frame stage (a system's Render hook, OnGUI);
    /// `list` must stay alive and unchanged until then. Main thread only.
    virtual void SubmitOverlay(const DrawList2D& list) { (void)list; }
    /// Draws the overlays submitted this frame, shows the frame, and forgets the overlays.
    virtual void EndFrame() {}
    /// False when nobody ever looks at the frames (a headless run): work that
    /// only drawing needs (bending skinned characters, the UI's draw lists) is
    /// then left out.
    [[nodiscard]] virtual bool WantsFrames() const { return true; }
    /// A short name for logs ("null", "gl").
    [[nodiscard]] virtual const char* Name() const = 0;
};

}  // namespace tw
