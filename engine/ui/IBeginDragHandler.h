#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that can be dragged. A press picks the nearest
/// object, from the topmost graphic under the pointer upwards, with an enabled
/// IDragHandler; once the pointer has moved dragThreshold pixels from where it
/// was pressed, that object's begin-drag handlers are called and the drag is on
/// (PointerEventData::dragging, pointerDrag). A disabled component hears none
/// of the drag events.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace tw
