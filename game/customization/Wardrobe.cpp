/*
 * Changes outfits by writing textures into shared materials, pairing the two lists index by index.
 */
#include "game/customization/Wardrobe.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace game {

void Wardrobe::ChangeCloths() {
    // One index walks both lists, so a shorter texture list would be read past its end.
    if (CharacterMaterials.size() != CharactersTextures.size()) {
        tw::Log::Error("Materials and Textures Size are Not Same", this);
        return;
    }
    // An empty material slot is skipped without shifting the later pairs.
    for (size_t i = 0; i < CharacterMaterials.size(); ++i)
        if (CharacterMaterials[i]) CharacterMaterials[i]->mainTexture = CharactersTextures[i];
}

TW_REGISTER_COMPONENT(Wardrobe, tw::Component) {
    t.Field("CharacterMaterials", &Wardrobe::CharacterMaterials);
    t.Field("CharactersTextures", &Wardrobe::CharactersTextures);
    t.Op("ChangeCloths", &Wardrobe::ChangeCloths);
}

}  // namespace game
