/*
 * Sets up and checks a sprite whose picture is either a texture it was given or one painted for
 * it. Build() paints that texture when needed and then checks the rectangle and scale, returning
 * an empty string on success; Create() only stores its arguments and runs none of these checks.
 * Later reads go through GetTexture() and textureRect(), which settle the picture's source and an
 * unset rectangle.
 */
#include "engine/render/Sprite.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/PicturePainter.h"

namespace tw {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

Rect Sprite::textureRect() const {
    const auto& tex = GetTexture();
    // Both sides must be positive: a rect of 10 x 0 counts as unset, and its x and y are ignored.
    if (rect.width > 0 && rect.height > 0) return rect;
    if (!tex) return {};
    return {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
}

std::string Sprite::Build() {
    if (texture && !picture.generator.empty()) return "give either \"texture\" or \"generator\", not both";
    if (!texture && picture.generator.empty()) return "a sprite needs a \"texture\" or a \"generator\"";
    if (!texture) {
        generated_ = std::make_shared<Texture>();
        generated_->picture = picture;
        std::string error = PicturePainter::Paint(picture, *generated_);
        if (!error.empty()) {
            // Leaves GetTexture() null after a failed paint.
            generated_.reset();
            return error;
        }
    }
    const auto& tex = GetTexture();
    if (rect.width < 0 || rect.height < 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > static_cast<float>(tex->width()) ||
        rect.y + rect.height > static_cast<float>(tex->height()))
        return "rect must lie within the texture (" + std::to_string(tex->width()) + " x " +
               std::to_string(tex->height()) + " pixels)";
    if (pixelsPerUnit <= 0) return "pixelsPerUnit must be above 0";
    return {};
}

TW_REGISTER_ASSET(Sprite, tw::Asset) {
    t.Field("texture", &Sprite::texture);
    RegisterPictureFields(t, &Sprite::picture);
    t.Field("rect", &Sprite::rect);
    t.Field("pivot", &Sprite::pivot);
    t.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
    t.Field("border", &Sprite::border);
}

}  // namespace tw
