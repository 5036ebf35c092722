#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

/// Where content lives and how its files are read. Content is what a level
/// designer edits: scenes (content/scenes/NAME.scene.json), prefabs
/// (content/prefabs/**/NAME.prefab.json), assets (content/**/NAME.asset.json),
/// the scene list (content/scenes/SceneList.json), layer names
/// (content/layers.json) and build settings (content/settings.json).
class Content {
public:
    /// Sets the content folder. The scene list and layer names are read from it.
    /// Returns false (with faults) when they are malformed.
    static bool Init(const std::string& root, std::vector<LoadFault>* faults = nullptr);
    /// The content folder (default: the source tree's content/).
    [[nodiscard]] static const std::string& Root();
    /// Finds the content folder for a program: $TW_CONTENT_DIR, then content/ beside
    /// or above the executable, then the source tree's.
    [[nodiscard]] static std::string FindRoot(const std::string& executablePath);

    /// A file's path as shown in messages: "content/..." for files under the root.
    [[nodiscard]] static std::string DisplayPath(const std::string& path);
    /// Absolute path of a file under the root.
    [[nodiscard]] static std::string PathOf(std::string_view relative);
    [[nodiscard]] static std::string SceneFile(std::string_view sceneName);
    [[nodiscard]] static std::string PrefabFile(std::string_view prefabName);
    [[nodiscard]] static std::string AssetFile(std::string_view assetName);

    /// Whether a file or folder is at `path`. False with `why` empty when nothing
    /// is there; false with `why` set when the path cannot even be looked up
    /// (a name longer than the file system allows).
    [[nodiscard]] static bool Exists(const std::string& path, std::string& why);

    /// Reads and parses a JSON file (comments allowed). On failure records a
    /// fault in `ctx` (file as given by ctx.file) and returns nullopt: a
    /// folder, an unreadable file, one over JsonLimits::kMaxFileBytes or
    /// nested deeper than JsonLimits::kMaxDepth, malformed JSON (with line and column).
    static std::optional<Json> ReadJson(const std::string& path, ReadContext& ctx);
    /// Every file under `relativeDir` whose name ends in `suffix`, sorted.
    [[nodiscard]] static std::vector<std::string> ListFiles(std::string_view relativeDir, std::string_view suffix);
};

}  // namespace tw
