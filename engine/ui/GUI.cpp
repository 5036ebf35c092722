#include "engine/ui/GUI.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/TextLayout.h"

namespace tw {

namespace {

constexpr Color kButtonNormal{0.15f, 0.15f, 0.15f, 0.85f};
constexpr Color kButtonHover{0.28f, 0.28f, 0.28f, 0.9f};
constexpr Color kButtonPressed{0.08f, 0.08f, 0.08f, 0.95f};
constexpr Color kButtonEdge{0.6f, 0.6f, 0.6f, 0.9f};

struct Press {
    int pointer;  // -1 the mouse, else a finger id
    Vector2 start;  // top-left-origin pixels
};

struct OverlayState {
    DrawList2D list;
    unsigned long long frame = ~0ull;
    bool any = false;
    std::vector<Press> presses;
    TextLayout layout;
};

OverlayState& State() {
    static OverlayState s;
    return s;
}

unsigned long long Now() { return Engine::HasCurrent() ? Time::frameCount() : 0; }

// Overlay pixels (top-left origin) to screen pixels (bottom-left origin).
Vector2 ToOverlay(Vector2 screen) { return {screen.x, static_cast<float>(Screen::height()) - screen.y}; }
Rect ToScreen(const Rect& r) { return {r.x, static_cast<float>(Screen::height()) - r.y - r.height, r.width, r.height}; }

void StartFrame(OverlayState& s, unsigned long long now) {
    s.list.Clear();
    s.frame = now;
    s.any = true;
    if (Input::GetMouseButtonDown(0)) {
        s.presses.erase(std::remove_if(s.presses.begin(), s.presses.end(), [](const Press& p) { return p.pointer < 0; }),
                        s.presses.end());
        s.presses.push_back({-1, ToOverlay(Input::mousePosition())});
    }
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Began) continue;
        s.presses.erase(std::remove_if(s.presses.begin(), s.presses.end(),
                                       [&](const Press& p) { return p.pointer == t.fingerId; }),
                        s.presses.end());
        s.presses.push_back({t.fingerId, ToOverlay(t.position)});
    }
}

// The state for a call in this frame, started if nothing started it yet.
OverlayState& Begin() {
    OverlayState& s = State();
    const unsigned long long now = Now();
    if (!s.any || s.frame != now) StartFrame(s, now);
    return s;
}

const Press* FindPress(const OverlayState& s, int pointer) {
    for (const Press& p : s.presses)
        if (p.pointer == pointer) return &p;
    return nullptr;
}

bool Inside(const Rect& overlayRect, Vector2 overlayPoint) { return overlayRect.Contains(overlayPoint); }

void DrawText(OverlayState& s, const Rect& rect, std::string_view text, int fontSize, TextAnchor alignment,
              Color color) {
    GlyphCache& glyphs = GlyphCache::Shared();
    if (text.empty() || !glyphs.HasFont()) return;
    TextLayout::Settings settings;
    settings.rect = ToScreen(rect);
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

void GUI::Label(const Rect& rect, std::string_view text, int fontSize, TextAnchor alignment, Color color) {
    DrawText(Begin(), rect, text, fontSize, alignment, color);
}

bool GUI::Button(const Rect& rect, std::string_view text, int fontSize) {
    OverlayState& s = Begin();
    const Vector2 mouse = ToOverlay(Input::mousePosition());
    bool clicked = false, held = false;
    if (const Press* p = FindPress(s, -1); p && Inside(rect, p->start)) {
        held = Input::GetMouseButton(0) && Inside(rect, mouse);
        clicked = Input::GetMouseButtonUp(0) && Inside(rect, mouse);
    }
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        const Press* p = FindPress(s, t.fingerId);
        if (!p || !Inside(rect, p->start) || !Inside(rect, ToOverlay(t.position))) continue;
        if (t.phase == TouchPhase::Ended) clicked = true;
        else if (t.phase != TouchPhase::Canceled) held = true;
    }
    const bool hover = Inside(rect, mouse);

    GlyphCache& glyphs = GlyphCache::Shared();
    const Vector2 white = glyphs.WhiteUv();
    DrawListBuilder b(s.list);
    const Rect r = ToScreen(rect);
    b.Quad(glyphs.texture(), false, r, white, white, kButtonEdge);
    b.Quad(glyphs.texture(), false, Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2}, white, white,
           held ? kButtonPressed : hover ? kButtonHover : kButtonNormal);
    DrawText(s, rect, text, fontSize, TextAnchor::MiddleCenter, Color::White());
    return clicked;
}

const DrawList2D& GUI::DrawList() {
    OverlayState& s = State();
    // A frame whose overlay was never started (no event system, no call) has none.
    if (s.any && s.frame != Now()) s.list.Clear();
    return s.list;
}

void GUI::NewFrame() {
    OverlayState& s = State();
    const unsigned long long now = Now();
    if (!s.any || s.frame != now) StartFrame(s, now);
}

void GUI::Reset() {
    OverlayState& s = State();
    s.list.Clear();
    s.any = false;
    s.frame = ~0ull;
    s.presses.clear();
}

}  // namespace tw
