/*
 * Registers MeshFilter as a component with its mesh as the content field.
 */
#include "engine/render/MeshFilter.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_COMPONENT(MeshFilter, tw::Component) { t.Field("mesh", &MeshFilter::mesh); }

}  // namespace tw
