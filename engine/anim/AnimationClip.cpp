/*
 * Turns keyframes from content, or a generated clip, into sampling curves and adds them, weighted,
 * to a Pose. Build fills the curves, either key by key through the Add methods or by copying a
 * clip from ProceduralClips. Sample then finds the keys around a time with Locate and blends
 * between them. Locate searches by bisection, so the times of a curve must ascend. Sample doesn't
 * wrap the time itself, so looping depends on the caller going through WrapTime first.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ProceduralClips.h"
#include "engine/reflect/TypeBuilder.h"

namespace tw {

TW_REGISTER_RECORD(BoneKeys) {
    t.Field("bone", &BoneKeys::bone);
    t.Field("times", &BoneKeys::times);
    t.Field("euler", &BoneKeys::euler);
}

TW_REGISTER_RECORD(PropertyKeys) {
    t.Field("path", &PropertyKeys::path);
    t.Field("property", &PropertyKeys::property);
    t.Field("times", &PropertyKeys::times);
    t.Field("values", &PropertyKeys::values);
}

// The hips curve has no field here: its keys come only from AddHipsKey or a procedural clip.
TW_REGISTER_ASSET(AnimationClip, tw::Asset) {
    t.Field("procedural", &AnimationClip::procedural);
    t.Field("length", &AnimationClip::length);
    t.Field("loop", &AnimationClip::loop);
    t.Field("rootVelocity", &AnimationClip::rootVelocity);
    t.Field("rootTurnSpeed", &AnimationClip::rootTurnSpeed);
    t.Field("bones", &AnimationClip::bones);
    t.Field("properties", &AnimationClip::properties);
}

namespace {

// Equal neighbours pass, so two keys at one time can form a sudden step. The negated test also
// rejects a NaN next to another time.
bool Ascending(const std::vector<float>& times) {
    for (size_t i = 1; i < times.size(); ++i)
        if (!(times[i] >= times[i - 1])) return false;
    return true;
}

// Index of the key at or before `t` and the blend factor towards the next one.
void Locate(const std::vector<float>& times, float t, size_t& i, float& f) {
    // Outside the keys the nearest end key holds. Here and at the last key f is 0, which tells
    // callers not to read key i + 1.
    if (times.size() < 2 || t <= times.front()) {
        i = 0;
        f = 0;
        return;
    }
    if (t >= times.back()) {
        i = times.size() - 1;
        f = 0;
        return;
    }
    // Finds the first key later than t; the returns above ensure that it exists and has a key
    // before it. With times {0, 1, 3} and t = 1.5 it is key 2, so i = 1 and f = 0.5 / 2 = 0.25.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    i = static_cast<size_t>(it - times.begin()) - 1;
    float span = times[i + 1] - times[i];
    f = span > 0 ? (t - times[i]) / span : 0;
}

}  // namespace

std::string AnimationClip::Build() {
    // Starting from empty curves lets Build run again without doubling keys, but it also drops
    // keys added in code.
    boneCurves_.clear();
    hipsTimes_.clear();
    hipsValues_.clear();
    propertyCurves_.clear();
    if (!procedural.empty()) {
        auto made = ProceduralClips::Make(procedural);
        if (!made) return "unknown procedural clip \"" + procedural + "\" (known: " + ProceduralClips::NameList() + ")";
        // The generated clip replaces the length, loop and root motion set in content too, and the
        // bones and properties lists are not read.
        boneCurves_ = made->boneCurves_;
        hipsTimes_ = made->hipsTimes_;
        hipsValues_ = made->hipsValues_;
        propertyCurves_ = made->propertyCurves_;
        length = made->length;
        loop = made->loop;
        rootVelocity = made->rootVelocity;
        rootTurnSpeed = made->rootTurnSpeed;
        return {};
    }
    if (!(length > 0)) return "length must be above 0 seconds";
    for (size_t k = 0; k < bones.size(); ++k) {
        const BoneKeys& b = bones[k];
        std::string where = "bones[" + std::to_string(k) + "]: ";
        HumanBone bone;
        if (!ParseHumanBone(b.bone, bone)) return where + "unknown bone \"" + b.bone + "\"";
        if (b.times.empty() || b.times.size() != b.euler.size())
            return where + "needs as many euler keys as times, at least one";
        if (!Ascending(b.times)) return where + "times must ascend";
        for (size_t i = 0; i < b.times.size(); ++i) AddRotationKey(bone, b.times[i], b.euler[i]);
    }
    for (size_t k = 0; k < properties.size(); ++k) {
        const PropertyKeys& p = properties[k];
        std::string where = "properties[" + std::to_string(k) + "]: ";
        if (p.property.empty()) return where + "property is empty (\"position\", \"scale\" or \"Type.field\")";
        if (p.times.empty() || p.times.size() != p.values.size())
            return where + "needs as many values as times, at least one";
        if (!Ascending(p.times)) return where + "times must ascend";
        for (size_t i = 0; i < p.times.size(); ++i) AddPropertyKey(p.path, p.property, p.times[i], p.values[i]);
    }
    return {};
}

void AnimationClip::AddRotationKey(HumanBone bone, float time, Vector3 eulerDegrees) {
    BoneCurve* curve = nullptr;
    for (BoneCurve& c : boneCurves_)
        if (c.bone == bone) curve = &c;
    if (!curve) {
        // The pointer is taken after the push, which may move the curves in memory.
        boneCurves_.push_back({bone, {}, {}});
        curve = &boneCurves_.back();
    }
    curve->times.push_back(time);
    curve->rotations.push_back(math::Euler(eulerDegrees));
}

void AnimationClip::AddHipsKey(float time, float offset) {
    hipsTimes_.push_back(time);
    hipsValues_.push_back(offset);
}

void AnimationClip::AddPropertyKey(const std::string& path, const std::string& property, float time, Vector3 value) {
    PropertyCurve* curve = nullptr;
    for (PropertyCurve& c : propertyCurves_)
        if (c.path == path && c.property == property) curve = &c;
    if (!curve) {
        propertyCurves_.push_back({path, property, {}, {}});
        curve = &propertyCurves_.back();
    }
    curve->times.push_back(time);
    curve->values.push_back(value);
}

// With length 2, 5 seconds gives 1 when looping and 2 when not.
float AnimationClip::WrapTime(float seconds) const {
    if (length <= 0) return 0;
    if (loop) return math::Repeat(seconds, length);
    return math::Clamp(seconds, 0.0f, length);
}

void AnimationClip::Sample(float time, float w, Pose& pose, const std::vector<int>* slots) const {
    if (w <= 0) return;
    bool sampled[kHumanBoneCount] = {};
    for (const BoneCurve& c : boneCurves_) {
        size_t i;
        float f;
        Locate(c.times, time, i, f);
        Quaternion q = f > 0 ? math::Slerp(c.rotations[i], c.rotations[i + 1], f) : c.rotations[i];
        auto b = static_cast<size_t>(c.bone);
        pose.AddRotation(b, q, w);
        sampled[b] = true;
    }
    // Bones without a curve still add identity at weight w, so this clip weighs equally on every
    // bone.
    for (size_t b = 0; b < kHumanBoneCount; ++b)
        if (!sampled[b]) pose.AddRotation(b, math::Identity(), w);

    float hips = 0;
    if (!hipsTimes_.empty()) {
        size_t i;
        float f;
        Locate(hipsTimes_, time, i, f);
        hips = f > 0 ? hipsValues_[i] + (hipsValues_[i + 1] - hipsValues_[i]) * f : hipsValues_[i];
    }
    // The offset is summed already weighted, beside the total weight. Two clips at weight 0.5 with
    // offsets -0.5 and 0 leave -0.25 at weight 1.
    pose.hipsOffset.y += hips * w;
    pose.hipsWeight += w;

    if (!slots) return;
    for (size_t k = 0; k < propertyCurves_.size() && k < slots->size(); ++k) {
        int slot = (*slots)[k];
        // A negative slot marks a curve to skip. Slots are matched by index, so they must follow
        // the order of PropertyCurves().
        if (slot < 0) continue;
        const PropertyCurve& c = propertyCurves_[k];
        size_t i;
        float f;
        Locate(c.times, time, i, f);
        Vector3 v = f > 0 ? math::Lerp(c.values[i], c.values[i + 1], f) : c.values[i];
        pose.AddProperty(static_cast<size_t>(slot), Vector4(v, 0), w);
    }
}

}  // namespace tw
