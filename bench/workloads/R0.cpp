// Whole-process workload R0: frame time at 1280 x 720 drawn by the OpenGL
// renderer (Mesa's software renderer on a machine without a GPU), in a window
// when there is a display, offscreen otherwise. Each timed frame is waited
// for (glFinish), so its time is the whole frame's.
//
//   R0          the fixed test area (content/scenes/TestArea): 60 warm-up
//               frames, then 300 timed frames at a fixed 1/60 s step. It never
//               changes, so its figures compare from one change to the next.
//   R0 LEVEL    the heaviest view of level LEVEL (0 to 9) of the gameplay
//               scene, started as the level selection starts it (the store's
//               "Activity"). The level plays by itself for 40 s of game time
//               (its cutscenes, dialogues and the gameplay camera as they come)
//               while every tenth frame is drawn and its cost taken; then the
//               gameplay camera is turned through eight headings, as a player
//               drags it. The costliest view found is played to again in a fresh
//               engine, frozen there (time scale 0) and timed like R0.
//
// The cost that picks the view is the CPU time of the whole process in that
// frame (the renderer's threads included), which a loaded machine disturbs
// less than the wall clock, but it still drifts, so the view found is printed
// ("play_frames", "heading") and TW_BENCH_VIEW=FRAMES[,HEADING] times that view
// again without the search: the way to compare two builds on one view.
// TW_QUALITY=low|medium|high picks the renderer quality (medium by default);
// TW_BENCH_FRAMES sets the timed frames (300).
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/store/Store.h"
#include "game/camera/OrbitCamera.h"
#include "game/core/GameSystems.h"

using namespace tw;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kWarmup = 60;
// Warm-up frames of a short run: enough for the renderer to settle the
// shadow casters that stand still into its kept shadow map (15 frames).
constexpr int kShortWarmup = 20;
constexpr double kDt = 1.0 / 60.0;
constexpr int kSearchFrames = 40 * 60;  // 40 s of the level's play
constexpr int kSampleEvery = 10;
constexpr int kSettleFrames = 30;       // after a turn of the camera
constexpr int kHeadings = 8;

// The engine's renderer while a level is searched: draws through the shared
// GlRenderer only while `on`, so the frames between samples cost no drawing.
class GatedRenderer final : public Renderer {
public:
    explicit GatedRenderer(GlRenderer& gl) : gl_(gl) {}
    bool on = true;
    void Render(Engine& engine) override {
        if (on) gl_.Render(engine);
    }
    void SubmitOverlay(const DrawList2D& list) override {
        if (on) gl_.SubmitOverlay(list);
    }
    void EndFrame() override {
        if (on) gl_.EndFrame();
    }
    [[nodiscard]] const char* Name() const override { return "gl"; }

private:
    GlRenderer& gl_;
};

// The calling thread's CPU time: the engine's frame and the software
// renderer's vertex work and binning run there, and bound the frame on a
// machine with cores to spare for its rasterising threads.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One frame, drawn and waited for.
[[gnu::noinline]] void DrawnFrame(Engine& engine) {
    engine.Step(kDt);
    glFinish();
}

// A timed frame, out of line so that a profiler can count exactly these
// (bench/run R0 --instructions collects inside it).
[[gnu::noinline]] void TimedFrame(Engine& engine) { DrawnFrame(engine); }

struct Timing {
    double ms = 0, cpuMs = 0, mainMs = 0;
};

Timing TimeFrames(Engine& engine, int frames) {
    // Short runs (a profiler's) warm up as long as they time, and at least kShortWarmup frames.
    for (int i = 0; i < std::min(kWarmup, std::max(frames, kShortWarmup)); ++i) DrawnFrame(engine);
    const double cpu0 = CpuSeconds(), main0 = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) TimedFrame(engine);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall * 1000.0 / frames, (CpuSeconds() - cpu0) * 1000.0 / frames,
            (ThreadCpuSeconds() - main0) * 1000.0 / frames};
}

