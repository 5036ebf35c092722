#include "fuzz/CheckContentFile.h"

#include <vector>

#include "app/ContentCheck.h"
#include "engine/scene/Engine.h"
#include "engine/serial/AssetDatabase.h"
#include "fuzz/FuzzWorkspace.h"

namespace fuzz {

void CheckContentFile(const std::string& name, const uint8_t* data, size_t size) {
    static tw::Engine engine;  // the content check builds into the current engine's world
    FuzzWorkspace& ws = FuzzWorkspace::Get();
    const std::string path = ws.ContentRoot() + "/fuzz/" + name;
    FuzzWorkspace::Write(path, data, size);
    // An asset that loaded (an .asset.json, a timeline) is kept by name; the
    // next input must be read afresh.
    std::vector<std::string> suffixes = {".asset.json"};
    for (const tw::AssetDatabase::FileKind& kind : tw::AssetDatabase::FileKinds()) suffixes.push_back(kind.suffix);
    for (const std::string& suffix : suffixes)
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            tw::AssetDatabase::Forget("fuzz/" + name.substr(0, name.size() - suffix.size()));
    (void)app::ContentCheck::CheckFile(path, name);
}

}  // namespace fuzz
