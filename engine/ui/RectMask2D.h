#pragma once
#include "engine/scene/Component.h"

namespace tw {

/// Clips everything below its object to the object's rectangle, in drawing
/// and in pointer hits: the viewport of a scroll list, so that items scrolled
/// out of it are neither seen nor clickable. Masks nest (their rectangles
/// intersect). A disabled mask clips nothing.
class RectMask2D : public Component {};

}  // namespace tw
