#pragma once
#include <memory>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Rect.h"
#include "engine/ui/Text.h"

namespace tw {

class Engine;

/// The immediate-mode overlay for development panels, drawn over everything
/// else (the 3D view and every canvas). Each engine's UiSystem holds one
/// (`GetEngine().Get<UiSystem>().Gui()`). Call it from Component::OnGUI, which
/// the engine calls each frame after rendering; each call adds to this
/// frame's overlay. Calling it outside a frame is a programming error.
///
/// Coordinates are screen pixels with the origin at the TOP LEFT and +y
/// DOWN (the usual convention of such overlays): Rect{x, y, width, height}
/// names the rectangle whose top-left corner is (x, y). No canvas scaling:
/// font sizes are pixels too.
class GUI {
public:
    explicit GUI(Engine& engine);
    ~GUI();
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    /// Draws `text` in `rect` (font size in pixels; wrapped at the rectangle's
    /// width; rich-text tags allowed).
    void Label(const Rect& rect, std::string_view text, int fontSize = 14,
               TextAnchor alignment = TextAnchor::UpperLeft, Color color = Color::White());
    /// Draws a button with `text` centred on it; true in the frame it was
    /// clicked: the left mouse button (or a finger) went down over it and
    /// came up over it this frame.
    bool Button(const Rect& rect, std::string_view text, int fontSize = 16);

    /// A straight line from `a` to `b`, `width` pixels wide.
    void Line(Vector2 a, Vector2 b, float width, Color color);
    /// A filled disc around `centre` of `radius` pixels (a sphere as a debug view draws one).
    void Disc(Vector2 centre, float radius, Color color);

    /// The overlay: what the OnGUI calls of this frame added (screen pixels,
    /// origin bottom-left, as every DrawList2D). The same list object every
    /// frame, so the UI system can submit it in the render stage and the
    /// renderer finds it complete at the end of the frame.
    [[nodiscard]] const DrawList2D& DrawList() const;
    /// Starts a frame's overlay: forgets the previous frame's drawing and
    /// notes where this frame's presses began. The UI system calls it at the
    /// start of each frame; the first call of a frame does otherwise.
    void NewFrame();

    struct State;

private:
    State& Begin();

    Engine& engine_;
    std::unique_ptr<State> s_;
};

}  // namespace tw
