#pragma once
#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Animator;
class AnimatorController;
class Collider;
class Rigidbody;
namespace ik {
class FootGrounder;
}
}  // namespace tw

namespace game {

/// On the player character: hands it to the timeline (its animator loses its
/// controller, so only the timeline moves its bones, and its foot grounder
/// is switched off) and back (the controller it had when the component was
/// made, and the grounder on).
class TimelineHandler final : public tw::Component {
public:
    /// The character's own controller, remembered when the component is made.
    std::shared_ptr<tw::AnimatorController> AnimatorController;
    tw::Ref<tw::Animator> m_Animator;
    tw::Ref<tw::ik::FootGrounder> grounder;
    tw::Ref<tw::Collider> collider;
    tw::Ref<tw::Rigidbody> rigidbody;

    /// To the timeline (true) or back to its own animation (false).
    void IsTimeLine(bool timeline);

    void Awake() override;

private:
    void Init();
};

}  // namespace game
