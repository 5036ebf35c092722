#include "game/camera/OrbitCamera.h"

#include <limits>

#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/services/Application.h"
#include "engine/ui/EventSystem.h"

using namespace tw;

namespace game {

namespace {

// A touch drag turns the rig only right of this share of the screen width
// (the left part belongs to the movement stick).
constexpr float kTouchAreaDivisor = 2.5f;
// Pixels of touch movement to look input.
constexpr float kTouchScale = 0.1f;
// Virtual touch axes to look input, per second.
constexpr float kVirtualAxisScale = 5.0f;

void ApplyCursor(Engine& engine, bool lock) {
    Cursor& cursor = engine.Get<Input>().GetCursor();
    cursor.SetLocked(lock);
    cursor.SetVisible(!lock);
}

}  // namespace

void OrbitCamera::Awake() {
    PivotBasedRigCamera::Awake();
    ApplyCursor(GetEngine(), m_LockCursor);
}

void OrbitCamera::OnEnable() {
    if (Transform* pivot = m_Pivot.Get()) {
        // The pivot's turn within the rig: its world angles would add the rig's
        // heading a second time once the rig is enabled again while turned.
        m_PivotEulers = pivot->localEulerAngles();
        m_PivotTargetRot = pivot->localRotation();
    }
    m_TransformTargetRot = GetTransform().localRotation();
    Mobile = GetEngine().Get<Application>().isMobilePlatform();
}

void OrbitCamera::OnDisable() {
    ApplyCursor(GetEngine(), false);
}

void OrbitCamera::Update() {
    HandleRotationMovement();
    if (m_LockCursor && GetEngine().Get<Input>().GetMouseButtonUp(0)) ApplyCursor(GetEngine(), true);
}

void OrbitCamera::HandleRotationMovement() {
    // Paused: neither turn nor take input.
    if (GetEngine().GetTime().timeScale() < std::numeric_limits<float>::denorm_min()) return;
    const float t = GetEngine().GetTime().deltaTime();
    Transform& root = GetTransform();

    // Heading from the input sampled last frame; while focused it follows whatever turned the root.
    if (focus)
        m_LookAngle = root.localEulerAngles().y;
    else
        m_LookAngle += x * m_TurnSpeed;
    m_TransformTargetRot = math::Euler(xRotationAnglePivot, m_LookAngle, 0);
    if (Transform* cam = m_Cam.Get()) cam->SetLocalRotation(math::Euler(xRotationAngleCam, 0, 0));

    if (focus) {
        if (Transform* target = focusTarget.Get()) {
            const Vector3 toTarget = target->position() - root.position();
            if (math::Length(toTarget) > 0)
                root.SetRotation(math::Slerp(root.rotation(), math::LookRotation(toTarget), PlayerLockSpeed * t));
            if (Transform* first = root.GetChild(0)) first->SetLocalRotation(math::Euler(xRotationAnglePivot, 0, 0));
            if (PlayerLock) LockPlayer(t);
            return;
        }
    }

    if (PlayerLock) LockPlayer(t);
    SampleLookInput(t);

    // Pitch: either straight from the input (springing back to 0) or accumulated within the limits.
    if (m_VerticalAutoReturn)
        m_TiltAngle = y > 0 ? math::Lerp(0.0f, -m_TiltMin, y) : math::Lerp(0.0f, m_TiltMax, -y);
    else
        m_TiltAngle = math::Clamp(m_TiltAngle - y * m_TurnSpeed, -m_TiltMin, m_TiltMax);
    m_PivotTargetRot = math::Euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);

    Transform* pivot = m_Pivot.Get();
    if (m_TurnSmoothing > 0) {
        if (pivot) pivot->SetLocalRotation(math::Slerp(pivot->localRotation(), m_PivotTargetRot, m_TurnSmoothing * t));
        root.SetLocalRotation(math::Slerp(root.localRotation(), m_TransformTargetRot, m_TurnSmoothing * t));
    } else {
        if (pivot) pivot->SetLocalRotation(m_PivotTargetRot);
        root.SetLocalRotation(m_TransformTargetRot);
    }
}

