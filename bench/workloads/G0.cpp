// Whole-process workload G0: the test area's gameplay CPU frame without drawing
// (physics, animation, IK, logic, UI events), and the heap allocations its
// frames make. Three phases of 1,000 frames at 1/60 s after 120 warm-up
// frames: the father standing, the father walking in a circle (stick held
// forward and half right), the same walk on a pad's left stick (so the UI's
// navigation runs too, with nothing on the HUD to select), and the father
// driving the car in a circle.
// Every phase is warmed up for 60 frames of its own before it is timed, so
// the counts are of steady frames, not of first contacts and first states.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/store/Store.h"
#include "game/core/GameManager.h"
#include "game/core/GameSystems.h"

namespace {
std::atomic<unsigned long> gAllocations{0};
}

// Every allocation of the process goes through these.
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tw;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kFrames = 1000, kPhaseWarmup = 60;

struct Phase {
    double ms = 0;
    unsigned long allocations = 0;
};

Phase Run(Engine& engine) {
    for (int i = 0; i < kPhaseWarmup; ++i) engine.Step(kDt);
    const unsigned long before = gAllocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Step(kDt);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall * 1000.0 / kFrames, gAllocations.load() - before};
}

}  // namespace

int main() {
    if (!Content::Init(std::string(TW_SOURCE_DIR) + "/content")) {
        std::fprintf(stderr, "G0: the content has faults\n");
        return 1;
    }
    Engine engine;
    // The null audio device (audio time without sound) and no renderer: the
    // render list is built, nothing is drawn.
    game::AddGameSystems(engine);
    engine.Get<Store>().OpenInMemory();
    SceneLoader::InstallSceneFactory(engine);

    SceneLoader::Result r = SceneLoader::LoadScene(SceneManager::Resolve("TestArea"));
    if (!r.scene) {
        std::fprintf(stderr, "G0: the gameplay scene has faults\n");
        return 1;
    }
    engine.SetActiveScene(std::move(r.scene));
    for (int i = 0; i < 120; ++i) engine.Step(kDt);

    const Phase idle = Run(engine);
    InputFeed& feed = engine.Get<Input>().Feed();
    feed.SetAxis("Vertical", 1);
    feed.SetAxis("Horizontal", 0.5f);
    const Phase walk = Run(engine);
    feed.SetAxis("Vertical", std::nanf(""));
    feed.SetAxis("Horizontal", std::nanf(""));
    feed.PadAxis(0, "lefty", -1);
    feed.PadAxis(0, "leftx", 0.6f);
    const Phase padWalk = Run(engine);
    feed.PadAxis(0, "lefty", 0);
    feed.PadAxis(0, "leftx", 0);
    SceneObject* managers = engine.Find("/Managers/GameManager");
    auto* manager = managers ? managers->GetComponent<game::GameManager>() : nullptr;
    if (!manager) {
        std::fprintf(stderr, "G0: the gameplay scene has no game manager\n");
        return 1;
    }
    manager->Drive(true);
    const Phase drive = Run(engine);
    feed.Reset();

    const double perFrame =
        static_cast<double>(idle.allocations + walk.allocations + padWalk.allocations + drive.allocations) /
        (4 * kFrames);
    std::printf(
        "{\"workload\":\"G0\",\"frames\":%d,\"idle_ms\":%.4f,\"walk_ms\":%.4f,\"pad_walk_ms\":%.4f,"
        "\"drive_ms\":%.4f,\"idle_allocs\":%lu,\"walk_allocs\":%lu,\"pad_walk_allocs\":%lu,\"drive_allocs\":%lu,"
        "\"allocs_per_frame\":%.4f}\n",
        4 * kFrames, idle.ms, walk.ms, padWalk.ms, drive.ms, idle.allocations, walk.allocations, padWalk.allocations,
        drive.allocations, perFrame);
    return 0;
}
