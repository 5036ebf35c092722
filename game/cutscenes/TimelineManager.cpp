#include "game/cutscenes/TimelineManager.h"

#include "engine/base/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/SceneInstance.h"

using namespace tw;

namespace game {

TimelineManager* TimelineManager::Instance(const tw::Engine& engine) {
    return SceneInstance<TimelineManager>::Get(engine);
}

void TimelineManager::Awake() { SceneInstance<TimelineManager>::Register(this); }

void TimelineManager::Init() { isTimeLine(false); }

void TimelineManager::SkipButtonHadler(bool skiable) {
    if (Button* b = SkipButton.Get()) b->GetSceneObject().SetActive(skiable);
}

void TimelineManager::isTimeLine(bool status) {
    if (Camera* cam = CutsceneCamera.Get()) cam->GetSceneObject().SetActive(status);
    for (const Ref<SceneObject>& o : CutscenesHideObjects)
        if (o) o->SetActive(!status);
    for (const Ref<SceneObject>& o : CutscenesShowObject)
        if (o) o->SetActive(status);
    for (const Ref<CanvasGroup>& g : HideUIElement) {
        if (!g) continue;
        g->alpha = status ? 0.0f : 1.0f;
        g->blocksRaycasts = !status;
    }
    if (!status) StartRoutine(Fading(0));
}

Routine TimelineManager::Fading(float alpha) {
    CanvasGroup* fade = Fade.Get();
    if (!fade) co_return;
    if (!fade->GetSceneObject().activeSelf()) {
        fade->GetSceneObject().SetActive(true);
        co_await NextFrame();
    }
    while (true) {
        fade = Fade.Get();
        if (!fade) co_return;
        if (math::Approximately(fade->alpha, alpha)) {
            fade->alpha = alpha;
            co_return;
        }
        fade->alpha = math::MoveTowards(fade->alpha, alpha, GetEngine().GetTime().deltaTime());
        co_await NextFrame();
    }
}

void TimelineManager::FadingAuto(float timer) { StartRoutine(FadingInOut(timer)); }

Routine TimelineManager::FadingInOut(float timer) {
    CanvasGroup* fade = Fade.Get();
    if (!fade) co_return;
    if (!fade->GetSceneObject().activeSelf()) {
        fade->GetSceneObject().SetActive(true);
        co_await NextFrame();
    }
    if ((fade = Fade.Get()) == nullptr) co_return;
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
    t.Op("Init", &TimelineManager::Init);
    t.Op1("SkipButtonHadler", &TimelineManager::SkipButtonHadler);
    t.Op1("isTimeLine", &TimelineManager::isTimeLine);
    t.Op1("FadingAuto", &TimelineManager::FadingAuto);
}

}  // namespace game
