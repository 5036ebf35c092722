/*
 * Evaluates an analytic sky on the CPU: a gradient from horizon to zenith plus a sun glow and
 * disc, blended into a lit ground and scaled by exposure. The factory copies the material's values
 * and normalizes the sun direction, which the dot products in Radiance() rely on. Both ambient
 * getters sample Radiance() at fixed directions, so a change to it also shifts the ambient light.
 */
#include "engine/render/SkyModel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"

namespace tw {

namespace {
float Smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}
Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
}  // namespace

SkyModel SkyModel::FromMaterial(const Material& sky, Vector3 toSun, Vector3 sunColor) {
    SkyModel m;
    m.exposure = sky.GetFloat("_Exposure", 1.3f);
    m.thickness = sky.GetFloat("_AtmosphereThickness", 1.0f);
    const Color tint = sky.GetColor("_SkyTint", {0.5f, 0.5f, 0.5f, 1});
    const Color ground = sky.GetColor("_GroundColor", {0.42f, 0.38f, 0.31f, 1});
    m.skyTint = {tint.r, tint.g, tint.b};
    m.ground = {ground.r, ground.g, ground.b};
    m.toSun = math::Normalize(toSun);
    m.sunColor = sunColor;
    return m;
}

// Keep in step with kSkyFunction in the GL shaders.
Vector3 SkyModel::Radiance(Vector3 dir) const {
    const float t = std::clamp(thickness, 0.f, 5.f);
    // With the sun level with the horizon (y = 0) the ramp is at 0.375 and day is about 0.32; it
    // reaches 0 at y = -0.15.
    const float day = Smoothstep(-0.15f, 0.25f, toSun.y);
    const Vector3 rayleigh = Vector3{0.30f, 0.55f, 1.0f} * (skyTint * 2.0f);
    const Vector3 zenith = rayleigh * (1 - std::exp(-t * 1.2f));
    const float warm = std::clamp((t - 1) * 0.5f + (1 - day) * 0.8f, 0.f, 1.f);
    const Vector3 horizon = Mix({0.86f, 0.90f, 1.0f}, {1.0f, 0.62f, 0.38f}, warm) * (1 - std::exp(-t * 2));
    // Clamped because sqrt(h) below would give NaN for directions under the horizon.
    const float h = std::max(dir.y, 0.f);
    Vector3 sky = Mix(horizon, zenith, std::sqrt(h)) * (0.08f + 0.92f * day);
    const float mu = std::max(glm::dot(dir, toSun), 0.f);
    sky += Vector3{1.0f, 0.5f, 0.25f} * (std::pow(mu, 4.f) * (1 - day * 0.7f) * t * 0.6f);
    sky += sunColor * (std::pow(mu, 64.f) * 0.4f + Smoothstep(0.9990f, 0.9996f, mu) * 6.0f);
    const Vector3 groundLit = ground * (0.35f + 0.65f * day);
    const Vector3 c = Mix(groundLit, sky, Smoothstep(-0.03f, 0.02f, dir.y));
    return c * exposure;
}

Vector3 SkyModel::AmbientUp() const { return Radiance({0, 1, 0}) * 0.5f + Radiance(math::Normalize({0, 0.2f, 0.98f})) * 0.5f; }

Vector3 SkyModel::AmbientDown() const { return Radiance({0, -1, 0}); }

}  // namespace tw
