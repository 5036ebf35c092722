#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/Asset.h"
#include "engine/render/PictureParams.h"

namespace tw {

/// How a texture is sampled between pixels.
enum class TextureFilterMode { Point, Bilinear };
/// What a texture shows outside 0..1.
enum class TextureWrapMode { Repeat, Clamp };

/// An RGBA8 image. Rows run bottom to top (row 0 is the bottom row, as texture
/// coordinates have v = 0 at the bottom), pixels left to right, four bytes each.
/// Made in content from a generator (see PictureParams) when it is loaded, or in
/// code with Create and SetPixel. The renderer uploads it again whenever
/// revision() has moved on since its last upload.
class Texture : public Asset {
public:
    static constexpr int kMaxSize = 4096;

    TextureFilterMode filterMode = TextureFilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    /// The generator and its parameters (content fields of their own names).
    PictureParams picture;

    /// A texture of `width` x `height` pixels filled with `fill`.
    [[nodiscard]] static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    /// A texture drawn from `params`; null with `error` set when they are wrong.
    [[nodiscard]] static std::shared_ptr<Texture> Generate(const PictureParams& params, std::string& error);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// width x height x 4 bytes, rows bottom first.
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Changes the size and fills every pixel. Sizes are clamped to 0..kMaxSize
    /// (a size outside is a programming error and is logged).
    void Reinitialize(int width, int height, Color fill = Color::Clear());
    /// The pixel at column x, row y (from the bottom); clear outside the image.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    /// Sets one pixel (channels clamped to 0..1, rounded to 8 bits); ignored outside the image.
    void SetPixel(int x, int y, Color c);
    /// Counts every change of size or pixels.
    [[nodiscard]] uint32_t revision() const { return revision_; }

    /// Draws the picture named by the content fields; a texture in content needs a generator.
    std::string Build() override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t revision_ = 0;
};

}  // namespace tw
