#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Rect.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/Text.h"

namespace tw {

/// Lays text out in a screen rectangle as glyph quads: rich-text tags, line
/// breaking, alignment and pixel snapping. Reuses its buffers, so laying out
/// the same texts every frame does not allocate once warm.
///
/// Rich text (when enabled) is read as RichText reads it: <b>bold</b>,
/// <i>italic</i>, <color=#rrggbb>, <color=#rrggbbaa> or <color=name>,
/// <size=N> (font size in the text's own units). Tags nest; a tag that is not
/// one of these, is malformed, or closes what is not open is shown as typed.
class TextLayout {
public:
    struct Settings {
        /// The rectangle, screen pixels (origin bottom-left).
        Rect rect;
        /// Font size in pixels on the screen (already scaled by the canvas).
        float pixelSize = 14;
        /// Screen pixels per text unit, for <size=N> (the canvas scale).
        float unitScale = 1;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        bool richText = true;
        Color color = Color::Black();
    };

    /// One glyph to draw: corners in screen pixels (lower-left, lower-right,
    /// upper-right, upper-left; italics lean the top), atlas coordinates and colour.
    struct Quad {
        Vector2 corners[4];
        Vector2 uvMin;
        Vector2 uvMax;
        Color color;
    };

    /// Lays `text` out; the quads replace the previous ones.
    void Layout(std::string_view text, const Settings& settings, GlyphCache& glyphs);

    [[nodiscard]] const std::vector<Quad>& quads() const { return quads_; }
    /// Where a caret after the last character stands: its foot on the screen, pixels.
    [[nodiscard]] Vector2 caret() const { return caret_; }
    /// The caret's height, pixels.
    [[nodiscard]] float caretHeight() const { return caretHeight_; }
    /// The lines laid out (at least one, even for an empty text).
    [[nodiscard]] int lineCount() const { return static_cast<int>(lines_.size()); }
    /// The bounds of the laid-out lines, pixels.
    [[nodiscard]] const Rect& bounds() const { return bounds_; }

    /// Parses a colour as rich text names one (RichText::ParseColor).
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Char {
        uint32_t codePoint;
        GlyphCache::Glyph glyph;
        bool found;
        bool bold;
        bool italic;
        int size;  // pixels
        Color color;
        float advance;  // including kerning with the previous character
    };
    struct Line {
        size_t begin;
        size_t end;
        float width;
        float ascent;
        float height;
    };

    void Parse(std::string_view text, const Settings& s);
    void Measure(GlyphCache& glyphs);
    void BreakLines(const Settings& s, GlyphCache& glyphs);

    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<Quad> quads_;
    std::vector<Color> colorStack_;
    std::vector<int> sizeStack_;
    Vector2 caret_{0, 0};
    float caretHeight_ = 0;
    Rect bounds_;
};

}  // namespace tw
