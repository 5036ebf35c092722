#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace game {

/// Loads a scene by name from an event list (a menu button's click), in the
/// background, as the menus do before their own screens exist.
class SceneLink final : public tw::Component {
public:
    /// Starts loading `scene`; an unknown name is reported and nothing changes.
    void LoadScene(std::string scene);
};

}  // namespace game
