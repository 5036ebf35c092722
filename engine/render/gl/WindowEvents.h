#pragma once
#include <functional>

namespace tw {

class Engine;
class GlWindow;

/// Turns the window's SDL events into an engine's input and application state:
/// keys by SDL key name, the mouse in pixels with the origin at the bottom
/// left (buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons),
/// touches by finger id, game controllers (opened when plugged in, their
/// buttons and sticks by SDL's names, let go when unplugged), typed text, pause when the window is minimised or
/// hidden and resume when it is restored or shown, quit when it is closed,
/// and Screen following the drawable size. Main thread, once a frame before
/// the engine steps.
class WindowEvents {
public:
    struct Options {
        /// The left mouse button acts as finger 0 (a phone platform on a
        /// desktop); it then feeds the touch and not mouse button 0.
        bool mouseAsTouch = false;
        /// Receives typed text (UTF-8) from SDL text input events; may be empty.
        std::function<void(const char* utf8)> textInput;
    };

    /// Drains SDL's event queue into `engine` (its Input, Application and Screen).
    static void Pump(Engine& engine, const GlWindow& window, const Options& options);
};

}  // namespace tw
