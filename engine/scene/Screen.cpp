/*
 * Guards the stored screen size and density so that neither drops to zero.
 */
#include "engine/scene/Screen.h"

#include <algorithm>

namespace tw {

void Screen::SetResolution(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0) dpi_ = dpi;
}

}  // namespace tw
