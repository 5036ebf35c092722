/*
 * Turns the enabled canvases into one draw list, back to front, so that later quads land over
 * earlier ones. Build sorts the canvases and, for each, first collects the tints of its
 * selectables, then lets DrawTree recurse through the objects, and last adds the focus outline.
 * DrawTree passes frame, group state and clip down as arguments, while the image and text methods
 * read the output list, the UI system and the current clip from members. Those members are set on
 * the way, so the drawing methods work only inside Build.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/ui/UiSystem.h"

#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace tw {

namespace {

constexpr Color kSelection{0.66f, 0.81f, 1.0f, 0.6f};
// The focus outline: a bright band inside a dark one, readable on light
// panels and dark scenes alike.
constexpr Color kFocusBright{1.0f, 0.8f, 0.15f, 1.0f};
constexpr Color kFocusDark{0.15f, 0.08f, 0.03f, 0.9f};

bool HasEnabledCanvas(const SceneObject& o) { return o.GetEnabledComponent<Canvas>() != nullptr; }
bool HasEnabledMask(const SceneObject& o) { return o.GetEnabledComponent<RectMask2D>() != nullptr; }

// An absent clip means unbounded, so the result is then `b` itself. Rectangles that do not meet
// give a size of zero, not a negative one: x ranges 0..10 and 20..30 give x0 = 20, x1 = 10 and
// width 0. That empty rectangle is still a clip, unlike an absent one.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The cache is held by reference and not owned; it must outlive the renderer.
UiRenderer::UiRenderer() : glyphs_(GlyphCache::Shared()) {}
UiRenderer::UiRenderer(GlyphCache& glyphs) : glyphs_(glyphs) {}

void UiRenderer::Build(UiSystem& ui, DrawList2D& out) {
    out_ = &out;
    ui_ = &ui;
    // The navigation's selection, outlined over the canvas it is drawn in.
    const EventSystem* events = ui.GetEngine().Find<EventSystem>();
    // The outline belongs to the nearest enabled canvas at or above the selection. With no
    // selection, or no such canvas, focusCanvas stays null and matches none of the canvases drawn.
    const Selectable* focus = events ? events->currentSelected() : nullptr;
    const Canvas* focusCanvas = nullptr;
    for (const SceneObject* o = focus ? &focus->GetSceneObject() : nullptr; o && !focusCanvas; o = o->GetParent())
        focusCanvas = o->GetEnabledComponent<Canvas>();
    // A glyph atlas refilled halfway leaves earlier texture coordinates stale:
    // build again (the glyphs are then all in place).
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Inside the loop, so a second attempt drops the quads of the first instead of adding to
        // them.
        out.Clear();
        const uint32_t generation = glyphs_.generation();
        order_.clear();
        const EnabledSet<Canvas>& canvases = ui.Canvases();
        for (size_t i = 0; i < canvases.size(); ++i)
            if (Canvas* c = canvases[i]) order_.push_back(c);
        // Insertion sort by ascending order. The strict comparison never swaps equals, so they
        // stay in enabling order: A(0), B(5), C(0) becomes A, C, B.
        for (size_t i = 1; i < order_.size(); ++i)
            for (size_t j = i; j > 0 && order_[j - 1]->sortingOrder > order_[j]->sortingOrder; --j)
                std::swap(order_[j - 1], order_[j]);
        for (Canvas* c : order_) {
            const SceneObject& o = c->GetSceneObject();
            tints_.clear();
            // Done before any drawing because a selectable may tint a graphic that comes earlier
            // in the tree than the selectable itself.
            CollectTints(o, true);
            const CanvasGroup::State above =
                o.GetParent() ? CanvasGroup::Resolve(*o.GetParent()) : CanvasGroup::State{};
            clip_.reset();
            DrawTree(o, {}, above, std::nullopt, c);
            // Drawn after the whole tree, so it covers its own canvas, yet canvases later in the
            // order still cover it.
            if (c == focusCanvas) DrawFocus(*focus, c->ScaleFactor());
        }
        // An unchanged generation means every texture coordinate written in this attempt is still
        // valid. The second attempt is kept whatever happens, which bounds the work.
        if (glyphs_.generation() == generation) break;
    }
    out_ = nullptr;
    ui_ = nullptr;
}

// `root` exempts the starting object from the canvas test: it has an enabled canvas itself and
// would otherwise end the walk at once. Nested canvases are left out, as they collect their own
// tints when their turn comes.
void UiRenderer::CollectTints(const SceneObject& o, bool root) {
    if (!o.activeInHierarchy() || (!root && HasEnabledCanvas(o))) return;
    for (const auto& c : o.Components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled())
            if (const Graphic* g = s->TargetGraphic()) tints_.push_back({g, s->CurrentTint()});
    for (const auto& child : o.Children()) CollectTints(*child, false);
}

// Several selectables may share one target; their tints multiply, so two at half brightness give a
// quarter. A graphic nobody targets gets white, which changes nothing.
Color UiRenderer::TintOf(const Graphic& g) const {
    Color tint = Color::White();
    for (const Tint& t : tints_)
        if (t.graphic == &g) tint = Multiply(tint, t.tint);
    return tint;
}

void UiRenderer::DrawTree(const SceneObject& o, const RectTransform::Frame& parentFrame,
                          const CanvasGroup::State& parentGroup, const std::optional<Rect>& clip, const Canvas* root) {
    if (!o.activeInHierarchy()) return;
    RectTransform::Frame frame;
    if (root) {
        frame = root->RootFrame();
    } else {
        if (HasEnabledCanvas(o)) return;  // drawn as a canvas of its own
        const RectTransform* rt = o.GetComponent<RectTransform>();
        frame = rt ? rt->Resolve(parentFrame) : parentFrame;
    }
    const CanvasGroup::State group = CanvasGroup::Combine(parentGroup, o);
    // Set anew for each object, since drawing an earlier sibling's subtree may have left a
    // narrower clip here. The object's own graphics are drawn before its children change it again.
    clip_ = clip;
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled()) continue;
        Color color = Multiply(g->color, TintOf(*g));
        color.a *= group.alpha;
        // Skips only this graphic; the children are still visited.
        if (color.a <= 0) continue;
        if (auto* image = dynamic_cast<Image*>(g)) DrawImage(*image, frame, color);
        else if (auto* text = dynamic_cast<Text*>(g)) DrawText(*text, frame, color);
    }
    // The mask narrows the clip for the children alone, not for graphics on the masking object.
    // Nested masks intersect, so an inner one cannot reveal what an outer one hides.
    const std::optional<Rect> inner = HasEnabledMask(o) ? Intersect(clip, frame.ScreenRect()) : clip;
    for (const auto& child : o.Children()) DrawTree(*child, frame, group, inner, nullptr);
}

void UiRenderer::DrawFocus(const Selectable& s, float scale) {
    const RectTransform* rt = s.GetSceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    DrawListBuilder b(*out_);
    // Unclipped, because the bands lie outside the rectangle and a mask fitted closely around it
    // would cut them off.
    b.SetClip(std::nullopt);
    const Vector2 white = glyphs_.WhiteUv();
    // A band of `width` pixels just outside `r`.
    auto band = [&](const Rect& r, float width, Color color) {
        // The bottom and top strips include the corners and the side strips only span the height
        // between them. No pixel is covered twice, which would show as darker corners in the
        // translucent band.
        const Rect sides[4] = {{r.x - width, r.y - width, r.width + 2 * width, width},
                               {r.x - width, r.yMax(), r.width + 2 * width, width},
                               {r.x - width, r.y, width, r.height},
                               {r.xMax(), r.y, width, r.height}};
        for (const Rect& side : sides) b.Quad(glyphs_.texture(), false, side, white, white, color);
    };
    // Follows the canvas scale but never goes below the base sizes. At scale 1, k is 1.5, giving a
    // gap of 6, a bright band of 8 and a dark one of 5 pixels; rounding keeps the widths whole.
    const float k = std::max(1.0f, scale * 1.5f);
    const float gap = std::round(4 * k), bright = std::round(5 * k), dark = std::round(3 * k);
    Rect r = rt->GetScreenRect();
    r = {r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
    band(r, bright, kFocusBright);
    // Grown by the bright band's width, so the dark band starts exactly where the bright one ends.
    band({r.x - bright, r.y - bright, r.width + 2 * bright, r.height + 2 * bright}, dark, kFocusDark);
}

void UiRenderer::DrawImage(const Image& image, const RectTransform::Frame& frame, Color color) {
    DrawListBuilder b(*out_);
    b.SetClip(clip_);
    const Rect r = frame.ScreenRect();
    const Sprite* sprite = image.sprite.get();
    // Points at the shared pointer instead of copying it, so it can be redirected to the atlas
    // further down.
    const std::shared_ptr<Texture>* tex = sprite && sprite->GetTexture() ? &sprite->GetTexture() : nullptr;
    if (!tex || (*tex)->width() <= 0 || (*tex)->height() <= 0) {
        // With no usable texture the image becomes a plain coloured rectangle. Both corners use
        // the same white spot of the atlas, so the colour comes through unchanged.
        const Vector2 white = glyphs_.WhiteUv();
        b.Quad(glyphs_.texture(), false, r, white, white, color);
        return;
    }
    const Texture& t = **tex;
    const Rect tr = sprite->textureRect();
    Vector2 texSize{static_cast<float>(t.width()), static_cast<float>(t.height())};
    // The sprite's part of its texture as fractions: a rectangle at x 32, 64 wide, in a texture
    // 128 wide runs from 0.25 to 0.75.
    Vector2 uv0 = tr.position() / texSize, uv1 = (tr.position() + tr.size()) / texSize;
    const Vector4 border = sprite->border;
    const bool sliced = image.imageType == ImageType::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    // uvRect is relative to the sprite's part, not to the whole texture. With that part at 0.25 to
    // 0.75, a uvRect of x 0.5 and width 0.5 selects 0.5 to 0.75. Sliced images ignore it.
    if (!sliced && image.uvRect != Rect{0, 0, 1, 1}) {
        const Vector2 span = uv1 - uv0;
        const Vector2 from = uv0 + span * image.uvRect.position();
        uv1 = from + span * image.uvRect.size();
        uv0 = from;
    }
    // A small sprite is drawn from its copy in the atlas, in the same run as
    // the panels and texts around it.
    Vector2 atlas0, atlas1;
    if (glyphs_.PackedRegion(*tex, atlas0, atlas1)) {
        tex = &glyphs_.texture();
        uv0 = atlas0 + uv0 * (atlas1 - atlas0);
        uv1 = atlas0 + uv1 * (atlas1 - atlas0);
        // Restates the size so that dividing texels by it gives atlas fractions: a texture 64 wide
        // that fills 0.125 of the atlas yields 512, and a border of 8 texels becomes 8 / 512.
        texSize = texSize / (atlas1 - atlas0);
    }
    if (!sliced) {
        b.Quad(*tex, false, r, uv0, uv1, color);
        return;
    }
    // Nine slices: the borders keep their size (texture pixels are canvas
    // units), shrunk evenly when the rectangle is smaller than both together.
    const Vector2 scale = glm::abs(frame.scale);
    float left = border.x * scale.x, right = border.z * scale.x;
    float bottom = border.y * scale.y, top = border.w * scale.y;
    // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, leaving no middle;
    // unshrunk they would overlap. The second test keeps the division away from zero.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // Uses the full border, not the shrunk one, so squeezed borders still show all of their art.
    const float us[4] = {uv0.x, uv0.x + border.x / texSize.x, uv1.x - border.z / texSize.x, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + border.y / texSize.y, uv1.y - border.w / texSize.y, uv1.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            b.Quad(*tex, false, Rect{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                   {us[col], vs[row]}, {us[col + 1], vs[row + 1]}, color);
}

void UiRenderer::DrawText(const Text& text, const RectTransform::Frame& frame, Color color) {
    const InputField* field = ui_->Focused();
    const bool editing = field && field->textComponent.Get() == &text;
    // An empty text is still laid out while edited, because the caret's place and height come from
    // the layout.
    if (text.text.empty() && !editing) return;
    if (!glyphs_.HasFont()) return;
    TextLayout::Settings s;
    s.rect = frame.ScreenRect();
    s.unitScale = std::abs(frame.scale.y);
    const float own = static_cast<float>(text.fontSize) * s.unitScale;
    const float scale = ui_ ? ui_->textScale : 1.0f;
    s.pixelSize = own * scale;
    s.alignment = text.alignment;
    s.wrap = text.wrap;
    s.richText = text.richText && !editing;  // what is typed shows as typed
    s.color = color;
    layout_.Layout(text.text, s, glyphs_);
    // The player's larger text grows only as far as its element has room: a
    // text it would push out of its rectangle, or break onto more lines than
    // it takes at its own size (a one-line label wrapped in two), is set
    // smaller, in steps, down to the text's own size.
    int ownLines = 1;
    // A single line cannot exceed the count at the text's own size, so the extra measuring is
    // needed only for several. layout_ holds one result at a time, hence the last call, which
    // restores the enlarged layout.
    if (scale > 1 && layout_.lineCount() > 1) {
        s.pixelSize = own;
        layout_.Layout(text.text, s, glyphs_);
        ownLines = layout_.lineCount();
        s.pixelSize = own * scale;
        layout_.Layout(text.text, s, glyphs_);
    }
    auto overflows = [&] {
        const Rect& b = layout_.bounds();
        // One pixel of excess is tolerated in either direction.
        return b.width > s.rect.width + 1 || b.height > s.rect.height + 1 || layout_.lineCount() > ownLines;
    };
    // A scale of 1.12 steps through 1.07 and 1.02 to 1. The clamp makes the last step land on 1,
    // which ends the loop even if the text still does not fit.
    for (float k = scale; k > 1 && overflows();) {
        k = std::max(1.0f, k - 0.05f);
        s.pixelSize = own * k;
        layout_.Layout(text.text, s, glyphs_);
    }

    DrawListBuilder b(*out_);
    b.SetClip(clip_);
    const std::shared_ptr<Texture>& atlas = glyphs_.texture();
    const Vector2 white = glyphs_.WhiteUv();
    // Added before the glyphs so that it lies behind them, and faded with the text: at half alpha
    // the highlight's 0.6 becomes 0.3.
    if (editing && field->isAllSelected() && !text.text.empty()) {
        Color sel = kSelection;
        sel.a *= color.a;
        b.Quad(atlas, false, layout_.bounds(), white, white, sel);
    }
    for (const TextLayout::Quad& q : layout_.quads()) b.Quad(atlas, false, q.corners, q.uvMin, q.uvMax, q.color);
    // The caret blinks: shown for the first half of every second of real time.
    if (editing && std::fmod(ui_->GetEngine().GetTime().unscaledTime(), 1.0) < 0.5) {
        // At least one pixel wide, as rounding would give 0 at a small scale such as 0.2.
        const float width = std::max(1.0f, std::round(2 * s.unitScale));
        b.Quad(atlas, false, Rect{layout_.caret().x, layout_.caret().y, width, layout_.caretHeight()}, white, white, color);
    }
}

}  // namespace tw
