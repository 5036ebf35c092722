#pragma once
#include "engine/base/Math.h"

namespace tw {

class Material;

/// The procedural sky, in one place for the GPU shader and the CPU: the
/// renderer's sky shader is a transcription of Radiance(), and the CPU version
/// gives the ambient light (the sky seen straight up and the ground below).
///
/// Look: a blue zenith fading to a pale horizon, warmer and redder as the
/// atmosphere thickens or the sun sinks, a sun disc with a halo, and a ground
/// colour below the horizon. "_Exposure" scales it all; "_AtmosphereThickness"
/// of 0 leaves a black sky, 1 is a clear day, 2 and more a hazy, orange one.
struct SkyModel {
    float exposure = 1.3f;
    float thickness = 1.0f;
    Vector3 skyTint{0.5f, 0.5f, 0.5f};
    Vector3 ground{0.42f, 0.38f, 0.31f};
    Vector3 toSun = math::Normalize(Vector3{0.3f, 0.6f, -0.5f});  ///< unit, world space
    Vector3 sunColor{1, 0.95f, 0.85f};                              ///< light colour x intensity

    /// The sky material's parameters ("_Exposure", "_AtmosphereThickness",
    /// "_SkyTint", "_GroundColor") with the sun given by the caller.
    [[nodiscard]] static SkyModel FromMaterial(const Material& sky, Vector3 toSun, Vector3 sunColor);

    /// Linear colour seen looking along the unit direction `dir`.
    [[nodiscard]] Vector3 Radiance(Vector3 dir) const;
    /// Ambient light from above (the sky) and from below (the ground it lights).
    [[nodiscard]] Vector3 AmbientUp() const;
    [[nodiscard]] Vector3 AmbientDown() const;
};

}  // namespace tw
