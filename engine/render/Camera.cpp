/*
 * Finds the main camera and converts between world space and screen pixels. The projection matrix
 * and both mappings back from the screen rest on the same verticalFieldOfView and aspect, so a
 * change to how the view is shaped must reach all of them or picking will no longer match the
 * picture. Nothing is cached: each call reads the transform and the screen size afresh.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace tw {

namespace {

// Depth first, an object before its children. An inactive object rules out its whole subtree,
// while an untagged one is only passed over and its children are still searched.
Camera* FirstMainCamera(const SceneObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.CompareTag("MainCamera"))
        for (const auto& c : o.Components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()))
                if (cam->enabled()) return cam;
    for (const auto& child : o.Children())
        if (Camera* cam = FirstMainCamera(*child)) return cam;
    return nullptr;
}

}  // namespace

Camera* Camera::main(const Engine& engine) {
    for (const auto& root : engine.ActiveScene().Roots())
        if (Camera* cam = FirstMainCamera(*root)) return cam;
    return nullptr;
}

float Camera::aspect() const {
    const Screen& screen = GetEngine().GetScreen();
    return static_cast<float>(screen.width()) / static_cast<float>(screen.height());
}

float Camera::verticalFieldOfView() const {
    const float a = aspect();
    // Written as a negation so that a NaN aspect, from a screen of 0 by 0, also returns the plain
    // field of view.
    if (!(a < 1)) return fieldOfView;
    // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value. With
    // 60 degrees on a 1080 by 1920 screen, the aspect is 0.5625, tan 30 / 0.5625 is about 1.026,
    // and the vertical angle becomes about 91.5 degrees.
    const float halfHorizontal = std::clamp(fieldOfView, 1.f, 179.f) * 0.5f * math::kDeg2Rad;
    return 2 * std::atan(std::tan(halfHorizontal) / a) * math::kRad2Deg;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    glm::mat4 world = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(verticalFieldOfView() * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1);
    float w = clip.w;
    // A point on the camera's own plane has no projection; nudge it off the plane.
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    const Screen& display = GetEngine().GetScreen();
    const float sw = static_cast<float>(display.width()), sh = static_cast<float>(display.height());
    // Maps -1..1 to 0..size: 0.5 on a 1920 pixel width gives 1440. The depth returned is the
    // original clip.w, not the nudged divisor.
    return {(clip.x / w * 0.5f + 0.5f) * sw, (clip.y / w * 0.5f + 0.5f) * sh, clip.w};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Screen& display = GetEngine().GetScreen();
    const float sw = static_cast<float>(display.width()), sh = static_cast<float>(display.height());
    const float tanHalf = std::tan(verticalFieldOfView() * 0.5f * math::kDeg2Rad);
    const float ndcX = screen.x / sw * 2 - 1, ndcY = screen.y / sh * 2 - 1;
    // At distance z the view is z * tanHalf high from centre to edge, and aspect times that wide.
    // At 60 degrees, 1920 by 1080 and z 10, pixel x 1440 lies about 5.13 metres right of centre.
    const Vector3 view{ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z};
    const Transform& t = GetTransform();
    return t.position() + t.rotation() * view;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Screen& display = GetEngine().GetScreen();
    const float sw = static_cast<float>(display.width()), sh = static_cast<float>(display.height());
    const float tanHalf = std::tan(verticalFieldOfView() * 0.5f * math::kDeg2Rad);
    const float ndcX = screen.x / sw * 2 - 1, ndcY = screen.y / sh * 2 - 1;
    const Vector3 dir = glm::normalize(Vector3{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1});
    const Transform& t = GetTransform();
    const Quaternion q = t.rotation();
    // Dividing by dir.z starts the ray on the near plane itself, not at that distance along the
    // ray: with a near plane of 0.3 and dir.z of 0.8, the origin is 0.375 metres from the camera.
    return {t.position() + q * (dir * (nearClipPlane / dir.z)), q * dir};
}

TW_REGISTER_ENUM(CameraClearFlags) {
    e.Value("Skybox", CameraClearFlags::Skybox);
    e.Value("SolidColor", CameraClearFlags::SolidColor);
}

TW_REGISTER_COMPONENT(Camera, tw::Component) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("clearColor", &Camera::clearColor);
    t.Field("depth", &Camera::depth);
}

}  // namespace tw
