#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace tw {
class Material;
class Texture;
}  // namespace tw

namespace game {

/// A wardrobe in the house: tapped (WardrobeManager), it puts its set of
/// clothing textures on the family's materials, so every character wearing
/// one of them changes at once. Needs a collider on a wardrobe layer.
class Wardrobe final : public tw::Component {
public:
    std::vector<std::shared_ptr<tw::Material>> CharacterMaterials;
    /// The texture for each material, in the same order.
    std::vector<std::shared_ptr<tw::Texture>> CharactersTextures;

    /// Each material's main texture := its texture; nothing when the lists
    /// differ in length (an error names it).
    void ChangeCloths();
};

}  // namespace game
