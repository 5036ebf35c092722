/*
 * Start empties the text element and launches PlayText, which appends the story piece by piece
 * with a wait after each.
 */
#include "game/menus/Typing.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/core/StoredKeys.h"

using namespace tw;

namespace game {

void Typing::Start() {
    currentLevel = GetEngine().Get<Store>().GetInt(StoredKeys::kCurentLevel);
    txt = GetSceneObject().GetComponent<Text>();
    if (Text* t = txt.Get()) t->text.clear();
    StartRoutine(PlayText());
}

Routine Typing::PlayText() {
    // Characters are whole UTF-8 sequences, so a letter is never cut in two.
    for (size_t i = 0; i < story.size();) {
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(story[i]);
        // The lead byte gives the length: 0xC3 starts 2 bytes, 0xE2 starts 3, and plain ASCII
        // keeps 1.
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        // A sequence cut short at the story's end takes only the bytes left, so `i` stops exactly
        // at the size.
        n = std::min(n, story.size() - i);
        if (Text* t = txt.Get()) t->text.append(story, i, n);
        i += n;
        co_await Wait(typingSpeed);
    }
}

TW_REGISTER_COMPONENT(Typing, tw::Component) {
    t.Field("story", &Typing::story);
    t.Field("typingSpeed", &Typing::typingSpeed);
    t.Field("currentLevel", &Typing::currentLevel);
}

}  // namespace game
