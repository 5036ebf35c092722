#include "engine/render/RenderSystem.h"

#include "engine/render/NullRenderer.h"

namespace tw {

namespace {
RenderSystem* gCurrent = nullptr;
}

RenderSystem::RenderSystem() : renderer_(std::make_unique<NullRenderer>()), previous_(gCurrent) { gCurrent = this; }

RenderSystem::~RenderSystem() {
    if (Engine::HasCurrent()) Engine::Current().RemoveSystem(this);
    // Systems normally end in reverse order of making; unlink from anywhere in the chain anyway.
    if (gCurrent == this) {
        gCurrent = previous_;
    } else {
        for (RenderSystem* s = gCurrent; s; s = s->previous_)
            if (s->previous_ == this) {
                s->previous_ = previous_;
                break;
            }
    }
}

RenderSystem* RenderSystem::Current() { return gCurrent; }

void RenderSystem::SubmitOverlay(const DrawList2D& list) {
    if (gCurrent) gCurrent->renderer_->SubmitOverlay(list);
}

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void RenderSystem::Render() {
    if (Engine::HasCurrent()) renderer_->Render(Engine::Current());
}

void RenderSystem::EndFrame() { renderer_->EndFrame(); }

}  // namespace tw
