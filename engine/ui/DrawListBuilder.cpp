/*
 * Turns quads into vertices, indices and commands appended to one draw list, merging neighbours
 * that share texture, clip and alpha-only flag into one command. The Rect overload feeds the
 * corner overload, which does the culling and batching.
 */
#include "engine/ui/DrawListBuilder.h"

#include <algorithm>

namespace tw {

void DrawListBuilder::Quad(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Vector2 (&c)[4],
                           Vector2 uvMin, Vector2 uvMax, Color color) {
    if (color.a <= 0) return;
    // Tests the bounding box of the corners, as they need not form an upright rectangle. A quad
    // partly inside is kept whole, and its command carries the clip rectangle.
    if (clip_) {
        const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        if (x1 <= clip_->xMin() || x0 >= clip_->xMax() || y1 <= clip_->yMin() || y0 >= clip_->yMax()) return;
    }
    const Vector4 clipRect = clip_ ? Vector4{clip_->x, clip_->y, clip_->width, clip_->height} : Vector4{0, 0, 0, 0};
    // Only the last command is compared, which keeps the drawing order: textures A, B, A give
    // three commands.
    const bool sameRun = !out_.commands.empty() && out_.commands.back().texture == texture &&
                         out_.commands.back().clip == clip_.has_value() &&
                         (!clip_ || out_.commands.back().clipRect == clipRect) &&
                         out_.commands.back().alphaOnlyTexture == alphaOnly;
    if (!sameRun) {
        DrawCommand2D cmd;
        cmd.texture = texture;
        cmd.firstIndex = static_cast<uint32_t>(out_.indices.size());
        cmd.clip = clip_.has_value();
        cmd.clipRect = clipRect;
        cmd.alphaOnlyTexture = alphaOnly;
        out_.commands.push_back(std::move(cmd));
    }
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    out_.vertices.push_back({c[0], {uvMin.x, uvMin.y}, color});
    out_.vertices.push_back({c[1], {uvMax.x, uvMin.y}, color});
    out_.vertices.push_back({c[2], {uvMax.x, uvMax.y}, color});
    out_.vertices.push_back({c[3], {uvMin.x, uvMax.y}, color});
    // Two triangles share the diagonal from c[0] to c[2]: with base 8 the indices are 8, 9, 10, 8,
    // 10, 11.
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out_.indices.push_back(base + k);
    out_.commands.back().indexCount += 6;
}

void DrawListBuilder::Quad(const std::shared_ptr<Texture>& texture, bool alphaOnly, const Rect& r, Vector2 uvMin,
                           Vector2 uvMax, Color color) {
    if (r.width <= 0 || r.height <= 0) return;
    // The order must match the texture coordinates: the first corner takes uvMin, the third uvMax.
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    Quad(texture, alphaOnly, corners, uvMin, uvMax, color);
}

}  // namespace tw
