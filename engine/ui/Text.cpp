/*
 * Registers the text label, its alignment names and its SetText operation for reflection.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/TypeBuilder.h"

namespace tw {

// The numeric order of the enumerators matters: TextLayout takes the column from value % 3 and the
// row from value / 3, so MiddleRight, 5, gives column 2, row 1.
TW_REGISTER_ENUM(TextAnchor) {
    e.Value("UpperLeft", TextAnchor::UpperLeft);
    e.Value("UpperCenter", TextAnchor::UpperCenter);
    e.Value("UpperRight", TextAnchor::UpperRight);
    e.Value("MiddleLeft", TextAnchor::MiddleLeft);
    e.Value("MiddleCenter", TextAnchor::MiddleCenter);
    e.Value("MiddleRight", TextAnchor::MiddleRight);
    e.Value("LowerLeft", TextAnchor::LowerLeft);
    e.Value("LowerCenter", TextAnchor::LowerCenter);
    e.Value("LowerRight", TextAnchor::LowerRight);
}

TW_REGISTER_COMPONENT(Text, tw::Graphic) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("richText", &Text::richText);
    t.Op1("SetText", &Text::SetText);
}

}  // namespace tw
