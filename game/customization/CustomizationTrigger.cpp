/*
 * Passes a button press or scene event on to the shop found through the engine, with the category
 * converted to its integer index and the chosen mode; if there is no shop, it logs an error.
 */
#include "game/customization/CustomizationTrigger.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/customization/CustomizationManager.h"

namespace game {

void CustomizationTrigger::SetTrigger() {
    if (CustomizationManager* shop = CustomizationManager::Instance(GetEngine()))
        shop->Cuztomization(static_cast<int>(Things), Purchased);
    else
        tw::Log::Error("CustomizationTrigger: the scene has no CustomizationManager", this);
}

TW_REGISTER_COMPONENT(CustomizationTrigger, tw::Component) {
    t.Field("Things", &CustomizationTrigger::Things);
    t.Field("Purchased", &CustomizationTrigger::Purchased);
    t.Op("SetTrigger", &CustomizationTrigger::SetTrigger);
}

}  // namespace game
