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
/// services, set up from the command line. Without --headless it opens a
/// window with the OpenGL renderer and feeds the window's input to the engine;
/// with --headless it draws nothing, unless screenshots may be asked for
/// (--screenshot, --screenshot-dir, or `wantsScreenshots`), when it renders
/// offscreen where the machine can.
class Runtime {
public:
    Runtime();
    ~Runtime();

    /// Sets everything up and loads the first scene; false (with a message) on
    /// failure. `wantsScreenshots`: a headless run should render offscreen
    /// because its script takes screenshots.
    bool Start(const Options& options, const std::string& executablePath, bool wantsScreenshots = false);
    /// One frame: a fixed step with --fixed-dt, else the real time since the last frame.
    void StepFrame();
    /// Frames until the game quits or --frames have run.
    void RunLoop();
    /// Writes the last drawn frame as a PNG. A relative path lands in
    /// --screenshot-dir when one was given. False with `error` set when there is
    /// no renderer that draws (headless on a machine without GL) or the file
    /// cannot be written.
    bool Screenshot(const std::string& file, std::string& error);
    /// Writes --screenshot, if given, then shuts down.
    void Stop();
    /// The engine that runs the game (between Start and Stop).
    [[nodiscard]] tw::Engine& engine() const;

private:
    struct Impl;
    static void ApplyCursor(Impl& m);
    static void ApplyFullscreen(Impl& m);
    static void FollowWindowSize(Impl& m);
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
