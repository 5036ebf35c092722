#pragma once
#include <memory>

#include "engine/base/Math.h"

namespace tw {

class Light;
class Material;

/// The scene-wide look: the sky, the sun, ambient light and fog. The settings
/// are static, as the renderer and game code (a time-of-day preset) reach them
/// from anywhere. A scene file sets them through a SceneLighting component,
/// which applies its fields when it wakes and puts the defaults back when it
/// is destroyed with its scene; a scene without one keeps what is in force.
/// Main thread only.
class RenderSettings {
public:
    /// The sky material in force; never null. When none was set, a default
    /// sky material ("sky" shader, "_Exposure" 1.3, "_AtmosphereThickness" 1.0)
    /// is made once and kept, so changes made to it last until Reset.
    [[nodiscard]] static std::shared_ptr<Material> Skybox();
    /// Sets the sky material; null: the default sky.
    static void SetSkybox(std::shared_ptr<Material> material);
    /// A new material with the default sky parameters.
    [[nodiscard]] static std::shared_ptr<Material> CreateDefaultSky();

    /// The light set as the sun, or null (unset, or destroyed since).
    [[nodiscard]] static Light* sun();
    static void SetSun(Light* light);

    [[nodiscard]] static Color ambientColor();
    static void SetAmbientColor(Color c);
    [[nodiscard]] static float ambientIntensity();
    static void SetAmbientIntensity(float v);

    [[nodiscard]] static bool fog();
    static void SetFog(bool on);
    [[nodiscard]] static Color fogColor();
    static void SetFogColor(Color c);
    /// Exponential fog density per metre.
    [[nodiscard]] static float fogDensity();
    static void SetFogDensity(float d);

    /// Every setting back to its default (a scene with SceneLighting ends; tests).
    static void Reset();
};

}  // namespace tw
