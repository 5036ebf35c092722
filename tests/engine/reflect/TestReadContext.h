#pragma once
// A ReadContext for tests: absolute paths resolve in the current engine's scenes,
// assets come from a map the test fills.
#include <map>
#include <memory>
#include <string>

#include "engine/base/Strings.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"

namespace tw::test {

class TestReadContext : public ReadContext {
public:
    /// Absolute paths name objects of `engine`.
    explicit TestReadContext(Engine& engine) : engine_(engine) {
        file = "test.scene.json";
        jsonPath = "objects[0].components[0]";
    }

    SceneObject* ResolveObject(std::string_view path) override { return engine_.Find(path); }

    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string& error) override {
        auto it = assets.find(std::string(path));
        if (it == assets.end()) {
            error = "there is no such file";
            return nullptr;
        }
        it->second->SetAssetPath(std::string(path));
        return it->second;
    }

    /// The faults as text, for failure messages.
    [[nodiscard]] std::string FaultList() const {
        std::vector<std::string> lines;
        for (const LoadFault& f : Faults()) lines.push_back(f.ToString());
        return str::Join(lines, "\n");
    }

    std::map<std::string, std::shared_ptr<Asset>> assets;

private:
    Engine& engine_;
};

/// Reads `fields` into `object`, whose registered type is `typeName`.
inline bool ReadFields(const char* typeName, Object& object, const Json& fields, ReadContext& ctx) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        ctx.Fault(std::string("test type ") + typeName + " is not registered");
        return false;
    }
    return ReadObjectFields(*type, object, fields, ctx);
}

}  // namespace tw::test
