#pragma once
#include "engine/scene/Component.h"

namespace game {

/// A one-shot tool for colliders on a model: each operation removes this component when done.
class GenerateColliders final : public tw::Component {
public:
    /// Adds a mesh collider, made from its mesh, to every object with a mesh
    /// renderer (this one and below) that has no collider yet, logging
    /// "Add MeshCollider To Object Named " and the object's name for each.
    void GanerateColliders();
    /// Removes every collider on this object and below.
    void RemoveColliders();
};

}  // namespace game
