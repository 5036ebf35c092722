#pragma once
#include <deque>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/characters/Actions.h"

namespace tw {
class Engine;
class Animator;
class Text;
}  // namespace tw

namespace game {

class CameraManager;
class UIManager;
struct Dialogue;

/// Shows one dialogue at a time in the dialogue box: opens the box (its
/// animator's "IsOpen"), points the camera at the dialogue's focus (which
/// also takes the player's control and hides the on-screen controls), types
/// each sentence out one character a frame, plays the speaker's action for
/// it, fires the sentence's event list when the player moves on, and closes
/// the box after the last one. The box's continue control calls
/// DisplayNextSentence(true), its skip control SkipDialogue.
///
/// With every advance passing true, sentence k is typed when the player
/// moves past sentence k-1, and the event list of sentence k fires when the
/// player moves past sentence k; the last one fires on the advance that
/// closes the box, after it closed. Skipping fires at once exactly the lists
/// reading on would have fired.
class DialogueManager final : public tw::Component {
public:
    static DialogueManager* Instance(const tw::Engine& engine);

    /// The box's speaker name and sentence fields.
    tw::Ref<tw::Text> nameText;
    tw::Ref<tw::Text> dialogueText;
    /// The box's animator; its bool "IsOpen" opens (true) and closes (false) it.
    tw::Ref<tw::Animator> DialogueBoxAnimator;
    /// What is still to come of the current dialogue, first in first out.
    std::deque<std::string> sentences;
    std::deque<Actions> actions;
    std::deque<tw::EventList> events;
    /// True while the box is open.
    bool isDialoging = false;
    /// The current speaker; stays until a dialogue names another.
    tw::Ref<tw::Animator> m_Animator;
    /// The HUD, held for the scene.
    tw::Ref<UIManager> UI;
    /// Set by Init.
    tw::Ref<CameraManager> camera;
    /// The current dialogue's flag (see Dialogue::singleAction).
    bool singleAction = false;

    /// Empty queues, no current actor, the camera manager. Once, at start-up.
    void Init();
    /// Opens the box with `dialogue` and shows its first sentence. A dialogue
    /// without a Focus is refused ("There is No Focus For Dialogue"). An open
    /// dialogue is replaced: what was left of it is dropped unfired.
    void StartDialogue(const Dialogue& dialogue);
    /// Moves on: with `EventCall`, first fires the next sentence's event list.
    /// Past the last sentence it closes the box. A sentence still being typed
    /// and an action switch still pending are abandoned.
    void DisplayNextSentence(bool EventCall);
    /// Closes the box, firing nothing.
    void EndDialogue();
    /// Closes the box and fires, in order, every sentence event list not fired yet.
    void SkipDialogue();

    void Awake() override;

    /// Seconds "Action" stays off between two actions of the speaker.
    static constexpr double kActionSwitchDelay = 0.1;

private:
    void Dialoging(bool IsDialoging);
    tw::Routine TypeSentence(std::string sentence);
    tw::Routine NextAnimation(int action);

    /// Moves on with every StartDialogue: an event list that opens a new
    /// dialogue ends the advance that fired it.
    unsigned dialogueCount_ = 0;
};

}  // namespace game
