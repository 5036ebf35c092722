#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that take presses. The press goes to the nearest
/// object, from the topmost graphic under the pointer upwards, that has an
/// enabled down handler; a Selectable that is not interactable is not told.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace tw
