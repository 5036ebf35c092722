#include "engine/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/Mesh.h"

namespace tw {

namespace {

// A draw is hidden only where the occluders lie nearer than its bounds by
// this much window depth: more than the rounding of the two sums, so that a
// flat surface seen face on never hides itself.
constexpr float kDepthMargin = 1e-5f;

// floor and ceil to an int without a call into the maths library (values
// here are clamped to the texel grid's range by the callers' min and max).
int FloorToInt(double v) {
    const double c = std::clamp(v, -1e9, 1e9);
    const int i = static_cast<int>(c);
    return i - (c < i);
}
int CeilToInt(double v) { return -FloorToInt(-v); }

// True when a clip-space point lies between the near and far planes, in front of the eye.
bool InDepthRange(const glm::vec4& c) { return c.w > 1e-6f && c.z >= -c.w && c.z <= c.w; }

}  // namespace

void OcclusionBuffer::Begin(int frameWidth, int frameHeight, const glm::mat4& viewProj) {
    viewProj_ = viewProj;
    width_ = std::max(1, (frameWidth + kPixelsPerTexel - 1) / kPixelsPerTexel);
    height_ = std::max(1, (frameHeight + kPixelsPerTexel - 1) / kPixelsPerTexel);
    tilesX_ = (width_ + kTile - 1) / kTile;
    tilesY_ = (height_ + kTile - 1) / kTile;
    const size_t texels = static_cast<size_t>(width_) * height_;
    nearest_.assign(texels, 1.f);
    farthest_.resize(texels);
    tileFar_.resize(static_cast<size_t>(tilesX_) * tilesY_);
    triangles_ = 0;
    any_ = false;
}

int OcclusionBuffer::AddOccluder(const Mesh& mesh, const glm::mat4& model) {
    const glm::mat4 mvp = viewProj_ * model;
    // Each vertex once: where it lands on the texel grid and its window depth;
    // a vertex past the near or far plane marks its triangles as left out.
    screen_.resize(mesh.positions.size());
    const double sx = 0.5 * width_, sy = 0.5 * height_;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec4 c = mvp * glm::vec4(mesh.positions[i], 1.f);
        ScreenVertex& v = screen_[i];
        v.inRange = InDepthRange(c);
        if (!v.inRange) continue;
        const double iw = 1.0 / c.w;
        v.x = (c.x * iw + 1.0) * sx;
        v.y = (c.y * iw + 1.0) * sy;
        v.d = c.z * iw * 0.5 + 0.5;
    }
    const size_t n = mesh.indices.size() / 3 * 3;
    int covered = 0;
    for (size_t i = 0; i < n; i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= screen_.size() || b >= screen_.size() || c >= screen_.size()) continue;
        const ScreenVertex &p0 = screen_[a], &p1 = screen_[b], &p2 = screen_[c];
        // Clipped by the GPU where it reaches past the near or far plane: such
        // a triangle is left out rather than clipped here.
        if (!p0.inRange || !p1.inRange || !p2.inRange) continue;
        covered += DrawTriangle(p0, p1, p2);
    }
    return covered;
}

int OcclusionBuffer::DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    // Twice the signed area, counter-clockwise positive (y up). The front
    // faces are the clockwise ones; turned about (a, c, b) they come out positive.
    const double area = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
    if (!(area > 0)) return 0;
    const ScreenVertex& p0 = a;
    const ScreenVertex& p1 = c;
    const ScreenVertex& p2 = b;
    ++triangles_;

    const double minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    const double minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    // Texels whose centre (x + 0.5) lies within the box.
    const int x0 = std::max(0, CeilToInt(minX - 0.5));
    const int x1 = std::min(width_ - 1, FloorToInt(maxX - 0.5));
    const int y0 = std::max(0, CeilToInt(minY - 0.5));
    const int y1 = std::min(height_ - 1, FloorToInt(maxY - 0.5));
    if (x0 > x1 || y0 > y1) return 0;

    // Edge functions, each positive inside and zero on the edge opposite its vertex.
    struct Edge {
        double a, b, c;  // value at (x, y) = a * x + b * y + c
    };
    const auto edge = [](const ScreenVertex& p, const ScreenVertex& q) {
        return Edge{-(q.y - p.y), q.x - p.x, (q.y - p.y) * p.x - (q.x - p.x) * p.y};
    };
    const Edge edges[3] = {edge(p1, p2), edge(p2, p0), edge(p0, p1)};
    // Depth is affine across the screen: d = dA * x + dB * y + dC.
    const double inv = 1.0 / area;
    const double dA = (edges[0].a * p0.d + edges[1].a * p1.d + edges[2].a * p2.d) * inv;
    const double dB = (edges[0].b * p0.d + edges[1].b * p1.d + edges[2].b * p2.d) * inv;
    const double dC = (edges[0].c * p0.d + edges[1].c * p1.d + edges[2].c * p2.d) * inv;
    // Where each edge crosses a row: x = k * y + m, a lower bound of the
    // inside where the edge's a is positive, an upper one where negative.
    double k[3], m[3];
    int lower[3], upper[3], lowers = 0, uppers = 0;
    for (int e = 0; e < 3; ++e) {
        if (edges[e].a == 0) continue;  // a row edge: its sign along the row is the row's, checked below
        k[e] = -edges[e].b / edges[e].a;
        m[e] = -edges[e].c / edges[e].a;
        if (edges[e].a > 0) lower[lowers++] = e;
        else upper[uppers++] = e;
    }
    const float step = static_cast<float>(dA);
    int covered = 0;
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        bool outside = false;
        for (const Edge& e : edges)
            if (e.a == 0 && e.b * py + e.c < 0) outside = true;
        if (outside) continue;
        double left = x0 + 0.5, right = x1 + 0.5;
        for (int i = 0; i < lowers; ++i) left = std::max(left, k[lower[i]] * py + m[lower[i]]);
        for (int i = 0; i < uppers; ++i) right = std::min(right, k[upper[i]] * py + m[upper[i]]);
        if (left > right) continue;
        const int from = std::max(x0, CeilToInt(left - 0.5));
        const int to = std::min(x1, FloorToInt(right - 0.5));
        if (from > to) continue;
        any_ = true;
        covered += to - from + 1;
        float* row = nearest_.data() + static_cast<size_t>(y) * width_;
        float d = static_cast<float>(dA * (from + 0.5) + dB * py + dC);
        for (int x = from; x <= to; ++x, d += step) row[x] = std::min(row[x], d);
    }
    return covered;
}

