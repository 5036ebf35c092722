/*
 * Compares skies built from one material by radiance sums and colour ratios, not by fixed colours.
 * The material is altered between steps and further models are made from it. The first model, made
 * before the changes, stays the reference for the rest.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyModel.h"

namespace tw {
namespace {

float Sum(Vector3 v) { return v.x + v.y + v.z; }

TEST(SkyModel, MaterialParametersChangeTheSkyAndTheAmbientLight) {
    auto sky = RenderSettings::CreateDefaultSky();
    const Vector3 toSun = math::Normalize(Vector3{0, 0.7f, 0.7f});
    const Vector3 up{0, 1, 0}, horizon = math::Normalize(Vector3{1, 0.05f, 0});
    const SkyModel clear = SkyModel::FromMaterial(*sky, toSun, {1, 1, 1});
    EXPECT_GT(clear.Radiance(up).z, clear.Radiance(up).x) << "blue overhead";
    EXPECT_GT(Sum(clear.Radiance(horizon)), Sum(clear.Radiance({0, -1, 0}))) << "the ground is darker than the horizon";

    // 2.6 is twice the 1.3 put back below, so the radiance overhead has to double, within 0.001.
    sky->SetFloat("_Exposure", 2.6f);
    const SkyModel bright = SkyModel::FromMaterial(*sky, toSun, {1, 1, 1});
    EXPECT_NEAR(Sum(bright.Radiance(up)), 2 * Sum(clear.Radiance(up)), 1e-3f);
    EXPECT_GT(Sum(bright.AmbientUp()), Sum(clear.AmbientUp()));

    sky->SetFloat("_Exposure", 1.3f);
    sky->SetFloat("_AtmosphereThickness", 0);
    EXPECT_LT(Sum(SkyModel::FromMaterial(*sky, toSun, {1, 1, 1}).Radiance(up)), 0.01f) << "no air, no sky light";
    sky->SetFloat("_AtmosphereThickness", 3);
    const Vector3 hazy = SkyModel::FromMaterial(*sky, toSun, {1, 1, 1}).Radiance(horizon);
    const Vector3 clearHorizon = clear.Radiance(horizon);
    EXPECT_GT(hazy.x / hazy.z, clearHorizon.x / clearHorizon.z) << "a thicker atmosphere reddens the horizon";

    // A sun below the horizon dims the day sky.
    const SkyModel night = SkyModel::FromMaterial(*RenderSettings::CreateDefaultSky(), {0, -0.5f, 0.87f}, {1, 1, 1});
    // The night sky is built from a new default material, because the shared one still has an
    // atmosphere thickness of 3 and would not compare with `clear`.
    EXPECT_LT(Sum(night.Radiance(up)), Sum(clear.Radiance(up)) * 0.3f);
}

}  // namespace
}  // namespace tw
