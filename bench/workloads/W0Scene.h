#pragma once
// The scene of workload W0, shared by the whole-process workloads: 20 roots x
// 10 children x 10 grandchildren; every 4th grandchild turns at 100 degrees per
// second about the vertical axis; 200 routines each wait 0.5 s of game time and
// flip a flag, forever.
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace w0 {

inline long long flips = 0;

class Spinner final : public tw::Component {
public:
    void Update() override {
        GetTransform().Rotate({0, 100.0f * GetEngine().GetTime().deltaTime(), 0}, true);
    }
};

class Flipper final : public tw::Component {
public:
    bool flag = false;
    void OnEnable() override { StartRoutine(Flip()); }

private:
    tw::Routine Flip() {
        while (true) {
            co_await tw::Wait(0.5);
            flag = !flag;
            ++flips;
        }
    }
};

/// Adds the W0 objects to `scene` (not yet started).
inline void Build(tw::Scene& scene) {
    int leaf = 0, flippers = 0;
    for (int r = 0; r < 20; ++r) {
        tw::SceneObject* root = scene.CreateObject("Root" + std::to_string(r));
        root->GetTransform().SetLocalPosition({2.0f * r, 0, -10});
        for (int c = 0; c < 10; ++c) {
            tw::SceneObject* child = root->CreateChild("Child" + std::to_string(c));
            child->GetTransform().SetLocalPosition({0, 0, 0.5f * c});
            if (flippers < 200) {
                child->AddComponent<Flipper>();
                ++flippers;
            }
            for (int g = 0; g < 10; ++g) {
                tw::SceneObject* gc = child->CreateChild("Leaf" + std::to_string(g));
                gc->GetTransform().SetLocalPosition({0.1f * g, 0.2f, 0});
                if (leaf++ % 4 == 0) gc->AddComponent<Spinner>();
            }
        }
    }
}

}  // namespace w0
