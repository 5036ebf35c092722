#include "engine/render/SceneLighting.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace tw {

namespace {

// The component whose settings are in force.
Ref<SceneLighting>& InForce() {
    static Ref<SceneLighting> current;
    return current;
}

}  // namespace

void SceneLighting::Apply() {
    RenderSettings::SetSkybox(skybox);
    RenderSettings::SetSun(sun.Get());
    RenderSettings::SetAmbientColor(ambientColor);
    RenderSettings::SetAmbientIntensity(ambientIntensity);
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogDensity(fogDensity);
    InForce() = Ref<SceneLighting>(this);
}

void SceneLighting::OnDestroy() {
    if (InForce().Id() != GetId()) return;
    RenderSettings::Reset();
    InForce().Reset();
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
