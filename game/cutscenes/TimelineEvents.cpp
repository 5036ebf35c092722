/*
 * Translates the switching on and off of a cutscene's content object into calls on the scene's
 * TimelineManager. Both directions set the skip button first, then the mode, and fire the event
 * list last, so listeners run with the new mode already applied.
 */
#include "game/cutscenes/TimelineEvents.h"

#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/cutscenes/TimelineManager.h"

using namespace tw;

namespace game {

namespace {

TimelineManager* Director(TimelineEvents& events) {
    TimelineManager* director = TimelineManager::Instance(events.GetEngine());
    if (!director)
        Log::Error("TimelineEvents: the scene has no TimelineManager to switch between gameplay and cutscene mode",
                   &events);
    return director;
}

}  // namespace

void TimelineEvents::OnEnable() {
    if (TimelineManager* director = Director(*this)) {
        director->SkipButtonHadler(SkipAble);
        director->isTimeLine(true);
    }
    // Fires even when no director was found, so scene events do not depend on the mode switch.
    OnTimelineStart.Invoke();
}

void TimelineEvents::OnDisable() {
    // A scene that ends mid-cutscene has no gameplay to go back to.
    if (const Scene* scene = GetSceneObject().GetScene(); scene && scene->IsEnding()) return;
    if (TimelineManager* director = Director(*this)) {
        director->SkipButtonHadler(false);
        director->isTimeLine(false);
    }
    OnTimelineEnd.Invoke();
}

TW_REGISTER_COMPONENT(TimelineEvents, tw::Component) {
    t.Field("SkipAble", &TimelineEvents::SkipAble);
    t.Field("OnTimelineStart", &TimelineEvents::OnTimelineStart);
    t.Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

}  // namespace game
