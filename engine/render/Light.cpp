/*
 * Chooses the engine's main directional light and registers the light's enumerations and fields
 * for content. The render settings are asked first, and the active scene is searched only when
 * they give no sun.
 */
#include "engine/render/Light.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace tw {

namespace {

// Depth first, an object before its children; an inactive object hides its whole subtree.
Light* FirstDirectional(const SceneObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    for (const auto& c : o.Components())
        if (auto* l = dynamic_cast<Light*>(c.get()))
            if (l->enabled() && l->lightType == LightType::Directional) return l;
    for (const auto& child : o.Children())
        if (Light* l = FirstDirectional(*child)) return l;
    return nullptr;
}

}  // namespace

Light* Light::Main(const Engine& engine) {
    // An engine without a render system goes straight to the scene search. A sun from the settings
    // is returned as it is, without the enabled, active and directional checks that the search
    // makes.
    if (const RenderSystem* render = engine.Find<RenderSystem>())
        if (Light* sun = render->Settings().sun()) return sun;
    for (const auto& root : engine.ActiveScene().Roots())
        if (Light* l = FirstDirectional(*root)) return l;
    return nullptr;
}

// A new kind of light needs an entry here before content can name it.
TW_REGISTER_ENUM(LightType) {
    e.Value("Directional", LightType::Directional);
    e.Value("Point", LightType::Point);
    e.Value("Spot", LightType::Spot);
}

TW_REGISTER_ENUM(LightShadows) {
    e.Value("None", LightShadows::None);
    e.Value("Hard", LightShadows::Hard);
    e.Value("Soft", LightShadows::Soft);
}

TW_REGISTER_COMPONENT(Light, tw::Component) {
    t.Field("lightType", &Light::lightType);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
}

}  // namespace tw
