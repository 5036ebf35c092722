/*
 * Registers Graphic's colour and raycast flag as fields with the reflection system.
 */
#include "engine/ui/Graphic.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(Graphic, tw::Component) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace tw
