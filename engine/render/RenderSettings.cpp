/*
 * Stores the look of a frame as plain values for the renderer to read. The setters keep what they
 * are given without clamping, so sensible ranges are up to the caller. Only the sky has logic of
 * its own, being made on demand.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace tw {

std::shared_ptr<Material> RenderSettings::CreateDefaultSky() {
    auto sky = Material::Create("sky");
    sky->SetAssetPath("(default sky)");
    sky->SetFloat("_Exposure", 1.3f);
    sky->SetFloat("_AtmosphereThickness", 1.0f);
    sky->SetColor("_SkyTint", {0.5f, 0.5f, 0.5f, 1});
    sky->SetColor("_GroundColor", {0.37f, 0.35f, 0.34f, 1});
    return sky;
}

// Fills the empty slot on first use, so after SetSkybox(null) or Reset the next call makes a fresh
// default material; later calls return that same one.
std::shared_ptr<Material> RenderSettings::Skybox() {
    if (!skybox_) skybox_ = CreateDefaultSky();
    return skybox_;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
    skybox_ = std::move(material);
}

Light* RenderSettings::sun() const {
    return sun_.Get();
}
void RenderSettings::SetSun(Light* light) {
    sun_ = Ref<Light>(light);
}

Color RenderSettings::ambientColor() const {
    return ambientColor_;
}
void RenderSettings::SetAmbientColor(Color c) {
    ambientColor_ = c;
}
float RenderSettings::ambientIntensity() const {
    return ambientIntensity_;
}
void RenderSettings::SetAmbientIntensity(float v) {
    ambientIntensity_ = v;
}

bool RenderSettings::fog() const {
    return fog_;
}
void RenderSettings::SetFog(bool on) {
    fog_ = on;
}
Color RenderSettings::fogColor() const {
    return fogColor_;
}
void RenderSettings::SetFogColor(Color c) {
    fogColor_ = c;
}
float RenderSettings::fogDensity() const {
    return fogDensity_;
}
void RenderSettings::SetFogDensity(float d) {
    fogDensity_ = d;
}

// The defaults come from the member initialisers in the class, so a field added there is covered
// here too. This also clears appliedBy_.
void RenderSettings::Reset() {
    *this = RenderSettings{};
}

}  // namespace tw
