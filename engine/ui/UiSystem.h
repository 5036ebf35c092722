#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/EnabledSet.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/EngineSystem.h"

namespace tw {

class Canvas;
class GUI;
class InputField;
class ScrollRect;
class UiRenderer;

/// The UI's system (stage UiLayout, after LateUpdate and before the renderer):
/// the engine's canvases, scroll views, the focused input field and the
/// immediate-mode overlay. In its render stage it settles the scroll views,
/// builds the draw list of every canvas (UiRenderer) and, when
/// submitToRenderer is on, hands it and then the overlay (GUI) to the
/// RenderSystem, which draws them over the 3D view at the end of the frame.
/// At the start of each frame it starts the overlay afresh.
///
/// Pointer input is the EventSystem's (stage Pointer): an engine that draws
/// UI but takes no pointer input has a UiSystem alone. A canvas enabled in an
/// engine without a UiSystem is a programming error.
class UiSystem final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::UiLayout;

    UiSystem();
    ~UiSystem() override;

    void OnAdded() override;
    void BeginFrame() override;
    /// Settles scroll views, builds this frame's canvas draw list and, when
    /// submitToRenderer is on, submits it and the overlay to the RenderSystem.
    void Render() override;

    /// Whether the render stage hands the canvas list and the overlay to the
    /// RenderSystem (the game turns it on where it draws).
    bool submitToRenderer = false;

    /// Scales the font size of every Text as it is drawn (the player's text
    /// size), leaving the texts' own sizes alone; 1 as authored.
    float textScale = 1;

    /// Called after every click that a button took (its onClick invoked by a
    /// pointer): one place for the game's click sound, whatever the button.
    std::function<void()> onButtonClicked;

    /// The canvas draw list built in this frame's render stage.
    [[nodiscard]] const DrawList2D& drawList() const { return drawList_; }
    /// Fills `out` (cleared first) with the UI as it stands now.
    void BuildDrawList(DrawList2D& out);

    /// The enabled canvases and scroll views, in the order they were enabled.
    [[nodiscard]] EnabledSet<Canvas>& Canvases() { return canvases_; }
    [[nodiscard]] EnabledSet<ScrollRect>& ScrollRects() { return scrollRects_; }
    /// The enabled canvases, topmost first (higher sortingOrder first; equal
    /// orders: the later enabled on top). The list is reused: valid until the next call.
    [[nodiscard]] const std::vector<Canvas*>& CanvasesTopFirst();

    /// The focused input field, or null.
    [[nodiscard]] InputField* Focused() const;
    void SetFocused(InputField* field);

    /// The immediate-mode overlay.
    [[nodiscard]] GUI& Gui() { return *gui_; }

    /// Whether the developer key toggles the developer overlay (the window
    /// build turns it on; headless runs and tests leave it off).
    bool developerKeys = false;
    /// Whether development views draw into the overlay (waypoints and the
    /// like). Off in play; kDeveloperKey toggles it where developerKeys is on.
    bool developerOverlay = false;
    static constexpr const char* kDeveloperKey = "F3";

private:
    EnabledSet<Canvas> canvases_;
    EnabledSet<ScrollRect> scrollRects_;
    Ref<InputField> focused_;
    std::unique_ptr<GUI> gui_;
    std::unique_ptr<UiRenderer> renderer_;
    DrawList2D drawList_;
    std::vector<Canvas*> topFirst_;
};

}  // namespace tw
