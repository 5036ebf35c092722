#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/Asset.h"
#include "engine/render/NamedValues.h"
#include "engine/render/Texture.h"

namespace tw {

/// How a surface is drawn: a shader, a base colour, a main texture and named
/// parameters. Materials are shared assets: every renderer (and the sky) that
/// holds one sees a change made through any holder, which is how one call
/// relights a whole scene. In content:
/// { "type": "Material", "shader": "sky", "floats": { "_Exposure": 1.3 } }.
class Material : public Asset {
public:
    /// "standard" (lit), "unlit", "sprite" or "sky" (the procedural sky).
    std::string shader = "standard";
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;
    /// Float parameters by name ("_Exposure", "_AtmosphereThickness", "_Glossiness").
    NamedValues<float> floats;
    /// Colour parameters by name ("_SkyTint", "_GroundColor").
    NamedValues<Color> colors;

    /// A new material with `shader`.
    [[nodiscard]] static std::shared_ptr<Material> Create(std::string shader);
    /// The shader names materials may use.
    [[nodiscard]] static const std::vector<std::string>& Shaders();

    void SetFloat(std::string_view name, float value) { floats.Set(name, value); }
    /// The parameter, or `fallback` when the material has none of that name.
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0) const {
        const float* v = floats.Find(name);
        return v ? *v : fallback;
    }
    [[nodiscard]] bool HasFloat(std::string_view name) const { return floats.Has(name); }

    void SetColor(std::string_view name, Color value) { colors.Set(name, value); }
    [[nodiscard]] Color GetColor(std::string_view name, Color fallback = Color::White()) const {
        const Color* v = colors.Find(name);
        return v ? *v : fallback;
    }
    [[nodiscard]] bool HasColor(std::string_view name) const { return colors.Has(name); }

    /// Checks the shader name.
    std::string Build() override;
};

}  // namespace tw
