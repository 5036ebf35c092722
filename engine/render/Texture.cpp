/*
 * Keeps an image as 8-bit RGBA in one buffer, row after row, which is filled with a flat colour,
 * painted by PicturePainter or written pixel by pixel. Reinitialize() sets the dimensions and the
 * buffer length together, and GetPixel() and SetPixel() depend on that match when they index it.
 * Resizes and pixel writes inside the image advance the revision, so a holder of a copy can tell
 * that it is stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/PicturePainter.h"

namespace tw {

namespace {

// Clamping first keeps the result within 0..255, so the cast cannot wrap; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    t->Reinitialize(width, height, fill);
    return t;
}

std::shared_ptr<Texture> Texture::Generate(const PictureParams& params, std::string& error) {
    auto t = std::make_shared<Texture>();
    t->picture = params;
    error = PicturePainter::Paint(params, *t);
    if (!error.empty()) return nullptr;
    return t;
}

void Texture::Reinitialize(int width, int height, Color fill) {
    if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) {
        Log::Error("Texture size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is outside 0 to " + std::to_string(kMaxSize) + " pixels; clamped",
                   this);
        width = std::clamp(width, 0, kMaxSize);
        height = std::clamp(height, 0, kMaxSize);
    }
    width_ = width;
    height_ = height;
    // resize() keeps old bytes, so the loop below has to overwrite the whole buffer. A zero side
    // leaves it empty and the loop does not run.
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<long>(i));
    ++revision_;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // In an image 10 wide, x = 3, y = 2 starts at byte (2 * 10 + 3) * 4 = 92.
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++revision_;
}

std::string Texture::Build() {
    if (picture.generator.empty()) {
        std::string names;
        for (const std::string& g : PicturePainter::Generators()) names += (names.empty() ? "" : ", ") + g;
        return "a texture needs a \"generator\" (" + names + ")";
    }
    return PicturePainter::Paint(picture, *this);
}

TW_REGISTER_ENUM(TextureFilterMode) {
    e.Value("Point", TextureFilterMode::Point);
    e.Value("Bilinear", TextureFilterMode::Bilinear);
}

TW_REGISTER_ENUM(TextureWrapMode) {
    e.Value("Repeat", TextureWrapMode::Repeat);
    e.Value("Clamp", TextureWrapMode::Clamp);
}

TW_REGISTER_ASSET(Texture, tw::Asset) {
    RegisterPictureFields(t, &Texture::picture);
    t.Field("filterMode", &Texture::filterMode);
    t.Field("wrapMode", &Texture::wrapMode);
}

}  // namespace tw
