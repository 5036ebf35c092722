#pragma once
#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace tw {

/// Draws a sprite as a flat quad in the object's XY plane, facing -Z (towards a
/// camera that looks along +Z), sized by the sprite's pixels per unit and
/// placed by its pivot, tinted by `color`. Drawn blended, after opaque meshes,
/// farthest first. In content: { "type": "SpriteRenderer", "sprite": "asset:sprites/icon_car" }.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();

    /// The quad's corners in local space (metres): lower left and upper right.
    /// Both zero when there is no sprite.
    void LocalRect(Vector2& min, Vector2& max) const;
};

}  // namespace tw
