#pragma once
#include <optional>

#include "engine/base/Math.h"

namespace tw {
class Engine;
class SceneObject;
class Graphic;
}  // namespace tw

/// Questions about the UI as a player sees it, for the event system, game
/// code, tests and the automation driver.
namespace tw::ui {

/// The centre of the object's RectTransform on the screen (pixels, origin
/// bottom-left), or nothing when the object has no RectTransform.
[[nodiscard]] std::optional<Vector2> ScreenCentre(const SceneObject& object);

/// The topmost graphic that takes pointer hits at `screenPoint` (pixels):
/// among the enabled canvases of the engine's active and persistent scenes
/// (its UiSystem's; none without one), higher sortingOrder first (equal orders: the later enabled on top);
/// within a canvas, later siblings over earlier ones and children over their
/// parents. Inactive objects, disabled graphics, graphics without
/// raycastTarget and graphics under a CanvasGroup that does not block
/// raycasts are passed through, and so is what a RectMask2D above hides.
/// Null when the point is over no UI.
[[nodiscard]] Graphic* TopmostGraphicAt(Engine& engine, Vector2 screenPoint);
/// The object of TopmostGraphicAt, or null.
[[nodiscard]] SceneObject* TopmostAt(Engine& engine, Vector2 screenPoint);

/// Where a click could land: true when a click at the centre of the object's
/// rectangle would reach the object itself or a part of it (shown, and not
/// covered there by another UI graphic). What a pad's shortcuts and the UI's
/// navigation may reach. Interactability is the caller's to ask.
[[nodiscard]] bool IsClickableAtCentre(Engine& engine, const SceneObject& object);

}  // namespace tw::ui
