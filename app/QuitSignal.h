#pragma once

namespace app {

/// Ctrl+C and `kill` (SIGINT, SIGTERM) ask the game to quit at the end of the
/// frame, so that it still saves the store and writes --screenshot, with or
/// without a window. SDL's own handlers are kept off: a headless run reads no
/// SDL events, and they would leave its quit request queued unread.
class QuitSignal {
public:
    /// Installs the handlers (again: harmless). Call before SDL starts.
    static void Install();
    /// True once a quit signal has arrived.
    [[nodiscard]] static bool Received();
};

}  // namespace app
