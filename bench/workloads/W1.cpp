// Whole-process workload W1: W0's scene and routines plus physics, headless, at
// a fixed 1/60 s frame with physics at 50 Hz.
//
// W0: 20 roots x 10 children x 10 grandchildren; every 4th grandchild turns at
// 100 degrees per second; 200 routines each wait 0.5 s and flip a flag, forever.
// Physics: a static ground plane at y = 0; 100 dynamic 1 m boxes of mass 1 in a
// 10 x 10 grid 1.5 m apart centred on (0, 0, 20), box k starting at
// y = 2 + 18k/99; 50 trigger boxes of 2 m centred on (3n, 1.5, 0), crossed back
// and forth at 3 m/s by a kinematic capsule (radius 0.4, height 1.8) standing at
// y = 1.5, starting at x = -2.5 and turning at -2.5 and 149.5; and each physics
// step 100 rays straight down from y = 25 to y = -1 at fixed points spread over the
// 15 x 15 m box field by x(k+1) = (1664525 x(k) + 1013904223) mod 2^32, seed
// 12345, that hit bodies but not zones. 3,000 frames.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/workloads/W0Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace tw;

namespace {

long long gEnters = 0;
long long gExits = 0;
long long gRayHits = 0;

class ZoneCounter final : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++gEnters; }
    void OnTriggerExit(Collider&) override { ++gExits; }
};

// Walks the kinematic capsule along x between the turning points.
class Patrol final : public Component {
public:
    static constexpr float kSpeed = 3.0f, kLow = -2.5f, kHigh = 149.5f;
    void FixedUpdate() override {
        Vector3 p = GetTransform().position();
        p.x += direction * kSpeed * GetEngine().GetTime().fixedDeltaTime();
        if (p.x >= kHigh) {
            p.x = kHigh;
            direction = -1;
        } else if (p.x <= kLow) {
            p.x = kLow;
            direction = 1;
        }
        GetSceneObject().GetComponent<Rigidbody>()->MovePosition(p);
    }

private:
    float direction = 1;
};

// Casts the rays of a physics step (before the step, with the other FixedUpdates).
class RayField final : public Component {
public:
    static constexpr int kRays = 100;
    Vector3 origins[kRays];

    void Awake() override {
        uint32_t x = 12345;
        auto next = [&x] {
            x = 1664525u * x + 1013904223u;  // mod 2^32 by unsigned wrap-around
            return static_cast<float>(x) / 4294967296.0f;
        };
        for (Vector3& o : origins) {
            float u = next();
            float v = next();
            o = {-7.5f + 15.0f * u, 25.0f, 12.5f + 15.0f * v};
        }
    }
    void FixedUpdate() override {
        RaycastHit hit;
        PhysicsWorld& physics = GetEngine().Get<PhysicsWorld>();
        for (const Vector3& o : origins)
            if (physics.Raycast(o, {0, -1, 0}, hit, 26.0f, Layers::DefaultRaycastLayers(),
                                QueryTriggerInteraction::Ignore))
                ++gRayHits;
    }
};

}  // namespace

int main() {
    constexpr int kFrames = 3000;
    constexpr double kDt = 1.0 / 60.0;
    Engine engine;
    engine.GetTime().SetFixedDeltaTime(0.02f);
    engine.AddSystem<PhysicsWorld>();

    auto scene = std::make_unique<Scene>("W1");
    w0::Build(*scene);

    // The ground: a 400 x 400 m slab whose top face is the plane y = 0.
    SceneObject* ground = scene->CreateObject("Ground");
    auto* groundBox = ground->AddComponent<BoxCollider>();
    groundBox->size = {400, 1, 400};
    groundBox->center = {0, -0.5f, 0};

    for (int k = 0; k < 100; ++k) {
        SceneObject* box = scene->CreateObject("Box" + std::to_string(k));
        box->GetTransform().SetLocalPosition(
            {-6.75f + 1.5f * static_cast<float>(k % 10), 2.0f + 18.0f * static_cast<float>(k) / 99.0f,
             20.0f - 6.75f + 1.5f * static_cast<float>(k / 10)});
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>()->mass = 1;
    }

    for (int n = 0; n < 50; ++n) {
        SceneObject* zone = scene->CreateObject("Zone" + std::to_string(n));
        zone->GetTransform().SetLocalPosition({3.0f * static_cast<float>(n), 1.5f, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        zone->AddComponent<ZoneCounter>();
    }

    SceneObject* walker = scene->CreateObject("Walker");
    walker->GetTransform().SetLocalPosition({Patrol::kLow, 1.5f, 0});
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    walker->AddComponent<Rigidbody>()->isKinematic = true;
    walker->AddComponent<Patrol>();

    scene->CreateObject("Rays")->AddComponent<RayField>();
    engine.SetActiveScene(std::move(scene));

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Step(kDt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf(
        "{\"workload\":\"W1\",\"frames\":%d,\"wall_s\":%.4f,\"ms_per_frame\":%.5f,\"flips\":%lld,"
        "\"trigger_enters\":%lld,\"trigger_exits\":%lld,\"ray_hits\":%lld}\n",
        kFrames, wall, wall * 1000.0 / kFrames, w0::flips, gEnters, gExits, gRayHits);
    return w0::flips == 20000 && gRayHits == 250000 ? 0 : 1;
}
