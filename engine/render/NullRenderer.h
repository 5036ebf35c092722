#pragma once
#include <cstddef>

#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace tw {

/// A renderer that draws nothing (headless runs, tests). By default it still
/// works out what a real renderer would submit, so tests can read it: the
/// render list of the main camera and the 2D commands handed in. A headless
/// game needs none of that and makes one that records nothing, which also
/// tells the engine that frames are not wanted (WantsFrames).
class NullRenderer final : public Renderer {
public:
    enum class Record { Lists, Nothing };
    explicit NullRenderer(Record record = Record::Lists) : record_(record) {}

    void Render(Engine& engine) override;
    void SubmitOverlay(const DrawList2D& list) override;
    void EndFrame() override;
    [[nodiscard]] bool WantsFrames() const override { return record_ == Record::Lists; }
    [[nodiscard]] const char* Name() const override { return "null"; }
    /// Frames rendered so far.
    [[nodiscard]] unsigned long long frames() const { return frames_; }
    /// The main camera's list of the last frame (empty without a main camera).
    [[nodiscard]] const RenderList& lastList() const { return list_; }
    /// 2D draw commands of the last completed frame (one draw call each).
    [[nodiscard]] size_t lastOverlayCommands() const { return lastOverlayCommands_; }

private:
    Record record_;
    unsigned long long frames_ = 0;
    RenderList list_;
    size_t overlayCommands_ = 0;
    size_t lastOverlayCommands_ = 0;
};

}  // namespace tw
