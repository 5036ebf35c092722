#pragma once
#include <memory>

#include "engine/render/Rect.h"
#include "engine/ui/Graphic.h"

namespace tw {

class Sprite;

/// How an Image fills its rectangle with its sprite.
enum class ImageType {
    Simple,  ///< the whole sprite stretched over the rectangle
    Sliced,  ///< the sprite's borders kept at their size, the middle stretched (panels, buttons)
};

/// Shows a sprite (or, without one, a plain rectangle of `color`) over its
/// rectangle. The kind is the content field `imageType`: a component's "type"
/// key names the component type in scene files.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType imageType = ImageType::Simple;
    /// The part of the sprite a Simple image shows, in fractions of the
    /// sprite (x, y from its lower-left corner, width, height): the whole
    /// sprite by default. Nine pieces of one picture share its sprite this way.
    Rect uvRect{0, 0, 1, 1};

    /// Sets the RectTransform's size to the sprite's size in pixels (no-op
    /// without a sprite or a RectTransform).
    void SetNativeSize();
};

}  // namespace tw
