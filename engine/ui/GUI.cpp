/*
 * Builds one 2D draw list per frame from immediate calls for text, buttons, lines and discs. Each
 * drawing call enters through Begin, which clears the list on the first call of a frame, then
 * flips y from top-left to bottom-left origin and appends quads. Text and solid shapes both draw
 * from the shared glyph atlas, the solid ones by sampling its white block. Press positions outlive
 * the frame, and Button compares them with the pointer's current place to find clicks.
 */
#include "engine/ui/GUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/TextLayout.h"

namespace tw {

namespace {

constexpr Color kButtonNormal{0.15f, 0.15f, 0.15f, 0.85f};
constexpr Color kButtonHover{0.28f, 0.28f, 0.28f, 0.9f};
constexpr Color kButtonPressed{0.08f, 0.08f, 0.08f, 0.95f};
constexpr Color kButtonEdge{0.6f, 0.6f, 0.6f, 0.9f};

// Where a pointer last went down. An entry stays until the same pointer goes down again, so a
// release many frames later can still be matched with its start.
struct Press {
    int pointer;  // -1 the mouse, else a finger id
    Vector2 start;  // top-left-origin pixels
};

}  // namespace

struct GUI::State {
    DrawList2D list;
    unsigned long long frame = ~0ull;
    // False until the first frame has started, so the initial value of `frame` is not taken for a
    // frame already begun.
    bool any = false;
    std::vector<Press> presses;
    TextLayout layout;
};

namespace {

using OverlayState = GUI::State;

// Overlay pixels (top-left origin) to screen pixels (bottom-left origin).
Vector2 ToOverlay(const Screen& screen, Vector2 p) {
    // The flip is its own inverse, so it serves both directions: on a 600-pixel-high screen y 100
    // becomes 500, and 500 becomes 100.
    return {p.x, static_cast<float>(screen.height()) - p.y};
}
Rect ToScreen(const Screen& screen, const Rect& r) {
    // The height is subtracted too because y now names the lower edge: at screen height 600, y 20
    // with height 30 becomes 550.
    return {r.x, static_cast<float>(screen.height()) - r.y - r.height, r.width, r.height};
}

void StartFrame(OverlayState& s, unsigned long long now, const Input& input, const Screen& screen) {
    s.list.Clear();
    s.frame = now;
    s.any = true;
    if (input.GetMouseButtonDown(0)) {
        // Dropping the old entry first keeps at most one press per pointer, which FindPress relies
        // on when it returns the first match.
        s.presses.erase(std::remove_if(s.presses.begin(), s.presses.end(), [](const Press& p) { return p.pointer < 0; }),
                        s.presses.end());
        s.presses.push_back({-1, ToOverlay(screen, input.mousePosition())});
    }
    for (int i = 0, n = input.touchCount(); i < n; ++i) {
        const Touch t = input.GetTouch(i);
        if (t.phase != TouchPhase::Began) continue;
        s.presses.erase(std::remove_if(s.presses.begin(), s.presses.end(),
                                       [&](const Press& p) { return p.pointer == t.fingerId; }),
                        s.presses.end());
        s.presses.push_back({t.fingerId, ToOverlay(screen, t.position)});
    }
}

// Null when the pointer has no recorded press. The result points into `presses`, so it holds only
// until StartFrame next changes that vector.
const Press* FindPress(const OverlayState& s, int pointer) {
    for (const Press& p : s.presses)
        if (p.pointer == pointer) return &p;
    return nullptr;
}

bool Inside(const Rect& overlayRect, Vector2 overlayPoint) { return overlayRect.Contains(overlayPoint); }

void DrawText(OverlayState& s, const Screen& screen, const Rect& rect, std::string_view text, int fontSize,
              TextAnchor alignment, Color color) {
    GlyphCache& glyphs = GlyphCache::Shared();
    if (text.empty() || !glyphs.HasFont()) return;
    TextLayout::Settings settings;
    settings.rect = ToScreen(screen, rect);
    // A font size of zero or less is laid out at 1 pixel.
    settings.pixelSize = static_cast<float>(std::max(1, fontSize));
    settings.alignment = alignment;
    settings.wrap = true;
    settings.richText = true;
    settings.color = color;
    s.layout.Layout(text, settings, glyphs);
    DrawListBuilder b(s.list);
    for (const TextLayout::Quad& q : s.layout.quads())
        b.Quad(glyphs.texture(), false, q.corners, q.uvMin, q.uvMax, q.color);
}

}  // namespace

GUI::GUI(Engine& engine) : engine_(engine), s_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
GUI::~GUI() = default;

GUI::State& GUI::Begin() {
    TW_ASSERT(engine_.InFrame(), "GUI drawing outside a frame: call GUI from a component's OnGUI");
    NewFrame();
    return *s_;
}

void GUI::Label(const Rect& rect, std::string_view text, int fontSize, TextAnchor alignment, Color color) {
    DrawText(Begin(), engine_.GetScreen(), rect, text, fontSize, alignment, color);
}

// A click needs both ends inside the rectangle: pressed inside in frame 10 and released inside in
// frame 12 gives true in frame 12 only. A press that began elsewhere and slid onto the button
// neither holds nor clicks it.
bool GUI::Button(const Rect& rect, std::string_view text, int fontSize) {
    OverlayState& s = Begin();
    const Input& input = engine_.Get<Input>();
    const Screen& screen = engine_.GetScreen();
    const Vector2 mouse = ToOverlay(screen, input.mousePosition());
    bool clicked = false, held = false;
    if (const Press* p = FindPress(s, -1); p && Inside(rect, p->start)) {
        held = input.GetMouseButton(0) && Inside(rect, mouse);
        clicked = input.GetMouseButtonUp(0) && Inside(rect, mouse);
    }
    for (int i = 0, n = input.touchCount(); i < n; ++i) {
        const Touch t = input.GetTouch(i);
        const Press* p = FindPress(s, t.fingerId);
        if (!p || !Inside(rect, p->start) || !Inside(rect, ToOverlay(screen, t.position))) continue;
        // A cancelled touch counts neither as a click nor as held.
        if (t.phase == TouchPhase::Ended) clicked = true;
        else if (t.phase != TouchPhase::Canceled) held = true;
    }
    const bool hover = Inside(rect, mouse);

    GlyphCache& glyphs = GlyphCache::Shared();
    const Vector2 white = glyphs.WhiteUv();
    DrawListBuilder b(s.list);
    const Rect r = ToScreen(screen, rect);
    b.Quad(glyphs.texture(), false, r, white, white, kButtonEdge);
    // Drawn after the edge quad and inset by one pixel on each side, which leaves a one-pixel
    // border: a 100x30 button gets a 98x28 face.
    b.Quad(glyphs.texture(), false, Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2}, white, white,
           held ? kButtonPressed : hover ? kButtonHover : kButtonNormal);
    DrawText(s, screen, rect, text, fontSize, TextAnchor::MiddleCenter, Color::White());
    return clicked;
}

