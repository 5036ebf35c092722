/*
 * Copies a component's fields into the engine's shared render settings and resets them when the
 * component goes. The id stored with the settings records who wrote last, and that decides whether
 * destruction may reset them.
 */
#include "engine/render/SceneLighting.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace tw {

// A field changed later has no effect on the settings until this runs again.
void SceneLighting::Apply() {
    RenderSystem* render = GetEngine().Find<RenderSystem>();
    if (!render) return;  // nothing draws in this engine
    RenderSettings& settings = render->Settings();
    settings.SetSkybox(skybox);
    settings.SetSun(sun.Get());
    settings.SetAmbientColor(ambientColor);
    settings.SetAmbientIntensity(ambientIntensity);
    settings.SetFog(fog);
    settings.SetFogColor(fogColor);
    settings.SetFogDensity(fogDensity);
    // Marks these values as this component's. If A applies and then B does, the id is B's, so
    // destroying A leaves B's look in place.
    settings.SetAppliedBy(GetId());
}

void SceneLighting::OnDestroy() {
    RenderSystem* render = GetEngine().Find<RenderSystem>();
    if (!render || render->Settings().AppliedBy() != GetId()) return;
    render->Settings().Reset();
}

TW_REGISTER_COMPONENT(SceneLighting, tw::Component) {
    t.Field("skybox", &SceneLighting::skybox);
    t.Field("sun", &SceneLighting::sun);
    t.Field("ambientColor", &SceneLighting::ambientColor);
    t.Field("ambientIntensity", &SceneLighting::ambientIntensity);
    t.Field("fog", &SceneLighting::fog);
    t.Field("fogColor", &SceneLighting::fogColor);
    t.Field("fogDensity", &SceneLighting::fogDensity);
    t.Op("Apply", &SceneLighting::Apply);
}

}  // namespace tw
