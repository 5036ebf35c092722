#pragma once
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/reflect/Asset.h"
#include "engine/render/PictureParams.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace tw {

/// A picture for the UI and for flat quads: a rectangle of a texture. In
/// content it names a texture ({ "type": "Sprite", "texture": "asset:tex/atlas",
/// "rect": {...} }) or draws its own with the texture generators
/// ({ "type": "Sprite", "generator": "icon", "icon": "hand", "width": 128, "height": 128 }),
/// never both.
class Sprite : public Asset {
public:
    /// The texture it cuts from; null when the sprite draws its own picture.
    std::shared_ptr<Texture> texture;
    /// Its own picture (content fields generator, width, height, colors ...).
    PictureParams picture;
    /// Texture pixels it shows; a zero size means the whole texture.
    Rect rect;
    /// Pivot within the rectangle, 0..1 (0.5, 0.5 is the centre).
    Vector2 pivot{0.5f, 0.5f};
    /// Texture pixels per world unit, for sprites drawn in the 3D world.
    float pixelsPerUnit = 100;
    /// Sliced drawing: the edges that do not stretch, in texture pixels:
    /// left, bottom, right, top.
    Vector4 border{0, 0, 0, 0};

    /// A sprite showing `rect` of `texture` (a zero-size rect: all of it).
    [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

    /// The texture drawn from: `texture`, or the one the sprite generated. Null
    /// only before a generated sprite is built.
    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture ? texture : generated_; }
    /// The rectangle in texture pixels, with a zero size resolved to the whole texture.
    [[nodiscard]] Rect textureRect() const;
    /// Size in texture pixels (the native size of an Image showing it).
    [[nodiscard]] Vector2 pixelSize() const { return textureRect().size(); }

    std::string Build() override;

private:
    std::shared_ptr<Texture> generated_;
};

}  // namespace tw
