#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/EngineSystem.h"
#include "engine/ui/PointerEventData.h"

namespace tw {

class Canvas;
class Input;
class SceneObject;
class Selectable;

/// Sends an engine's pointer input to its UI (stage Pointer: at the start of
/// each frame, after the Input system has applied this frame's input). It
/// reads the mouse (pointer -1, left button) and every touch (by finger id)
/// from Input, finds the topmost UI graphic under each (ui::TopmostGraphicAt) and
/// dispatches to the handler interfaces components implement:
///
/// - enter / exit: every object from the one under the pointer up to the
///   root, as the pointer comes over it or leaves it (a finger leaves when it
///   lifts);
/// - down: the nearest object, from the one under the pointer upwards, with
///   an enabled IPointerDownHandler (a Button's label passes its press to the
///   Button);
/// - up: the object that took the press, wherever the pointer is then;
/// - click: that object again, if the release is over the same handler.
///
/// Every enabled handler component on the chosen object is called, in
/// component order. A Selectable that is not interactable (its own switch, or
/// a CanvasGroup above it) is not given enter, down or click; it still hears
/// up and exit, which only end what it had begun. Exceptions escaping a
/// handler are logged with the object's path, as for any component hook.
///
/// - begin drag / drag: the press also picks the nearest object with an
///   enabled IDragHandler; once the pointer has moved dragThreshold pixels
///   from the press, that object hears begin-drag (and from then on the press
///   cannot click; a different press target hears its up at once), then drag
///   in every frame the pointer moves;
/// - drop / end drag: at the release of a drag, first the drop handler
///   nearest the object under the pointer (a dragged piece whose CanvasGroup
///   lets pointers through is not under the pointer; the zone below it is),
///   then the dragged object's end-drag. A component disabled by then (by the
///   drop, say) hears nothing more. A cancelled touch ends its drag without a drop.
///
/// Navigation (a pad, or the keyboard alone): the system keeps one selected
/// Selectable, its focus.
///
/// - Nothing is selected until a pad is used or a navigation input comes
///   (the "NavigateX"/"NavigateY" axes: arrows, d-pad, left stick; "Submit":
///   Return, Keypad Enter, a pad's A). Then the first candidate is selected:
///   the topmost-leftmost of those marked selectFirst, else of all; until the
///   player moves or submits, the focus keeps to that first control as the
///   panel settles. A mouse move, a mouse press or a touch drops the
///   selection and hides the focus until a pad or a navigation input comes
///   again.
/// - Candidates are the Selectables with navigation Automatic that are
///   active, enabled, interactable and where a click could land
///   (ui::IsClickableAtCentre), all on the topmost layer that has any: the
///   canvases of the highest sortingOrder holding one (a pause menu over the
///   HUD takes the focus).
/// - A move is a push past moveThreshold, repeated after repeatDelay, then
///   every repeatRate seconds of real time while held. The selected control
///   hears it first (Selectable::OnMove: a slider steps); else the focus goes
///   to the candidate ahead that scores least by the distance along the move
///   plus four times the distance across it, between rect centres: first
///   among those in line (a rect overlapping the selection's across the
///   move: the same row or column), then those within 45 degrees of the
///   move, then any ahead.
/// - Submit sends the selected object a click, exactly as a pointer's click
///   would.
/// - The selection is dropped once it is no longer a candidate (destroyed,
///   hidden, disabled, not interactable, covered, or a higher layer took the
///   focus), and another is chosen at once: the nearest candidate, a sibling
///   first, when it only greyed out where it stands; else the first.
/// - Nothing navigates while an InputField has the keyboard, but a pad
///   (which cannot type) ends the edit.
///
/// Drawing the UI is the UiSystem's; an engine with an EventSystem needs an
/// Input (and a UiSystem for there to be anything to point at).
class EventSystem final : public EngineSystem {
public:
    static constexpr FrameStage kStage = FrameStage::Pointer;

    EventSystem();

    void BeginFrame() override;

    /// How far (pixels) a press must move before it drags.
    float dragThreshold = 10;

    /// True when the mouse (-1) or the finger with this id is over a UI graphic
    /// that takes pointer hits, now. A finger that is not down is over nothing.
    [[nodiscard]] bool IsPointerOverUI(int pointerId = PointerEventData::kMouse) const;

    /// True when the pointer is over UI now, or is holding a press that began
    /// over UI (a dragged puzzle piece, a scroll list): what reads the screen
    /// directly, such as a camera turned by dragging, leaves such a pointer
    /// alone, so a drag never moves what lies behind the panel.
    [[nodiscard]] bool IsPointerUsedByUI(int pointerId = PointerEventData::kMouse) const;

    /// The tracked state of a pointer (the mouse, or a finger that is down), or null.
    [[nodiscard]] const PointerEventData* GetPointer(int pointerId) const;

    /// How far (0..1, past the stick's dead zone) a navigation axis must be
    /// pushed to move the selection.
    float moveThreshold = 0.5f;
    /// Seconds of real time a held move waits before it repeats, and then
    /// between repeats.
    float repeatDelay = 0.5f;
    float repeatRate = 0.1f;

    /// The selected control (its focus shown), or null.
    [[nodiscard]] Selectable* currentSelected() const;
    /// Selects `s` (null: none), showing the focus, as a pad's move would. A
    /// control that is not a candidate is dropped again in the next frame.
    void SetSelected(Selectable* s);
    /// Whether a pad or the keyboard is navigating (the focus is shown).
    [[nodiscard]] bool isNavigating() const { return navigating_; }

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<SceneObject>> hovered;  // innermost first
        bool seen = false;
    };

    void Move(Pointer& p, Vector2 position);
    void UpdateHover(Pointer& p, SceneObject* hit);
    void Press(Pointer& p, SceneObject* hit);
    void Drag(Pointer& p);
    void Release(Pointer& p, SceneObject* hit, bool mayClick);

    void Navigate(const Input& input, bool pointerUsed);
    void CollectCandidates();
    void Collect(const SceneObject& o, bool root);
    [[nodiscard]] Selectable* FirstCandidate() const;
    [[nodiscard]] Selectable* NearestCandidate(Vector2 point, const SceneObject* parent) const;
    [[nodiscard]] Selectable* NextInDirection(const Selectable& from, Vector2 direction) const;
    void Step(Vector2 direction);

    Pointer mouse_;
    std::vector<Pointer> touches_;
    std::vector<Ref<SceneObject>> chain_;  // scratch for UpdateHover

    Ref<Selectable> selected_;
    bool navigating_ = false;
    bool firstChosen_ = false;     // the selection is the first candidate, not yet moved by the player
    Vector2 heldDirection_{0, 0};  // the move held since the last step (zero: none)
    double nextRepeat_ = 0;        // real time of the held move's next step
    std::vector<Selectable*> candidates_;  // this frame's; scratch
    std::vector<Canvas*> canvases_;        // scratch, topmost first
};

}  // namespace tw
