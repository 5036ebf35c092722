#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that take clicks: a press and release on the same
/// object, the nearest one with an enabled click handler. A Selectable that is
/// not interactable is not told.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace tw
