/*
 * Registers the fields of a shop category that are filled from data; itemButtons is left out
 * because CustomizationManager assigns it at run time while building the lists.
 */
#include "game/customization/Customizable.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace game {

TW_REGISTER_RECORD(Customizable) {
    t.Field("CustomizableName", &Customizable::CustomizableName);
    t.Field("FocusPoint", &Customizable::FocusPoint);
    t.Field("ItemsContainers", &Customizable::ItemsContainers);
    t.Field("ScrollContianers", &Customizable::ScrollContianers);
    t.Field("OnSelectEvent", &Customizable::OnSelectEvent);
}

}  // namespace game
