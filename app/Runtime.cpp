#include "app/Runtime.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/WindowEvents.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/services/Application.h"
#include "engine/services/Settings.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"

using namespace tw;

namespace app {

struct Runtime::Impl {
    Options options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<EventSystem> ui;
    std::unique_ptr<PhysicsWorld> physics;  // joins the engine's systems itself
    std::unique_ptr<AnimationSystem> animation;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<RenderSystem> render;
    Store store;
    GlRenderer* gl = nullptr;  // owned by `render` while it lives
    std::string glError;       // why there is no GL renderer
    WindowEvents::Options events;
    long long framesRun = 0;
    bool cursorLocked = false, cursorVisible = true;
    std::chrono::steady_clock::time_point last;
};

Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}
Runtime::~Runtime() { Stop(); }

namespace {

// The renderer quality: --quality, else TW_QUALITY (low, medium, high); medium when unset or unknown.
RenderQuality ChooseQuality(const std::string& option) {
    if (!option.empty())
        if (auto parsed = GlRenderer::ParseQuality(option)) return *parsed;
    const char* q = std::getenv("TW_QUALITY");
    if (!q || !*q) return RenderQuality::Medium;
    if (auto parsed = GlRenderer::ParseQuality(q)) return *parsed;
    Log::Warning(std::string("TW_QUALITY \"") + q + "\" is not low, medium or high: using medium");
    return RenderQuality::Medium;
}

}  // namespace

bool Runtime::Start(const Options& options, const std::string& executablePath, bool wantsScreenshots) {
    Impl& m = *impl_;
    m.options = options;

    std::vector<LoadFault> faults;
    if (!Content::Init(Content::FindRoot(executablePath), &faults)) {
        for (const LoadFault& f : faults) Log::Error(f.ToString());
        std::cerr << "tamblewick: the content at " << Content::Root() << " has faults (run with --check)\n";
        return false;
    }
    Settings::Load(Content::PathOf("settings.json"), options.settingsFile);

    std::string dataDir = options.dataDir.empty() ? Application::DefaultDataPath() : options.dataDir;
    Application::SetDataPath(dataDir);
    m.store.Open(dataDir);  // reports a missing, locked or corrupt file itself and goes on in memory
    Store::SetCurrent(&m.store);
    if (!options.platform.empty()) Application::SetPlatform(*Application::ParsePlatform(options.platform));

    m.engine = std::make_unique<Engine>();
    m.input = std::make_unique<InputSystem>();
    m.ui = std::make_unique<EventSystem>();
    m.ui->submitToRenderer = true;  // the canvases and the overlay are drawn over the scene
    // Headless runs keep audio time with the null device; the window plays through SDL
    // (and stays silent on a machine without a sound card).
    m.audio = options.headless ? std::make_unique<AudioSystem>()
                               : std::make_unique<AudioSystem>(std::make_unique<SdlAudioDevice>());
    m.render = std::make_unique<RenderSystem>();
    m.engine->AddSystem(m.input.get());
    m.engine->AddSystem(m.ui.get());
    m.physics = std::make_unique<PhysicsWorld>(*m.engine);
    m.animation = std::make_unique<AnimationSystem>();
    m.engine->AddSystem(m.animation.get());
    m.engine->AddSystem(m.audio.get());
    m.engine->AddSystem(m.render.get());

    // The drawing surface: a window, or offscreen when a headless run may take screenshots.
    const bool offscreen = options.headless;
    if (!options.headless || wantsScreenshots || !options.screenshot.empty() || !options.screenshotDir.empty()) {
        GlWindowDesc desc;
        desc.offscreen = offscreen;
        if (offscreen) {
            desc.width = Screen::width();
            desc.height = Screen::height();
        }
        std::string error;
        auto window = GlWindow::Create(desc, error);
        std::unique_ptr<GlRenderer> gl;
        if (window) gl = GlRenderer::Create(std::move(window), ChooseQuality(options.quality), error);
        if (gl) {
            m.gl = gl.get();
            Log::Info(std::string(offscreen ? "Rendering offscreen with " : "Window open with ") +
                      m.gl->window().description());
            m.render->SetRenderer(std::move(gl));
        } else if (!offscreen) {
            std::cerr << "tamblewick: " << error << " (run with --headless where there is no display)\n";
            return false;
        } else {
            m.glError = error;
            Log::Warning("Screenshots are not available here: " + error);
        }
    }
    if (!offscreen && m.gl) {
        Application::SetUrlOpener(&Application::SystemUrlOpener);
        m.events.mouseAsTouch = Application::isMobilePlatform();
        m.events.textInput = [](const char* utf8) { InputFeed::TextInput(utf8); };
        int w = 0, h = 0;
        m.gl->window().DrawableSize(w, h);
        Screen::SetResolution(w, h);
    }
    SceneLoader::InstallSceneFactory(*m.engine);

    // The first scene: the one asked for, else the first of the scene list.
    std::string first = options.scene;
    if (first.empty() && !SceneManager::SceneList().empty()) first = SceneManager::SceneList().front().name;
    std::string canonical = SceneManager::Resolve(first);
    if (canonical.empty()) {
        std::cerr << "tamblewick: scene \"" << first << "\" is not in the scene list\n";
        return false;
    }
    SceneLoader::Result r = SceneLoader::LoadScene(canonical);
    if (!r.scene) {
        for (const LoadFault& f : r.faults) std::cerr << f.ToString() << "\n";
        std::cerr << "tamblewick: scene \"" << canonical << "\" has faults\n";
        return false;
    }
    m.engine->SetActiveScene(std::move(r.scene));
    m.last = std::chrono::steady_clock::now();
    return true;
}

