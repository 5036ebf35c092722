#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/Pose.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {

class Transform;
class SceneObject;
class AnimationClip;
struct FieldInfo;

/// Plays an AnimatorController on its object: the bones below it (objects
/// named after HumanBone), the animated properties of its clips, and root
/// motion. Evaluated by the AnimationSystem in the Animate stage, after Update
/// and routines and before LateUpdate; without an AnimationSystem nothing plays.
///
/// Each frame: parameters are as the frame's code left them; every layer's
/// state machine advances by deltaTime x speed, then takes the first
/// transition whose conditions hold (transitions from any state first); the
/// states' clips are sampled and blended (cross-fades by their blend time); the
/// pose is written to the bones and properties; the root motion is reported
/// to the object's components (OnAnimatorMove) and, unless one of them is an
/// IAnimatorMoveHandler, applied to the transform when applyRootMotion is on.
///
/// Swapping `controller` (to none, and back, as cutscenes do) is allowed at
/// any time: with none the animator leaves the bones as they are; with a
/// controller it restarts in the default states. Parameter values are kept by
/// name across swaps.
class Animator : public Component {
public:
    /// The state machine; null: nothing is animated.
    std::shared_ptr<AnimatorController> controller;
    /// Move the object by the clips' root motion (unless a component takes it).
    bool applyRootMotion = true;
    /// Playback speed multiplier (1 normal, 0 frozen).
    float speed = 1;

    void SetController(std::shared_ptr<AnimatorController> c) { controller = std::move(c); }

    // Parameters. Unknown names (or a wrong type) log a warning and do nothing.
    void SetFloat(std::string_view name, float value);
    /// Moves the parameter towards `value`, critically damped over about
    /// `dampTime` seconds, by `deltaTime` seconds of time.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    /// Sets a trigger: it stays set until a transition that tests it fires (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] int GetInteger(std::string_view name) const;
    /// True when the current controller has this parameter.
    [[nodiscard]] bool HasParameter(std::string_view name) const;
    /// The parameter's type, or nothing when the current controller has no such parameter.
    [[nodiscard]] std::optional<AnimatorParameterType> ParameterType(std::string_view name) const;

    /// For event lists, which pass one argument: "name:value" sets a float, int
    /// or bool parameter by its type (bool values "true"/"false"/"1"/"0").
    void SetParameter(const std::string& nameAndValue);
    void SetTriggerOp(const std::string& name) { SetTrigger(name); }
    void ResetTriggerOp(const std::string& name) { ResetTrigger(name); }
    void SetBoolOn(const std::string& name) { SetBool(name, true); }
    void SetBoolOff(const std::string& name) { SetBool(name, false); }
    /// Jumps layer 0 to a state at once (no cross-fade).
    void Play(const std::string& stateName);

    /// The current state of a layer (during a cross-fade: the state being left).
    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The state a cross-fade leads to; empty when not in a transition.
    [[nodiscard]] AnimatorStateInfo GetNextStateInfo(int layer) const;
    [[nodiscard]] bool IsInTransition(int layer) const;

    /// Root motion of the last evaluation: world-space displacement in metres
    /// and rotation, whether or not it was applied.
    [[nodiscard]] Vector3 deltaPosition() const { return deltaPosition_; }
    [[nodiscard]] Quaternion deltaRotation() const { return deltaRotation_; }

    /// The bone object bound for `bone`, or null (no such child, or no controller yet).
    [[nodiscard]] Transform* GetBoneTransform(HumanBone bone) const;
    /// Finds the bones and animated properties again (after the hierarchy changed).
    void Rebind();

    /// A clip played in place of the state machine, as a timeline plays a
    /// character: while one is set, each evaluation poses the bones from it at
    /// `time` seconds (wrapped when the clip loops, else held at its ends), the
    /// state machine neither advances nor poses, and no root motion is
    /// reported or applied. It plays with a controller or without one (a
    /// cutscene takes the controller away). The time is set anew each frame by
    /// whoever plays it; ClearPlayableClip hands the bones back.
    void SetPlayableClip(std::shared_ptr<const AnimationClip> clip, float time);
    void ClearPlayableClip();
    /// The clip set by SetPlayableClip, or null.
    [[nodiscard]] const AnimationClip* playableClip() const { return playableClip_.get(); }

    /// One evaluation by `dt` seconds of scaled time (the AnimationSystem calls this).
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float value = 0;
        float velocity = 0;  // for damped SetFloat
    };
    struct LayerState {
        int state = 0;
        float time = 0;  // normalised
        int next = -1;
        float nextTime = 0;
        float fade = 0;  // seconds into the cross-fade
        float fadeDuration = 0;
    };
    /// What a clip's property curve drives.
    enum class BindingKind : uint8_t { Position, Scale, FloatField };
    struct Binding {
        Ref<SceneObject> object;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
        BindingKind kind = BindingKind::Position;
    };

    void EnsureBound() const;
    Param* FindParam(std::string_view name, AnimatorParameterType type, const char* op);
    const Param* FindParamConst(std::string_view name) const;
    void Bind();
    void ResetLayers();
    bool ConditionsHold(const AnimatorController::Transition& t, const LayerState& ls) const;
    void ConsumeTriggers(const AnimatorController::Transition& t);
    void StartTransition(LayerState& ls, const AnimatorController::Transition& t);
    // Motion weights of a state into weights_; returns the state's blended length in seconds.
    float StateWeights(const AnimatorController::State& s);
    void SampleState(size_t layer, int state, float normalizedTime, float weight, float dt, Pose& pose);
    void ApplyPose();
    void ApplyRootMotion();
    void EvaluatePlayableClip();

    std::vector<Param> params_;
    std::vector<LayerState> layers_;
    const AnimatorController* bound_ = nullptr;  // the controller the bindings were made for
    bool bonesBound_ = false;
    Ref<Transform> bones_[kHumanBoneCount];
    Quaternion bindRotations_[kHumanBoneCount];
    Vector3 hipsBindPosition_{0, 0, 0};
    std::vector<Binding> bindings_;
    // Per layer, per state, per motion: property slot of each curve.
    std::vector<std::vector<std::vector<std::vector<int>>>> slots_;
    std::vector<float> weights_;
    Pose pose_;
    Pose layerPose_;
    Vector3 deltaPosition_{0, 0, 0};
    Quaternion deltaRotation_{1, 0, 0, 0};
    EnabledSlot animSlot_;  // place among the animation system's animators
    std::shared_ptr<const AnimationClip> playableClip_;
    float playableTime_ = 0;
};

}  // namespace tw
