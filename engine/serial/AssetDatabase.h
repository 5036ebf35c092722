#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Asset.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

/// A prefab file as an asset, so that fields can name prefabs ("asset:prefabs/ui/Alert")
/// and code can instantiate them.
class Prefab final : public Asset {
public:
    Json object;       ///< the prefab's root object description
    std::string file;  ///< the prefab file, for fault messages
};

/// Loads assets by name: "time/morning" is content/time/morning.asset.json, a
/// JSON object with "type" (a registered asset type) and that type's fields;
/// "prefabs/x" is content/prefabs/x.prefab.json. Each asset is loaded once and
/// shared by everything that names it.
class AssetDatabase {
public:
    /// The asset, or null with `error` set (and its faults added to `faults`).
    static std::shared_ptr<Asset> Load(std::string_view name, std::string& error,
                                       std::vector<LoadFault>* faults = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        std::string error;
        return std::dynamic_pointer_cast<T>(Load(name, error));
    }
    /// A kind of asset file with a suffix of its own: "NAME" + `suffix` under
    /// content/ (".timeline.json") holds an asset of type `typeName`, which the
    /// file's "type" may leave out. Names find an .asset.json file first.
    struct FileKind {
        std::string suffix;
        std::string typeName;
    };
    /// Registers a file kind (asset types do, beside their class).
    static void RegisterFileKind(std::string suffix, std::string typeName);
    [[nodiscard]] static const std::vector<FileKind>& FileKinds();
    /// Registers an asset made in code under a name (tests, generated content).
    static void Add(std::string name, std::shared_ptr<Asset> asset);
    /// Forgets every loaded asset (tests).
    static void Clear();
    /// Forgets one loaded asset, so that the next Load reads its file again
    /// (tools that check a file they rewrite).
    static void Forget(std::string_view name);

private:
    static std::map<std::string, std::shared_ptr<Asset>, std::less<>>& Cache();
    static std::vector<FileKind>& Kinds();
};

}  // namespace tw
