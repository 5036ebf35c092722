#pragma once
#include "engine/ui/PointerEventData.h"

namespace tw {

/// Implemented by components that want to know when the press they took ends,
/// wherever the pointer is then.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace tw
