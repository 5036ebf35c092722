#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/base/Math.h"

namespace tw {

class Mesh;
struct Bounds;

/// A coarse depth picture of the large opaque surfaces a camera sees (walls,
/// floors, big furniture), drawn on the CPU at a quarter of the frame's size,
/// that tells whether a draw lies wholly behind them: a sofa in the room
/// behind a wall, the rooms of a house seen from the street. A software
/// renderer pays for every triangle it is given, hidden or not, so leaving
/// such draws out saves their vertex work and binning, not only their pixels.
///
/// It errs towards drawing: a triangle that reaches behind the eye or past
/// the far plane hides nothing, only front faces hide (as the GPU culls back
/// faces), and each texel takes the farthest depth of itself and its eight
/// neighbours, so a surface hides only where it covers a texel whole. A gap
/// narrower than a texel (four pixels) may still hide what shows through it.
class OcclusionBuffer {
public:
    /// Frame pixels per texel, across and down.
    static constexpr int kPixelsPerTexel = 4;

    /// Starts a picture for a `frameWidth` x `frameHeight` frame seen through
    /// `viewProj` (OpenGL clip space): nothing hides anything yet.
    void Begin(int frameWidth, int frameHeight, const glm::mat4& viewProj);
    /// Draws the front faces (clockwise on screen) of `mesh` placed by `model`;
    /// returns how many texels they covered (counted once per face).
    int AddOccluder(const Mesh& mesh, const glm::mat4& model);
    /// Makes the picture conservative; call once, after the occluders, before Hides.
    void Finish();
    /// True when the box `local` (the mesh's bounds) placed by `model` lies
    /// behind the occluders wherever it could show.
    [[nodiscard]] bool Hides(const Vector3& localMin, const Vector3& localMax, const glm::mat4& model) const;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// Triangles drawn since Begin.
    [[nodiscard]] int occluderTriangles() const { return triangles_; }
    /// Window depth (0 near, 1 far) texel (x, y), y up, once finished.
    [[nodiscard]] float DepthAt(int x, int y) const { return farthest_[static_cast<size_t>(y) * width_ + x]; }

private:
    struct ScreenVertex {
        double x = 0, y = 0, d = 0;  // texel grid position, window depth
        bool inRange = false;        // between the near and far planes
    };
    int DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

    static constexpr int kTile = 8;  // texels per side of a tile of the farthest-depth summary
    glm::mat4 viewProj_{1};
    int width_ = 0, height_ = 0;
    int tilesX_ = 0, tilesY_ = 0;
    int triangles_ = 0;
    bool any_ = false;
    std::vector<float> nearest_;   // per texel: the nearest occluder depth at its centre
    std::vector<float> farthest_;  // per texel: the farthest of nearest_ over it and its neighbours
    std::vector<float> tileFar_;   // per tile: the farthest of farthest_ within it
    std::vector<ScreenVertex> screen_;  // a mesh's vertices on the texel grid
};

}  // namespace tw
