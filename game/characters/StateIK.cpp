/*
 * Ties the solver's hand effectors and an action sequence to the enabled state of the component.
 * Enabling and disabling both go through SetIk, which gives position and rotation of a hand the
 * same weight, and then start or end the sequence.
 */
#include "game/characters/StateIK.h"

#include "engine/anim/ik/FullBodyIK.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/characters/NPCActionTrigger.h"

using namespace tw;

namespace game {

void StateIK::OnEnable() {
    // The search runs only while Body is empty, so a solver assigned beforehand takes precedence.
    if (!Body) Body = GetSceneObject().GetComponentInParent<ik::FullBodyIK>();
    SetIk(true);
    if (NPCActionTrigger* trigger = actionTrigger.Get()) trigger->TriggerActionRepeat();
}

void StateIK::OnDisable() {
    SetIk(false);
    if (NPCActionTrigger* trigger = actionTrigger.Get()) trigger->EndState();
}

void StateIK::SetIk(bool status) {
    const float w = status ? 1.0f : 0.0f;
    ik::FullBodyIK* body = Body.Get();
    if (!body) {
        // Enabling with at least one target is the only case worth a warning: otherwise there is
        // no hand to pull.
        if (status && (LeftHand || RightHand))
            Log::Warning("StateIK: no FullBodyIK on this object or its parents; the hands stay as animated", this);
        return;
    }
    if (Transform* left = LeftHand.Get()) {
        body->leftHand.target = left;
        body->leftHand.positionWeight = w;
        body->leftHand.rotationWeight = w;
    }
    if (Transform* right = RightHand.Get()) {
        body->rightHand.target = right;
        body->rightHand.positionWeight = w;
        body->rightHand.rotationWeight = w;
    }
}

TW_REGISTER_COMPONENT(StateIK, tw::Component) {
    t.Field("RightHand", &StateIK::RightHand);
    t.Field("LeftHand", &StateIK::LeftHand);
    t.Field("actionTrigger", &StateIK::actionTrigger);
    t.Field("Body", &StateIK::Body);
}

}  // namespace game
