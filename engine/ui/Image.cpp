/*
 * Sizes an image's rectangle to its sprite and registers the image's fields with the reflection
 * system.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace tw {

void Image::SetNativeSize() {
    auto* rt = GetSceneObject().GetComponent<RectTransform>();
    if (!sprite || !rt) return;
    const Vector2 size = sprite->pixelSize();
    // With both anchors at one point the parent's size adds nothing, so sizeDelta alone is the
    // rectangle's size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = size;
}

TW_REGISTER_ENUM(ImageType) {
    e.Value("Simple", ImageType::Simple);
    e.Value("Sliced", ImageType::Sliced);
}

TW_REGISTER_COMPONENT(Image, tw::Graphic) {
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::imageType);
    t.Field("uvRect", &Image::uvRect);
    t.Op("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace tw
