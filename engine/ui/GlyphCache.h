#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Font.h"

namespace tw {

class Texture;

/// The UI's glyphs, rendered on first use at each pixel size they are drawn
/// at (so text is never scaled and stays crisp) into one atlas texture, which
/// also holds a white block for plain quads: a whole HUD of panels and labels
/// draws from this one texture. Glyphs come from the regular or bold face,
/// and from the fallback faces when the main ones lack a character. A face
/// file that cannot be read is reported once and left out; with no face at
/// all, text draws nothing.
///
/// Small sprite textures are copied into the atlas too (PackedRegion), so
/// panels, icons and labels of a HUD draw as one run. The atlas is RGBA:
/// glyphs are white with their coverage in alpha, so a renderer multiplying
/// vertex colour by the texel draws glyphs, plain quads and sprites alike.
/// When it is full it is doubled (up to Texture::kMaxSize) and refilled;
/// generation() then moves on, and texture coordinates handed out before are
/// stale.
class GlyphCache {
public:
    /// Font files by role; empty entries are skipped.
    struct Faces {
        std::string regular;
        std::string bold;
        std::string fallback;
        std::string fallbackBold;
    };
    /// The rounded face of fonts-quicksand with DejaVu Sans as the fallback.
    [[nodiscard]] static Faces DefaultFaces();
    /// The cache the UI draws with (DefaultFaces).
    [[nodiscard]] static GlyphCache& Shared();

    explicit GlyphCache(Faces faces);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    /// One glyph at one size. Offsets and sizes in pixels, +y up: the bitmap's
    /// lower-left corner sits at pen + (xOffset, yOffset) from the baseline.
    struct Glyph {
        const Font* font = nullptr;
        int index = 0;
        float advance = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        Vector2 uvMin{0, 0};
        Vector2 uvMax{0, 0};
    };
    /// The glyph for `codePoint` at `pixelSize` (clamped to 1..512), bold or
    /// regular; null when no loaded face has the character.
    const Glyph* Get(uint32_t codePoint, int pixelSize, bool bold);
    /// Kerning between two glyphs of the same face, pixels (0 across faces).
    [[nodiscard]] float Kerning(const Glyph& left, const Glyph& right, int pixelSize) const;
    /// Line metrics of the main face (or the first that loaded) at `pixelSize`.
    [[nodiscard]] Font::LineMetrics Metrics(int pixelSize);
    /// Whether any face loaded.
    [[nodiscard]] bool HasFont();

    /// Sprite textures up to this size (pixels, both ways) are packed.
    static constexpr int kMaxPacked = 256;
    /// Where `texture` lies in the atlas (its texture coordinates 0..1 map to
    /// uvMin..uvMax), copying it in on first use and again whenever its pixels
    /// change; false for textures that must be drawn on their own (larger
    /// than kMaxPacked, repeating, point-filtered, or empty).
    bool PackedRegion(const std::shared_ptr<Texture>& texture, Vector2& uvMin, Vector2& uvMax);

    /// The atlas texture (created on first use).
    [[nodiscard]] const std::shared_ptr<Texture>& texture();
    /// A texture coordinate inside the white block.
    [[nodiscard]] Vector2 WhiteUv();
    /// Moves on whenever the atlas is refilled.
    [[nodiscard]] uint32_t generation() const { return generation_; }

private:
    void EnsureLoaded();
    void EnsureAtlas();
    void ResetAtlas(int size);
    bool Place(int w, int h, int& x, int& y);

    Faces faces_;
    bool loaded_ = false;
    Font regular_, bold_, fallback_, fallbackBold_;
    std::shared_ptr<Texture> atlas_;
    int atlasSize_ = 512;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint32_t generation_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    struct Packed {
        std::weak_ptr<Texture> texture;
        uint32_t revision = 0;
        Vector2 uvMin{0, 0};
        Vector2 uvMax{0, 0};
    };
    std::unordered_map<const Texture*, Packed> packed_;
    std::vector<uint8_t> scratch_;
};

}  // namespace tw
