#pragma once
#include <glm/mat4x4.hpp>

#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/scene/Component.h"

namespace tw {

/// What a camera clears its view to before drawing.
enum class CameraClearFlags { Skybox, SolidColor };

/// A perspective camera. It looks along its object's +Z axis with +Y up
/// (left-handed view space: +X right, +Y up, +Z forward) and covers the whole
/// screen (its engine's Screen). Cameras draw in order of
/// `depth`, lowest first.
class Camera : public Component {
public:
    /// Field of view in degrees across the screen's shorter side: vertical on
    /// a landscape screen, horizontal on an upright one, so that turning a
    /// phone upright keeps the width of the view a level was framed for
    /// instead of cutting its sides away.
    float fieldOfView = 60;
    /// Metres from the camera to the near and far clipping planes.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;

    /// The first enabled camera on an active object tagged "MainCamera" in the
    /// engine's active scene (tree order), or null.
    [[nodiscard]] static Camera* main(const Engine& engine);

    /// Width over height of the screen.
    [[nodiscard]] float aspect() const;
    /// The vertical field of view (degrees) the projection uses: fieldOfView
    /// on a landscape or square screen, wider on an upright one.
    [[nodiscard]] float verticalFieldOfView() const;
    /// World space to view space (rotation and position of the object; scale is ignored).
    [[nodiscard]] glm::mat4 ViewMatrix() const;
    /// View space to clip space (OpenGL depth range -1..1; clip w = view z).
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;

    /// A world point in screen pixels (origin bottom-left); z is the distance in
    /// metres along the view direction, negative for points behind the camera
    /// (whose x and y are then mirrored and not meaningful).
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The inverse: a screen pixel and a view distance z (metres) to a world point.
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// The ray from the near plane through a screen pixel (origin bottom-left).
    [[nodiscard]] Ray ScreenPointToRay(Vector2 screen) const;
};

}  // namespace tw
