#pragma once

namespace game {

/// The shop's body-part categories; the value is also the category's index in
/// the shop manager's Bodyparts, and the name is part of the stored keys.
enum class CustomizableThings { Hair = 0, Shirt = 1, Pant = 2, Shoes = 3 };

/// The category's name as stored keys spell it ("Hair", "Shirt", "Pant", "Shoes").
[[nodiscard]] const char* CustomizableThingsName(CustomizableThings thing);

}  // namespace game
