#pragma once
#include <memory>

#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineSystem.h"

namespace tw {

struct DrawList2D;

/// The render module's system (stage Render): in the render stage of each
/// frame it hands its engine to the renderer, and at the end of the frame it
/// lets the renderer draw the 2D overlays and show the frame. It starts with
/// a NullRenderer. It also holds the engine's render settings (sky, sun,
/// ambient light, fog).
class RenderSystem final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Render;

    RenderSystem();
    ~RenderSystem() override;

    /// Replaces the renderer (null puts a NullRenderer back).
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    [[nodiscard]] Renderer& GetRenderer() const { return *renderer_; }
    /// Whether anyone looks at the frames (see Renderer::WantsFrames).
    [[nodiscard]] bool WantsFrames() const { return renderer_->WantsFrames(); }

    /// The engine's sky, sun, ambient light and fog.
    [[nodiscard]] RenderSettings& Settings() { return settings_; }
    [[nodiscard]] const RenderSettings& Settings() const { return settings_; }

    /// Hands `list` to the renderer for this frame (see Renderer::SubmitOverlay).
    /// This is how the UI and the immediate-mode overlay get drawn.
    void SubmitOverlay(const DrawList2D& list);

    void Render() override;
    void EndFrame() override;

private:
    std::unique_ptr<Renderer> renderer_;
    RenderSettings settings_;
};

}  // namespace tw
