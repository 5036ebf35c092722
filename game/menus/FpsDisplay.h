#pragma once
#include <array>
#include <string_view>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace game {

/// Development overlay: the smoothed real frame time and frame rate in one
/// white label across the top of the screen.
class FpsDisplay final : public tw::Component {
public:
    /// Smoothed real frame duration, seconds: each frame moves it a tenth of the way to the frame's.
    float deltaTime = 0;

    void Update() override;
    void OnGUI() override;

    /// "20.0 ms (50 fps)" for `deltaTime`, in `buffer` (no allocation).
    static std::string_view Format(float deltaTime, std::array<char, 64>& buffer);
    /// The label's rectangle (overlay pixels, from the top left) and font size on a screen of `w` x `h`.
    static tw::Rect LabelRect(int w, int h);
    static int FontSize(int h) { return h * 4 / 100; }
};

}  // namespace game
