#pragma once
#include <string_view>

#include "engine/base/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Rect.h"
#include "engine/ui/Text.h"

namespace tw {

/// The immediate-mode overlay for development panels, drawn over everything
/// else (the 3D view and every canvas). Call its functions from
/// Component::OnGUI, which the engine calls each frame after rendering; each
/// call adds to this frame's overlay.
///
/// Coordinates are screen pixels with the origin at the TOP LEFT and +y
/// DOWN (the usual convention of such overlays): Rect{x, y, width, height}
/// names the rectangle whose top-left corner is (x, y). No canvas scaling:
/// font sizes are pixels too.
class GUI {
public:
    /// Draws `text` in `rect` (font size in pixels; wrapped at the rectangle's
    /// width; rich-text tags allowed).
    static void Label(const Rect& rect, std::string_view text, int fontSize = 14,
                      TextAnchor alignment = TextAnchor::UpperLeft, Color color = Color::White());
    /// Draws a button with `text` centred on it; true in the frame it was
    /// clicked: the left mouse button (or a finger) went down over it and
    /// came up over it this frame.
    static bool Button(const Rect& rect, std::string_view text, int fontSize = 16);

    /// The overlay: what the OnGUI calls of this frame added (screen pixels,
    /// origin bottom-left, as every DrawList2D). The same list object every
    /// frame, so the event system can submit it in the render stage and the
    /// renderer finds it complete at the end of the frame.
    [[nodiscard]] static const DrawList2D& DrawList();
    /// Starts a frame's overlay: forgets the previous frame's drawing and
    /// notes where this frame's presses began. The event system calls it at
    /// the start of each frame; without one, the first call of a frame does.
    static void NewFrame();

    /// Forgets the overlay and the tracked presses (tests).
    static void Reset();
};

}  // namespace tw
