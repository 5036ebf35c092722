/*
 * Turns a sprite's pixel size and pivot into a local-space quad.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"

namespace tw {

void SpriteRenderer::LocalRect(Vector2& min, Vector2& max) const {
    if (!sprite) {
        min = max = {0, 0};
        return;
    }
    const float ppu = std::max(sprite->pixelsPerUnit, 1e-3f);
    const Vector2 size = sprite->pixelSize() / ppu;
    // A 200 x 100 sprite at 100 pixels per unit, pivot centred, spans (-1, -0.5) to (1, 0.5).
    min = -sprite->pivot * size;
    max = min + size;
}

TW_REGISTER_COMPONENT(SpriteRenderer, tw::Component) {
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
}

}  // namespace tw