void GUI::Line(Vector2 a, Vector2 b, float width, Color color) {
    OverlayState& s = Begin();
    const Screen& screen = engine_.GetScreen();
    const Vector2 p = ToOverlay(screen, a), q = ToOverlay(screen, b);
    const Vector2 d = q - p;
    const float length = glm::length(d);
    // Zero length would divide by zero below; the negated comparisons also turn away NaN.
    if (!(length > 0) || !(width > 0)) return;
    // The perpendicular scaled to half the width: for d = (10, 0) and width 4 it is (0, 10) * 0.2
    // = (0, 2), two pixels to each side.
    const Vector2 side = Vector2(-d.y, d.x) * (0.5f * width / length);
    GlyphCache& glyphs = GlyphCache::Shared();
    const Vector2 white = glyphs.WhiteUv();
    const Vector2 corners[4] = {p - side, q - side, q + side, p + side};
    DrawListBuilder(s.list).Quad(glyphs.texture(), false, corners, white, white, color);
}

void GUI::Disc(Vector2 centre, float radius, Color color) {
    OverlayState& s = Begin();
    if (!(radius > 0)) return;
    const Vector2 c = ToOverlay(engine_.GetScreen(), centre);
    GlyphCache& glyphs = GlyphCache::Shared();
    const Vector2 white = glyphs.WhiteUv();
    DrawListBuilder b(s.list);
    // A fan of slices, each a quad with two corners at the centre.
    constexpr int kSlices = 24;
    Vector2 prev = c + Vector2(radius, 0);
    for (int i = 1; i <= kSlices; ++i) {
        // Each slice spans 15 degrees and starts at the previous slice's end point, so neighbours
        // share an edge.
        const float angle = 6.28318531f * static_cast<float>(i) / kSlices;
        const Vector2 next = c + Vector2(std::cos(angle), std::sin(angle)) * radius;
        const Vector2 corners[4] = {c, prev, next, c};
        b.Quad(glyphs.texture(), false, corners, white, white, color);
        prev = next;
    }
}

const DrawList2D& GUI::DrawList() const {
    return s_->list;
}

void GUI::NewFrame() {
    State& s = *s_;
    const unsigned long long now = engine_.GetTime().frameCount();
    // Makes repeated calls within a frame harmless: only the first one clears the list and records
    // presses.
    if (s.any && s.frame == now) return;
    if (Input* input = engine_.Find<Input>()) {
        StartFrame(s, now, *input, engine_.GetScreen());
    } else {
        s.list.Clear();
        s.frame = now;
        s.any = true;
    }
}

}  // namespace tw
