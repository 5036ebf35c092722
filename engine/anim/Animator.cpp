/*
 * Plays a controller's state machines on an object. Script and event calls only store values in
 * one shared parameter list, which the state machines read at the next evaluation. Each evaluation
 * first rebinds if the controller was swapped, then runs the layers in order: advance time, take
 * at most one transition, sample into a pose. The merged pose goes to bones and properties, and
 * root motion is offered to the other components last. Slot numbers given out while binding tie
 * clip curves to pose entries, so bindings, slots and layers must come from the same controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <charconv>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/IAnimatorMoveHandler.h"
#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw {

namespace {

// Gives the word used for a parameter type in warnings and script errors.
const char* ParamTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enum; the switch has a case for each type a parameter
    // can have.
    return "?";
}

// Scripts read and set an animator's parameters by name, as fields: "Forward"
// a number, "Crouch" true or false, "ActionType" an integer.
std::optional<Json> ReadParameter(const Animator& a, std::string_view name) {
    // With no controller this is empty, so a script sees no parameters then, although their values
    // are kept for the next controller.
    const std::optional<AnimatorParameterType> type = a.ParameterType(name);
    if (!type) return std::nullopt;
    switch (*type) {
        case AnimatorParameterType::Float:
            return Json(a.GetFloat(name));
        case AnimatorParameterType::Int:
            return Json(a.GetInteger(name));
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            return Json(a.GetBool(name));
    }
    return std::nullopt;
}

// Checks the JSON type before it calls a setter, so a mismatch comes back as a script error
// instead of a logged warning. Returns false with `error` filled and the parameter unchanged.
bool WriteParameter(Animator& a, std::string_view name, const Json& value, std::string& error) {
    const std::optional<AnimatorParameterType> type = a.ParameterType(name);
    if (!type) {
        error = "the animator has no parameter \"" + std::string(name) + "\"";
        return false;
    }
    const bool number = value.is_number(), flag = value.is_boolean();
    switch (*type) {
        case AnimatorParameterType::Float:
            // Each break leaves the switch for the shared type error below. A float takes whole
            // numbers too, so 2 is accepted as 2.0.
            if (!number) break;
            a.SetFloat(name, value.get<float>());
            return true;
        case AnimatorParameterType::Int:
            // Stricter than the float case: 3 is accepted but 3.0 is refused, so a fraction is
            // never dropped silently.
            if (!value.is_number_integer()) break;
            a.SetInteger(name, value.get<int>());
            return true;
        case AnimatorParameterType::Bool:
            if (!flag) break;
            a.SetBool(name, value.get<bool>());
            return true;
        case AnimatorParameterType::Trigger:
            if (!flag) break;
            // A trigger is written like a bool: true arms it and false disarms it.
            if (value.get<bool>())
                a.SetTrigger(name);
            else
                a.ResetTrigger(name);
            return true;
    }
    error = "parameter \"" + std::string(name) + "\" is a " + ParamTypeName(*type) + ", not " + value.dump();
    return false;
}

}  // namespace

TW_REGISTER_COMPONENT(Animator, tw::Component) {
    // Parameters differ from controller to controller, so they can't be fixed fields; these two
    // functions look them up by name at run time.
    t.RuntimeMembers(&ReadParameter, &WriteParameter);
    t.Field("controller", &Animator::controller);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.Field("speed", &Animator::speed);
    t.Op1("SetTrigger", &Animator::SetTriggerOp);
    t.Op1("ResetTrigger", &Animator::ResetTriggerOp);
    // An op carries a single argument, here the parameter name, so the bool value is part of the
    // op's own name.
    t.Op1("SetBoolOn", &Animator::SetBoolOn);
    t.Op1("SetBoolOff", &Animator::SetBoolOff);
    t.Op1("SetParameter", &Animator::SetParameter);
    t.Op1("Play", &Animator::Play);
}

// Joins the set the system evaluates. The slot is kept in the animator because OnDisable must hand
// the same one back.
void Animator::OnEnable() {
    AnimationSystem* system = GetEngine().Find<AnimationSystem>();
    TW_ASSERT(system,
              "An Animator was enabled in an engine without an AnimationSystem (add one at start-up)");
    // Without a system the animator is simply not registered, and nothing evaluates it.
    if (system) system->Animators().Add(this, animSlot_);
}

// Leaves the set again. A missing system is accepted quietly here, since OnEnable then registered
// nothing.
void Animator::OnDisable() {
    if (AnimationSystem* system = GetEngine().Find<AnimationSystem>())
        system->Animators().Remove(this, animSlot_);
}

// ---- Parameters ----------------------------------------------------------

void Animator::EnsureBound() const {
    // Swapping the controller is a plain field write, so the change is noticed here, by comparing
    // pointers, on the next use. Code that reads parameters, layers or slots must call this first.
    // The cast lets const queries trigger the late binding.
    if (controller.get() != bound_) const_cast<Animator*>(this)->Bind();
}

// Lookup for the setters: it warns and returns null on an unknown name or a wrong type, with `op`
// naming the caller in the message. The pointer goes into params_, so it must not be kept past the
// next Bind, which replaces that vector.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, const char* op) {
    EnsureBound();
    for (Param& p : params_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::Warning(std::string("Animator.") + op + ": parameter \"" + std::string(name) + "\" is a " +
                         ParamTypeName(p.type) + ", not a " + ParamTypeName(type),
                     this);
        // The first entry with the name decides; a later one of the right type is not looked for.
        return nullptr;
    }
    Log::Warning(std::string("Animator.") + op + ": parameter \"" + std::string(name) + "\" does not exist", this);
    return nullptr;
}

// Lookup for the getters: no type check and no warning, so a missing name reads as zero or false.
const Animator::Param* Animator::FindParamConst(std::string_view name) const {
    EnsureBound();
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) {
        p->value = value;
        // The damped overload keeps its speed here between calls. Clearing it stops an old
        // movement from carrying on after a direct set.
        p->velocity = 0;
    }
}

// Meant to be called every frame: each call moves the value part of the way and stores the speed
// for the next one.
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat");
    if (!p) return;
    // No damping time means a jump to the target, as in the plain overload.
    if (dampTime <= 0) {
        p->value = value;
        p->velocity = 0;
        return;
    }
    // When no time has passed, both value and speed stay as they are, so a paused frame doesn't
    // disturb the movement.
    if (deltaTime <= 0) return;
    p->value = math::SmoothDamp(p->value, value, p->velocity, dampTime, deltaTime);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Bool, "SetBool")) p->value = value ? 1.0f : 0.0f;
}

// All types share one float, so integers are exact only up to 16777216 in size.
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Int, "SetInteger")) p->value = static_cast<float>(value);
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger")) p->value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0;
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParamConst(name);
    return p ? p->value : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParamConst(name);
    // Also answers for a float or int parameter: anything but zero is true.
    return p && p->value != 0;
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParamConst(name);
    // A float parameter is truncated towards zero, so 2.7 reads as 2 and -2.7 as -2.
    return p ? static_cast<int>(p->value) : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    // The controller is tested first because params_ outlives it: after a swap to none the old
    // entries are still found.
    return controller && FindParamConst(name) != nullptr;
}

std::optional<AnimatorParameterType> Animator::ParameterType(std::string_view name) const {
    const Param* p = controller ? FindParamConst(name) : nullptr;
    if (!p) return std::nullopt;
    return p->type;
}

// Splits the text, finds the parameter's type and forwards to the matching setter. Text that
// doesn't fit the type is refused with a warning and changes nothing.
void Animator::SetParameter(const std::string& nameAndValue) {
    // Splits at the last colon, so a name may contain colons: "a:b:1" sets "a:b" to 1.
    size_t colon = nameAndValue.rfind(':');
    if (colon == std::string::npos) {
        Log::Warning("Animator.SetParameter takes \"name:value\", got \"" + nameAndValue + "\"", this);
        return;
    }
    std::string name = nameAndValue.substr(0, colon);
    std::string text = nameAndValue.substr(colon + 1);
    const Param* p = FindParamConst(name);
    if (!p) {
        Log::Warning("Animator.SetParameter: parameter \"" + name + "\" does not exist", this);
        return;
    }
    switch (p->type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: {
            bool v = text == "true" || text == "1";
            // Only these four spellings count; "True" or an empty text is refused rather than
            // taken as false.
            if (!v && text != "false" && text != "0") {
                Log::Warning("Animator.SetParameter: \"" + text + "\" is not true or false", this);
                return;
            }
            if (p->type == AnimatorParameterType::Bool)
                SetBool(name, v);
            else if (v)
                SetTrigger(name);
            else
                ResetTrigger(name);
            return;
        }
        case AnimatorParameterType::Int:
        case AnimatorParameterType::Float: {
            float v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // The whole text must be used up, so "1.5x" fails although it starts with a number.
            // Leading spaces and a leading plus sign fail too.
            if (ec != std::errc() || end != text.data() + text.size()) {
                Log::Warning("Animator.SetParameter: \"" + text + "\" is not a number", this);
                return;
            }
            // An int parameter also takes a fraction and drops it: "2.7" sets 2.
            if (p->type == AnimatorParameterType::Int)
                SetInteger(name, static_cast<int>(v));
            else
                SetFloat(name, v);
            return;
        }
    }
}

// Binds first, since a controller swapped in this frame has no layer states yet.
void Animator::Play(const std::string& stateName) {
    EnsureBound();
    int s = controller ? controller->FindState(0, stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator.Play: no state \"" + stateName + "\" on layer 0", this);
        return;
    }
    LayerState& ls = layers_[0];
    // The reset sets time to 0 and drops a running cross-fade. Other layers and all parameters,
    // armed triggers included, stay as they are.
    ls = LayerState{};
    ls.state = s;
}

// ---- State queries -------------------------------------------------------

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    EnsureBound();
    AnimatorStateInfo info;
    if (!controller || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    const auto& s = controller->ResolvedLayers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
    info.name = s.name;
    info.normalizedTime = ls.time;
    // StateWeights overwrites weights_, hence the cast. That does no harm to evaluation, which
    // computes the weights again before each use. The length follows the blend parameters, so it
    // can change from frame to frame.
    info.length = const_cast<Animator*>(this)->StateWeights(s);
    info.speed = s.speed * speed;
    return info;
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    EnsureBound();
    AnimatorStateInfo info;
    // This test also covers a missing controller and a layer out of range, so the indexing below
    // needs no checks of its own.
    if (!IsInTransition(layer)) return info;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    const auto& s = controller->ResolvedLayers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.next)];
    info.name = s.name;
    info.normalizedTime = ls.nextTime;
    info.length = const_cast<Animator*>(this)->StateWeights(s);
    info.speed = s.speed * speed;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    EnsureBound();
    return controller && layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].next >= 0;
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
    auto i = static_cast<size_t>(bone);
    // Doesn't bind by itself: after a controller swap it gives the earlier bones until something
    // else binds.
    return i < kHumanBoneCount ? bones_[i].Get() : nullptr;
}

// ---- Binding -------------------------------------------------------------

void Animator::Bind() {
    // Set before anything else, and for null too, so that EnsureBound doesn't bind again on each
    // call.
    bound_ = controller.get();
    if (!controller) {
        // params_ is left alone here; it is what carries the values over to the next controller.
        layers_.clear();
        return;
    }
    // Parameters in the controller's order, keeping values by name and type.
    std::vector<Param> params;
    params.reserve(controller->parameters.size());
    for (const AnimatorParameter& def : controller->parameters) {
        Param p{def.name, def.type, def.defaultValue, 0};
        // Flags are stored as exactly 0 or 1, whatever non-zero default the controller gives.
        if (def.type == AnimatorParameterType::Bool || def.type == AnimatorParameterType::Trigger)
            p.value = def.defaultValue != 0 ? 1.0f : 0.0f;
        // Name and type must both match: a float "Speed" keeps 3.5 under a new controller with a
        // float "Speed", but starts at the default if it is now an int. Damping speeds start again
        // at 0.
        for (const Param& old : params_)
            if (old.name == def.name && old.type == def.type) p.value = old.value;
        params.push_back(std::move(p));
    }
    // The old list is replaced only after its values were copied over.
    params_ = std::move(params);
    ResetLayers();
    // Sized for the state with the most motions, so blending seldom has to grow it.
    weights_.assign(controller->MaxMotions(), 0.0f);
    Rebind();
}

// Needs a controller. Puts each layer in its default state at time 0 with no cross-fade.
void Animator::ResetLayers() {
    layers_.assign(controller->ResolvedLayers().size(), LayerState{});
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = controller->ResolvedLayers()[i].defaultState;
}

// Finds bones and property targets again without touching parameters or playing states. It works
// without a controller too, and then binds bones only, which is enough for a playable clip.
void Animator::Rebind() {
    SceneObject& owner = GetSceneObject();
    // Bones: the bind pose is taken the first time a bone object is seen, so a
    // rebind after animating (a controller swapped back) keeps the true one.
    bonesBound_ = false;
    SceneObject* skeleton[kHumanBoneCount] = {};
    FindSkeleton(owner, skeleton);
    for (size_t i = 0; i < kHumanBoneCount; ++i) {
        Transform* t = skeleton[i] ? &skeleton[i]->GetTransform() : nullptr;
        // A different object in the slot gives a new bind pose, so it should be in its rest pose
        // at this moment. Poses are applied relative to these values.
        if (t && bones_[i].Get() != t) {
            bindRotations_[i] = t->localRotation();
            if (i == static_cast<size_t>(HumanBone::Hips)) hipsBindPosition_ = t->localPosition();
        }
        bones_[i] = Ref<Transform>(t);
        bonesBound_ = bonesBound_ || t;
    }

    // Properties: one slot per distinct (path, property) among the clips.
    bindings_.clear();
    slots_.clear();
    // With no controller there are no curves to bind, so both tables stay empty.
    if (!controller) return;
    std::vector<std::pair<std::string, std::string>> keys;
    const auto& layers = controller->ResolvedLayers();
    slots_.resize(layers.size());
    for (size_t li = 0; li < layers.size(); ++li) {
        slots_[li].resize(layers[li].states.size());
        for (size_t si = 0; si < layers[li].states.size(); ++si) {
            const auto& motions = layers[li].states[si].motions;
            slots_[li][si].resize(motions.size());
            for (size_t mi = 0; mi < motions.size(); ++mi) {
                for (const auto& curve : motions[mi].clip->PropertyCurves()) {
                    auto key = std::make_pair(curve.path, curve.property);
                    auto it = std::find(keys.begin(), keys.end(), key);
                    // A new key gets the index it is about to have in the list. If one clip drives
                    // "position" and Door's "scale" and a second only Door's "scale", their slots
                    // are {0, 1} and {1}, so both blend into the same entry.
                    int slot = static_cast<int>(it - keys.begin());
                    if (it == keys.end()) keys.push_back(key);
                    slots_[li][si][mi].push_back(slot);
                }
            }
        }
    }
    // Makes one binding per key in the same order, because a slot number indexes keys, bindings_
    // and the pose's properties alike.
    for (const auto& [path, property] : keys) {
        Binding b;
        SceneObject* target = path.empty() ? &owner : owner.FindChild(path);
        if (!target) {
            Log::Warning("Animator: no object \"" + path + "\" below " + owner.Path() + " to animate", this);
            // An empty binding is still added; skipping it would shift every later slot by one.
            // ApplyPose passes over it.
            bindings_.push_back(b);
            continue;
        }
        b.object = Ref<SceneObject>(target);
        if (property == "position") {
            b.kind = BindingKind::Position;
        } else if (property == "scale") {
            b.kind = BindingKind::Scale;
        } else {
            b.kind = BindingKind::FloatField;
            const std::optional<MemberPath> member = MemberPath::Parse(property);
            // The curve's path has already chosen the object, so a property that names an object
            // as well is not accepted.
            const TypeInfo* type =
                member && member->object.empty() ? TypeRegistry::Find(member->type) : nullptr;
            const FieldInfo* field = type ? type->FindField(member->member) : nullptr;
            // Only floats can be driven, as a curve's value is written as a single number.
            if (field && field->type == TypeOf<float>())
                if (Component* c = FindComponentOfType(*target, type)) {
                    b.component = Ref<Component>(c);
                    b.field = field;
                }
            if (!b.field)
                Log::Warning("Animator: cannot animate \"" + property + "\" on " + target->Path() +
                                 " (it takes \"position\", \"scale\" or \"Type.field\" of a float field of a component there)",
                             this);
        }
        bindings_.push_back(b);
    }
}

// ---- Evaluation ----------------------------------------------------------

float Animator::StateWeights(const AnimatorController::State& s) {
    const size_t n = s.motions.size();
    // weights_ is shared scratch: it holds the weights of the last state asked for, in its first n
    // entries.
    if (weights_.size() < n) weights_.resize(n);
    for (size_t i = 0; i < n; ++i) weights_[i] = 0;
    if (s.blend == AnimatorController::Blend::None || n == 1) {
        weights_[0] = 1;
    } else if (s.blend == AnimatorController::Blend::OneD) {
        // Between two thresholds the neighbours share the weight in proportion. With thresholds 0,
        // 2 and 6 and a value of 3, f is (3 - 2) / (6 - 2) = 0.25, giving 0, 0.75 and 0.25. The
        // search relies on ascending thresholds; outside their range the end motion plays alone.
        float v = params_[static_cast<size_t>(s.parameter)].value;
        if (v <= s.motions.front().threshold) {
            weights_[0] = 1;
        } else if (v >= s.motions.back().threshold) {
            weights_[n - 1] = 1;
        } else {
            for (size_t i = 0; i + 1 < n; ++i) {
                float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
                if (v >= a && v <= b) {
                    // With ascending thresholds the divisor isn't zero: a value equal to two
                    // matching thresholds is already caught by the pair before them or by the end
                    // tests.
                    float f = (v - a) / (b - a);
                    weights_[i] = 1 - f;
                    weights_[i + 1] = f;
                    break;
                }
            }
        }
    } else {
        // Gradient bands (freeform cartesian): each motion's influence falls to
        // zero on the way to every other motion; the result is normalised.
        Vector2 p(params_[static_cast<size_t>(s.parameter)].value, params_[static_cast<size_t>(s.parameterY)].value);
        // With motions at (0,0), (1,0) and (0,1) and the parameters at (0.5, 0.5), each motion
        // gets 0.5. The total is 1.5, so each ends up with a third.
        float total = 0;
        for (size_t i = 0; i < n; ++i) {
            float w = 1;
            Vector2 pi = s.motions[i].position;
            for (size_t j = 0; j < n && w > 0; ++j) {
                if (j == i) continue;
                Vector2 d = s.motions[j].position - pi;
                float len2 = glm::dot(d, d);
                // Two motions at the same spot have no direction between them; skipping the pair
                // avoids dividing by zero.
                if (len2 <= 1e-12f) continue;
                w = std::min(w, math::Clamp01(1 - glm::dot(p - pi, d) / len2));
            }
            weights_[i] = w;
            total += w;
        }
        // If no motion has influence, the first one plays in full, so the weights still sum to 1.
        if (total > 0)
            for (size_t i = 0; i < n; ++i) weights_[i] /= total;
        else
            weights_[0] = 1;
    }
    // The clips run in step at one normalised time, so the state lasts the weighted mean of their
    // lengths: 1.2 s at 0.75 and 0.8 s at 0.25 give 1.1 s.
    float length = 0;
    for (size_t i = 0; i < n; ++i) length += weights_[i] * s.motions[i].clip->length;
    return length;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t, const LayerState& ls) const {
    if (t.hasExitTime && ls.time < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        float v = params_[static_cast<size_t>(c.parameter)].value;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0; break;
            case AnimatorConditionMode::IfNot: ok = v == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            // Both sides are truncated first, so a value of 2.7 equals a threshold of 2.
            case AnimatorConditionMode::Equals: ok = static_cast<int>(v) == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = static_cast<int>(v) != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears each trigger the transition tests. Parameters are shared, so a later layer in the same
// evaluation no longer sees a trigger that an earlier one used.
void Animator::ConsumeTriggers(const AnimatorController::Transition& t) {
    for (const auto& c : t.conditions) {
        Param& p = params_[static_cast<size_t>(c.parameter)];
        if (p.type == AnimatorParameterType::Trigger) p.value = 0;
    }
}

void Animator::StartTransition(LayerState& ls, const AnimatorController::Transition& t) {
    // A cross-fade mixes two states only, so an interruption must drop one; keeping the stronger
    // makes the smaller jump. At 0.3 s into a 0.4 s fade the incoming state becomes current, at
    // 0.1 s the old one stays.
    if (ls.next >= 0 && ls.fadeDuration > 0 && ls.fade > ls.fadeDuration * 0.5f) {
        // Interrupted past its middle: the state being faded in counts as current.
        ls.state = ls.next;
        ls.time = ls.nextTime;
    }
    // A transition without duration switches at once. The old fade values may stay, since they are
    // read only while `next` is set.
    if (t.duration <= 0) {
        ls.state = t.to;
        ls.time = 0;
        ls.next = -1;
        return;
    }
    ls.next = t.to;
    ls.nextTime = 0;
    ls.fade = 0;
    ls.fadeDuration = t.duration;
}

// Adds one state to a pose, scaled by its share of the cross-fade. It may be called several times
// between the pose's Clear and Finish.
void Animator::SampleState(size_t layer, int state, float normalizedTime, float weight, float dt, Pose& pose) {
    if (weight <= 0) return;
    const auto& s = controller->ResolvedLayers()[layer].states[static_cast<size_t>(state)];
    // Must run right before sampling: weights_ still holds whichever state was computed last.
    StateWeights(s);
    const auto& slots = slots_[layer][static_cast<size_t>(state)];
    for (size_t i = 0; i < s.motions.size(); ++i) {
        float w = weights_[i] * weight;
        if (w <= 0) continue;
        const AnimationClip& clip = *s.motions[i].clip;
        // Clips of different lengths stay in phase because each gets the same normalised time,
        // scaled by its own length.
        clip.Sample(clip.WrapTime(normalizedTime * clip.length), w, pose, &slots[i]);
        // A clip that doesn't loop gives no more root motion once it has ended, or the object
        // would slide on under a held pose.
        if (clip.loop || normalizedTime < 1) {
            // `dt` already includes the animator's speed. At weight 0.5, 0.02 s and state speed 1,
            // a root velocity of 3 adds 0.03.
            float k = w * dt * s.speed;
            pose.rootDelta += clip.rootVelocity * k;
            pose.rootYaw += clip.rootTurnSpeed * k;
        }
    }
}

void Animator::SetPlayableClip(std::shared_ptr<const AnimationClip> clip, float time) {
    playableClip_ = std::move(clip);
    playableTime_ = time;
}

void Animator::ClearPlayableClip() { playableClip_.reset(); }

void Animator::EvaluatePlayableClip() {
    // An animator that never had a controller has not looked for its bones yet.
    if (!bonesBound_) Rebind();
    const AnimationClip& clip = *playableClip_;
    pose_.Clear(bindings_.size());
    // The slot tables are kept per layer and state, which a clip played directly doesn't have, so
    // none is passed.
    clip.Sample(clip.WrapTime(playableTime_), 1, pose_, nullptr);
    pose_.Finish();
    ApplyPose();
}

void Animator::Evaluate(float dt) {
    EnsureBound();
    // Cleared before the early returns below, so that an evaluation without root motion reports
    // none instead of the last one's.
    deltaPosition_ = {0, 0, 0};
    deltaRotation_ = math::Identity();
    if (bonesBound_)
        for (const auto& b : bones_)
            if (!b.IsNone() && !b.IsSet()) {
                // A bone that was bound has lost its object, so the skeleton is searched again.
                // Slots that never had a bone don't count; otherwise a partial skeleton would
                // search on every evaluation.
                Rebind();
                break;
            }
    if (playableClip_) {
        EvaluatePlayableClip();
        return;
    }
    if (!controller) return;
    // A negative speed counts as 0, so the animator's speed can freeze playback but not reverse
    // it.
    dt *= std::max(0.0f, speed);

    const auto& layers = controller->ResolvedLayers();
    for (size_t li = 0; li < layers.size(); ++li) {
        const auto& layer = layers[li];
        LayerState& ls = layers_[li];

        // Advance the playing states by their blended lengths.
        auto advance = [&](int state, float& time) {
            const auto& s = layer.states[static_cast<size_t>(state)];
            float len = StateWeights(s);
            // Time is counted in passes of the state: 0.02 s of a 2 s state adds 0.01. A zero
            // length leaves the time alone and avoids dividing by zero.
            if (len > 0) time += dt * s.speed / len;
        };
        advance(ls.state, ls.time);
        if (ls.next >= 0) {
            advance(ls.next, ls.nextTime);
            // The fade runs in seconds of the animator's scaled time and ignores the states' own
            // speeds; at speed 0 it stands still.
            ls.fade += dt;
            // A finished fade is closed before the transitions are tested, so the new state's own
            // transitions can fire in this same evaluation.
            if (ls.fade >= ls.fadeDuration) {
                ls.state = ls.next;
                ls.time = ls.nextTime;
                ls.next = -1;
            }
        }

        // Transitions: from any state first, then from the current state.
        bool fired = false;
        for (const auto& t : layer.anyState) {
            // During a cross-fade the target is compared with the state being faded in. Otherwise
            // a condition that stays true would restart the same fade on every evaluation.
            bool self = ls.next >= 0 ? t.to == ls.next : t.to == ls.state;
            if (self && !t.canTransitionToSelf) continue;
            if (ConditionsHold(t, ls)) {
                ConsumeTriggers(t);
                StartTransition(ls, t);
                fired = true;
                break;
            }
        }
        // Transitions from the current state wait until a cross-fade is over; only those from any
        // state can interrupt one.
        if (!fired && ls.next < 0)
            for (const auto& t : layer.fromState[static_cast<size_t>(ls.state)])
                if (ConditionsHold(t, ls)) {
                    ConsumeTriggers(t);
                    StartTransition(ls, t);
                    break;
                }

        // Sample the states into this layer's pose.
        Pose& target = li == 0 ? pose_ : layerPose_;
        // Cleared to the number of bindings, so that the slot numbers used in sampling fit.
        target.Clear(bindings_.size());
        // The share of the incoming state: 0.1 s into a 0.4 s fade gives 0.25, and the outgoing
        // state is sampled at 0.75.
        float fadeIn = ls.next >= 0 ? (ls.fadeDuration > 0 ? ls.fade / ls.fadeDuration : 1) : 0;
        SampleState(li, ls.state, ls.time, 1 - fadeIn, dt, target);
        if (ls.next >= 0) SampleState(li, ls.next, ls.nextTime, fadeIn, dt, target);
        target.Finish();
        if (li == 0) continue;

        // A later layer overrides what it animates by its weight.
        const float w = layer.weight;
        for (size_t b = 0; b < kHumanBoneCount; ++b)
            if (layerPose_.rotationWeights[b] > 0) {
                // Where no earlier layer moved the bone there is nothing to blend with, so the
                // layer's rotation is taken in full, whatever its weight.
                pose_.rotations[b] = pose_.rotationWeights[b] > 0
                                         ? math::Slerp(pose_.rotations[b], layerPose_.rotations[b], w)
                                         : layerPose_.rotations[b];
                // Marks the bone as animated, so that later layers blend with it and ApplyPose
                // writes it.
                pose_.rotationWeights[b] = 1;
            }
        if (layerPose_.hipsWeight > 0) {
            pose_.hipsOffset = math::Lerp(pose_.hipsOffset, layerPose_.hipsOffset, w);
            pose_.hipsWeight = 1;
        }
        for (size_t k = 0; k < layerPose_.properties.size(); ++k)
            if (layerPose_.propertyWeights[k] > 0) {
                pose_.properties[k] = pose_.propertyWeights[k] > 0
                                          ? pose_.properties[k] + (layerPose_.properties[k] - pose_.properties[k]) * w
                                          : layerPose_.properties[k];
                pose_.propertyWeights[k] = 1;
            }
        // Root motion carries no mark of its own, so it is blended for every later layer: 0.03 and
        // 0.01 at weight 0.5 give 0.02.
        pose_.rootDelta = math::Lerp(pose_.rootDelta, layerPose_.rootDelta, w);
        pose_.rootYaw = math::Lerp(pose_.rootYaw, layerPose_.rootYaw, w);
    }
    ApplyPose();
    ApplyRootMotion();
}

void Animator::ApplyPose() {
    for (size_t b = 0; b < kHumanBoneCount; ++b) {
        // A bone without weight is not written and keeps the rotation it has.
        if (pose_.rotationWeights[b] <= 0) continue;
        // Pose rotations are relative to the bind pose. Starting from the stored bind rotation,
        // not the current one, keeps them from adding up frame after frame.
        if (Transform* t = bones_[b].Get()) t->SetLocalRotation(bindRotations_[b] * pose_.rotations[b]);
    }
    // The vertical offset is a fraction of the bind height, so one clip fits characters of
    // different sizes: height 0.9 and offset -0.1 give 0.81. Sideways the hips stay at their bind
    // position.
    if (pose_.hipsWeight > 0)
        if (Transform* hips = bones_[static_cast<size_t>(HumanBone::Hips)].Get())
            hips->SetLocalPosition(hipsBindPosition_ + Vector3(0, pose_.hipsOffset.y * hipsBindPosition_.y, 0));
    PlainReadContext writer;  // holds nothing until a value fails to fit, which a curve never makes it do
    for (size_t k = 0; k < bindings_.size() && k < pose_.properties.size(); ++k) {
        if (pose_.propertyWeights[k] <= 0) continue;
        const Binding& b = bindings_[k];
        SceneObject* o = b.object.Get();
        // The target can go away between two bindings; its entry is then skipped.
        if (!o) continue;
        Vector3 v(pose_.properties[k]);
        if (b.kind == BindingKind::Position) {
            o->GetTransform().SetLocalPosition(v);
        } else if (b.kind == BindingKind::Scale) {
            o->GetTransform().SetLocalScale(v);
        } else if (Component* c = b.component.Get(); c && b.field) {
            b.field->read(FieldSelf(*b.field, *c), Json(v.x), writer);
        }
    }
}

void Animator::ApplyRootMotion() {
    Transform& tr = GetTransform();
    // The clips' motion is in the object's own space. It is turned by the current rotation, before
    // this step's yaw, and stored before the callbacks so that they can read it.
    deltaPosition_ = tr.rotation() * pose_.rootDelta;
    deltaRotation_ = math::AngleAxis(pose_.rootYaw, math::Up());

    // Every enabled component hears OnAnimatorMove; a handler among them, enabled
    // or not, takes the motion.
    SceneObject& owner = GetSceneObject();
    bool handled = false;
    // Callbacks may change the component list. Ones added meanwhile are not called this time, and
    // the second bound in the loop stops in time if the list shrinks.
    const size_t count = owner.Components().size();
    for (size_t i = 0; i < count && i < owner.Components().size(); ++i) {
        Component* c = owner.Components()[i].get();
        if (c == this) continue;
        // A handler that is switched off still owns the motion (a driver's
        // locomotion, disabled in the car, must not let the seat drift).
        if (dynamic_cast<IAnimatorMoveHandler*>(c)) handled = true;
        if (c->enabled()) Engine::SafeCall(c, "OnAnimatorMove", [c] { c->OnAnimatorMove(); });
    }
    // Decided only after the loop, since a handler may stand anywhere in the list. The position is
    // read again here, so moves made by the callbacks are kept.
    if (!handled && applyRootMotion && (deltaPosition_ != Vector3(0, 0, 0) || pose_.rootYaw != 0)) {
        tr.SetPosition(tr.position() + deltaPosition_);
        // Multiplied from the left, the yaw turns about the world's up axis even when the object
        // is tilted.
        tr.SetRotation(deltaRotation_ * tr.rotation());
    }
}

}  // namespace tw
