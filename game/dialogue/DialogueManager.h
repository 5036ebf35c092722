#pragma once
#include <deque>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class Text;
}

namespace game {

class CameraManager;
class UIManager;

/// Shows one dialogue at a time in the dialogue box. The dialogue flow (typed
/// sentences, speaker actions, per-sentence events) joins with the character
/// work; what is here is the scene-wide instance and its start-up.
class DialogueManager final : public tw::Component {
public:
    static DialogueManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::Text> nameText;
    tw::Ref<tw::Text> dialogueText;
    std::deque<std::string> sentences;
    std::deque<int> actions;
    std::deque<tw::EventList> events;
    bool isDialoging = false;
    tw::Ref<UIManager> UI;
    tw::Ref<CameraManager> camera;
    bool singleAction = false;

    /// Empty queues, no current actor, the camera manager.
    void Init();

    void Awake() override;
};

}  // namespace game
