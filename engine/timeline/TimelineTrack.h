#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/timeline/Easing.h"

namespace tw {

class AnimationClip;
struct FieldInfo;
struct TypeInfo;

/// What a track drives on the object its director binds to the track's name:
///
/// - Activation: the object is active exactly while a clip spans the time.
/// - Transform: the object's local position and/or rotation follow keys; with
///   a `space`, its world pose follows keys given in that object's space.
/// - Animation: the object's Animator plays a clip (by name, as controllers
///   name clips) or holds a state of its controller over each clip's span,
///   with root motion off; outside the spans the animator is its own again.
/// - Property: a float field of a component on the object ("CanvasGroup.alpha",
///   "Light.intensity") follows keys.
/// - Signal: the object's SignalReceiver hears each signal's name at its time.
enum class TrackType : uint8_t { Activation, Transform, Animation, Property, Signal };

/// What an activation track leaves its object as when playback stops.
enum class PostPlayback : uint8_t {
    LeaveAsIs,  ///< as the last evaluation left it
    Active,
    Inactive,
    Revert,     ///< as it was when playback began
};

/// A span of a track, in seconds of timeline time: [start, end).
struct TimelineClip {
    double start = 0;
    double end = 0;
    /// Animation tracks: the clip as written ("Sleeping", "asset:anim/clips/Wave") and as loaded.
    std::string clipName;
    std::shared_ptr<AnimationClip> clip;
    /// Animation tracks: a state of the animator's controller held instead of a clip.
    std::string state;
    /// Animation tracks: playback speed of the clip (seconds of clip per second of timeline).
    float speed = 1;
};

/// A key of a Transform or Property track: the value at `time`, reached from
/// the key before it with `easing`.
struct TimelineKey {
    double time = 0;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float value = 0;
    Easing easing = Easing::Linear;
};

/// A named moment of a Signal track.
struct TimelineSignal {
    double time = 0;
    std::string name;
};

/// One track of a timeline asset. Content writes it as a JSON object:
///
///   { "name": "Camera", "type": "Transform", "keys": [
///       { "time": 0, "position": [0, 2, -5], "rotation": [10, 0, 0] },
///       { "time": 3, "position": [1, 1.6, -2], "rotation": [5, 20, 0], "easing": "EaseInOut" } ] }
///   { "name": "Father", "type": "Transform", "space": "Bedroom", "keys": [ { "time": 0, "position": [0.8, 0, 0.9] } ] }
///   { "name": "Content", "type": "Activation", "clips": [ { "start": 0, "end": 6 } ], "postPlayback": "Inactive" }
///   { "name": "Father", "type": "Animation", "clips": [ { "start": 0, "end": 2.5, "clip": "Sleeping" },
///                                                       { "start": 2.5, "end": 6, "state": "Grounded" } ] }
///   { "name": "Fade", "type": "Property", "property": "CanvasGroup.alpha",
///     "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 0 } ] }
///   { "name": "Story", "type": "Signal", "signals": [ { "time": 4, "name": "Alarm" } ] }
///
/// `name` is what the director binds to an object; `muted` tracks do nothing.
/// Clips are in time order and do not overlap; keys and signals are in time
/// order (two keys at one time make a jump). Every fault is reported with its
/// JSON path.
struct TimelineTrack {
    std::string name;
    TrackType type = TrackType::Activation;
    bool muted = false;
    std::vector<TimelineClip> clips;
    std::vector<TimelineKey> keys;
    std::vector<TimelineSignal> signals;
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    /// Property tracks: "Type.field" as written, and what it names.
    std::string property;
    const TypeInfo* propertyType = nullptr;
    const FieldInfo* propertyField = nullptr;
    /// Transform tracks: what the keys give.
    bool animatesPosition = false;
    bool animatesRotation = false;
    /// Transform tracks: the name of the binding whose object the keys are
    /// placed in (its position, rotation and scale), so that a cutscene staged
    /// in a room keeps the room's own numbers wherever the room stands; empty:
    /// the keys are the object's local pose.
    std::string space;

    /// The last moment anything on the track happens, seconds.
    [[nodiscard]] double End() const;
    /// The clip whose span holds `t` (start <= t < end), or -1.
    [[nodiscard]] int ClipAt(double t) const;
    /// The keyed values at `t` (the first key's before it, the last key's after it).
    [[nodiscard]] float ValueAt(double t) const;
    [[nodiscard]] Vector3 PositionAt(double t) const;
    [[nodiscard]] Quaternion RotationAt(double t) const;

private:
    // The segment holding `t`: keys a and b and the eased fraction between them.
    void Segment(double t, size_t& a, size_t& b, float& f) const;
};

namespace detail {
const TypeDesc* TimelineTrackDesc();
}  // namespace detail

template <>
struct TypeDescFor<TimelineTrack> {
    static const TypeDesc* Get() { return detail::TimelineTrackDesc(); }
};

}  // namespace tw
