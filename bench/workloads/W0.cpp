// Whole-process workload W0: the scene model, components and routines under a
// steady load, headless, at a fixed 1/60 s frame.
//
// 20 roots x 10 children x 10 grandchildren; every 4th grandchild turns at
// 100 degrees per second about the vertical axis; 200 routines each wait 0.5 s
// of game time and flip a flag, forever. 3,000 frames.
#include <chrono>
#include <cstdio>

#include "engine/scene/Engine.h"

using namespace tw;

namespace {

class Spinner final : public Component {
public:
    void Update() override { GetTransform().Rotate({0, 100.0f * Time::deltaTime(), 0}, true); }
};

long long gFlips = 0;

class Flipper final : public Component {
public:
    bool flag = false;
    void OnEnable() override { StartRoutine(Flip()); }

private:
    Routine Flip() {
        while (true) {
            co_await Wait(0.5);
            flag = !flag;
            ++gFlips;
        }
    }
};

}  // namespace

int main() {
    constexpr int kFrames = 3000;
    constexpr double kDt = 1.0 / 60.0;
    Engine engine;

    auto scene = std::make_unique<Scene>("W0");
    int leaf = 0, flippers = 0;
    for (int r = 0; r < 20; ++r) {
        SceneObject* root = scene->CreateObject("Root" + std::to_string(r));
        root->GetTransform().SetLocalPosition({2.0f * r, 0, -10});
        for (int c = 0; c < 10; ++c) {
            SceneObject* child = root->CreateChild("Child" + std::to_string(c));
            child->GetTransform().SetLocalPosition({0, 0, 0.5f * c});
            if (flippers < 200) {
                child->AddComponent<Flipper>();
                ++flippers;
            }
            for (int g = 0; g < 10; ++g) {
                SceneObject* gc = child->CreateChild("Leaf" + std::to_string(g));
                gc->GetTransform().SetLocalPosition({0.1f * g, 0.2f, 0});
                if (leaf++ % 4 == 0) gc->AddComponent<Spinner>();
            }
        }
    }
    engine.SetActiveScene(std::move(scene));

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Step(kDt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("{\"workload\":\"W0\",\"frames\":%d,\"wall_s\":%.4f,\"ms_per_frame\":%.5f,\"flips\":%lld}\n", kFrames,
                wall, wall * 1000.0 / kFrames, gFlips);
    return gFlips == 20000 ? 0 : 1;
}
