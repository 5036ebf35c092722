/*
 * Passes each frame call on to the one renderer it owns, which the constructor and SetRenderer
 * keep non-null, so the calls need no check.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/NullRenderer.h"

namespace tw {

RenderSystem::RenderSystem() : renderer_(std::make_unique<NullRenderer>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SubmitOverlay(const DrawList2D& list) {
    renderer_->SubmitOverlay(list);
}

// The previous renderer is destroyed here, which ends references obtained from GetRenderer.
void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void RenderSystem::Render() {
    renderer_->Render(GetEngine());
}

void RenderSystem::EndFrame() { renderer_->EndFrame(); }

}  // namespace tw
