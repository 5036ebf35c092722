#pragma once
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace game {

/// A one-shot tool: SetSettings gives every mesh renderer on its object and
/// the children the shadow settings below, then removes this component.
class ShadowSetting final : public tw::Component {
public:
    tw::ShadowCastingMode shadowCasting = tw::ShadowCastingMode::Off;
    bool ReciveShadow = false;

    void SetSettings();
};

}  // namespace game
