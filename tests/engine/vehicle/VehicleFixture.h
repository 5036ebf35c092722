#pragma once
// A headless world for the car: a 400 x 400 m floor (top at y = 0), the input
// system, and a small car built the way the car prefab is, run at 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleSystem.h"

namespace testsupport {

class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override { Box("Floor", {0, -0.5f, 0}, {400, 1, 400}); }

    tw::BoxCollider* Box(const std::string& name, tw::Vector3 position, tw::Vector3 size) {
        tw::SceneObject* o = engine.ActiveScene().CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* box = o->AddComponent<tw::BoxCollider>();
        box->size = size;
        return box;
    }

    /// A 800 kg car at `position` facing `heading` degrees (0 is +Z), rear-wheel drive.
    tw::CarController* MakeCar(tw::Vector3 position = {0, 0.5f, 0}, float heading = 0) {
        tw::SceneObject* o = engine.ActiveScene().CreateObject("Car");
        o->GetTransform().SetPositionAndRotation(position, tw::math::Euler(0, heading, 0));
        auto* body = o->AddComponent<tw::Rigidbody>();
        body->mass = 800;
        auto* box = o->AddComponent<tw::BoxCollider>();
        box->center = {0, 0.45f, 0};
        box->size = {1.6f, 0.6f, 3.4f};
        auto* car = o->AddComponent<tw::CarController>();
        for (float x : {-0.75f, 0.75f})
            for (float z : {1.2f, -1.2f}) {
                tw::CarWheel w;
                w.position = {x, 0.1f, z};
                w.steer = z > 0;
                w.drive = z < 0;
                car->wheels.push_back(w);
            }
        return car;
    }

    void Hold(const char* axis, float value) { input.Feed().SetAxis(axis, value); }
    void Release(const char* axis) { input.Feed().SetAxis(axis, std::nanf("")); }
    void RunFor(double seconds) { engine.RunFor(seconds, kDt); }

    /// Heading in degrees about +Y of an object's forward axis (0 along +Z, 90 along +X).
    static float Heading(const tw::Transform& t) {
        const tw::Vector3 f = t.forward();
        return std::atan2(f.x, f.z) * tw::math::kRad2Deg;
    }

    static constexpr double kDt = 1.0 / 60.0;
    tw::Engine engine;
    tw::Input& input = engine.AddSystem<tw::Input>();
    tw::VehicleSystem& vehicles = engine.AddSystem<tw::VehicleSystem>();
    tw::PhysicsWorld* world = &engine.AddSystem<tw::PhysicsWorld>();  // tests may replace it
};

}  // namespace testsupport
