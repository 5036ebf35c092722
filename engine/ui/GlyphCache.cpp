/*
 * Packs rendered glyphs and copies of small textures into one atlas and hands out their texture
 * coordinates. Get and PackedRegion look in their maps first; on a miss they ask Place for room
 * and write the pixels there. When Place fails they call ResetAtlas with twice the size, which
 * empties both maps, so earlier glyph pointers and coordinates no longer hold and entries are made
 * again on request. Faces are loaded and the atlas is created on first need.
 */
#include "engine/ui/GlyphCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace tw {

namespace {

// Empty texels kept to the right of and above each placed region, so bilinear filtering at its
// border does not pick up a neighbour.
constexpr int kPad = 1;
constexpr int kWhite = 4;  // the white block in the atlas's lower-left corner

// The fields do not overlap: a code point fits in 21 bits, the size (at most 512 after Get clamps
// it) starts at bit 24 and the bold flag is bit 40.
uint64_t Key(uint32_t codePoint, int pixelSize, bool bold) {
    return static_cast<uint64_t>(codePoint) | (static_cast<uint64_t>(pixelSize) << 24) |
           (static_cast<uint64_t>(bold ? 1 : 0) << 40);
}

void LoadFace(Font& font, const std::string& path) {
    if (path.empty()) return;
    if (!font.Load(path)) Log::Warning("UI font " + path + " could not be read; text falls back to other faces");
}

}  // namespace

