#include "app/Runtime.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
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
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<RenderSystem> render;
    Store store;
    long long framesRun = 0;
    std::chrono::steady_clock::time_point last;
};

Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}
Runtime::~Runtime() { Stop(); }

bool Runtime::Start(const Options& options, const std::string& executablePath) {
    Impl& m = *impl_;
    m.options = options;
    if (!options.headless) Log::Info("This build has no window yet: running headless");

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
    m.audio = std::make_unique<AudioSystem>();
    m.render = std::make_unique<RenderSystem>();
    m.engine->AddSystem(m.input.get());
    m.engine->AddSystem(m.ui.get());
    m.engine->AddSystem(m.audio.get());
    m.engine->AddSystem(m.render.get());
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
    m.engine->Step(dt);
    ++m.framesRun;
}

void Runtime::RunLoop() {
    Impl& m = *impl_;
    while (!Application::QuitRequested()) {
        if (m.options.frames && m.framesRun >= *m.options.frames) break;
        StepFrame();
    }
}

void Runtime::Stop() {
    Impl& m = *impl_;
    if (!m.engine) return;
    m.engine.reset();
    m.render.reset();
    m.audio.reset();
    m.ui.reset();
    m.input.reset();
    m.store.Save();
    Store::SetCurrent(nullptr);
    m.store.Close();
}

}  // namespace app
