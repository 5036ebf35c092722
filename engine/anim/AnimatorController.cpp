/*
 * Turns an animator state machine written as data into a checked form that refers to states,
 * parameters and clips by index or pointer instead of by name. FromJson fills the public
 * parameters and layers through the registered fields, then calls Build, which fills resolved_ and
 * maxMotions_ from them. Build stops at the first fault and returns a message with its place, such
 * as layers[0].states[2], while an empty string means success. The stored parameter numbers are
 * positions in the public parameters vector, so after a change to parameters or layers Build must
 * run again before the resolved form is used.
 */
#include "engine/anim/AnimatorController.h"

#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/base/Strings.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/serial/AssetDatabase.h"

namespace tw {

TW_REGISTER_ENUM(AnimatorParameterType) {
    e.Value("Float", AnimatorParameterType::Float);
    e.Value("Int", AnimatorParameterType::Int);
    e.Value("Bool", AnimatorParameterType::Bool);
    e.Value("Trigger", AnimatorParameterType::Trigger);
}

TW_REGISTER_ENUM(AnimatorConditionMode) {
    e.Value("If", AnimatorConditionMode::If);
    e.Value("IfNot", AnimatorConditionMode::IfNot);
    e.Value("Greater", AnimatorConditionMode::Greater);
    e.Value("Less", AnimatorConditionMode::Less);
    e.Value("Equals", AnimatorConditionMode::Equals);
    e.Value("NotEqual", AnimatorConditionMode::NotEqual);
}

TW_REGISTER_RECORD(AnimatorParameter) {
    t.Field("name", &AnimatorParameter::name);
    t.Field("type", &AnimatorParameter::type);
    t.Field("default", &AnimatorParameter::defaultValue);
}

TW_REGISTER_RECORD(AnimatorCondition) {
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("threshold", &AnimatorCondition::threshold);
}

TW_REGISTER_RECORD(BlendMotion) {
    t.Field("clip", &BlendMotion::clip);
    t.Field("threshold", &BlendMotion::threshold);
    t.Field("position", &BlendMotion::position);
}

TW_REGISTER_RECORD(AnimatorState) {
    t.Field("name", &AnimatorState::name);
    t.Field("clip", &AnimatorState::clip);
    t.Field("blend", &AnimatorState::blend);
    t.Field("parameter", &AnimatorState::parameter);
    t.Field("parameterY", &AnimatorState::parameterY);
    t.Field("motions", &AnimatorState::motions);
    t.Field("speed", &AnimatorState::speed);
}

TW_REGISTER_RECORD(AnimatorTransition) {
    t.Field("from", &AnimatorTransition::from);
    t.Field("to", &AnimatorTransition::to);
    t.Field("conditions", &AnimatorTransition::conditions);
    t.Field("duration", &AnimatorTransition::duration);
    t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.Field("exitTime", &AnimatorTransition::exitTime);
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

TW_REGISTER_RECORD(AnimatorLayer) {
    t.Field("name", &AnimatorLayer::name);
    t.Field("weight", &AnimatorLayer::weight);
    t.Field("defaultState", &AnimatorLayer::defaultState);
    t.Field("states", &AnimatorLayer::states);
    t.Field("transitions", &AnimatorLayer::transitions);
}

TW_REGISTER_ASSET(AnimatorController, tw::Asset) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("layers", &AnimatorController::layers);
}

namespace {

// Finds the clip that a state or motion names. A null result comes with a message in error, which
// Build puts behind the place of the fault; a found clip leaves error untouched.
std::shared_ptr<AnimationClip> ResolveClip(const std::string& name, std::string& error) {
    if (str::StartsWith(name, "asset:")) {
        std::string loadError;
        // The prefix is six characters long, so "asset:anim/clips/BoxOpen" loads the path
        // "anim/clips/BoxOpen".
        auto asset = AssetDatabase::Load(name.substr(6), loadError);
        if (!asset) {
            error = "clip \"" + name + "\" cannot be loaded: " + loadError;
            return nullptr;
        }
        auto clip = std::dynamic_pointer_cast<AnimationClip>(asset);
        if (!clip) error = "\"" + name + "\" is not an AnimationClip";
        return clip;
    }
    auto clip = ProceduralClips::Get(name);
    if (!clip)
        error = "unknown clip \"" + name + "\" (an \"asset:PATH\" or one of: " + ProceduralClips::NameList() + ")";
    return clip;
}

// Rules for reading a controller's fields: an asset reference goes to the AssetDatabase, while a
// scene object reference is recorded as a fault.
class ControllerReadContext : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override {
        Fault("a controller cannot refer to scene objects");
        return nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string& error) override {
        return AssetDatabase::Load(path, error);
    }
};

}  // namespace

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(size_t layer, std::string_view name) const {
    if (layer >= resolved_.size()) return -1;
    const auto& states = resolved_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::Build() {
    // Start afresh so that a second Build does not add to the first one's layers. The motion count
    // starts at 1, as a plain clip state holds one motion.
    resolved_.clear();
    maxMotions_ = 1;
    std::set<std::string, std::less<>> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& n = parameters[i].name;
        if (n.empty()) return "parameters[" + std::to_string(i) + "]: name is empty";
        if (!names.insert(n).second) return "parameters[" + std::to_string(i) + "]: \"" + n + "\" is declared twice";
    }
    if (layers.empty()) return "a controller needs at least one layer";

    // A blend can be driven by a Float or Int parameter, not by a Bool or Trigger. The index is
    // used unchecked, so -1 must be ruled out first, as the short-circuiting tests below do.
    auto numeric = [&](int p) {
        return parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Float ||
               parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Int;
    };

    for (size_t li = 0; li < layers.size(); ++li) {
        const AnimatorLayer& src = layers[li];
        const std::string lw = "layers[" + std::to_string(li) + "].";
        Layer layer;
        layer.name = src.name;
        layer.weight = math::Clamp01(src.weight);
        if (src.states.empty()) return lw + "states: a layer needs at least one state";
        for (size_t si = 0; si < src.states.size(); ++si) {
            const AnimatorState& s = src.states[si];
            const std::string sw = lw + "states[" + std::to_string(si) + "]: ";
            if (s.name.empty()) return sw + "name is empty";
            // Names must be unique within a layer, because transitions and defaultState refer to
            // states by name; two layers may each have an "Idle".
            for (const State& other : layer.states)
                if (other.name == s.name) return sw + "state \"" + s.name + "\" is declared twice";
            State st;
            st.name = s.name;
            st.speed = s.speed;
            std::string error;
            // An empty blend makes a clip state, whose motions list is ignored; with a blend set,
            // it is the clip field that is ignored.
            if (s.blend.empty()) {
                if (s.clip.empty()) return sw + "needs a \"clip\" or a \"blend\" tree";
                auto clip = ResolveClip(s.clip, error);
                if (!clip) return sw + error;
                // A clip state becomes a motions list of one entry with blend None, so its clip
                // sits in the same place as those of a blend tree.
                st.motions.push_back({clip, 0, {0, 0}});
            } else {
                if (s.blend != "1D" && s.blend != "2D") return sw + "blend is \"1D\" or \"2D\", not \"" + s.blend + "\"";
                st.blend = s.blend == "1D" ? Blend::OneD : Blend::TwoD;
                st.parameter = FindParameter(s.parameter);
                if (st.parameter < 0 || !numeric(st.parameter))
                    return sw + "blend parameter \"" + s.parameter + "\" is not a float or int parameter";
                if (st.blend == Blend::TwoD) {
                    st.parameterY = FindParameter(s.parameterY);
                    if (st.parameterY < 0 || !numeric(st.parameterY))
                        return sw + "blend parameterY \"" + s.parameterY + "\" is not a float or int parameter";
                }
                if (s.motions.empty()) return sw + "a blend tree needs motions";
                for (size_t mi = 0; mi < s.motions.size(); ++mi) {
                    auto clip = ResolveClip(s.motions[mi].clip, error);
                    if (!clip) return sw + "motions[" + std::to_string(mi) + "]: " + error;
                    st.motions.push_back({clip, s.motions[mi].threshold, s.motions[mi].position});
                }
                // Each threshold must be strictly above the one before: 0, 1, 2 passes, while 0,
                // 1, 1 fails at the third motion since 1 > 1 is false. The negated comparison also
                // refuses a NaN on either side. 2D trees skip this, as they place motions by
                // position.
                if (st.blend == Blend::OneD)
                    for (size_t mi = 1; mi < st.motions.size(); ++mi)
                        if (!(st.motions[mi].threshold > st.motions[mi - 1].threshold))
                            return sw + "1D thresholds must ascend";
            }
            maxMotions_ = std::max(maxMotions_, st.motions.size());
            layer.states.push_back(std::move(st));
        }
        // No name means state 0, which exists because an empty state list was refused above. With
        // a name, -1 stands for "not found" until the search replaces it.
        layer.defaultState = 0;
        if (!src.defaultState.empty()) {
            layer.defaultState = -1;
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == src.defaultState) layer.defaultState = static_cast<int>(i);
            if (layer.defaultState < 0) return lw + "defaultState: no state \"" + src.defaultState + "\"";
        }
        // One list per state must exist before the transitions are sorted in below, since they
        // index it by source state. A state without transitions keeps an empty list.
        layer.fromState.resize(layer.states.size());
        for (size_t ti = 0; ti < src.transitions.size(); ++ti) {
            const AnimatorTransition& t = src.transitions[ti];
            const std::string trw = lw + "transitions[" + std::to_string(ti) + "]: ";
            // FindState cannot serve here: it searches resolved_, and this layer is not added
            // there until it is complete.
            auto find = [&](const std::string& n) {
                for (size_t i = 0; i < layer.states.size(); ++i)
                    if (layer.states[i].name == n) return static_cast<int>(i);
                return -1;
            };
            Transition r;
            // An empty name means any state and is stored as -1, the same value find gives for an
            // unknown name. The next line tells the two apart by looking at the name again.
            r.from = t.from.empty() ? -1 : find(t.from);
            if (!t.from.empty() && r.from < 0) return trw + "from: no state \"" + t.from + "\"";
            r.to = find(t.to);
            if (r.to < 0) return trw + "to: no state \"" + t.to + "\"";
            // Written as a negated >= so that NaN is refused too; a duration of 0 passes.
            if (!(t.duration >= 0)) return trw + "duration must not be negative";
            if (t.conditions.empty() && !t.hasExitTime)
                return trw + "a transition needs conditions or an exit time (it would fire every frame)";
            r.duration = t.duration;
            r.hasExitTime = t.hasExitTime;
            r.exitTime = t.exitTime;
            r.canTransitionToSelf = t.canTransitionToSelf;
            for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
                const AnimatorCondition& c = t.conditions[ci];
                const std::string cw = trw + "conditions[" + std::to_string(ci) + "]: ";
                int p = FindParameter(c.parameter);
                if (p < 0) return cw + "no parameter \"" + c.parameter + "\"";
                AnimatorParameterType type = parameters[static_cast<size_t>(p)].type;
                bool logical = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                switch (c.mode) {
                    case AnimatorConditionMode::If:
                    case AnimatorConditionMode::IfNot:
                        if (!logical) return cw + "If and IfNot test a bool or trigger parameter";
                        break;
                    case AnimatorConditionMode::Greater:
                    case AnimatorConditionMode::Less:
                        if (logical) return cw + "Greater and Less test a float or int parameter";
                        break;
                    // Equals and NotEqual accept Int alone, so a Float is refused here although it
                    // may use Greater and Less.
                    case AnimatorConditionMode::Equals:
                    case AnimatorConditionMode::NotEqual:
                        if (type != AnimatorParameterType::Int) return cw + "Equals and NotEqual test an int parameter";
                        break;
                }
                r.conditions.push_back({p, c.mode, c.threshold});
            }
            // Any-state transitions get a list of their own, and the others go under their source
            // state: from = 2 lands in fromState[2]. Appending keeps the file order within each
            // list.
            if (r.from < 0)
                layer.anyState.push_back(std::move(r));
            else
                layer.fromState[static_cast<size_t>(r.from)].push_back(std::move(r));
        }
        // A layer is added only once it is complete, so after a fault resolved_ holds just the
        // layers before the faulty one.
        resolved_.push_back(std::move(layer));
    }
    return {};
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, std::string& error) {
    const TypeInfo* type = TypeRegistry::Find("AnimatorController");
    auto controller = std::make_shared<AnimatorController>();
    ControllerReadContext ctx;
    ctx.file = "(controller)";
    // Without a registered type nothing is read, so the fault list is empty and the message says
    // so; otherwise the first recorded fault is reported.
    if (!type || !ReadObjectFields(*type, *controller, j, ctx, {"type"})) {
        error = ctx.Faults().empty() ? "AnimatorController is not registered" : ctx.Faults().front().ToString();
        return nullptr;
    }
    // Assigning Build's result also clears old text in error, so on success the caller finds it
    // empty.
    error = controller->Build();
    if (!error.empty()) return nullptr;
    return controller;
}

}  // namespace tw
