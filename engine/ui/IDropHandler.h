#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that take drops: when a drag ends, the nearest
/// object from the topmost graphic under the pointer upwards with an enabled
/// drop handler hears it, before the dragged object's end-drag. While the
/// dragged object lets pointers through (a CanvasGroup that does not block
/// raycasts) the object below it is the one under the pointer.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace tw
