#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class SceneObject;
}

namespace game {

/// Keeps one scene-object reference for the scene; it does nothing itself.
class Things final : public tw::Component {
public:
    tw::Ref<tw::SceneObject> Thing;
};

}  // namespace game
