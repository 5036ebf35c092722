#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRenderer.h"

namespace tw {

UiSystem::UiSystem() : renderer_(std::make_unique<UiRenderer>()) {}
UiSystem::~UiSystem() = default;

void UiSystem::OnAdded() {
    gui_ = std::make_unique<GUI>(GetEngine());
}

void UiSystem::BeginFrame() {
    gui_->NewFrame();
    if (!developerKeys) return;
    if (const Input* input = GetEngine().Find<Input>(); input && input->GetKeyDown(kDeveloperKey))
        developerOverlay = !developerOverlay;
}

void UiSystem::Render() {
    // By index, to the size the pass began with: a value-changed listener may
    // enable or disable scroll views.
    for (size_t i = 0, n = scrollRects_.size(); i < n; ++i)
        if (ScrollRect* s = scrollRects_[i]) s->Clamp();
    scrollRects_.Compact();
    canvases_.Compact();
    RenderSystem* render = GetEngine().Find<RenderSystem>();
    // Headless, nobody looks: the draw list is not built (input and layout do not need it).
    if (render && !render->WantsFrames()) return;
    renderer_->Build(*this, drawList_);
    if (!submitToRenderer || !render) return;
    render->SubmitOverlay(drawList_);
    // The overlay's list is filled by OnGUI, after this stage and before the
    // renderer draws the submitted lists at the end of the frame.
    render->SubmitOverlay(gui_->DrawList());
}

void UiSystem::BuildDrawList(DrawList2D& out) {
    renderer_->Build(*this, out);
}

const std::vector<Canvas*>& UiSystem::CanvasesTopFirst() {
    // Reverse enabling order, then a stable insertion sort by descending
    // sortingOrder (few canvases; no allocation once warm).
    topFirst_.clear();
    for (size_t i = canvases_.size(); i-- > 0;)
        if (Canvas* c = canvases_[i]) topFirst_.push_back(c);
    for (size_t i = 1; i < topFirst_.size(); ++i)
        for (size_t j = i; j > 0 && topFirst_[j - 1]->sortingOrder < topFirst_[j]->sortingOrder; --j)
            std::swap(topFirst_[j - 1], topFirst_[j]);
    return topFirst_;
}

InputField* UiSystem::Focused() const {
    return focused_.Get();
}

void UiSystem::SetFocused(InputField* field) {
    focused_ = Ref<InputField>(field);
}

}  // namespace tw
