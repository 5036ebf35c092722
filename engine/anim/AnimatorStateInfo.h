#pragma once
#include <string>
#include <string_view>

namespace tw {

/// What a layer is playing: the state's name, how far it has played
/// (normalisedTime: 0 at its start, 1 after one length, and on past 1 for a
/// state that keeps looping) and its length in seconds. Empty (no name) when
/// the animator has no controller.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    /// True when the state has this name.
    [[nodiscard]] bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace tw
