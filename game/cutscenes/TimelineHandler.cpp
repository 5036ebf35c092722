/*
 * Lends a character to the timeline by taking away its animator's controller and switching off its
 * foot grounder, and reverses both afterwards. Awake looks up the components and remembers the
 * controller that IsTimeLine later restores.
 */
#include "game/cutscenes/TimelineHandler.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ik/FootGrounder.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace game {

void TimelineHandler::Awake() { Init(); }

void TimelineHandler::Init() {
    SceneObject& self = GetSceneObject();
    m_Animator = self.GetComponent<Animator>();
    // The controller has to be read before the first switch to the timeline, which clears it; read
    // afterwards, null would be remembered. Without an Animator, the field keeps its earlier
    // value.
    if (Animator* animator = m_Animator.Get())
        AnimatorController = animator->controller;
    else
        Log::Warning("TimelineHandler: no Animator on this object to hand to the timeline", this);
    grounder = self.GetComponent<ik::FootGrounder>();
    collider = self.GetComponent<Collider>();
    rigidbody = self.GetComponent<Rigidbody>();
}

void TimelineHandler::IsTimeLine(bool timeline) {
    // Back is always the remembered controller, whatever was set meanwhile.
    if (Animator* animator = m_Animator.Get()) animator->controller = timeline ? nullptr : AnimatorController;
    // The grounder is optional and handled apart from the animator, so either one works without
    // the other.
    if (ik::FootGrounder* g = grounder.Get()) g->SetEnabled(!timeline);
}

TW_REGISTER_COMPONENT(TimelineHandler, tw::Component) {
    t.Field("AnimatorController", &TimelineHandler::AnimatorController);
    t.Field("grounder", &TimelineHandler::grounder);
    t.Op1("IsTimeLine", &TimelineHandler::IsTimeLine);
}

}  // namespace game
