#pragma once
#include <memory>

#include "engine/anim/GarmentKind.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tw {

class Mesh;
class Humanoid;

/// A piece of clothing (or a haircut) worn by the nearest Humanoid at or above
/// its object: its mesh is made from the wearer's rig, in the wearer's bind
/// pose, a shell slightly outside the body part it covers, and each of its
/// vertices follows one bone as the body's do. A SkinnedMeshRenderer on the
/// same object bends it with the wearer's bones each frame and draws it
/// through the object's MeshRenderer, so a shop or a wardrobe shows one
/// garment of a kind by showing its object. Blend shape 0 ("Body") matches
/// the body's: a garment follows the wearer's body shape.
///
/// Styles (0 to 4; others read as 0), with `color` the cloth and `trim` the detail:
/// - Hair: 0 short, 1 spiky, 2 long at the back, 3 curly, 4 a bun;
/// - Hat: 0 a cap with a visor, 1 a beanie with a bobble, 2 a top hat, 3 a sun hat, 4 a crown;
/// - Shirt: 0 a T-shirt, 1 long sleeves, 2 a vest, 3 a jacket over a shirt, 4 a jumper with a collar;
/// - Trousers: 0 long, 1 shorts, 2 three-quarter, 3 with turn-ups, 4 dungarees with a bib;
/// - Shoes: 0 trainers, 1 boots, 2 sandals, 3 smart shoes, 4 wellies.
class Garment : public Component {
public:
    GarmentKind kind = GarmentKind::Shirt;
    int style = 0;
    Color color{0.36f, 0.62f, 0.86f, 1};
    Color trim{1, 1, 1, 1};

    /// The nearest Humanoid at or above this object, or null.
    [[nodiscard]] Humanoid* Wearer() const;
    /// The mesh for the wearer's rig, made on first use (null without a wearer
    /// whose rig built, or before it woke).
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh();

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace tw
