/*
 * Schedules a rig's follow step and keeps its target current. Each of the three update entry
 * points calls Retarget before comparing m_UpdateType, so a rig set to one occasion still looks
 * for the player on the others.
 */
#include "game/camera/TargetFollower.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace game {

void TargetFollower::SetTarget(Transform* newTransform) { m_Target = newTransform; }

void TargetFollower::FindAndTargetPlayer() {
    if (SceneObject* player = GetEngine().FindWithTag("Player")) SetTarget(&player->GetTransform());
}

void TargetFollower::Retarget() {
    if (!m_AutoTargetPlayer) return;
    Transform* target = m_Target.Get();
    // An inactive target is replaced only if a tagged player is found; otherwise it stays set and
    // FollowTarget still runs with it.
    if (!target || !target->GetSceneObject().activeInHierarchy()) FindAndTargetPlayer();
}

void TargetFollower::Start() {
    // This does not test m_Target first, so a player found here replaces a target assigned
    // earlier.
    if (m_AutoTargetPlayer) FindAndTargetPlayer();
}

void TargetFollower::FixedUpdate() {
    Retarget();
    if (m_UpdateType == UpdateType::PhysicsStep) FollowTarget(GetEngine().GetTime().deltaTime());
}

void TargetFollower::LateUpdate() {
    Retarget();
    if (m_UpdateType == UpdateType::LateFrame) FollowTarget(GetEngine().GetTime().deltaTime());
}

void TargetFollower::ManualUpdate() {
    Retarget();
    if (m_UpdateType == UpdateType::ManualUpdate) FollowTarget(GetEngine().GetTime().deltaTime());
}

TW_REGISTER_COMPONENT(TargetFollower, tw::Component) {
    t.Field("m_Target", &TargetFollower::m_Target);
    t.Field("m_AutoTargetPlayer", &TargetFollower::m_AutoTargetPlayer);
    t.Field("m_UpdateType", &TargetFollower::m_UpdateType);
    t.Op1("SetTarget", &TargetFollower::SetTarget);
    t.Op("FindAndTargetPlayer", &TargetFollower::FindAndTargetPlayer);
    t.Op("ManualUpdate", &TargetFollower::ManualUpdate);
}

}  // namespace game
