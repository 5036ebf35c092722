#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that react when a pointer comes over their object
/// (or an object below it). A Selectable that is not interactable is not told.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace tw
