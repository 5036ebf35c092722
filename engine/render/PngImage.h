#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

/// An RGBA8 picture in memory with rows bottom first (as OpenGL reads them
/// back and as Texture stores them), read from and written to PNG files.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  ///< width x height x 4, bottom row first

    /// Writes the picture (top row first in the file, as viewers expect).
    /// False with `error` set when the file cannot be written.
    [[nodiscard]] bool Write(const std::string& path, std::string& error) const;
    /// Reads a PNG (any channel count, converted to RGBA8). False with `error` set.
    [[nodiscard]] bool Read(const std::string& path, std::string& error);
    /// The pixel at column x, row y from the bottom, as 0xRRGGBBAA bytes.
    [[nodiscard]] const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace tw
