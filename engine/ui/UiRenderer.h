#pragma once
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace tw {

class Canvas;
class Graphic;
class GlyphCache;
class Image;
class Selectable;
class SceneObject;
class Text;
class UiSystem;

/// Turns the UI into what the renderer draws. Build fills one DrawList2D with
/// every enabled canvas of a UiSystem (its engine's active and persistent
/// scenes): canvases by ascending sortingOrder (equal orders in the
/// order they were enabled), each in hierarchy order (parents under their
/// children, earlier siblings under later ones). It draws images (sprite or
/// plain colour, stretched or nine-sliced by the sprite's border), texts (see
/// TextLayout), the caret of the focused InputField, the tint of each
/// Selectable on its target graphic, and CanvasGroup alpha; RectMask2D
/// clips. The EventSystem's selection (a pad's focus) gets an outline, a
/// bright band in a dark one around its rectangle, over the rest of its
/// canvas. Panels, texts and small sprites share the glyph atlas (see
/// GlyphCache::PackedRegion), so consecutive ones batch into one command; a
/// sprite texture drawn on its own starts a new command.
///
/// The UiSystem calls it in its render stage (after LateUpdate) and submits
/// the list to the RenderSystem, which draws the commands in order over the 3D
/// view at the end of the frame; the immediate-mode overlay (GUI) is
/// submitted after it and lands on top. Positions are screen pixels, origin
/// bottom-left. Buffers are reused: no allocation once warm.
class UiRenderer {
public:
    UiRenderer();
    /// Draws with `glyphs` (the shared cache by default).
    explicit UiRenderer(GlyphCache& glyphs);

    /// Fills `out` (cleared first) with the UI of `ui`'s canvases as they stand.
    void Build(UiSystem& ui, DrawList2D& out);

private:
    struct Tint {
        const Graphic* graphic;
        Color tint;
    };

    void CollectTints(const SceneObject& o, bool root);
    void DrawTree(const SceneObject& o, const RectTransform::Frame& parentFrame, const CanvasGroup::State& parentGroup,
                  const std::optional<Rect>& clip, const Canvas* root);
    void DrawFocus(const Selectable& s, float scale);
    void DrawImage(const Image& image, const RectTransform::Frame& frame, Color color);
    void DrawText(const Text& text, const RectTransform::Frame& frame, Color color);
    [[nodiscard]] Color TintOf(const Graphic& g) const;

    GlyphCache& glyphs_;
    DrawList2D* out_ = nullptr;
    UiSystem* ui_ = nullptr;  // during Build
    std::vector<Canvas*> order_;
    std::vector<Tint> tints_;
    TextLayout layout_;
    std::optional<Rect> clip_;
};

}  // namespace tw
