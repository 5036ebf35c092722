#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that follow a drag: called in each frame the
/// pointer moves while it drags the object. Having an enabled IDragHandler is
/// what makes an object draggable.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace tw
