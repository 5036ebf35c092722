/*
 * Maps each clothing category to the text used in stored keys and registers the same four names
 * for data.
 */
#include "game/customization/CustomizableThings.h"

#include "engine/reflect/TypeBuilder.h"

namespace game {

const char* CustomizableThingsName(CustomizableThings thing) {
    switch (thing) {
        case CustomizableThings::Hair: return "Hair";
        case CustomizableThings::Shirt: return "Shirt";
        case CustomizableThings::Pant: return "Pant";
        case CustomizableThings::Shoes: return "Shoes";
    }
    // Reached only by a value cast from outside the four named ones.
    return "";
}

TW_REGISTER_ENUM(CustomizableThings) {
    e.Value("Hair", CustomizableThings::Hair);
    e.Value("Shirt", CustomizableThings::Shirt);
    e.Value("Pant", CustomizableThings::Pant);
    e.Value("Shoes", CustomizableThings::Shoes);
}

}  // namespace game
