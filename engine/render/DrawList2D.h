#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"

namespace tw {

class Texture;

/// One vertex of screen-space 2D drawing (UI, overlay): pixels with the origin
/// at the bottom left, texture coordinates, and a colour multiplied in.
struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color color;
};

/// A run of triangles drawn with one texture and one clip rectangle.
struct DrawCommand2D {
    std::shared_ptr<Texture> texture;  ///< null: plain colour (a white texel)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Vector4 clipRect{0, 0, 0, 0};      ///< x, y, width, height in pixels, origin bottom left
    bool alphaOnlyTexture = false;     ///< the texture holds coverage (glyphs): colour * texture alpha
};

/// What the UI and the overlay hand the renderer each frame: one vertex and
/// index buffer and the commands over it, in drawing order (later on top).
/// The UI fills it; a renderer draws it (one draw call per command); tests read it.
struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace tw
