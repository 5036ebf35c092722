#pragma once
#include <string>
#include <vector>

#include "engine/reflect/ReadContext.h"

namespace app {

/// Validates content: every scene, prefab and asset file and the scene list
/// (`CheckAll`), or just the given scene and prefab files (`CheckFiles`), with
/// prefabs and assets resolved against content/. Needs a current engine.
class ContentCheck {
public:
    static std::vector<tw::LoadFault> CheckAll();
    static std::vector<tw::LoadFault> CheckFiles(const std::vector<std::string>& files);
    /// One file: a scene (*.scene.json) or a prefab (*.prefab.json).
    static std::vector<tw::LoadFault> CheckFile(const std::string& file, const std::string& displayName);
};

}  // namespace app