// The engine of one run: the game's systems, an in-memory store, the same seed.
std::unique_ptr<Engine> MakeEngine(GlRenderer& gl, GatedRenderer*& gate) {
    auto engine = std::make_unique<Engine>();
    engine->AddSystem<Random>(1);
    game::AddGameSystems(*engine);
    engine->Get<Store>().OpenInMemory();
    SceneLoader::InstallSceneFactory(*engine);
    engine->GetScreen().SetResolution(kWidth, kHeight);
    auto g = std::make_unique<GatedRenderer>(gl);
    gate = g.get();
    engine->Get<RenderSystem>().SetRenderer(std::move(g));
    return engine;
}

bool Load(Engine& engine, const std::string& name) {
    SceneLoader::Result r = SceneLoader::LoadScene(SceneManager::Resolve(name));
    if (!r.scene) {
        std::fprintf(stderr, "R0: scene %s has faults\n", name.c_str());
        return false;
    }
    engine.SetActiveScene(std::move(r.scene));
    return true;
}

// The gameplay camera rig, where the level has one.
game::OrbitCamera* Rig(Engine& engine) {
    std::vector<game::OrbitCamera*> rigs;
    for (const auto& root : engine.ActiveScene().Roots()) root->GetComponentsInChildren<game::OrbitCamera>(rigs, true);
    return rigs.empty() ? nullptr : rigs.front();
}

// The object names of the cameras drawing now, front last.
std::string CamerasDrawing(Engine& engine) {
    std::vector<Camera*> cams;
    for (const auto& root : engine.ActiveScene().Roots()) root->GetComponentsInChildren<Camera>(cams);
    std::string names;
    for (Camera* c : cams) {
        if (!c->enabled()) continue;
        if (!names.empty()) names += "+";
        names += c->GetSceneObject().GetName();
    }
    return names.empty() ? "none" : names;
}

// Where a view is: `frames` of play, then (heading >= 0) the rig turned to
// `heading` degrees and left to settle.
struct View {
    int frames = 0;
    int heading = -1;
    double cost = -1;
};

void Turn(Engine& engine, int heading) {
    if (game::OrbitCamera* rig = Rig(engine)) rig->m_LookAngle = static_cast<float>(heading);
    for (int i = 0; i < kSettleFrames; ++i) engine.Step(kDt);
}

// The draw cost of the next frame (one frame drawn first, so that meshes and
// textures new to the view are uploaded outside the measure).
double SampleCost(Engine& engine, GatedRenderer& gate) {
    gate.on = true;
    DrawnFrame(engine);
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    DrawnFrame(engine);
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gate.on = false;
    // CPU time moves in ticks; the wall clock breaks ties between small frames.
    return cpu + wall * 1e-3;
}

bool StartLevel(Engine& engine, int level) {
    engine.Get<Store>().SetInt("Activity", level);
    return Load(engine, "GamePlay");
}

