/*
 * Registers RectMask2D as a component type without fields of its own.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(RectMask2D, tw::Component) { (void)t; }

}  // namespace tw
