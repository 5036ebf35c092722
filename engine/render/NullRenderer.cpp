#include "engine/render/NullRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"

namespace tw {

void NullRenderer::Render(Engine& engine) {
    ++frames_;
    if (const Camera* cam = Camera::main(engine)) {
        list_.Build(*cam, engine);
    } else {
        list_.Clear();
    }
}

void NullRenderer::SubmitOverlay(const DrawList2D& list) { overlayCommands_ += list.commands.size(); }

void NullRenderer::EndFrame() {
    lastOverlayCommands_ = overlayCommands_;
    overlayCommands_ = 0;
}

}  // namespace tw
