#pragma once
#include <string>

namespace tw {

/// Keeps what is written to the process's standard error (file descriptor 2)
/// while it lives, instead of letting it reach the console. The system sound
/// libraries print their probing there (ALSA's "cannot find card" lines, the
/// sound server's runtime-folder warning) even when a later driver works; the
/// audio device decides afterwards whether any of it is worth saying.
/// Main thread only, and only around calls that start no threads of the game.
class StderrCapture {
public:
    StderrCapture();
    /// Restores standard error.
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// What was written so far.
    [[nodiscard]] std::string Text() const;

private:
    int saved_ = -1;    // the console's standard error, while captured
    int capture_ = -1;  // an anonymous file that takes its place
};

}  // namespace tw
