#pragma once
#include <deque>

#include "engine/base/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/characters/Actions.h"

namespace tw {
class Animator;
class Transform;
}  // namespace tw

namespace game {

struct NPCState;

/// Drives a character's scripted actions: holds the steps still to come (an
/// action queue and a position queue) and, one step per ChangeState, places
/// the character and switches its animator's "Action" / "ActionType"
/// parameters. Put it beside the character's Animator.
///
/// Every step first stops this component's waiting routines, so steps never
/// overlap: a positioning or action switch still waiting is abandoned where it
/// stands. A direct PositionAndRotaionSet stops nothing.
class NPCStateManager final : public tw::Component {
public:
    /// True on the father: he does not start in an idle action.
    bool isPlayer = false;
    /// The idle action played from the start (unless isPlayer), afterwards the
    /// action of the current step.
    Actions Action = Actions::Thinking;
    /// Positions still to be taken (world pose of each transform), first in first out.
    std::deque<tw::Ref<tw::Transform>> actionPositons;
    /// Actions still to be performed, first in first out.
    std::deque<Actions> actions;
    /// The character's animator, taken from this object at start (or at the
    /// first step that needs it, when a trigger runs before this component starts).
    tw::Ref<tw::Animator> m_Animator;

    /// Replaces the pending steps with those of `state` (discarding any
    /// unfinished sequence). Does not perform a step.
    void AnimationState(const NPCState& state);
    /// Performs the next pending step; with no action left it ends the action
    /// (and still moves the character while positions remain).
    void ChangeState();
    /// Ends the current action: "Action" false, back to ordinary movement. An
    /// action switch still waiting is dropped with it, so the action cannot
    /// come back on a moment later; a positioning in progress goes on.
    void EndState();
    /// Starts positioning the character at `t`'s world pose, outside the step
    /// queue (root motion off for 1.1 s, placed after 0.1 s).
    void PositionAndRotaionSet(tw::Transform* t);

    void Start() override;

    /// Seconds between switching "Action" off and on for a new action.
    static constexpr double kActionSwitchDelay = 0.1;
    /// Seconds from switching root motion off to placing the character.
    static constexpr double kPlaceDelay = 0.1;
    /// Seconds the character is held in place (root motion off) after placing.
    static constexpr double kHoldAfterPlace = 1.0;

private:
    void Init();
    /// The animator, looked up on this object when not yet taken; null when there is none.
    tw::Animator* AnimatorOrNull();
    tw::Routine NextAnimation(int action);
    tw::Routine PositionAndRotaionSetIEnumerator(tw::Ref<tw::Transform> t);

    /// Counts EndState calls; an action switch that sees it change during its
    /// pause has been ended and does not switch the action on.
    unsigned m_EndCount = 0;
};

}  // namespace game
