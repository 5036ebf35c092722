/*
 * Counts frames and, when recording, keeps the main camera's render list and the overlay command
 * total.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"

namespace tw {

void NullRenderer::Render(Engine& engine) {
    ++frames_;
    if (record_ == Record::Nothing) return;
    if (const Camera* cam = Camera::main(engine)) {
        list_.Build(*cam, engine);
    } else {
        list_.Clear();
    }
}

void NullRenderer::SubmitOverlay(const DrawList2D& list) {
    if (record_ == Record::Lists) overlayCommands_ += list.commands.size();
}

void NullRenderer::EndFrame() {
    // Moving the total here lets readers see a finished frame while the next counts from zero.
    lastOverlayCommands_ = overlayCommands_;
    overlayCommands_ = 0;
}

}  // namespace tw
