/*
 * Pushes the values of a preset into the main light, the shared sky material and the music source.
 * SetTime does all the work in a single call and keeps no record of the preset, so later edits to
 * a preset show only after it is applied again.
 */
#include "game/core/TimeManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SceneInstance.h"

using namespace tw;

namespace game {

TimeManager* TimeManager::Instance(const tw::Engine& engine) {
    return SceneInstance<TimeManager>::Get(engine);
}

void TimeManager::Awake() { SceneInstance<TimeManager>::Register(this); }

void TimeManager::SetTime(std::shared_ptr<TimeSettings> setting) {
    // A null preset leaves light, sky and music as they are.
    if (!setting) return;
    Light* light = MainLight.Get();
    if (light) light->GetTransform().SetRotation(math::Euler(setting->SunAngle));
    std::shared_ptr<Material> sky = GetEngine().Get<RenderSystem>().Settings().Skybox();
    sky->SetFloat("_Exposure", setting->Exposure);
    sky->SetFloat("_AtmosphereThickness", setting->AtmosphereThicness);
    if (light) {
        light->color = setting->LightColor;
        light->intensity = setting->Lightintensity;
    } else {
        Log::Warning("TimeManager has no MainLight: only the sky follows the time of day", this);
    }
    AudioSource* music = MusicSource.Get();
    // Music restarts only for a different clip or a stopped source, so two presets in a row that
    // share a tune let it play on without a jump. A disabled source is skipped entirely and keeps
    // its old clip.
    if (setting->Music && music && music->isActiveAndEnabled() && (music->clip != setting->Music || !music->isPlaying())) {
        music->clip = setting->Music;
        music->loop = true;
        music->Play();
    }
}

TW_REGISTER_COMPONENT(TimeManager, tw::Component) {
    t.Field("MainLight", &TimeManager::MainLight);
    t.Field("MusicSource", &TimeManager::MusicSource);
    t.Op1("SetTime", &TimeManager::SetTime);
}

}  // namespace game
