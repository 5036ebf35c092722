/*
 * Registers Rect's fields under the names that its content form uses.
 */
#include "engine/render/Rect.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_RECORD(Rect) {
    t.Field("x", &Rect::x);
    t.Field("y", &Rect::y);
    t.Field("width", &Rect::width);
    t.Field("height", &Rect::height);
}

}  // namespace tw
