#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace tw {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// A text label over its rectangle. When drawn, `richText` lets tags such as
/// <b>, <i>, <color=#rrggbb> and <size=N> style parts of it, and `wrap` breaks
/// lines at the rectangle's width.
class Text : public Graphic {
public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string text;
    /// Canvas units (pixels at the reference resolution).
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;

    /// Replaces the text (for event lists).
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace tw
