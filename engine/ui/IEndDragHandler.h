#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that want to know when their drag ends: at the
/// release, after the drop handlers of the object under the pointer have run.
/// A handler disabled by then (say, by an accepting drop) is not called.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace tw
