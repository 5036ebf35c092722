#pragma once
#include "engine/events/EventList.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace tw {

/// A push button: a click on it (press and release over it) invokes
/// `onClick`, if the button is interactable. Clicks come only through the
/// event system, so a button a player could not click (hidden, covered, not
/// interactable, under a group that lets pointers through) is not clicked.
/// Code that must fire the button's handling regardless calls onClick.Invoke().
class Button : public Selectable, public IPointerClickHandler {
public:
    EventList onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace tw
