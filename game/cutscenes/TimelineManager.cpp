/*
 * Runs the scene's cutscenes and the switch between gameplay and cutscene mode. PlayFromTimelines
 * only starts a timeline and binds the skip button; the mode changes when isTimeLine is called, as
 * TimelineEvents does when content is switched on or off. Init must run first, since it finds the
 * player and the gameplay camera that isTimeLine acts on. The fades are routines that advance once
 * per frame and share one canvas group.
 */
#include "game/cutscenes/TimelineManager.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/CameraManager.h"
#include "game/camera/OrbitCamera.h"
#include "game/core/GameManager.h"
#include "game/core/SceneInstance.h"
#include "game/cutscenes/TimelineHandler.h"

using namespace tw;

namespace game {

TimelineManager* TimelineManager::Instance(const tw::Engine& engine) {
    return SceneInstance<TimelineManager>::Get(engine);
}

void TimelineManager::Awake() { SceneInstance<TimelineManager>::Register(this); }

void TimelineManager::Init() {
    const GameManager* game = GameManager::Instance(GetEngine());
    SceneObject* player = game ? game->PlayerObject() : nullptr;
    // With no game manager or player object this becomes null, and isTimeLine then leaves the
    // character out.
    Player = player ? player->GetComponent<TimelineHandler>() : nullptr;
    const CameraManager* camera = CameraManager::Instance(GetEngine());
    MainCamera = camera ? camera->MainCamera : Ref<OrbitCamera>();
    // Comes last because it uses the two references set above. It puts the scene in gameplay mode
    // from the start, which also begins a fade to clear.
    isTimeLine(false);
}

void TimelineManager::PlayFromTimelines(Cutscene CurrentCutscene) {
    PlayFromTimelines(static_cast<int>(CurrentCutscene));
}

void TimelineManager::PlayFromTimelines(int index) {
    // Besides reporting the mistake, this guards the size() - 1 below, which would wrap around to
    // a huge number for an empty list.
    if (Custscens.empty()) {
        Log::Error("TimelineManager: there is no cutscene to play (Custscens is empty)", this);
        return;
    }
    PlayableDirector* director = playableDirector.Get();
    if (!director) {
        Log::Error("TimelineManager: there is no playableDirector to play cutscene " + std::to_string(index) + " on",
                   this);
        return;
    }
    // Past the end the last entry plays, below 0 the first.
    const size_t last = Custscens.size() - 1;
    // With 10 entries, index 12 plays entry 9 and index -3 plays entry 0. The sign is tested
    // before the cast, because a negative int turned into size_t would be huge and select the last
    // entry.
    const size_t entry = index < 0 ? 0 : std::min(static_cast<size_t>(index), last);
    director->Play(Custscens[entry]);
    if (Button* skip = SkipButton.Get()) {
        // Each start binds the button anew, so without clearing, one click would run the skip once
        // for every cutscene played so far.
        skip->onClick.RemoveAllListeners();
        // The button may still be clicked after this component is gone; the Ref then yields null
        // and the click does nothing.
        Ref<TimelineManager> self(this);
        skip->onClick.AddListener([self] {
            if (TimelineManager* m = self.Get()) m->SkipCutscene();
        });
    }
}

void TimelineManager::SkipCutscene() {
    // A stopped player has nothing to skip; setting its time would only move
    // where the next cutscene starts.
    PlayableDirector* director = playableDirector.Get();
    if (!director || director->state() == PlayState::Stopped) return;
    // Jumps close to the end rather than stopping, so the timeline still runs through its closing
    // stretch. The max keeps the time from going below 0 for a timeline shorter than kSkipLeaves.
    director->SetTime(std::max(0.0, director->duration() - kSkipLeaves));
}

void TimelineManager::SkipButtonHadler(bool skiable) {
    if (Button* b = SkipButton.Get()) b->GetSceneObject().SetActive(skiable);
}

// Every reference is checked on its own, so a scene may leave out any of these parts. The gameplay
// and cutscene cameras get opposite states, as do the hide and show lists; an object placed in
// both lists ends up with the show list's state, which is applied later.
void TimelineManager::isTimeLine(bool status) {
    if (TimelineHandler* player = Player.Get()) player->IsTimeLine(status);
    if (OrbitCamera* rig = MainCamera.Get()) rig->GetSceneObject().SetActive(!status);
    if (Camera* cam = CutsceneCamera.Get()) cam->GetSceneObject().SetActive(status);
    for (const Ref<SceneObject>& o : CutscenesHideObjects)
        if (o) o->SetActive(!status);
    for (const Ref<SceneObject>& o : CutscenesShowObject)
        if (o) o->SetActive(status);
    for (const Ref<CanvasGroup>& g : HideUIElement) {
        if (!g) continue;
        // The UI is made transparent instead of inactive, so its objects stay active during the
        // cutscene. Raycasts are switched along with alpha, or the invisible elements would still
        // catch taps.
        g->alpha = status ? 0.0f : 1.0f;
        g->blocksRaycasts = !status;
    }
    // The fade to clear runs on this object: it cannot while the object is off.
    if (!status && GetSceneObject().activeInHierarchy()) StartRoutine(Fading(0));
}

// Moves the fade's alpha towards the target by at most deltaTime per frame, so going from 1 to 0
// takes about one second. If it is already at the target, the routine ends without a visible
// change.
Routine TimelineManager::Fading(float alpha) {
    CanvasGroup* fade = Fade.Get();
    if (!fade) co_return;
    if (!fade->GetSceneObject().activeSelf()) {
        fade->GetSceneObject().SetActive(true);
        // Gives the newly activated object a frame before its alpha starts to move.
        co_await NextFrame();
    }
    while (true) {
        // The object may be destroyed between frames, so the pointer is fetched again after every
        // wait.
        fade = Fade.Get();
        if (!fade) co_return;
        if (math::Approximately(fade->alpha, alpha)) {
            // Approximately accepts a near match; this assignment makes the final value exact.
            fade->alpha = alpha;
            co_return;
        }
        fade->alpha = math::MoveTowards(fade->alpha, alpha, GetEngine().GetTime().deltaTime());
        co_await NextFrame();
    }
}

void TimelineManager::FadingAuto(float timer) { StartRoutine(FadingInOut(timer)); }

// Fades to opaque, holds for timer, then fades back to clear. Starting from clear, each fade takes
// about a second in addition to the hold.
Routine TimelineManager::FadingInOut(float timer) {
    CanvasGroup* fade = Fade.Get();
    if (!fade) co_return;
    if (!fade->GetSceneObject().activeSelf()) {
        fade->GetSceneObject().SetActive(true);
        co_await NextFrame();
    }
    if ((fade = Fade.Get()) == nullptr) co_return;
    // Blocks input to the UI behind for the whole run, including both fades; it is released only
    // once the screen is clear again.
    fade->blocksRaycasts = true;
    while ((fade = Fade.Get()) && !math::Approximately(fade->alpha, 1.0f)) {
        fade->alpha = math::MoveTowards(fade->alpha, 1.0f, GetEngine().GetTime().deltaTime());
        co_await NextFrame();
    }
    if (!fade) co_return;
    fade->alpha = 1.0f;
    co_await Wait(timer);
    while ((fade = Fade.Get()) && !math::Approximately(fade->alpha, 0.0f)) {
        fade->alpha = math::MoveTowards(fade->alpha, 0.0f, GetEngine().GetTime().deltaTime());
        co_await NextFrame();
    }
    // The loop also ends when the fade object has gone, so null must be ruled out before the final
    // values are written.
    if (!fade) co_return;
    fade->blocksRaycasts = false;
    fade->alpha = 0.0f;
}

TW_REGISTER_COMPONENT(TimelineManager, tw::Component) {
    t.Field("CutsceneCamera", &TimelineManager::CutsceneCamera);
    t.Field("Fade", &TimelineManager::Fade);
    t.Field("SkipButton", &TimelineManager::SkipButton);
    t.Field("CurrentCutscene", &TimelineManager::CurrentCutscene);
    t.Field("AllCutscenesAssets", &TimelineManager::AllCutscenesAssets);
    t.Field("CutscenesShowObject", &TimelineManager::CutscenesShowObject);
    t.Field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects);
    t.Field("HideUIElement", &TimelineManager::HideUIElement);
    t.Field("playableDirector", &TimelineManager::playableDirector);
    t.Field("Custscens", &TimelineManager::Custscens);
    t.Field("Player", &TimelineManager::Player);
    t.Field("MainCamera", &TimelineManager::MainCamera);
    t.Op("Init", &TimelineManager::Init);
    // The casts choose between the two overloads, whose addresses would otherwise be ambiguous.
    // Both share one name, so an event can pass either a Cutscene or a plain index.
    t.Op1("PlayFromTimelines", static_cast<void (TimelineManager::*)(Cutscene)>(&TimelineManager::PlayFromTimelines));
    t.Op1("PlayFromTimelines", static_cast<void (TimelineManager::*)(int)>(&TimelineManager::PlayFromTimelines));
    t.Op("SkipCutscene", &TimelineManager::SkipCutscene);
    t.Op1("SkipButtonHadler", &TimelineManager::SkipButtonHadler);
    t.Op1("isTimeLine", &TimelineManager::isTimeLine);
    t.Op1("FadingAuto", &TimelineManager::FadingAuto);
}

}  // namespace game