GlyphCache::Faces GlyphCache::DefaultFaces() {
    return {"/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
            "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

GlyphCache& GlyphCache::Shared() {
    static GlyphCache cache(DefaultFaces());
    return cache;
}

GlyphCache::GlyphCache(Faces faces) : faces_(std::move(faces)) {}
GlyphCache::~GlyphCache() = default;

void GlyphCache::EnsureLoaded() {
    if (loaded_) return;
    // Set before loading because HasFont below calls this method again; otherwise the two would
    // recurse without end. It also means that a failed load is not retried.
    loaded_ = true;
    LoadFace(regular_, faces_.regular);
    LoadFace(bold_, faces_.bold);
    LoadFace(fallback_, faces_.fallback);
    LoadFace(fallbackBold_, faces_.fallbackBold);
    if (!HasFont()) Log::Error("No UI font could be read: text is not drawn");
}

bool GlyphCache::HasFont() {
    EnsureLoaded();
    return regular_.loaded() || bold_.loaded() || fallback_.loaded() || fallbackBold_.loaded();
}

void GlyphCache::EnsureAtlas() {
    if (!atlas_) ResetAtlas(atlasSize_);
}

void GlyphCache::ResetAtlas(int size) {
    // At the largest size the atlas stops growing and is only emptied and refilled.
    atlasSize_ = std::min(size, Texture::kMaxSize);
    if (!atlas_) {
        // Transparent texels are white rather than black, so filtering at a glyph's edge changes
        // the alpha but does not darken the colour.
        atlas_ = Texture::Create(atlasSize_, atlasSize_, Color{1, 1, 1, 0});
        atlas_->filterMode = TextureFilterMode::Bilinear;
        atlas_->wrapMode = TextureWrapMode::Clamp;
    } else {
        atlas_->Reinitialize(atlasSize_, atlasSize_, Color{1, 1, 1, 0});
    }
    for (int y = 0; y < kWhite; ++y)
        for (int x = 0; x < kWhite; ++x) atlas_->SetPixel(x, y, Color::White());
    // Packing resumes to the right of the white block, on a first shelf that is already as tall as
    // the block.
    shelfX_ = kWhite + kPad;
    shelfY_ = 0;
    shelfHeight_ = kWhite;
    glyphs_.clear();
    packed_.clear();
    ++generation_;
}

// Fills the atlas in shelves, left to right and then upwards. After a reset a 10x12 region lands
// at (5, 0), the next one starts at x 16, and a new shelf would start at y 13. False means no
// room, and then x and y are left unset.
bool GlyphCache::Place(int w, int h, int& x, int& y) {
    if (w + kPad > atlasSize_ || h + kPad > atlasSize_) return false;
    if (shelfX_ + w + kPad > atlasSize_) {
        shelfY_ += shelfHeight_ + kPad;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const std::shared_ptr<Texture>& GlyphCache::texture() {
    EnsureAtlas();
    return atlas_;
}

Vector2 GlyphCache::WhiteUv() {
    EnsureAtlas();
    // The centre of the block, two texels in from each side, so bilinear filtering reads white
    // only. It depends on the atlas size and so changes when the atlas grows.
    const float half = kWhite * 0.5f / static_cast<float>(atlasSize_);
    return {half, half};
}

bool GlyphCache::PackedRegion(const std::shared_ptr<Texture>& texture, Vector2& uvMin, Vector2& uvMax) {
    if (!texture) return false;
    const Texture& t = *texture;
    const int w = t.width(), h = t.height();
    if (w <= 0 || h <= 0 || w > kMaxPacked || h > kMaxPacked || t.wrapMode != TextureWrapMode::Clamp ||
        t.filterMode != TextureFilterMode::Bilinear)
        return false;
    EnsureAtlas();
    if (auto it = packed_.find(&t); it != packed_.end()) {
        // The same texture (not a new one at a freed address) with the same pixels.
        if (it->second.texture.lock() == texture && it->second.revision == t.revision()) {
            uvMin = it->second.uvMin;
            uvMax = it->second.uvMax;
            return true;
        }
        packed_.erase(it);
    }
    // One texel of each edge is repeated around the copy, so filtering at the
    // sprite's border never reads its neighbours.
    int x = 0, y = 0;
    if (!Place(w + 2, h + 2, x, y)) {
        ResetAtlas(atlasSize_ * 2);
        if (!Place(w + 2, h + 2, x, y)) return false;
    }
    for (int dy = -1; dy <= h; ++dy)
        for (int dx = -1; dx <= w; ++dx)
            atlas_->SetPixel(x + 1 + dx, y + 1 + dy, t.GetPixel(std::clamp(dx, 0, w - 1), std::clamp(dy, 0, h - 1)));
    const float inv = 1.0f / static_cast<float>(atlasSize_);
    Packed p;
    p.texture = texture;
    p.revision = t.revision();
    // Skips the repeated border: a 32-texel-wide sprite placed at x 5 in a 512 atlas maps to
    // 6/512..38/512.
    p.uvMin = {(x + 1) * inv, (y + 1) * inv};
    p.uvMax = {(x + 1 + w) * inv, (y + 1 + h) * inv};
    packed_[&t] = p;
    uvMin = p.uvMin;
    uvMax = p.uvMax;
    return true;
}

Font::LineMetrics GlyphCache::Metrics(int pixelSize) {
    EnsureLoaded();
    for (const Font* f : {&regular_, &bold_, &fallback_, &fallbackBold_})
        if (f->loaded()) return f->Metrics(static_cast<float>(pixelSize));
    return {};
}

float GlyphCache::Kerning(const Glyph& left, const Glyph& right, int pixelSize) const {
    if (!left.font || left.font != right.font) return 0;
    return left.font->Kerning(left.index, right.index, static_cast<float>(pixelSize));
}

// The pointer refers to the map's own entry and holds until the atlas is next reset, which a later
// Get or PackedRegion may cause.
const GlyphCache::Glyph* GlyphCache::Get(uint32_t codePoint, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint64_t key = Key(codePoint, pixelSize, bold);
    // An entry without a font records a character that no face has, so the faces are not searched
    // again.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.font ? &it->second : nullptr;
    EnsureLoaded();
    EnsureAtlas();

    // The first face, in order of preference for the style, that has the character.
    const Font* order[4];
    if (bold) {
        // A bold request tries both bold faces before a regular one, so weight is kept in
        // preference to the main face.
        order[0] = &bold_; order[1] = &fallbackBold_; order[2] = &regular_; order[3] = &fallback_;
    } else {
        order[0] = &regular_; order[1] = &fallback_; order[2] = &bold_; order[3] = &fallbackBold_;
    }
    Glyph g;
    for (const Font* f : order) {
        if (!f->loaded()) continue;
        const int index = f->GlyphIndex(codePoint);
        if (index == 0) continue;
        g.font = f;
        g.index = index;
        break;
    }
    if (!g.font) {
        glyphs_.emplace(key, g);  // remembered as missing
        return nullptr;
    }
    const float size = static_cast<float>(pixelSize);
    g.advance = g.font->Advance(g.index, size);
    const Font::Bitmap b = g.font->Rasterize(g.index, size, scratch_);
    // A glyph with no bitmap, such as a space, takes no atlas room but is still cached with its
    // advance.
    if (b.width > 0 && b.height > 0) {
        int x = 0, y = 0;
        if (!Place(b.width, b.height, x, y)) {
            // Full: a bigger atlas (or the same one afresh at the largest size);
            // the glyphs in use are rendered again as they are asked for.
            ResetAtlas(atlasSize_ * 2);
            if (!Place(b.width, b.height, x, y)) return nullptr;
        }
        // Bitmap rows run top first; texture rows bottom first.
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c) {
                const uint8_t a = scratch_[static_cast<size_t>(r * b.width + c)];
                if (a) atlas_->SetPixel(x + c, y + b.height - 1 - r, Color{1, 1, 1, a / 255.0f});
            }
        const float inv = 1.0f / static_cast<float>(atlasSize_);
        g.width = b.width;
        g.height = b.height;
        g.xOffset = b.xOffset;
        // Turns the top edge measured downwards into the bottom edge measured upwards: a top at
        // -10 with height 12 ends 2 below the baseline, giving -2.
        g.yOffset = -(b.yOffset + b.height);
        g.uvMin = {x * inv, y * inv};
        g.uvMax = {(x + b.width) * inv, (y + b.height) * inv};
    }
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace tw
