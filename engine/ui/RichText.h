#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Math.h"

namespace tw {

/// How rich text is read: which `<...>` runs are tags and which characters are
/// shown. TextLayout draws by these rules and code that types a text out letter
/// by letter counts by them, so a typed prefix never shows half a tag.
///
/// Tags: <b>, </b>, <i>, </i>, <color=#rrggbb>, <color=#rrggbbaa>, <color=name>,
/// </color>, <size=N> (0 < N <= 1000), </size>; at most 48 characters between
/// the brackets. A tag that is none of these, is malformed, or closes what is
/// not open is no tag: its characters are shown as typed.
class RichText {
public:
    enum class TagKind : uint8_t { None, Bold, EndBold, Italic, EndItalic, Color, EndColor, Size, EndSize };

    /// One tag: what it does and how many bytes it spans (brackets included).
    struct Tag {
        TagKind kind = TagKind::None;
        size_t length = 0;
        Color color{1, 1, 1, 1};  ///< for Color
        double size = 0;          ///< for Size, in the text's own units
    };

    /// What is open at a point of the text, which decides whether a closing tag closes something.
    struct Open {
        int bold = 0, italic = 0, color = 0, size = 0;
        void Apply(const Tag& tag);
    };

    /// The tag that starts at text[i] given what is open (kind None when
    /// text[i] is not '<' or the run is no tag).
    [[nodiscard]] static Tag ReadTag(std::string_view text, size_t i, const Open& open);

    /// Decodes the UTF-8 character at text[i] and moves `i` past it; malformed
    /// bytes read as U+FFFD, one byte each.
    static uint32_t NextCodePoint(std::string_view text, size_t& i);

    /// The characters the text shows: code points outside tags, carriage
    /// returns not counted (the layout drops them).
    [[nodiscard]] static size_t VisibleLength(std::string_view text, bool richText = true);

    /// Bytes of the start of `text` that shows its first `visible` characters,
    /// with the tags right after the last of them (so a colour or bold run
    /// closes as soon as its last letter is shown). Never ends inside a tag or
    /// a UTF-8 sequence. 0 visible gives the tags before the first character;
    /// VisibleLength() or more gives the whole text.
    [[nodiscard]] static size_t PrefixLength(std::string_view text, size_t visible, bool richText = true);

    /// Parses a colour as rich text names one ("#rrggbb", "#rrggbbaa", or a
    /// name: red, green, blue, white, black, yellow, cyan, aqua, magenta,
    /// grey, gray, orange, purple, brown, lime, navy, teal, olive, maroon,
    /// silver); false when it is none of these.
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace tw
