#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/anim/Pose.h"
#include "engine/base/Math.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/TypeDesc.h"

namespace tw {

/// Keyframes of one bone in content: local rotations as Euler degrees at
/// times in seconds (ascending). Between keys rotations are slerped.
struct BoneKeys {
    TW_RECORD;
    std::string bone;              ///< a HumanBone name ("LeftUpperArm")
    std::vector<float> times;
    std::vector<Vector3> euler;    ///< one per time
};

/// Keyframes of one property of an object below the animator's object:
/// "position" or "scale" (the local transform, three values a key), or
/// "Type.field" (a float field of a registered component, e.g. "CanvasGroup.alpha").
struct PropertyKeys {
    TW_RECORD;
    std::string path;              ///< relative path below the animator's object; empty for the object itself
    std::string property;
    std::vector<float> times;
    std::vector<Vector3> values;   ///< one per time; a float property uses x
};

/// An animation: bone rotation curves, an optional hips height curve, root
/// motion as a constant velocity, and property curves. Made in code (the
/// generators of ProceduralClips, or tests), or from a content asset file
/// ("type": "AnimationClip") with
///
///   "length": seconds, "loop": true,
///   "rootVelocity": [x, y, z]   (metres per second, character space),
///   "rootTurnSpeed": degrees per second about up (positive turns right),
///   "bones": [ { "bone": "Head", "times": [0, 1], "euler": [[0,0,0], [20,0,0]] } ],
///   "properties": [ { "path": "Box", "property": "scale", "times": [0, 0.2], "values": [[0,0,0],[1,1,1]] } ]
///
/// or "procedural": NAME (a generated clip, see ProceduralClips) instead of the curves.
class AnimationClip final : public Asset {
public:
    // Content fields.
    std::string procedural;
    float length = 1;
    bool loop = true;
    Vector3 rootVelocity{0, 0, 0};
    float rootTurnSpeed = 0;
    std::vector<BoneKeys> bones;
    std::vector<PropertyKeys> properties;

    /// Converts the content curves (or generates the procedural clip); returns the fault, or empty.
    std::string Build() override;

    /// A bone curve ready for sampling.
    struct BoneCurve {
        HumanBone bone = HumanBone::Hips;
        std::vector<float> times;
        std::vector<Quaternion> rotations;
    };
    /// A property curve ready for sampling (a float property uses x).
    struct PropertyCurve {
        std::string path;
        std::string property;
        std::vector<float> times;
        std::vector<Vector3> values;
    };

    /// Adds keys in code: a rotation (Euler degrees) of `bone` at `time`.
    /// Keys must be added in time order per bone.
    void AddRotationKey(HumanBone bone, float time, Vector3 eulerDegrees);
    /// Adds a key of the hips' height offset, in hip heights (-0.5 lowers the hips by half).
    void AddHipsKey(float time, float offset);
    /// Adds a key of a property curve (created on its first key).
    void AddPropertyKey(const std::string& path, const std::string& property, float time, Vector3 value);

    [[nodiscard]] const std::vector<BoneCurve>& BoneCurves() const { return boneCurves_; }
    [[nodiscard]] const std::vector<PropertyCurve>& PropertyCurves() const { return propertyCurves_; }

    /// Adds the clip at `time` seconds (already wrapped or clamped by the
    /// caller) with weight `w` into `pose`: every bone (identity where the clip
    /// has no curve), the hips offset, and each property curve k into slot
    /// `slots[k]` (slots may be null or shorter: those curves are skipped).
    void Sample(float time, float w, Pose& pose, const std::vector<int>* slots) const;

    /// The clip's time for a state that has run `seconds`: wrapped when looping, else clamped.
    [[nodiscard]] float WrapTime(float seconds) const;

private:
    std::vector<BoneCurve> boneCurves_;
    std::vector<float> hipsTimes_, hipsValues_;
    std::vector<PropertyCurve> propertyCurves_;
};

}  // namespace tw