int RunLevel(GlRenderer& gl, int level, int frames) {
    View best;
    int samples = 0;
    if (const char* fixed = std::getenv("TW_BENCH_VIEW")) {
        if (std::sscanf(fixed, "%d,%d", &best.frames, &best.heading) < 1 || best.frames < 0) {
            std::fprintf(stderr, "R0: TW_BENCH_VIEW is FRAMES[,HEADING]\n");
            return 2;
        }
    } else {
        GatedRenderer* gate = nullptr;
        auto engine = MakeEngine(gl, gate);
        if (!StartLevel(*engine, level)) return 1;
        gate->on = false;
        int played = 0;
        while (played < kSearchFrames) {
            for (int i = 0; i < kSampleEvery - 2; ++i) engine->Step(kDt);
            played += kSampleEvery - 2;
            const double cost = SampleCost(*engine, *gate);
            played += 2;
            ++samples;
            if (cost > best.cost) best = {played, -1, cost};
        }
        for (int h = 0; h < kHeadings; ++h) {
            const int heading = h * 360 / kHeadings;
            Turn(*engine, heading);
            const double cost = SampleCost(*engine, *gate);
            ++samples;
            if (cost > best.cost) best = {played, heading, cost};
        }
    }
    // Play to the view again (the same seed, store and steps), freeze it, time it.
    GatedRenderer* gate = nullptr;
    auto engine = MakeEngine(gl, gate);
    if (!StartLevel(*engine, level)) return 1;
    gate->on = false;
    for (int i = 0; i < best.frames; ++i) engine->Step(kDt);
    if (best.heading >= 0) {
        // The headings were taken one after another; the same turns lead here.
        for (int h = 0; h * 360 / kHeadings <= best.heading; ++h) Turn(*engine, h * 360 / kHeadings);
    }
    const double gameSeconds = engine->GetTime().time();
    engine->GetTime().SetTimeScale(0);
    gate->on = true;
    const Timing t = TimeFrames(*engine, frames);
    const GlRenderer::Stats& stats = gl.lastFrameStats();
    std::string view = CamerasDrawing(*engine);
    char at[96];
    std::snprintf(at, sizeof at, " at %.1f s", gameSeconds);
    view += at;
    if (best.heading >= 0) view += ", turned to " + std::to_string(best.heading) + " degrees";
    std::printf(
        "{\"workload\":\"R0\",\"level\":%d,\"view\":\"%s\",\"play_frames\":%d,\"heading\":%d,\"samples\":%d,\"width\":%d,\"height\":%d,\"frames\":%d,"
        "\"ms_per_frame\":%.3f,\"fps\":%.1f,\"cpu_ms_per_frame\":%.1f,\"main_thread_ms_per_frame\":%.1f,\"draw_calls\":%d,\"triangles\":%d,"
        "\"occluded\":%d,\"ui_draw_calls\":%d}\n",
        level, view.c_str(), best.frames, best.heading, samples, engine->GetScreen().width(), engine->GetScreen().height(), frames, t.ms,
        1000.0 / t.ms, t.cpuMs, t.mainMs, stats.drawCalls, stats.triangles, stats.occluded, stats.uiDrawCalls);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int level = -1;
    if (argc > 1) {
        char* end = nullptr;
        const long l = std::strtol(argv[1], &end, 10);
        if (*argv[1] == '\0' || *end != '\0' || l < 0 || l > 9) {
            std::fprintf(stderr, "usage: bench_R0 [LEVEL]   (LEVEL 0 to 9)\n");
            return 2;
        }
        level = static_cast<int>(l);
    }
    int frames = 300;
    if (const char* f = std::getenv("TW_BENCH_FRAMES")) frames = std::max(1, std::atoi(f));

    std::vector<LoadFault> faults;
    if (!Content::Init(std::string(TW_SOURCE_DIR) + "/content", &faults)) {
        std::fprintf(stderr, "R0: the content has faults\n");
        return 1;
    }
    GlWindowDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.offscreen = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    std::string error;
    auto window = GlWindow::Create(desc, error);
    RenderQuality quality = RenderQuality::Medium;
    if (const char* q = std::getenv("TW_QUALITY"))
        if (auto parsed = GlRenderer::ParseQuality(q)) quality = *parsed;
    std::unique_ptr<GlRenderer> gl = window ? GlRenderer::Create(std::move(window), quality, error) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "R0: no OpenGL renderer here: %s\n", error.c_str());
        return 1;
    }
    if (level >= 0) return RunLevel(*gl, level, frames);

    // The fixed test area, so that the figures compare from one change to the next.
    GatedRenderer* gate = nullptr;
    auto engine = MakeEngine(*gl, gate);
    if (!Load(*engine, "TestArea")) return 1;
    const Timing t = TimeFrames(*engine, frames);
    const GlRenderer::Stats& stats = gl->lastFrameStats();
    std::printf(
        "{\"workload\":\"R0\",\"width\":%d,\"height\":%d,\"frames\":%d,\"ms_per_frame\":%.3f,\"fps\":%.1f,"
        "\"cpu_ms_per_frame\":%.1f,\"main_thread_ms_per_frame\":%.1f,\"draw_calls\":%d,\"triangles\":%d,"
        "\"occluded\":%d,\"ui_draw_calls\":%d}\n",
        engine->GetScreen().width(), engine->GetScreen().height(), frames, t.ms, 1000.0 / t.ms, t.cpuMs, t.mainMs,
        stats.drawCalls, stats.triangles, stats.occluded, stats.uiDrawCalls);
    return 0;
}
