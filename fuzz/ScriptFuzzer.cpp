// Fuzzes the automation driver with arbitrary bytes as a script, played
// against the running game (headless, in the UI samples scene). Each input
// may run a few frames; then the driver is told the game quit, which ends
// every wait, so no input can hang the run. Lines of the `scene` verb are
// left out: loading real scenes is the scene fuzzer's, and here one load of
// the gameplay scene would cost as much as a hundred inputs.
#include <cstdlib>
#include <ostream>
#include <string>

#include "app/Options.h"
#include "app/Runtime.h"
#include "app/ScriptRunner.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"
#include "fuzz/FuzzWorkspace.h"

namespace {

constexpr int kFramesPerInput = 8;

app::Runtime* gGame = nullptr;  // lives until the process ends

// The input with every line whose first word is "scene" blanked (line numbers stay).
std::string WithoutSceneLoads(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t first = text.find_first_not_of(" \t\r", start);
        if (first < end && text.compare(first, 5, "scene") == 0 &&
            (first + 5 == end || text[first + 5] == ' ' || text[first + 5] == '\t' || text[first + 5] == '\r'))
            text.replace(first, end - first, end - first, ' ');
        start = end + 1;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TW_CONTENT_DIR", (std::string(TW_SOURCE_DIR) + "/content").c_str(), 1);
    app::Options options;
    options.headless = true;
    options.scene = "UiSamples";
    options.fixedDt = 1.0 / 60;
    options.dataDir = fuzz::FuzzWorkspace::Get().Scratch() + "/data";
    gGame = new app::Runtime();
    if (!gGame->Start(options, "fuzz_script")) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::Application& application = gGame->engine().Get<tw::Application>();
    application.ResetQuit();
    int frames = 0;
    app::ScriptRunner::Hooks hooks;
    hooks.stepFrame = [&] {
        if (++frames > kFramesPerInput) {
            application.Quit();
            return;
        }
        gGame->StepFrame();
    };
    std::ostream silent(nullptr);
    app::ScriptRunner runner(gGame->engine(), hooks, silent);
    runner.RunText(WithoutSceneLoads(data, size));
    application.ResetQuit();
    return 0;
}
