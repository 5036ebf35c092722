// The game binary: command line, the window or headless loop, content checks
// and the automation driver.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Autoplay.h"
#include "app/ContentCheck.h"
#include "app/LaunchCheck.h"
#include "app/Options.h"
#include "app/Runtime.h"
#include "app/ScriptRunner.h"
#include "game/characters/WalkTo.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/serial/Content.h"
#include "engine/services/Application.h"

using namespace tw;

namespace {

int RunCheck(const app::Options& options, const std::string& exe) {
    Engine engine;
    std::vector<LoadFault> faults;
    Content::Init(Content::FindRoot(exe), &faults);
    if (options.checkFiles.empty()) {
        faults = app::ContentCheck::CheckAll();
    } else {
        auto more = app::ContentCheck::CheckFiles(options.checkFiles);
        faults = more;
    }
    for (const LoadFault& f : faults) std::cout << f.ToString() << "\n";
    if (faults.empty()) {
        std::cout << "check: content is valid\n";
        return 0;
    }
    std::cout << "check: " << faults.size() << " fault(s)\n";
    return 1;
}

// True when the script has a screenshot command, so a headless run knows to
// render offscreen (rendering costs frame time, so it only does when asked).
bool ScriptTakesScreenshots(const std::string& path) {
    std::ifstream in(path);
    std::string line, error;
    std::vector<std::string> words;
    while (std::getline(in, line)) {
        words.clear();
        if (app::ScriptRunner::Tokenize(line, words, error) && !words.empty() && words.front() == "screenshot")
            return true;
    }
    return false;
}

}  // namespace

// GCC says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define TW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(TW_ADDRESS_SANITIZER)
// Sanitizer builds: SDL's X11 input-method support keeps a D-Bus connection
// whose buffers the system library frees only at SDL_Quit, which would also
// unload the GL driver. It is not the game's memory; do not report it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "tamblewick: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (options->check) return RunCheck(*options, argv[0]);
    if (std::string fault = app::LaunchCheck::Run(*options); !fault.empty()) {
        std::cerr << "tamblewick: " << fault << "\n";
        return 2;
    }

    // Every log line is echoed (docs/automation.md).
    int console = Log::AddSink([](const LogEntry& e) {
        std::cout << "[" << Log::LevelWord(e.level) << "] " << e.text << std::endl;
    });

    app::Runtime runtime;
    const bool wantsScreenshots = !options->script.empty() && ScriptTakesScreenshots(options->script);
    if (!runtime.Start(*options, argv[0], wantsScreenshots)) {
        Log::RemoveSink(console);
        return 1;
    }
    int code = 0;
    if (options->autoplay) {
        app::Autoplay autoplay(runtime.engine(),
                               {[&] { runtime.StepFrame(); },
                                [&](const std::string& file, std::string& why) { return runtime.Screenshot(file, why); }},
                               std::cout);
        autoplay.SetGallery(!options->screenshotDir.empty());
        const app::Autoplay::Result result = autoplay.PlayDay();
        std::cout << app::Autoplay::Report(result) << std::endl;
        code = result.ok() ? 0 : 1;
    } else if (!options->script.empty()) {
        app::ScriptRunner::Hooks hooks;
        hooks.stepFrame = [&] { runtime.StepFrame(); };
        hooks.screenshot = [&](const std::string& file, std::string& why) { return runtime.Screenshot(file, why); };
        hooks.walkTo = [&hooks, &runtime](const std::string& path, double timeout, std::string& why) {
            return game::WalkTo(runtime.engine(), path, timeout, hooks.stepFrame, why);
        };
        app::ScriptRunner runner(runtime.engine(), hooks, std::cout);
        if (!runner.RunFile(options->script)) {
            std::cerr << "tamblewick: cannot read script " << options->script << "\n";
            code = 2;
        } else {
            std::cout << runner.Summary() << std::endl;
            code = runner.ExitCode();
        }
    } else {
        runtime.RunLoop();
    }
    runtime.Stop();
    Log::RemoveSink(console);
    return code;
}
