/*
 * Switches one referenced object on at start; when the reference is empty it logs a warning and
 * changes nothing.
 */
#include "game/events/CityActivator.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

namespace game {

void CityActivator::Start() {
    if (tw::SceneObject* c = city.Get())
        c->SetActive(true);
    else
        tw::Log::Warning("CityActivator: no city is set to show", this);
}

TW_REGISTER_COMPONENT(CityActivator, tw::Component) { t.Field("city", &CityActivator::city); }

}  // namespace game
