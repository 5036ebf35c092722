/*
 * Creates materials, registers their content fields and checks the shader name against the list in
 * Shaders. Build returns an empty string when the name is known, and otherwise a message naming
 * the accepted ones, so a name added to that list is at once accepted and reported.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"

namespace tw {

std::shared_ptr<Material> Material::Create(std::string shader) {
    auto m = std::make_shared<Material>();
    m->shader = std::move(shader);
    return m;
}

const std::vector<std::string>& Material::Shaders() {
    static const std::vector<std::string> names = {"standard", "unlit", "sprite", "sky"};
    return names;
}

std::string Material::Build() {
    const auto& names = Shaders();
    // The match is exact, so "Sky" with a capital is refused.
    if (std::find(names.begin(), names.end(), shader) != names.end()) return {};
    std::string known;
    for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
    return "unknown shader \"" + shader + "\" (known: " + known + ")";
}

TW_REGISTER_ASSET(Material, tw::Asset) {
    t.Field("shader", &Material::shader);
    t.Field("color", &Material::color);
    t.Field("mainTexture", &Material::mainTexture);
    t.Field("floats", &Material::floats);
    t.Field("colors", &Material::colors);
}

}  // namespace tw
