#pragma once
#include <memory>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {

class Light;
class Material;

/// A scene's render settings as scene data: put one on any object of a scene
/// and it applies its fields to its engine's RenderSettings (through the
/// RenderSystem) when it wakes (while the scene starts). When it is destroyed
/// (its scene ends) and it is still the one in force, the settings go back to
/// their defaults, so one scene's sky and fog never leak into the next.
///
/// A component was chosen over a scene-file key so that scenes, prefabs and
/// the automation driver set these through the same registry as every other
/// field, and so that its fields can point at objects of the scene (the sun).
class SceneLighting : public Component {
public:
    /// The sky material; null: the default sky.
    std::shared_ptr<Material> skybox;
    /// The main directional light; unset: the first directional light of the scene.
    Ref<Light> sun;
    Color ambientColor{0.55f, 0.58f, 0.65f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.75f, 0.82f, 0.90f, 1};
    float fogDensity = 0.01f;

    /// Copies the fields into RenderSettings (also callable from event lists).
    void Apply();

    void Awake() override { Apply(); }
    void OnDestroy() override;
};

}  // namespace tw
