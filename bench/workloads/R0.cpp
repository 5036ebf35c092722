// Whole-process workload R0: frame time of the fixed test area (TestArea) drawn at
// 1280 x 720 by the OpenGL renderer (Mesa's software renderer on a machine
// without a GPU), in a window when there is a display, offscreen otherwise.
// 60 warm-up frames, then 300 timed frames at a fixed 1/60 s step; each frame
// is waited for (glFinish) so the time is the whole frame's.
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
#include "engine/scene/SceneManager.h"
#include "engine/scene/Screen.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/store/Store.h"
#include "game/core/GameSystems.h"

using namespace tw;

int main() {
    constexpr int kWidth = 1280, kHeight = 720, kWarmup = 60, kFrames = 300;
    constexpr double kDt = 1.0 / 60.0;

    std::vector<LoadFault> faults;
    if (!Content::Init(std::string(TW_SOURCE_DIR) + "/content", &faults)) {
        std::fprintf(stderr, "R0: the content has faults\n");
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
        std::fprintf(stderr, "R0: no OpenGL renderer here: %s\n", error.c_str());
        return 1;
    }
    GlRenderer* gl = renderer.get();
    engine.Get<RenderSystem>().SetRenderer(std::move(renderer));

    // The fixed test area, so that the figures compare from one change to the next.
    const std::string first = "TestArea";
    SceneLoader::Result r = SceneLoader::LoadScene(SceneManager::Resolve(first));
    if (!r.scene) {
        std::fprintf(stderr, "R0: scene %s has faults\n", first.c_str());
        return 1;
    }
    engine.SetActiveScene(std::move(r.scene));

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
    std::printf(
        "{\"workload\":\"R0\",\"width\":%d,\"height\":%d,\"frames\":%d,\"ms_per_frame\":%.3f,\"fps\":%.1f,"
        "\"draw_calls\":%d,\"ui_draw_calls\":%d}\n",
        engine.GetScreen().width(), engine.GetScreen().height(), kFrames, ms, 1000.0 / ms, stats.drawCalls,
        stats.uiDrawCalls);
    return 0;
}
