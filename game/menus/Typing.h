#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Text;
}

namespace game {

/// Types a story into the text element on its own object, one character per
/// `typingSpeed` seconds of game time. The story is a scene field (`story`).
class Typing final : public tw::Component {
public:
    tw::Ref<tw::Text> txt;       ///< the Text on this object, taken at start
    std::string story;           ///< the text to type out
    float typingSpeed = 0.01f;   ///< pause after each character, seconds
    int currentLevel = 0;        ///< "CurentLevel" as read at start; unused

    void Start() override;

private:
    tw::Routine PlayText();
};

}  // namespace game