void OcclusionBuffer::Finish() {
    if (!any_) return;
    // Each texel takes the farthest depth of the 3 x 3 texels around it: a
    // texel an occluder's edge crosses has a neighbour whose centre it does
    // not cover, so only texels covered whole keep a near depth. In two
    // passes, across into farthest_, then down back into nearest_.
    const int w = width_, h = height_;
    for (int y = 0; y < h; ++y) {
        const float* in = nearest_.data() + static_cast<size_t>(y) * w;
        float* out = farthest_.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            float m = in[x];
            if (x > 0) m = std::max(m, in[x - 1]);
            if (x + 1 < w) m = std::max(m, in[x + 1]);
            out[x] = m;
        }
    }
    for (int y = 0; y < h; ++y) {
        const float* up = farthest_.data() + static_cast<size_t>(std::min(y + 1, h - 1)) * w;
        const float* mid = farthest_.data() + static_cast<size_t>(y) * w;
        const float* down = farthest_.data() + static_cast<size_t>(std::max(y - 1, 0)) * w;
        float* out = nearest_.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = std::max({up[x], mid[x], down[x]});
    }
    nearest_.swap(farthest_);
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx) {
            float m = 0;
            for (int y = ty * kTile; y < std::min(h, (ty + 1) * kTile); ++y)
                for (int x = tx * kTile; x < std::min(w, (tx + 1) * kTile); ++x)
                    m = std::max(m, farthest_[static_cast<size_t>(y) * w + x]);
            tileFar_[static_cast<size_t>(ty) * tilesX_ + tx] = m;
        }
}

bool OcclusionBuffer::Hides(const Vector3& localMin, const Vector3& localMax, const glm::mat4& model) const {
    if (!any_) return false;
    const glm::mat4 mvp = viewProj_ * model;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 1e30f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner{i & 1 ? localMax.x : localMin.x, i & 2 ? localMax.y : localMin.y,
                               i & 4 ? localMax.z : localMin.z, 1.f};
        const glm::vec4 c = mvp * corner;
        // A box reaching the near plane is in the eye's face: not hidden.
        if (!(c.w > 1e-6f) || c.z < -c.w) return false;
        const float iw = 1.f / c.w;
        const float x = (c.x * iw * 0.5f + 0.5f) * static_cast<float>(width_);
        const float y = (c.y * iw * 0.5f + 0.5f) * static_cast<float>(height_);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        nearest = std::min(nearest, c.z * iw * 0.5f + 0.5f);
    }
    if (!(maxX >= 0 && maxY >= 0 && minX < static_cast<float>(width_) && minY < static_cast<float>(height_))) return false;
    const int x0 = std::max(0, FloorToInt(minX)), x1 = std::min(width_ - 1, static_cast<int>(maxX));
    const int y0 = std::max(0, FloorToInt(minY)), y1 = std::min(height_ - 1, static_cast<int>(maxY));
    const float limit = nearest - kDepthMargin;
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx) {
            if (tileFar_[static_cast<size_t>(ty) * tilesX_ + tx] < limit) continue;
            for (int y = std::max(y0, ty * kTile); y <= std::min(y1, ty * kTile + kTile - 1); ++y)
                for (int x = std::max(x0, tx * kTile); x <= std::min(x1, tx * kTile + kTile - 1); ++x)
                    if (!(farthest_[static_cast<size_t>(y) * width_ + x] < limit)) return false;
        }
    return true;
}

}  // namespace tw
