#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace tw {

class RectTransform;

/// An on-screen joystick: pressing inside the object's rectangle and moving
/// holds the virtual axes (`horizontalAxis`, `verticalAxis`, default
/// "Horizontal" and "Vertical") at the finger's offset from the centre, as a
/// fraction of `radius` pixels (clamped to length 1); beyond `runThreshold`
/// it also holds the virtual button `runButton` ("Run"; empty for none).
/// Releasing, or the stick going away, lets everything go. The optional
/// `handle` follows the finger.
class OnScreenStick final : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string runButton = "Run";
    float radius = 100;          ///< screen pixels for a full deflection
    float runThreshold = 0.9f;   ///< deflection (0..1) from which `runButton` is held
    Ref<RectTransform> handle;   ///< moved with the finger; may be unset

    /// The current deflection, each axis -1..1.
    [[nodiscard]] Vector2 value() const { return value_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Follow(Vector2 screenPoint);
    void Release();

    Vector2 value_{0, 0};
    Vector2 handleRest_{0, 0};
    bool held_ = false;
    bool running_ = false;
};

}  // namespace tw
