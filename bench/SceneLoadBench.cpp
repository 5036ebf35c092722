// Loading a scene file of 2,000 objects (20 roots x 10 children x 10
// grandchildren, every 4th grandchild with a component and two fields, every
// child referring to its root): parse, build, resolve references, validate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/serial/SceneLoader.h"

using namespace tw;

namespace {

class BenchTurner final : public Component {
public:
    float degreesPerSecond = 0;
    // The scene file gives this as an object path such as "/Root3", so loading also has to look up
    // another object.
    Ref<SceneObject> pivot;
};

// The names given here must match the "type" and field keys that WriteScene puts in the JSON.
TW_REGISTER_COMPONENT(BenchTurner, tw::Component) {
    t.Field("degreesPerSecond", &BenchTurner::degreesPerSecond);
    t.Field("pivot", &BenchTurner::pivot);
}

std::string WriteScene() {
    Json objects = Json::array();
    // Counts leaves over the whole scene and is not reset per child, so the components fall on
    // different leaves: g = 0, 4, 8 under the first child, then 2, 6 under the second. In all, 500
    // of the 2,000 leaves get one.
    int leaf = 0;
    for (int r = 0; r < 20; ++r) {
        Json root = {{"name", "Root" + std::to_string(r)}, {"position", {2.0 * r, 0, -10}}};
        Json children = Json::array();
        for (int c = 0; c < 10; ++c) {
            Json child = {{"name", "Child" + std::to_string(c)}, {"position", {0, 0, 0.5 * c}}};
            Json grand = Json::array();
            for (int g = 0; g < 10; ++g) {
                Json gc = {{"name", "Leaf" + std::to_string(g)}, {"position", {0.1 * g, 0.2, 0}}};
                if (leaf++ % 4 == 0)
                    gc["components"] = Json::array(
                        {{{"type", "BenchTurner"}, {"degreesPerSecond", 100}, {"pivot", "/Root" + std::to_string(r)}}});
                grand.push_back(gc);
            }
            // push_back copies the value, so the grandchildren must be attached before the child
            // is added.
            child["children"] = grand;
            children.push_back(child);
        }
        root["children"] = children;
        objects.push_back(root);
    }
    Json scene = {{"format", 1}, {"objects", objects}};
    std::string path = (std::filesystem::temp_directory_path() / "tw-bench-2000.scene.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << scene.dump(1);
    return path;
}

void BM_SceneLoad2000(benchmark::State& state) {
    Engine engine;
    std::string path = WriteScene();
    for (auto _ : state) {
        SceneLoader::Result r = SceneLoader::LoadSceneFile(path, "Bench");
        if (!r.scene) state.SkipWithError("the scene did not load");
        benchmark::DoNotOptimize(r.scene.get());
        // Destroying the loaded scene here, with the clock stopped, keeps teardown out of the load
        // time.
        state.PauseTiming();
        r.scene.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_SceneLoad2000)->Unit(benchmark::kMillisecond);
