/*
 * Keeps one screen size and density for the whole process behind static accessors, without
 * locking.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace tw {

namespace {

struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 96;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
    // Each side is raised on its own: 0 x 720 becomes 1 x 720.
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

void Screen::SetDpi(float dpi) {
    // Zero, negative and NaN values fail this test and leave the previous density.
    if (dpi > 0) State().dpi = dpi;
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace tw
