/*
 * Turns a string into positioned glyph quads in successive passes over shared buffers. Parse
 * strips tags and makes a styled Char per code point, Measure adds glyphs and advances, BreakLines
 * cuts chars_ into index ranges, and Layout places those ranges and emits quads. Each pass needs
 * the results of the one before, so the order is fixed. Screen y grows upwards, so successive
 * lines are placed by subtracting their heights.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ui/RichText.h"

namespace tw {

namespace {

constexpr float kItalicLean = 0.2f;  // horizontal lean per pixel of height

}  // namespace

bool TextLayout::ParseColor(std::string_view v, Color& out) { return RichText::ParseColor(v, out); }

void TextLayout::Parse(std::string_view text, const Settings& s) {
    chars_.clear();
    colorStack_.clear();
    sizeStack_.clear();
    RichText::Open open;
    const int baseSize = std::max(1, static_cast<int>(std::lround(s.pixelSize)));
    size_t i = 0;
    while (i < text.size()) {
        if (s.richText && text[i] == '<') {
            const RichText::Tag tag = RichText::ReadTag(text, i, open);
            if (tag.kind != RichText::TagKind::None) {
                open.Apply(tag);
                switch (tag.kind) {
                    case RichText::TagKind::Color: colorStack_.push_back(tag.color); break;
                    // The pops rely on ReadTag, which is given `open`, reporting a closing tag
                    // only when a matching one is open; pop_back on an empty vector is undefined.
                    case RichText::TagKind::EndColor: colorStack_.pop_back(); break;
                    case RichText::TagKind::Size:
                        // Tag sizes are in text units: size 20 at a unitScale of 1.5 becomes 30
                        // pixels.
                        sizeStack_.push_back(std::max(1, static_cast<int>(std::lround(tag.size * s.unitScale))));
                        break;
                    case RichText::TagKind::EndSize: sizeStack_.pop_back(); break;
                    default: break;
                }
                i += tag.length;
                continue;
            }
        }
        Char c{};
        c.codePoint = RichText::NextCodePoint(text, i);
        // Dropped so that a CR LF pair makes one line break.
        if (c.codePoint == '\r') continue;
        c.bold = open.bold > 0;
        c.italic = open.italic > 0;
        c.size = sizeStack_.empty() ? baseSize : sizeStack_.back();
        c.color = s.color;
        if (!colorStack_.empty()) {
            c.color = colorStack_.back();
            // Only alpha is combined, so fading the label fades tagged parts too: 0.5 in the tag
            // and 0.5 in the settings give 0.25.
            c.color.a *= s.color.a;
        }
        chars_.push_back(c);
    }
}

void TextLayout::Measure(GlyphCache& glyphs) {
    const Char* prev = nullptr;
    for (Char& c : chars_) {
        c.advance = 0;
        c.found = false;
        if (c.codePoint == '\n') {
            // Kerning does not reach across a line break.
            prev = nullptr;
            continue;
        }
        const uint32_t cp = c.codePoint == '\t' ? ' ' : c.codePoint;
        const GlyphCache::Glyph* g = glyphs.Get(cp, c.size, c.bold);
        if (!g) g = glyphs.Get('?', c.size, c.bold);  // a character no face has
        if (!g) continue;
        c.glyph = *g;
        c.found = true;
        // A tab uses the space glyph at four times its advance.
        c.advance = g->advance * (c.codePoint == '\t' ? 4.0f : 1.0f);
        if (prev && prev->found && prev->size == c.size && prev->bold == c.bold)
            c.advance += glyphs.Kerning(prev->glyph, c.glyph, c.size);
        prev = &c;
    }
}

void TextLayout::BreakLines(const Settings& s, GlyphCache& glyphs) {
    lines_.clear();
    const float limit = s.rect.width;
    const int baseSize = std::max(1, static_cast<int>(std::lround(s.pixelSize)));
    auto push = [&](size_t begin, size_t end) {
        Line l{begin, end, 0, 0, 0};
        // Width without trailing blanks; height of the tallest size on the line.
        size_t last = end;
        while (last > begin && (chars_[last - 1].codePoint == ' ' || chars_[last - 1].codePoint == '\t')) --last;
        for (size_t k = begin; k < last; ++k) l.width += chars_[k].advance;
        int prevSize = -1;
        // Runs one step past the last character so that an empty line takes its height from
        // baseSize; for other lines that step yields -1 and is skipped.
        for (size_t k = begin; k <= end; ++k) {
            const int size = k < end ? chars_[k].size : (begin == end ? baseSize : -1);
            if (size < 0 || size == prevSize) continue;
            prevSize = size;
            const Font::LineMetrics m = glyphs.Metrics(size);
            l.ascent = std::max(l.ascent, m.ascent);
            // Descent counts as negative below the baseline: ascent 12, descent -3 and gap 1 give
            // a height of 16.
            l.height = std::max(l.height, m.ascent - m.descent + m.lineGap);
        }
        lines_.push_back(l);
    };
    size_t start = 0;
    size_t lastBlank = std::string_view::npos;
    float x = 0;
    for (size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.codePoint == '\n') {
            push(start, i);
            start = i + 1;
            lastBlank = std::string_view::npos;
            x = 0;
            continue;
        }
        const bool blank = c.codePoint == ' ' || c.codePoint == '\t';
        // Blanks may hang over the edge without wrapping. `i > start` leaves at least one
        // character on a line, even in a rectangle narrower than a glyph, and the 0.01 absorbs
        // rounding in the summed advances.
        if (s.wrap && !blank && i > start && x + c.advance > limit + 0.01f) {
            if (lastBlank != std::string_view::npos) {
                // In "ab cd" overflowing at d, the line is [0, 2) and the next starts at 3; the
                // blank at 2 belongs to neither.
                push(start, lastBlank);
                start = lastBlank + 1;
            } else {
                push(start, i);  // a word longer than the line breaks where it must
                start = i;
            }
            lastBlank = std::string_view::npos;
            x = 0;
            // Recounts the characters carried over to the new line, here the c before d.
            for (size_t k = start; k < i; ++k) x += chars_[k].advance;
        }
        if (blank) lastBlank = i;
        x += c.advance;
    }
    // Runs even without characters, so lines_ is never empty, and a final line feed adds an empty
    // last line.
    push(start, chars_.size());
}

void TextLayout::Layout(std::string_view text, const Settings& s, GlyphCache& glyphs) {
    quads_.clear();
    Parse(text, s);
    Measure(glyphs);
    BreakLines(s, glyphs);

    float total = 0;
    for (const Line& l : lines_) total += l.height;
    const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // With a rectangle from 0 to 100 and a total of 40, the top is 100 for upper, 70 for middle
    // and 40 for lower.
    float top = row == 0 ? s.rect.yMax() : row == 1 ? s.rect.center().y + total * 0.5f : s.rect.yMin() + total;
    top = std::round(top);

    float minX = s.rect.x, maxX = s.rect.x;
    bool first = true;
    float y = top;
    for (const Line& l : lines_) {
        float x0 = column == 0 ? s.rect.xMin() : column == 1 ? s.rect.center().x - l.width * 0.5f : s.rect.xMax() - l.width;
        x0 = std::round(x0);
        // Only the baseline is rounded; y keeps its fraction, so rounding errors do not add up
        // over the lines.
        const float baseline = std::round(y - l.ascent);
        if (first || x0 < minX) minX = x0;
        if (first || x0 + l.width > maxX) maxX = x0 + l.width;
        first = false;
        float pen = x0;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Char& c = chars_[k];
            if (c.found && c.glyph.width > 0 && c.codePoint != ' ' && c.codePoint != '\t') {
                // The pen keeps its fraction as well: advances of 10.4 place glyphs at 0, 10 and
                // 21.
                const float gx = std::round(pen) + static_cast<float>(c.glyph.xOffset);
                const float gy = baseline + static_cast<float>(c.glyph.yOffset);
                const float w = static_cast<float>(c.glyph.width), h = static_cast<float>(c.glyph.height);
                // The lean grows with the distance from the baseline: an edge 10 pixels above
                // shifts right by 2, one 5 below shifts left by 1.
                const float leanBottom = c.italic ? (gy - baseline) * kItalicLean : 0;
                const float leanTop = c.italic ? (gy + h - baseline) * kItalicLean : 0;
                Quad q;
                q.corners[0] = {gx + leanBottom, gy};
                q.corners[1] = {gx + w + leanBottom, gy};
                q.corners[2] = {gx + w + leanTop, gy + h};
                q.corners[3] = {gx + leanTop, gy + h};
                q.uvMin = c.glyph.uvMin;
                q.uvMax = c.glyph.uvMax;
                q.color = c.color;
                quads_.push_back(q);
            }
            pen += c.advance;
        }
        const Font::LineMetrics m = glyphs.Metrics(l.end > l.begin ? chars_[l.end - 1].size
                                                                   : std::max(1, static_cast<int>(std::lround(s.pixelSize))));
        // Overwritten for each line, so the last one decides. The pen has passed trailing blanks,
        // which l.width leaves out, so the caret follows typed spaces.
        caret_ = {std::round(pen), baseline + m.descent};
        caretHeight_ = m.ascent - m.descent;
        y -= l.height;
    }
    // The lower edge is top - total, as Rect starts at its bottom-left corner.
    bounds_ = {minX, top - total, maxX - minX, total};
}

}  // namespace tw
