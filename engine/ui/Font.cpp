/*
 * Reads a font file into memory and answers glyph lookups, metrics and coverage bitmaps from it
 * through stb_truetype. Load has to succeed first: it sets info_, which the other methods test,
 * giving zero or empty results without it. Measures come in the font's own units and are
 * multiplied by Scale to become pixels.
 */
#include "engine/ui/Font.h"

#include <fstream>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tw {

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path) {
    // stb_truetype keeps a pointer into data_, not a copy, so info_ goes before the bytes do, and
    // data_ must stay put while info_ is set.
    info_.reset();
    data_.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    data_.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data_.data()), size)) {
        data_.clear();
        return false;
    }
    // Index 0 takes the first font of a collection; a negative offset means the bytes are no known
    // font.
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0) return false;
    auto info = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(info.get(), data_.data(), offset)) return false;
    info_ = std::move(info);
    return true;
}

// Pixels per font unit: with 2048 units to the em, size 32 gives 1/64, so an advance of 1024
// becomes 16 pixels.
float Font::Scale(float pixelSize) const { return info_ ? stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize) : 0; }

int Font::GlyphIndex(uint32_t codePoint) const {
    return info_ ? stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codePoint)) : 0;
}

Font::LineMetrics Font::Metrics(float pixelSize) const {
    if (!info_) return {};
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
    const float s = Scale(pixelSize);
    return {ascent * s, descent * s, gap * s};
}

float Font::Advance(int glyph, float pixelSize) const {
    if (!info_) return 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
    return advance * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
    if (!info_) return 0;
    return stbtt_GetGlyphKernAdvance(info_.get(), left, right) * Scale(pixelSize);
}

Font::Bitmap Font::Rasterize(int glyph, float pixelSize, std::vector<uint8_t>& pixels) const {
    Bitmap b;
    if (!info_) return b;
    const float s = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &x0, &y0, &x1, &y1);
    // A glyph without ink, such as a space, leaves `pixels` untouched.
    if (x1 <= x0 || y1 <= y0) return b;
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.xOffset = x0;
    b.yOffset = y0;
    pixels.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0);
    // The stride equals the width, so rows are packed without padding.
    stbtt_MakeGlyphBitmap(info_.get(), pixels.data(), b.width, b.height, b.width, s, s, glyph);
    return b;
}

}  // namespace tw
