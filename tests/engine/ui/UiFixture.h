#pragma once
// A small engine with input, pointer events and the UI system for the UI tests: load
// objects from scene JSON, run frames, and work the mouse or a finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiSystem.h"

namespace tw::test {

class UiFixture : public ::testing::Test {
public:
    void Load(const char* objects) {
        Json scene = {{"format", 1}, {"objects", Json::parse(objects)}};
        SceneLoader::Result r = SceneLoader::LoadSceneJson(scene, "test.scene.json", "Test");
        for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
        ASSERT_NE(r.scene, nullptr);
        engine.SetActiveScene(std::move(r.scene));
        Frame();
    }
    SceneObject& Obj(const char* path) {
        SceneObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(const char* path) {
        T* c = Obj(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    void Frame() { engine.Step(1.0 / 60.0); }
    void MouseTo(Vector2 p) {
        input.Feed().MouseMove(p);
        Frame();
    }
    void MouseDown(Vector2 p) {
        input.Feed().MouseMove(p);
        input.Feed().MouseButton(0, true);
        Frame();
    }
    void MouseUp(Vector2 p) {
        input.Feed().MouseMove(p);
        input.Feed().MouseButton(0, false);
        Frame();
    }
    // Press at `from`, move there in `steps` frames, release at `to`.
    void MouseDrag(Vector2 from, Vector2 to, int steps = 5) {
        MouseDown(from);
        for (int i = 1; i <= steps; ++i) MouseTo(from + (to - from) * (static_cast<float>(i) / steps));
        MouseUp(to);
    }

    Engine engine;
    Input& input = engine.AddSystem<Input>();
    EventSystem& events = engine.AddSystem<EventSystem>();
    UiSystem& ui = engine.AddSystem<UiSystem>();
};

}  // namespace tw::test
