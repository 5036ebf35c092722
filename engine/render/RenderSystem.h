#pragma once
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace tw {

struct DrawList2D;

/// The engine system that draws: in the render stage of each frame it hands
/// the engine to the current renderer, and at the end of the frame it lets the
/// renderer draw the 2D overlays and show the frame. It starts with a NullRenderer.
class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    /// Leaves the current engine's systems if it is still registered there.
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Replaces the renderer (null puts a NullRenderer back).
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    [[nodiscard]] Renderer& GetRenderer() const { return *renderer_; }

    /// The most recently made render system still alive, or null.
    [[nodiscard]] static RenderSystem* Current();
    /// Hands `list` to the current system's renderer for this frame (see
    /// Renderer::SubmitOverlay); does nothing without a render system. This is
    /// how the UI and the immediate-mode overlay get drawn.
    static void SubmitOverlay(const DrawList2D& list);

    void Render() override;
    void EndFrame() override;

private:
    std::unique_ptr<Renderer> renderer_;
    RenderSystem* previous_ = nullptr;
};

}  // namespace tw
