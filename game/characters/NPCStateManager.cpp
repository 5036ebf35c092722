#include "game/characters/NPCStateManager.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/characters/NPCState.h"

using namespace tw;

namespace game {

namespace {
constexpr const char* kActionParam = "Action";
constexpr const char* kActionTypeParam = "ActionType";
}  // namespace

void NPCStateManager::Start() { Init(); }

void NPCStateManager::Init() {
    m_Animator = GetSceneObject().GetComponent<Animator>();
    if (!m_Animator) Log::Warning("NPCStateManager: no Animator on this object; its actions cannot play", this);
    // A family member stands in its idle action from the beginning.
    if (!isPlayer) StartRoutine(NextAnimation(static_cast<int>(Action)));
}

Animator* NPCStateManager::AnimatorOrNull() {
    if (!m_Animator) m_Animator = GetSceneObject().GetComponent<Animator>();
    return m_Animator.Get();
}

void NPCStateManager::AnimationState(const NPCState& state) {
    actions.clear();
    actionPositons.clear();
    actions.insert(actions.end(), state.actions.begin(), state.actions.end());
    actionPositons.insert(actionPositons.end(), state.ActionPosition.begin(), state.ActionPosition.end());
}

void NPCStateManager::ChangeState() {
    // Steps never overlap: whatever the previous step still waits for is dropped.
    StopAllRoutines();
    if (actions.empty()) EndState();
    if (!actionPositons.empty()) {
        Ref<Transform> next = actionPositons.front();
        actionPositons.pop_front();
        StartRoutine(PositionAndRotaionSetIEnumerator(next));
    }
    if (!actions.empty() && AnimatorOrNull()) {
        Action = actions.front();
        actions.pop_front();
        StartRoutine(NextAnimation(static_cast<int>(Action)));
    }
}

void NPCStateManager::EndState() {
    // A switch still in its pause must not turn "Action" back on afterwards
    // (a hand object hidden right after it was shown would leave the
    // character acting without it).
    ++m_EndCount;
    if (Animator* animator = AnimatorOrNull()) animator->SetBool(kActionParam, false);
}

void NPCStateManager::PositionAndRotaionSet(Transform* t) { StartRoutine(PositionAndRotaionSetIEnumerator(t)); }

Routine NPCStateManager::NextAnimation(int action) {
    Animator* animator = AnimatorOrNull();
    if (!animator) co_return;
    // Already performing this very action: restarting it would visibly jump.
    if (animator->GetBool(kActionParam) && animator->GetInteger(kActionTypeParam) == action) co_return;
    // "Action" off for a moment lets the controller leave the old action state
    // before the new one is selected.
    animator->SetBool(kActionParam, false);
    const unsigned endCount = m_EndCount;
    co_await Wait(kActionSwitchDelay);
    animator = AnimatorOrNull();
    if (!animator || endCount != m_EndCount) co_return;
    animator->SetBool(kActionParam, true);
    animator->SetInteger(kActionTypeParam, action);
}

Routine NPCStateManager::PositionAndRotaionSetIEnumerator(Ref<Transform> t) {
    // Root motion would pull the character off the spot; it stays off until
    // the character has settled there.
    if (Animator* animator = AnimatorOrNull()) animator->applyRootMotion = false;
    co_await Wait(kPlaceDelay);
    if (Transform* target = t.Get()) {
        Transform& self = GetTransform();
        self.SetPosition(target->position());
        self.SetRotation(target->rotation());
    }
    co_await Wait(kHoldAfterPlace);
    if (Animator* animator = AnimatorOrNull()) animator->applyRootMotion = true;
}

TW_REGISTER_COMPONENT(NPCStateManager, tw::Component) {
    t.Field("isPlayer", &NPCStateManager::isPlayer);
    t.Field("Action", &NPCStateManager::Action);
    t.Field("m_Animator", &NPCStateManager::m_Animator);
    t.Op("ChangeState", &NPCStateManager::ChangeState);
    t.Op("EndState", &NPCStateManager::EndState);
    t.Op1("PositionAndRotaionSet", &NPCStateManager::PositionAndRotaionSet);
}

}  // namespace game
