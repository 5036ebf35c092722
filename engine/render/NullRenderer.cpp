#include "engine/render/NullRenderer.h"

namespace tw {

void NullRenderer::Render(Engine& /*engine*/) { ++frames_; }

}  // namespace tw
