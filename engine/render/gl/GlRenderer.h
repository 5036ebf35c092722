#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Renderer.h"

namespace tw {

class GlWindow;
struct PngImage;

/// How much the renderer spends per frame; Low is for slow machines (few
/// llvmpipe threads): a 512² hard shadow over a short distance, and two point
/// or spot lights per draw (Medium four, High eight).
enum class RenderQuality { Low, Medium, High };

/// The OpenGL renderer (3.3 core or ES 3.0). Per frame it draws each enabled
/// camera (lowest depth first) into its own frame target: a shadow map from the
/// main directional light fitted around the view, opaque meshes lit by that
/// light, by ambient light from the sky and by the point and spot lights that
/// reach them, the procedural sky where no mesh is, distance fog, then blended
/// sprites and particles.
///
/// Point and spot lights are shaded per pixel, without shadows. Each draw
/// takes the few lights that light it most (RenderList::LightsFor): at most
/// 2, 4 or 8 by quality, so a room's lamps stay cheap however many the scene
/// holds. Keep a light's range to its room: walls do not stop it. At the end of the
/// frame it draws the submitted 2D overlays on top (one draw call per
/// command), shows the frame in the window and keeps it for screenshots.
///
/// What keeps it cheap on a software renderer, where shading pixels is most of
/// the frame and every line of a shader runs for every pixel, branch or not,
/// while the vertex work runs on the calling thread alone:
/// the large opaque meshes lay their depth down first (a depth-only pass), so
/// hidden pixels are never shaded; each draw takes a build of the mesh
/// shader with only what it needs (point and spot lights when some reach it,
/// the shadow lookups only within the shadows' reach); the shadow casters that
/// stand still are drawn into a shadow map kept across frames, and only the
/// moving ones each frame; and content meshes far enough away that it strays
/// under a pixel (under half a shadow texel in the shadow map) draw their
/// coarse stand-in (Mesh::Coarse).
///
/// It owns the window it draws into. GPU copies of meshes and textures are
/// made on first use and again when their version or revision moves on;
/// copies unused for a while are freed. Main thread only.
class GlRenderer final : public Renderer {
public:
    /// Counts of the last completed frame.
    struct Stats {
        int drawCalls = 0;     ///< 3D: shadow, depth, mesh, sky, sprite and particle draws
        int uiDrawCalls = 0;   ///< 2D overlay commands drawn
        int triangles = 0;
        int culled = 0;        ///< renderers outside the views
        int occluded = 0;      ///< mesh draws left out as wholly behind the large surfaces in front of them
        int shadowDrawCalls = 0;  ///< of drawCalls, those into the shadow maps
        bool staticShadowsRedrawn = false;  ///< the kept map of the settled shadow casters was drawn anew
    };

    /// Sets up shaders and targets in `window`'s context; null with `error` set
    /// when the context lacks what the renderer needs.
    [[nodiscard]] static std::unique_ptr<GlRenderer> Create(std::unique_ptr<GlWindow> window, RenderQuality quality,
                                                            std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(Engine& engine) override;
    void SubmitOverlay(const DrawList2D& list) override;
    void EndFrame() override;
    [[nodiscard]] const char* Name() const override { return "gl"; }

    [[nodiscard]] GlWindow& window() const;
    [[nodiscard]] const Stats& lastFrameStats() const;
    /// Whether draws wholly hidden behind large surfaces are left out (on by
    /// default; the picture is the same either way, bar what shows through a
    /// gap of a few pixels).
    void SetOcclusionCulling(bool on);
    /// The last completed frame, overlays included (rows bottom first); false
    /// before the first frame.
    [[nodiscard]] bool ReadFrame(PngImage& into) const;
    /// ReadFrame written as a PNG file.
    [[nodiscard]] bool SaveScreenshot(const std::string& path, std::string& error) const;

    /// "low", "medium" or "high".
    [[nodiscard]] static std::optional<RenderQuality> ParseQuality(std::string_view name);

private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
