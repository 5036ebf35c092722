#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace tw {
class Engine;
class Store;
}

namespace app {

/// The running game: the engine with its systems, content, the store and the
/// services, set up from the command line. Headless until the window lands.
class Runtime {
public:
    Runtime();
    ~Runtime();

    /// Sets everything up and loads the first scene; false (with a message) on failure.
    bool Start(const Options& options, const std::string& executablePath);
    /// One frame: a fixed step with --fixed-dt, else the real time since the last frame.
    void StepFrame();
    /// Frames until the game quits or --frames have run.
    void RunLoop();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
