/*
 * Smooths the unscaled frame time in Update and draws it as text in OnGUI, so a changed time scale
 * does not distort the reading.
 */
#include "game/menus/FpsDisplay.h"

#include <fmt/format.h>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiSystem.h"

using namespace tw;

namespace game {

// Starting from 0, steady 20 ms frames read 2 ms, then 3.8 ms, closing in on 20.
void FpsDisplay::Update() { deltaTime += (GetEngine().GetTime().unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string_view FpsDisplay::Format(float dt, std::array<char, 64>& buffer) {
    const float fps = dt > 0 ? 1.0f / dt : 0.0f;
    const auto r = fmt::format_to_n(buffer.data(), buffer.size(), "{:.1f} ms ({:.0f} fps)", dt * 1000.0f, fps);
    // format_to_n reports the full untruncated length, so the view is capped at the buffer's size.
    return {buffer.data(), r.size < buffer.size() ? r.size : buffer.size()};
}

// Integer division drops the fraction: a height of 1080 gives 21 pixels.
Rect FpsDisplay::LabelRect(int w, int h) { return {0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)}; }

void FpsDisplay::OnGUI() {
    const int w = GetEngine().GetScreen().width(), h = GetEngine().GetScreen().height();
    std::array<char, 64> buffer;
    GetEngine().Get<UiSystem>().Gui().Label(LabelRect(w, h), Format(deltaTime, buffer), FontSize(h),
                                            TextAnchor::UpperCenter, Color::White());
}

TW_REGISTER_COMPONENT(FpsDisplay, tw::Component) { t.Field("deltaTime", &FpsDisplay::deltaTime); }

}  // namespace game
