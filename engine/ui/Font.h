#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace tw {

/// One TrueType face read from a font file and rasterised with stb_truetype.
/// Sizes are in pixels per em (a UI font size of 20 draws 20-pixel-em glyphs).
/// A face that failed to load has no glyphs; every query then answers zero.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads the face from `path`; false (and no glyphs) when the file is
    /// missing or not a font.
    bool Load(const std::string& path);
    [[nodiscard]] bool loaded() const { return info_ != nullptr; }

    /// The glyph index of a Unicode code point; 0 when the face lacks it.
    [[nodiscard]] int GlyphIndex(uint32_t codePoint) const;

    /// Line metrics at `pixelSize`, pixels: ascent above the baseline (positive),
    /// descent below it (negative) and the gap between lines.
    struct LineMetrics {
        float ascent = 0;
        float descent = 0;
        float lineGap = 0;
    };
    [[nodiscard]] LineMetrics Metrics(float pixelSize) const;
    /// How far the pen moves after `glyph`, pixels.
    [[nodiscard]] float Advance(int glyph, float pixelSize) const;
    /// Kerning between two glyphs of this face, pixels (usually zero or negative).
    [[nodiscard]] float Kerning(int left, int right, float pixelSize) const;

    /// A glyph's coverage bitmap: `width` x `height` bytes, rows top first;
    /// (xOffset, yOffset) is its top-left corner relative to the pen on the
    /// baseline, +y down. Reuses `pixels`.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
    };
    Bitmap Rasterize(int glyph, float pixelSize, std::vector<uint8_t>& pixels) const;

private:
    [[nodiscard]] float Scale(float pixelSize) const;

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
};

}  // namespace tw
