#pragma once
#include <memory>

#include "engine/geometry/Mesh.h"
#include "engine/scene/Component.h"

namespace tw {

/// Holds the mesh that a MeshRenderer on the same object draws. In content:
/// { "type": "MeshFilter", "mesh": "asset:meshes/table" }.
class MeshFilter : public Component {
public:
    /// The shared mesh; null draws nothing.
    std::shared_ptr<Mesh> mesh;
};

}  // namespace tw
