#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace tw {

/// An on-screen button that holds the virtual button `button` (e.g. "Jump")
/// while a finger or the mouse presses it; the button goes up on release or
/// when this component goes away.
class OnScreenButton final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string button = "Jump";

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    bool held_ = false;
};

}  // namespace tw