void OrbitCamera::SampleLookInput(float deltaTime) {
    Engine& engine = GetEngine();
    const Input& input = engine.Get<Input>();
    if (!Mobile) {
        const bool held = input.GetMouseButton(2);
        x = held ? input.GetAxis("Mouse X") : 0.0f;
        y = held ? input.GetAxis("Mouse Y") : 0.0f;
        return;
    }
    if (Archery) {
        x = input.GetAxis("TouchX") * deltaTime * kVirtualAxisScale;
        y = input.GetAxis("TouchY") * deltaTime * kVirtualAxisScale;
        return;
    }
    // Raw touches. A finger held still changes nothing, so the rig keeps the
    // last movement's turn until the finger moves again or is lifted.
    const float rightOf = static_cast<float>(engine.GetScreen().width()) / kTouchAreaDivisor;
    const EventSystem* events = engine.Find<EventSystem>();  // no pointer events: no UI to be over
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch touch = input.GetTouch(i);
        if (events && events->IsPointerUsedByUI(touch.fingerId)) continue;
        if (touch.phase == TouchPhase::Ended) {
            x = 0;
            y = 0;
        } else if (touch.phase == TouchPhase::Moved && touch.position.x > rightOf) {
            x = touch.deltaPosition.x * kTouchScale;
            y = touch.deltaPosition.y * kTouchScale;
        }
    }
}

void OrbitCamera::LockPlayer(float deltaTime) {
    Transform* target = m_Target.Get();
    Transform* pivot = m_Pivot.Get();
    if (!target || !pivot) return;
    // The pivot's turn about the vertical axis alone: its rotation without the x and z parts.
    Quaternion heading = pivot->rotation();
    heading.x = 0;
    heading.z = 0;
    const float length = glm::length(heading);
    if (length <= 0) return;
    heading /= length;
    target->SetRotation(math::Slerp(target->rotation(), heading, deltaTime * PlayerLockSpeed));
}

void OrbitCamera::FollowTarget(float deltaTime) {
    Transform* target = m_Target.Get();
    if (!target) return;
    float k = deltaTime * m_MoveSpeed;
    Transform& root = GetTransform();
    // A target this far off was put there (a level placing the father), not
    // walked: the rig goes with it at once rather than sweeping through walls.
    if (glm::length(target->position() - root.position()) > kPlacedDistance) k = 1;
    root.SetPosition(math::Lerp(root.position(), target->position(), k));
    if (Transform* cam = m_Cam.Get()) cam->SetLocalPosition(math::Lerp(cam->localPosition(), {Side, -Height, -Distance}, k));
}

TW_REGISTER_COMPONENT(OrbitCamera, game::PivotBasedRigCamera) {
    t.Field("m_MoveSpeed", &OrbitCamera::m_MoveSpeed);
    t.Field("m_TurnSpeed", &OrbitCamera::m_TurnSpeed);
    t.Field("m_TurnSmoothing", &OrbitCamera::m_TurnSmoothing);
    t.Field("m_TiltMax", &OrbitCamera::m_TiltMax);
    t.Field("m_TiltMin", &OrbitCamera::m_TiltMin);
    t.Field("m_LockCursor", &OrbitCamera::m_LockCursor);
    t.Field("m_VerticalAutoReturn", &OrbitCamera::m_VerticalAutoReturn);
    t.Field("m_LookAngle", &OrbitCamera::m_LookAngle);
    t.Field("m_TiltAngle", &OrbitCamera::m_TiltAngle);
    t.Field("m_PivotEulers", &OrbitCamera::m_PivotEulers);
    t.Field("m_PivotTargetRot", &OrbitCamera::m_PivotTargetRot);
    t.Field("m_TransformTargetRot", &OrbitCamera::m_TransformTargetRot);
    t.Field("x", &OrbitCamera::x);
    t.Field("y", &OrbitCamera::y);
    t.Field("Mobile", &OrbitCamera::Mobile);
    t.Field("PlayerLock", &OrbitCamera::PlayerLock);
    t.Field("Archery", &OrbitCamera::Archery);
    t.Field("PlayerLockSpeed", &OrbitCamera::PlayerLockSpeed);
    t.Field("focus", &OrbitCamera::focus);
    t.Field("focusTarget", &OrbitCamera::focusTarget);
    t.Field("xRotationAnglePivot", &OrbitCamera::xRotationAnglePivot);
    t.Field("xRotationAngleCam", &OrbitCamera::xRotationAngleCam);
    t.Field("Distance", &OrbitCamera::Distance);
    t.Field("Height", &OrbitCamera::Height);
    t.Field("Side", &OrbitCamera::Side);
}

}  // namespace game
