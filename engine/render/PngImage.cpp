/*
 * Moves RGBA8 pictures between memory and PNG files through stb, whose implementation is compiled
 * here. The row flip is a setting that stb keeps between calls, so it is switched off again right
 * after the call it serves.
 */
#include "engine/render/PngImage.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>

namespace tw {

bool PngImage::Write(const std::string& path, std::string& error) const {
    // Widening `width` first keeps the product from overflowing int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
        error = "no picture to write";
        return false;
    }
    // Rows are bottom first in memory; PNG wants the top row first.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool PngImage::Read(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks stb for four channels whatever the file holds; the size copied below relies
    // on it.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!data) {
        error = "cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    width = w;
    height = h;
    pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace tw
