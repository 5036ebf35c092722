#pragma once
#include <memory>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace tw {

class Light;
class Material;

/// The look of what an engine draws: the sky, the sun, ambient light and fog.
/// Its RenderSystem holds them (`GetEngine().Get<RenderSystem>().Settings()`),
/// read by the renderer and set by game code (a time-of-day preset). A scene
/// file sets them through a SceneLighting component, which applies its fields
/// when it wakes and puts the defaults back when it is destroyed with its
/// scene; a scene without one keeps what is in force. Main thread only.
class RenderSettings {
public:
    /// The sky material in force; never null. When none was set, a default
    /// sky material ("sky" shader, "_Exposure" 1.3, "_AtmosphereThickness" 1.0)
    /// is made once and kept, so changes made to it last until Reset.
    [[nodiscard]] std::shared_ptr<Material> Skybox();
    /// Sets the sky material; null: the default sky.
    void SetSkybox(std::shared_ptr<Material> material);
    /// A new material with the default sky parameters.
    [[nodiscard]] static std::shared_ptr<Material> CreateDefaultSky();

    /// The light set as the sun, or null (unset, or destroyed since).
    [[nodiscard]] Light* sun() const;
    void SetSun(Light* light);

    [[nodiscard]] Color ambientColor() const;
    void SetAmbientColor(Color c);
    [[nodiscard]] float ambientIntensity() const;
    void SetAmbientIntensity(float v);

    [[nodiscard]] bool fog() const;
    void SetFog(bool on);
    [[nodiscard]] Color fogColor() const;
    void SetFogColor(Color c);
    /// Exponential fog density per metre.
    [[nodiscard]] float fogDensity() const;
    void SetFogDensity(float d);

    /// Every setting back to its default (a scene with SceneLighting ends).
    void Reset();

    /// The SceneLighting whose fields are in force, if it still exists.
    [[nodiscard]] ObjectId AppliedBy() const { return appliedBy_; }
    void SetAppliedBy(ObjectId lighting) { appliedBy_ = lighting; }

private:
    std::shared_ptr<Material> skybox_;
    Ref<Light> sun_;
    Color ambientColor_{0.55f, 0.58f, 0.65f, 1};
    float ambientIntensity_ = 1;
    bool fog_ = false;
    Color fogColor_{0.75f, 0.82f, 0.90f, 1};
    float fogDensity_ = 0.01f;
    ObjectId appliedBy_;
};

}  // namespace tw
