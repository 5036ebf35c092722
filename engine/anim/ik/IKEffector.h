#pragma once
#include "engine/base/Ref.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {
class Transform;
}

namespace tw::ik {

/// One hand's goal for the full-body solver: where the hand should be and how
/// strongly. Weights are 0..1: 0 leaves the animated hand alone, 1 puts it on
/// the target (position) or turns it to the target's rotation (rotation).
struct IKEffector {
    TW_RECORD;
    Ref<Transform> target;
    float positionWeight = 0;
    float rotationWeight = 0;
};

}  // namespace tw::ik
