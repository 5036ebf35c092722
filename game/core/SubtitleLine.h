#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class SceneObject;
class Text;
}  // namespace tw

namespace game {

/// Shows the subtitle of the spoken clip that plays now (a quiz's voice: the
/// audio system's current subtitle) in `Line`, with `Box` (its backdrop)
/// shown only while there is one.
class SubtitleLine final : public tw::Component {
public:
    tw::Ref<tw::Text> Line;
    tw::Ref<tw::SceneObject> Box;

    void Update() override;
};

}  // namespace game
