#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that react when a pointer leaves their object and
/// everything below it (also when the pointer's finger lifts).
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace tw