// The cursor as the game asks for it (the orbit rig locks and hides it while the
// mouse turns the camera), applied when it changes.
void Runtime::ApplyCursor(Impl& m) {
    const bool locked = Cursor::locked(), visible = Cursor::visible();
    if (locked == m.cursorLocked && visible == m.cursorVisible) return;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    m.cursorLocked = locked;
    m.cursorVisible = visible;
}

void Runtime::StepFrame() {
    Impl& m = *impl_;
    if (!m.engine) return;
    double dt;
    if (m.options.fixedDt) {
        dt = *m.options.fixedDt;
    } else {
        // Keep to the target frame rate (60 when the game sets none) without spinning.
        int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        auto frame = std::chrono::duration<double>(1.0 / fps);
        auto next = m.last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        auto now = std::chrono::steady_clock::now();
        if (now < next) std::this_thread::sleep_until(next);
        now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - m.last).count();
        m.last = now;
    }
    if (m.gl && !m.gl->window().offscreen()) WindowEvents::Pump(m.gl->window(), m.events);
    m.engine->Step(dt);
    if (m.gl && !m.gl->window().offscreen()) ApplyCursor(m);
    ++m.framesRun;
}

void Runtime::RunLoop() {
    Impl& m = *impl_;
    while (!Application::QuitRequested()) {
        if (m.options.frames && m.framesRun >= *m.options.frames) break;
        StepFrame();
    }
}

bool Runtime::Screenshot(const std::string& file, std::string& error) {
    Impl& m = *impl_;
    if (!m.gl) {
        error = m.glError.empty() ? "this run has no renderer that draws" : "no renderer that draws here: " + m.glError;
        return false;
    }
    std::string path = file;
    if (!m.options.screenshotDir.empty() && !file.empty() && file.front() != '/')
        path = m.options.screenshotDir + "/" + file;
    if (!m.gl->SaveScreenshot(path, error)) return false;
    Log::Info("Screenshot written to " + path);
    return true;
}

void Runtime::Stop() {
    Impl& m = *impl_;
    if (!m.engine) return;
    if (!m.options.screenshot.empty()) {
        std::string error;
        if (!Screenshot(m.options.screenshot, error)) {
            Log::Error("No screenshot: " + error);
            std::cerr << "tamblewick: cannot write the screenshot " << m.options.screenshot << ": " << error << "\n";
        }
    }
    m.physics.reset();  // the physics world leaves before the engine, as it asks
    m.engine.reset();
    m.animation.reset();
    m.render.reset();  // the GL renderer and its window go with it
    m.gl = nullptr;
    m.audio.reset();
    m.ui.reset();
    m.input.reset();
    m.store.Save();
    Store::SetCurrent(nullptr);
    m.store.Close();
}

}  // namespace app
