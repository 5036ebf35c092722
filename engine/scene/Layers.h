#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

/// The 32 named layers of scene objects. Layers 0 to 7 are the engine's own
/// ("Default", "TransparentFX", "Ignore Raycast" (2), "Water" (4), "UI" (5));
/// a project names the others in content/layers.json.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;

    /// The layer's name, or empty when it has none.
    [[nodiscard]] static const std::string& LayerToName(int layer);
    /// The layer with this name, or -1.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// Names a project layer (8..31). Returns false for an engine layer or out of range.
    static bool SetName(int layer, std::string name);
    /// Mask of the layers named (by name); unknown names are left out.
    [[nodiscard]] static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Every layer except "Ignore Raycast": what casts use by default.
    [[nodiscard]] static constexpr uint32_t DefaultRaycastLayers() { return ~(1u << kIgnoreRaycast); }
};

}  // namespace tw
