#include "engine/render/RenderSystem.h"

#include "engine/render/NullRenderer.h"

namespace tw {

RenderSystem::RenderSystem() : renderer_(std::make_unique<NullRenderer>()) {}

RenderSystem::~RenderSystem() {
    if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
}

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void RenderSystem::Render() {
    if (Engine::HasCurrent()) renderer_->Render(Engine::Current());
}

}  // namespace tw
