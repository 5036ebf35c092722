#pragma once
#include "engine/render/Renderer.h"

namespace tw {

/// A renderer that draws nothing and counts the frames it was asked for
/// (headless runs, tests).
class NullRenderer final : public Renderer {
public:
    void Render(Engine& engine) override;
    [[nodiscard]] const char* Name() const override { return "null"; }
    /// Frames rendered so far.
    [[nodiscard]] unsigned long long frames() const { return frames_; }

private:
    unsigned long long frames_ = 0;
};

}  // namespace tw
