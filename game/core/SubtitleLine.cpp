/*
 * Polls the audio system each frame and touches the text and its backdrop only when they differ
 * from the current subtitle.
 */
#include "game/core/SubtitleLine.h"

#include "engine/audio/AudioSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

using namespace tw;

namespace game {

namespace {
// Gives the reference in Update a lasting empty string to bind to when there is no audio system.
const std::string kNone;
}

void SubtitleLine::Update() {
    const AudioSystem* audio = GetEngine().Find<AudioSystem>();
    const std::string& now = audio ? audio->CurrentSubtitle() : kNone;
    Text* line = Line.Get();
    if (line && line->text != now) line->text = now;  // assigned only when it changes
    // Equality means the box is in the wrong state: shown with no subtitle, or hidden with one.
    if (SceneObject* box = Box.Get(); box && box->activeSelf() == now.empty()) box->SetActive(!now.empty());
}

TW_REGISTER_COMPONENT(SubtitleLine, tw::Component) {
    t.Field("Line", &SubtitleLine::Line);
    t.Field("Box", &SubtitleLine::Box);
}

}  // namespace game
