// Whole-process workload R1: frame time of the family's world (the World
// preview scene) drawn at 1280 x 720 by the OpenGL renderer, as R0 does for
// the gameplay scene: the house from above at night with every lamp on (the
// most point and spot lights per draw), and the street in the evening (the
// most objects in view). The scene's own buttons set each view up. For each:
// 60 warm-up frames, then 300 timed frames at a fixed 1/60 s step, each
// waited for (glFinish).
//
// TW_QUALITY=low|medium|high picks the renderer quality (medium by default).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"

using namespace tw;

int main() {
    constexpr int kWidth = 1280, kHeight = 720, kWarmup = 60, kFrames = 300;
    constexpr double kDt = 1.0 / 60.0;

    std::vector<LoadFault> faults;
    if (!Content::Init(std::string(TW_SOURCE_DIR) + "/content", &faults)) {
        std::fprintf(stderr, "R1: the content has faults\n");
        return 1;
    }
    Engine engine;
    game::AddGameSystems(engine);
    engine.Get<Store>().OpenInMemory();
    SceneLoader::InstallSceneFactory(engine);

    GlWindowDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.offscreen = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    engine.GetScreen().SetResolution(kWidth, kHeight);
    std::string error;
    auto window = GlWindow::Create(desc, error);
    RenderQuality quality = RenderQuality::Medium;
    if (const char* q = std::getenv("TW_QUALITY"))
        if (auto parsed = GlRenderer::ParseQuality(q)) quality = *parsed;
    auto renderer = window ? GlRenderer::Create(std::move(window), quality, error) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "R1: no OpenGL renderer here: %s\n", error.c_str());
        return 1;
    }
    GlRenderer* gl = renderer.get();
    engine.Get<RenderSystem>().SetRenderer(std::move(renderer));

    SceneLoader::Result r = SceneLoader::LoadScene("World");
    if (!r.scene) {
        std::fprintf(stderr, "R1: scene World has faults\n");
        return 1;
    }
    engine.SetActiveScene(std::move(r.scene));
    engine.Step(kDt);

    // Taps the scene's button at `path` (its click list sets the view up).
    auto press = [&](const char* path) {
        SceneObject* o = engine.ActiveScene().Find(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) {
            std::fprintf(stderr, "R1: the World scene has no button %s\n", path);
            std::exit(1);
        }
        b->onClick.Invoke();
    };
    struct View {
        const char* name;
        const char* time;
        const char* view;
    };
    const View views[] = {{"house_night", "/UI/Times/Night", "/UI/Views/House"},
                          {"street_evening", "/UI/Times/Evening", "/UI/Views/Street"}};
    std::printf("{\"workload\":\"R1\",\"width\":%d,\"height\":%d,\"frames\":%d", kWidth, kHeight, kFrames);
    for (const View& v : views) {
        press(v.time);
        press(v.view);
        for (int i = 0; i < kWarmup; ++i) engine.Step(kDt);
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            engine.Step(kDt);
            glFinish();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double ms = wall * 1000.0 / kFrames;
        const GlRenderer::Stats& stats = gl->lastFrameStats();
        std::printf(",\"%s\":{\"ms_per_frame\":%.3f,\"fps\":%.1f,\"draw_calls\":%d,\"triangles\":%d}", v.name, ms,
                    1000.0 / ms, stats.drawCalls, stats.triangles);
    }
    std::printf("}\n");
    return 0;
}
