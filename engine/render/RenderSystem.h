#pragma once
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace tw {

/// The engine system that draws: in the render stage of each frame it hands
/// the engine to the current renderer. It starts with a NullRenderer.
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

    void Render() override;

private:
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace tw
