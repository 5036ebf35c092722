#pragma once
#include <string>
#include <vector>

#include "engine/render/PictureParams.h"

namespace tw {

class Texture;

/// Draws the pictures that PictureParams describe into textures. Art is made
/// by code at load, so content names a generator and its parameters instead of
/// shipping image files.
class PicturePainter {
public:
    /// Resizes `into` to the picture's size and draws it. Returns an empty
    /// string on success, else what is wrong with the parameters (the texture is
    /// then left unchanged).
    [[nodiscard]] static std::string Paint(const PictureParams& params, Texture& into);
    /// The generator names Paint understands.
    [[nodiscard]] static const std::vector<std::string>& Generators();
    /// The symbol names of the "icon" generator.
    [[nodiscard]] static const std::vector<std::string>& Icons();
};

}  // namespace tw
