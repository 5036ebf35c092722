/*
 * Starts cutscenes by one of two routes. Play leaves everything to the scene's director, including
 * its skip button, while PlayThisTimeline drives a given player directly and remembers it, so that
 * SkipCutscene knows which one to move.
 */
#include "game/cutscenes/TimelineController.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Button.h"
#include "game/cutscenes/TimelineManager.h"

using namespace tw;

namespace game {

void TimelineController::Play() {
    if (TimelineManager* director = TimelineManager::Instance(GetEngine()))
        director->PlayFromTimelines(Cutscene);
    else
        Log::Error("TimelineController: the scene has no TimelineManager to play the cutscene", this);
}

void TimelineController::PlayThisTimeline(PlayableDirector* playable) {
    if (!playable) {
        Log::Error("TimelineController.PlayThisTimeline: no player was given", this);
        return;
    }
    playable->Play(OverideThisTimeline);
    playableDirector = playable;
    tw::Button* skip = SkipButton.Get();
    if (!skip) {
        Log::Error("NoSkipButtton", this);
        return;
    }
    // Clearing first leaves one skip action however often a timeline is started, and drops a
    // listener bound by an earlier user of the same button.
    skip->onClick.RemoveAllListeners();
    // The listener can outlive this component, so it holds a Ref and checks it on each click
    // instead of capturing this.
    Ref<TimelineController> self(this);
    skip->onClick.AddListener([self] {
        if (TimelineController* c = self.Get()) c->SkipCutscene();
    });
}

void TimelineController::SkipCutscene() {
    // Only a cutscene that is playing can be skipped: a stopped player would
    // start nothing, and a late tap must not bring its content back.
    PlayableDirector* playable = playableDirector.Get();
    if (!playable || playable->state() == PlayState::Stopped) return;
    // A 10 s timeline jumps to 9.8 s and still plays its ending; one shorter than 0.2 s would give
    // a negative time, so it goes to 0.
    playable->SetTime(std::max(0.0, playable->duration() - kSkipLeaves));
}

TW_REGISTER_COMPONENT(TimelineController, tw::Component) {
    t.Field("Cutscene", &TimelineController::Cutscene);
    t.Field("OverideThisTimeline", &TimelineController::OverideThisTimeline);
    t.Field("SkipButton", &TimelineController::SkipButton);
    t.Field("playableDirector", &TimelineController::playableDirector);
    t.Op("Play", &TimelineController::Play);
    t.Op1("PlayThisTimeline", &TimelineController::PlayThisTimeline);
    t.Op("SkipCutscene", &TimelineController::SkipCutscene);
}

}  // namespace game
