#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

class AnimationClip;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
/// If / IfNot test a bool or trigger; Greater / Less a float or int against the
/// threshold; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// A parameter of a controller; `default` is its starting value (non-zero is true).
struct AnimatorParameter {
    TW_RECORD;
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;
};

struct AnimatorCondition {
    TW_RECORD;
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

/// One clip of a blend tree: at `threshold` of a 1D tree's parameter, or at
/// `position` (x, y) of a 2D tree's two parameters.
struct BlendMotion {
    TW_RECORD;
    std::string clip;
    float threshold = 0;
    Vector2 position{0, 0};
};

/// A state: one clip ("clip"), or a blend tree ("blend": "1D" on "parameter",
/// "2D" on "parameter" (x) and "parameterY" (y)) over "motions". `speed`
/// multiplies its playback. A clip is named as a procedural clip ("Walk", see
/// ProceduralClips) or as an asset ("asset:anim/clips/BoxOpen").
struct AnimatorState {
    TW_RECORD;
    std::string name;
    std::string clip;
    std::string blend;
    std::string parameter;
    std::string parameterY;
    std::vector<BlendMotion> motions;
    float speed = 1;
};

/// A transition from state `from` (empty: from any state) to `to` when every
/// condition holds, and, with `hasExitTime`, once the source state's normalised
/// time has reached `exitTime`. `duration` is the cross-fade in seconds. A
/// transition from any state never restarts the state it leads to unless
/// `canTransitionToSelf`. Triggers that a transition tests are consumed when it fires.
struct AnimatorTransition {
    TW_RECORD;
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.1f;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
};

/// A layer: a state machine whose pose overrides the layers before it by `weight`.
struct AnimatorLayer {
    TW_RECORD;
    std::string name;
    float weight = 1;
    std::string defaultState;  ///< empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

/// A state machine asset ("type": "AnimatorController", fields "parameters"
/// and "layers" as the records above). Build checks it and resolves names to
/// indices and clips; a faulty controller does not load.
class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    std::string Build() override;

    /// A controller read from JSON (the asset file's object without "type"),
    /// built; null with `error` set when it is faulty.
    [[nodiscard]] static std::shared_ptr<AnimatorController> FromJson(const Json& j, std::string& error);

    // Resolved form, valid after a successful Build.
    struct Motion {
        std::shared_ptr<AnimationClip> clip;
        float threshold = 0;
        Vector2 position{0, 0};
    };
    enum class Blend { None, OneD, TwoD };
    struct State {
        std::string name;
        Blend blend = Blend::None;
        int parameter = -1;
        int parameterY = -1;
        float speed = 1;
        std::vector<Motion> motions;  ///< one for a clip state
    };
    struct Condition {
        int parameter = -1;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  ///< -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float duration = 0;
        bool hasExitTime = false;
        float exitTime = 1;
        bool canTransitionToSelf = false;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyState;  ///< tested first, in file order
        std::vector<std::vector<Transition>> fromState;  ///< per state
    };
    [[nodiscard]] const std::vector<Layer>& ResolvedLayers() const { return resolved_; }
    /// Index of a parameter by name, or -1.
    [[nodiscard]] int FindParameter(std::string_view name) const;
    /// Index of a state of `layer` by name, or -1.
    [[nodiscard]] int FindState(size_t layer, std::string_view name) const;
    /// The most blend-tree motions any state has (animators size their buffers by it).
    [[nodiscard]] size_t MaxMotions() const { return maxMotions_; }

private:
    std::vector<Layer> resolved_;
    size_t maxMotions_ = 1;
};

}  // namespace tw
