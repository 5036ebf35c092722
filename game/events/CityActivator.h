#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class SceneObject;
}

namespace game {

/// Shows `city` when it starts.
class CityActivator final : public tw::Component {
public:
    tw::Ref<tw::SceneObject> city;

    void Start() override;
};

}  // namespace game
