#include "engine/render/RenderSettings.h"

#include "engine/base/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace tw {

namespace {

struct Settings {
    std::shared_ptr<Material> skybox;
    Ref<Light> sun;
    Color ambientColor{0.55f, 0.58f, 0.65f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.75f, 0.82f, 0.90f, 1};
    float fogDensity = 0.01f;
};

// Deliberately never destroyed: a material released by a static destructor at
// exit would outlive the object table it unregisters from.
Settings& State() {
    static Settings* settings = new Settings();
    return *settings;
}

}  // namespace

std::shared_ptr<Material> RenderSettings::CreateDefaultSky() {
    auto sky = Material::Create("sky");
    sky->SetAssetPath("(default sky)");
    sky->SetFloat("_Exposure", 1.3f);
    sky->SetFloat("_AtmosphereThickness", 1.0f);
    sky->SetColor("_SkyTint", {0.5f, 0.5f, 0.5f, 1});
    sky->SetColor("_GroundColor", {0.37f, 0.35f, 0.34f, 1});
    return sky;
}

std::shared_ptr<Material> RenderSettings::Skybox() {
    Settings& s = State();
    if (!s.skybox) s.skybox = CreateDefaultSky();
    return s.skybox;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) { State().skybox = std::move(material); }

Light* RenderSettings::sun() { return State().sun.Get(); }
void RenderSettings::SetSun(Light* light) { State().sun = Ref<Light>(light); }

Color RenderSettings::ambientColor() { return State().ambientColor; }
void RenderSettings::SetAmbientColor(Color c) { State().ambientColor = c; }
float RenderSettings::ambientIntensity() { return State().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { State().ambientIntensity = v; }

bool RenderSettings::fog() { return State().fog; }
void RenderSettings::SetFog(bool on) { State().fog = on; }
Color RenderSettings::fogColor() { return State().fogColor; }
void RenderSettings::SetFogColor(Color c) { State().fogColor = c; }
float RenderSettings::fogDensity() { return State().fogDensity; }
void RenderSettings::SetFogDensity(float d) { State().fogDensity = d; }

void RenderSettings::Reset() { State() = Settings{}; }

}  // namespace tw
