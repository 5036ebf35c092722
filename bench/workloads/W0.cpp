// Whole-process workload W0: the scene model, components and routines under a
// steady load, headless, at a fixed 1/60 s frame.
//
// 20 roots x 10 children x 10 grandchildren; every 4th grandchild turns at
// 100 degrees per second about the vertical axis; 200 routines each wait 0.5 s
// of game time and flip a flag, forever. 3,000 frames.
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/workloads/W0Scene.h"

using namespace tw;

int main() {
    constexpr int kFrames = 3000;
    constexpr double kDt = 1.0 / 60.0;
    Engine engine;

    auto scene = std::make_unique<Scene>("W0");
    w0::Build(*scene);
    engine.SetActiveScene(std::move(scene));

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Step(kDt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("{\"workload\":\"W0\",\"frames\":%d,\"wall_s\":%.4f,\"ms_per_frame\":%.5f,\"flips\":%lld}\n", kFrames,
                wall, wall * 1000.0 / kFrames, w0::flips);
    return w0::flips == 20000 ? 0 : 1;
}
