#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {
class Button;
class SceneObject;
class ScrollRect;
class Transform;
}  // namespace tw

namespace game {

/// One category of the clothing shop (scene data): its heading, the point the
/// camera looks at while it is open, the container on the character whose
/// children are its items, the scroll list that gets their buttons, and what
/// happens each time it is opened.
struct Customizable {
    TW_RECORD;
    std::string CustomizableName;
    tw::Ref<tw::Transform> FocusPoint;
    tw::Ref<tw::SceneObject> ItemsContainers;
    tw::Ref<tw::ScrollRect> ScrollContianers;
    tw::EventList OnSelectEvent;
    /// The button made last for the category (a working slot of the list building).
    tw::Ref<tw::Button> itemButtons;
};

}  // namespace game
