#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Screen.h"

namespace tw {

namespace {

std::vector<Ref<Canvas>>& EnabledList() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

}  // namespace

float Canvas::ScaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float logW = std::log(w / referenceResolution.x);
    const float logH = std::log(h / referenceResolution.y);
    return std::exp(logW + (logH - logW) * math::Clamp01(matchWidthOrHeight));
}

RectTransform::Frame Canvas::RootFrame() const {
    const float s = ScaleFactor();
    RectTransform::Frame f;
    f.rect = {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    f.scale = {s, s};
    return f;
}

const std::vector<Ref<Canvas>>& Canvas::Enabled() { return EnabledList(); }

void Canvas::OnEnable() {
    auto& list = EnabledList();
    // Drop entries of canvases that died without a last OnDisable.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& c) { return !c.IsSet(); }),
               list.end());
    list.push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
    auto& list = EnabledList();
    const ObjectId id = GetId();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Ref<Canvas>& c) { return c.Id() == id; }),
               list.end());
}

TW_REGISTER_COMPONENT(Canvas, tw::Component) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace tw
