/*
 * Samples a track at a time, and reads and writes tracks as JSON. ClipAt finds the span a time
 * lies in, and Segment finds the two keys around it for ValueAt, PositionAt and RotationAt to
 * blend. TrackDesc::Read takes the type first and hands the rest to the reader for that kind of
 * list. These readers refuse overlapping clips and keys out of order, because sampling relies on
 * the order without checking it again. They report faults through the context and go on where they
 * can, so one pass can show several. WriteTrack turns a track back into the same layout.
 */
#include "engine/timeline/TimelineTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/base/Strings.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"

namespace tw {

TW_REGISTER_ENUM(TrackType) {
    e.Value("Activation", TrackType::Activation);
    e.Value("Transform", TrackType::Transform);
    e.Value("Animation", TrackType::Animation);
    e.Value("Property", TrackType::Property);
    e.Value("Signal", TrackType::Signal);
}

TW_REGISTER_ENUM(PostPlayback) {
    e.Value("LeaveAsIs", PostPlayback::LeaveAsIs);
    e.Value("Active", PostPlayback::Active);
    e.Value("Inactive", PostPlayback::Inactive);
    e.Value("Revert", PostPlayback::Revert);
}

// ---- Sampling -------------------------------------------------------------

double TimelineTrack::End() const {
    double end = 0;
    for (const TimelineClip& c : clips) end = std::max(end, c.end);
    for (const TimelineKey& k : keys) end = std::max(end, k.time);
    for (const TimelineSignal& s : signals) end = std::max(end, s.time);
    return end;
}

// A span includes its start but not its end: with clips 0 to 3 and 3 to 5, time 3 is in the second
// and time 5 in none, so a span that ends with the timeline is over at the last evaluation. The
// result is an index into clips, or -1 in a gap.
int TimelineTrack::ClipAt(double t) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].start <= t && t < clips[i].end) return static_cast<int>(i);
    return -1;
}

// Finds the keys a and b around t and the eased fraction f between them, so that blending a to b
// by f gives the value. The list must not be empty and must be in time order, which the binary
// search needs.
void TimelineTrack::Segment(double t, size_t& a, size_t& b, float& f) const {
    // The first key after t; the segment ends there. Equal times make a jump:
    // at that time the later key counts.
    const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                        [](double time, const TimelineKey& k) { return time < k.time; });
    // Before the first key its value holds; a equals b, so callers need no special case.
    if (after == keys.begin()) {
        a = b = 0;
        f = 0;
        return;
    }
    // At or after the last key its value holds, which also covers a track with a single key.
    if (after == keys.end()) {
        a = b = keys.size() - 1;
        f = 0;
        return;
    }
    // Key b is later than t and key a is not, so the span is above 0 even where keys share a time.
    // Keys at 0, 2, 2 and 5 with t 2 give a = 2 and b = 3, starting from the second key at 2.
    b = static_cast<size_t>(after - keys.begin());
    a = b - 1;
    const double span = keys[b].time - keys[a].time;
    // The easing belongs to the key being approached; that of the first key has no effect.
    f = Ease(keys[b].easing, static_cast<float>((t - keys[a].time) / span));
}

// From 10 at 2 seconds to 20 at 4, time 3 gives 15 when Linear; with EaseIn on the second key f is
// 0.25 and the result 12.5.
float TimelineTrack::ValueAt(double t) const {
    if (keys.empty()) return 0;
    size_t a, b;
    float f;
    Segment(t, a, b, f);
    return keys[a].value + (keys[b].value - keys[a].value) * f;
}

Vector3 TimelineTrack::PositionAt(double t) const {
    if (keys.empty()) return {0, 0, 0};
    size_t a, b;
    float f;
    Segment(t, a, b, f);
    return math::Lerp(keys[a].position, keys[b].position, f);
}

Quaternion TimelineTrack::RotationAt(double t) const {
    // An empty list is answered here because Segment indexes into keys. Between keys, Slerp turns
    // along the arc instead of blending the components one by one.
    if (keys.empty()) return math::Identity();
    size_t a, b;
    float f;
    Segment(t, a, b, f);
    return math::Slerp(keys[a].rotation, keys[b].rotation, f);
}

// ---- Reading --------------------------------------------------------------

namespace {

// WriteTrack stores this word as the type, so it must match the name registered for TrackType
// above, or a written track could not be read back.
const char* TypeWord(TrackType t) {
    switch (t) {
        case TrackType::Activation: return "Activation";
        case TrackType::Transform: return "Transform";
        case TrackType::Animation: return "Animation";
        case TrackType::Property: return "Property";
        case TrackType::Signal: return "Signal";
    }
    return "?";
}

// "an Activation", "a Transform": the type with its article, for messages.
std::string Named(TrackType t) {
    return std::string(t == TrackType::Activation || t == TrackType::Animation ? "an " : "a ") + TypeWord(t);
}

// The keys a track of each type takes, besides name, type and muted.
std::vector<std::string> KeysOf(TrackType t) {
    // Decides which keys Read accepts for a type: a key left out here is a fault even if a reader
    // below handles it.
    switch (t) {
        case TrackType::Activation: return {"clips", "postPlayback"};
        case TrackType::Transform: return {"keys", "space"};
        case TrackType::Animation: return {"clips"};
        case TrackType::Property: return {"property", "keys"};
        case TrackType::Signal: return {"signals"};
    }
    return {};
}

// Reads one member of a JSON object by its C++ type, under its key's path.
template <class T>
bool ReadMember(T& out, const Json& obj, const char* key, ReadContext& ctx) {
    // The key must be there; callers check with contains first. The scope adds the key to the path
    // that faults report, until the function returns.
    ReadContext::Scope s(ctx, key);
    return TypeOf<T>()->Read(&out, obj[key], ctx);
}

// A time in seconds: a number, 0 or more.
bool ReadTime(double& out, const Json& obj, const char* key, ReadContext& ctx) {
    // A missing key is reported on the object itself, a bad value on the key. On success `out` is
    // finite, so the order checks that follow can compare it.
    if (!obj.contains(key)) {
        ctx.Fault(std::string("needs a \"") + key + "\" (seconds)");
        return false;
    }
    if (!ReadMember(out, obj, key, ctx)) return false;
    if (!std::isfinite(out) || out < 0) {
        ReadContext::Scope s(ctx, key);
        ctx.Fault("a time is 0 or more seconds, got " + obj[key].dump());
        return false;
    }
    return true;
}

// Faults for every key of `obj` that is not in `allowed`.
bool OnlyKeys(const Json& obj, const std::vector<std::string>& allowed, const std::string& what, ReadContext& ctx) {
    bool ok = true;
    // Goes on after a fault, so each unknown key is reported; the message lists the allowed ones.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        ReadContext::Scope s(ctx, it.key());
        ctx.Fault("unknown key \"" + it.key() + "\" in " + what + " (" + str::Join(allowed, ", ") + ")");
        ok = false;
    }
    return ok;
}

// True means that obj[key] is a list the caller can walk; it may still be empty, which only
// ReadKeys refuses.
bool ExpectList(const Json& obj, const char* key, const std::string& what, ReadContext& ctx, bool required) {
    if (!obj.contains(key)) {
        if (!required) return false;
        ReadContext::Scope s(ctx, key);
        ctx.Fault(what + " needs a \"" + key + "\" list");
        return false;
    }
    if (!obj[key].is_array()) {
        ReadContext::Scope s(ctx, key);
        ctx.Fault(std::string("expected a list, got ") + detail::JsonKind(obj[key]));
        return false;
    }
    return true;
}

// An animation clip by name: "asset:PATH" or a procedural clip.
bool ReadClipName(TimelineClip& c, const Json& obj, ReadContext& ctx) {
    ReadContext::Scope s(ctx, "clip");
    if (!obj["clip"].is_string()) {
        ctx.Fault("expected a clip name, got " + detail::JsonKind(obj["clip"]));
        return false;
    }
    // Kept beside the loaded clip because WriteTrack writes the name back.
    c.clipName = obj["clip"].get<std::string>();
    if (str::StartsWith(c.clipName, "asset:"))
        return TypeOf<std::shared_ptr<AnimationClip>>()->Read(&c.clip, obj["clip"], ctx) && c.clip;
    c.clip = ProceduralClips::Get(c.clipName);
    if (!c.clip) {
        ctx.Fault("unknown clip \"" + c.clipName + "\" (an \"asset:PATH\" or one of: " + ProceduralClips::NameList() +
                  ")");
        return false;
    }
    return true;
}

// Shared by Activation and Animation tracks. A clip with a failed check is not added, so each new
// one is compared with the last accepted one.
bool ReadClips(TimelineTrack& track, const Json& j, ReadContext& ctx) {
    const bool animation = track.type == TrackType::Animation;
    const std::string what = Named(track.type) + " clip";
    if (!ExpectList(j, "clips", Named(track.type) + " track", ctx, true)) return false;
    ReadContext::Scope list(ctx, "clips");
    bool ok = true;
    const Json& clips = j["clips"];
    for (size_t i = 0; i < clips.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& cj = clips[i];
        if (!cj.is_object()) {
            ctx.Fault("expected a clip { \"start\": seconds, \"end\": seconds }, got " + detail::JsonKind(cj));
            ok = false;
            continue;
        }
        TimelineClip c;
        bool clipOk = OnlyKeys(cj, animation ? std::vector<std::string>{"start", "end", "clip", "state", "speed"}
                                             : std::vector<std::string>{"start", "end"},
                               what, ctx);
        // The read stands left of && so that it runs even after an earlier fault; the other way
        // round, a bad `end` would go unreported once `start` had failed.
        clipOk = ReadTime(c.start, cj, "start", ctx) && clipOk;
        clipOk = ReadTime(c.end, cj, "end", ctx) && clipOk;
        // The times are compared only when both were read. An empty span is refused, since ClipAt
        // could never find it.
        if (clipOk && c.end <= c.start) {
            ReadContext::Scope s(ctx, "end");
            ctx.Fault("a clip ends after it starts (start " + cj["start"].dump() + ", end " + cj["end"].dump() + ")");
            clipOk = false;
        }
        // Touching is allowed: after a clip ending at 3, a start of 3 passes and 2.9 does not.
        // Because spans do not overlap, ClipAt can return the first match.
        if (clipOk && !track.clips.empty() && c.start < track.clips.back().end) {
            ReadContext::Scope s(ctx, "start");
            ctx.Fault("starts at " + cj["start"].dump() + ", before the clip before it ends (" +
                      Json(track.clips.back().end).dump() + "): clips are in time order and do not overlap");
            clipOk = false;
        }
        if (animation) {
            const bool hasClip = cj.contains("clip"), hasState = cj.contains("state");
            // Equal flags mean both or neither, and a span plays exactly one: EvaluateTrack tells
            // them apart by whether `clip` is set.
            if (hasClip == hasState) {
                ctx.Fault("an Animation clip plays either a \"clip\" or a controller \"state\"");
                clipOk = false;
            } else if (hasClip) {
                clipOk = ReadClipName(c, cj, ctx) && clipOk;
            } else if (ReadMember(c.state, cj, "state", ctx) && c.state.empty()) {
                ReadContext::Scope s(ctx, "state");
                ctx.Fault("a state name cannot be empty");
                clipOk = false;
            }
            // The negated test refuses a speed that is not a number as well as 0 and less.
            if (cj.contains("speed") && ReadMember(c.speed, cj, "speed", ctx) && !(c.speed > 0)) {
                ReadContext::Scope s(ctx, "speed");
                ctx.Fault("a clip's speed is more than 0, got " + cj["speed"].dump());
                clipOk = false;
            }
        }
        if (clipOk) track.clips.push_back(std::move(c));
        ok = clipOk && ok;
    }
    return ok;
}

bool ReadKeys(TimelineTrack& track, const Json& j, ReadContext& ctx) {
    const bool transform = track.type == TrackType::Transform;
    if (!ExpectList(j, "keys", Named(track.type) + " track", ctx, true)) return false;
    const Json& keys = j["keys"];
    ReadContext::Scope list(ctx, "keys");
    // Without a key, sampling would fall back to 0, the origin or no turn, so an empty list is
    // refused rather than played.
    if (keys.empty()) {
        ctx.Fault(Named(track.type) + " track needs at least one key");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < keys.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& kj = keys[i];
        if (!kj.is_object()) {
            ctx.Fault("expected a key { \"time\": seconds, ... }, got " + detail::JsonKind(kj));
            ok = false;
            continue;
        }
        TimelineKey k;
        bool keyOk = OnlyKeys(kj, transform ? std::vector<std::string>{"time", "position", "rotation", "easing"}
                                            : std::vector<std::string>{"time", "value", "easing"},
                              Named(track.type) + " key", ctx);
        keyOk = ReadTime(k.time, kj, "time", ctx) && keyOk;
        // Strictly less, so two keys may share a time and make the value jump; an earlier time is
        // refused because Segment's binary search needs sorted keys.
        if (keyOk && !track.keys.empty() && k.time < track.keys.back().time) {
            ReadContext::Scope s(ctx, "time");
            ctx.Fault("comes at " + kj["time"].dump() + ", before the key before it (" +
                      Json(track.keys.back().time).dump() + "): keys are in time order");
            keyOk = false;
        }
        if (kj.contains("easing")) keyOk = ReadMember(k.easing, kj, "easing", ctx) && keyOk;
        if (transform) {
            const bool hasPosition = kj.contains("position"), hasRotation = kj.contains("rotation");
            if (hasPosition) keyOk = ReadMember(k.position, kj, "position", ctx) && keyOk;
            if (hasRotation) keyOk = ReadMember(k.rotation, kj, "rotation", ctx) && keyOk;
            // The first key settles what the track moves. The flags hold for the whole track, so a
            // later key that left out a part would be blended with a default value that the
            // content never gave.
            if (i == 0) {
                track.animatesPosition = hasPosition;
                track.animatesRotation = hasRotation;
                if (!hasPosition && !hasRotation) {
                    ctx.Fault("a Transform key gives a \"position\", a \"rotation\" or both");
                    keyOk = false;
                }
            } else if (hasPosition != track.animatesPosition || hasRotation != track.animatesRotation) {
                const std::string first = track.animatesPosition && track.animatesRotation ? "position and rotation"
                                          : track.animatesPosition                         ? "position"
                                                                                           : "rotation";
                ctx.Fault("every key of a Transform track gives what the first gives (" + first + ")");
                keyOk = false;
            }
        } else if (!kj.contains("value")) {
            ctx.Fault("a Property key needs a \"value\"");
            keyOk = false;
        } else {
            keyOk = ReadMember(k.value, kj, "value", ctx) && keyOk;
        }
        if (keyOk) track.keys.push_back(k);
        ok = keyOk && ok;
    }
    return ok;
}

// Turns "Type.field" into pointers to the type and field descriptions once, while reading, so
// playback need not look the field up by name. The pointers are set only after each check has
// passed.
bool ReadProperty(TimelineTrack& track, const Json& j, ReadContext& ctx) {
    ReadContext::Scope s(ctx, "property");
    if (!j.contains("property")) {
        ctx.Fault("a Property track needs a \"property\": \"Type.field\" (a float field of a component)");
        return false;
    }
    if (!j["property"].is_string()) {
        ctx.Fault("expected \"Type.field\", got " + detail::JsonKind(j["property"]));
        return false;
    }
    track.property = j["property"].get<std::string>();
    const std::optional<MemberPath> member = MemberPath::Parse(track.property);
    // A path that also names an object is refused: the object comes from the director's binding.
    if (!member || !member->object.empty()) {
        ctx.Fault("expected \"Type.field\", got \"" + track.property + "\"");
        return false;
    }
    const TypeInfo* type = TypeRegistry::Find(member->type);
    if (!type || type->kind != TypeKind::Component) {
        ctx.Fault("unknown component type \"" + std::string(member->type) + "\"");
        return false;
    }
    const FieldInfo* field = type->FindField(member->member);
    if (!field) {
        ctx.Fault(std::string(member->type) + " has no field \"" + std::string(member->member) + "\"");
        return false;
    }
    // EvaluateTrack writes a float into this field without checking its type, so other types and
    // read-only fields must be stopped here.
    if (field->type != TypeOf<float>() || field->readOnly) {
        ctx.Fault("\"" + track.property + "\" is not a float field that can be set (property tracks animate those)");
        return false;
    }
    // Bind finds the component by the type; EvaluateTrack writes through the field.
    track.propertyType = type;
    track.propertyField = field;
    return true;
}

bool ReadSignals(TimelineTrack& track, const Json& j, ReadContext& ctx) {
    if (!ExpectList(j, "signals", "a Signal track", ctx, true)) return false;
    const Json& signals = j["signals"];
    ReadContext::Scope list(ctx, "signals");
    bool ok = true;
    for (size_t i = 0; i < signals.size(); ++i) {
        ReadContext::Scope at(ctx, i);
        const Json& sj = signals[i];
        if (!sj.is_object()) {
            ctx.Fault("expected a signal { \"time\": seconds, \"name\": \"Name\" }, got " + detail::JsonKind(sj));
            ok = false;
            continue;
        }
        TimelineSignal sig;
        bool sigOk = OnlyKeys(sj, {"time", "name"}, "a signal", ctx);
        sigOk = ReadTime(sig.time, sj, "time", ctx) && sigOk;
        // Equal times are allowed, and such signals fire in list order, since the director's sort
        // is stable.
        if (sigOk && !track.signals.empty() && sig.time < track.signals.back().time) {
            ReadContext::Scope s(ctx, "time");
            ctx.Fault("comes at " + sj["time"].dump() + ", before the signal before it (" +
                      Json(track.signals.back().time).dump() + "): signals are in time order");
            sigOk = false;
        }
        if (!sj.contains("name")) {
            ctx.Fault("a signal needs a \"name\" (what its receiver reacts to)");
            sigOk = false;
        } else if (ReadMember(sig.name, sj, "name", ctx) && sig.name.empty()) {
            ReadContext::Scope s(ctx, "name");
            ctx.Fault("a signal's name cannot be empty");
            sigOk = false;
        }
        if (sigOk) track.signals.push_back(std::move(sig));
        ok = sigOk && ok;
    }
    return ok;
}

// Writes a track in the layout that Read takes. A false `muted`, an Animation speed of 1 and
// Linear easing are left out, and reading then keeps the member's default.
Json WriteTrack(const TimelineTrack& t) {
    Json j = {{"name", t.name}, {"type", TypeWord(t.type)}};
    if (t.muted) j["muted"] = true;
    auto time = [](double v) { return Json(v); };
    switch (t.type) {
        case TrackType::Activation:
        case TrackType::Animation: {
            Json clips = Json::array();
            for (const TimelineClip& c : t.clips) {
                Json cj = {{"start", time(c.start)}, {"end", time(c.end)}};
                if (!c.clipName.empty()) cj["clip"] = c.clipName;
                if (!c.state.empty()) cj["state"] = c.state;
                if (t.type == TrackType::Animation && c.speed != 1) cj["speed"] = c.speed;
                clips.push_back(std::move(cj));
            }
            j["clips"] = std::move(clips);
            if (t.type == TrackType::Activation) j["postPlayback"] = TypeOf<PostPlayback>()->Write(&t.postPlayback);
            break;
        }
        case TrackType::Transform:
        case TrackType::Property: {
            if (t.type == TrackType::Property) j["property"] = t.property;
            if (!t.space.empty()) j["space"] = t.space;
            Json keys = Json::array();
            for (const TimelineKey& k : t.keys) {
                Json kj = {{"time", time(k.time)}};
                if (t.type == TrackType::Property) kj["value"] = k.value;
                // The track's flags decide what is written for each key, so a Transform key comes
                // out with the same parts as it was read with.
                if (t.animatesPosition) kj["position"] = TypeOf<Vector3>()->Write(&k.position);
                if (t.animatesRotation) kj["rotation"] = TypeOf<Quaternion>()->Write(&k.rotation);
                if (k.easing != Easing::Linear) kj["easing"] = TypeOf<Easing>()->Write(&k.easing);
                keys.push_back(std::move(kj));
            }
            j["keys"] = std::move(keys);
            break;
        }
        case TrackType::Signal: {
            Json signals = Json::array();
            for (const TimelineSignal& s : t.signals) signals.push_back({{"time", time(s.time)}, {"name", s.name}});
            j["signals"] = std::move(signals);
            break;
        }
    }
    return j;
}

class TrackDesc final : public TypeDesc {
public:
    std::string Name() const override { return "timeline track"; }

    bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
        if (!j.is_object()) {
            ctx.Fault("expected a track { \"name\": \"Name\", \"type\": \"Activation\", ... }, got " +
                      detail::JsonKind(j));
            return false;
        }
        // Filled apart from `dst`, which is written only at the end when `ok` still holds, so a
        // refused track leaves the caller's value untouched.
        TimelineTrack track;
        if (!j.contains("type")) {
            ctx.Fault("a track needs a \"type\" (Activation, Transform, Animation, Property or Signal)");
            return false;
        }
        // The type decides which keys are allowed and which reader runs, so nothing more can be
        // checked without it.
        if (!ReadMember(track.type, j, "type", ctx)) return false;
        std::vector<std::string> allowed = {"name", "type", "muted"};
        for (std::string& k : KeysOf(track.type)) allowed.push_back(std::move(k));
        bool ok = OnlyKeys(j, allowed, Named(track.type) + " track", ctx);
        if (!j.contains("name")) {
            ctx.Fault("a track needs a \"name\" (its director binds an object to it by that name)");
            ok = false;
        } else if (ReadMember(track.name, j, "name", ctx) && track.name.empty()) {
            ReadContext::Scope s(ctx, "name");
            ctx.Fault("a track's name cannot be empty");
            ok = false;
        }
        if (j.contains("muted")) ok = ReadMember(track.muted, j, "muted", ctx) && ok;
        switch (track.type) {
            case TrackType::Activation:
                ok = ReadClips(track, j, ctx) && ok;
                if (j.contains("postPlayback")) ok = ReadMember(track.postPlayback, j, "postPlayback", ctx) && ok;
                break;
            case TrackType::Animation: ok = ReadClips(track, j, ctx) && ok; break;
            case TrackType::Transform:
                ok = ReadKeys(track, j, ctx) && ok;
                // Bind takes an empty space to mean none, so an empty name in the content is
                // refused rather than ignored.
                if (j.contains("space") && ReadMember(track.space, j, "space", ctx) && track.space.empty()) {
                    ReadContext::Scope s(ctx, "space");
                    ctx.Fault("a space names a binding of the director (or leave it out for the object's own)");
                    ok = false;
                }
                break;
            case TrackType::Property:
                ok = ReadProperty(track, j, ctx) && ok;
                // Runs even if the property was refused, so faults in the keys are reported too.
                ok = ReadKeys(track, j, ctx) && ok;
                break;
            case TrackType::Signal: ok = ReadSignals(track, j, ctx) && ok; break;
        }
        if (ok) *static_cast<TimelineTrack*>(dst) = std::move(track);
        return ok;
    }

    Json Write(const void* src) const override { return WriteTrack(*static_cast<const TimelineTrack*>(src)); }
    int Match(const Json& j) const override { return j.is_object() ? 1 : 0; }
};

}  // namespace

namespace detail {
// One descriptor serves all callers; it holds no data of its own and is created on the first call.
const TypeDesc* TimelineTrackDesc() {
    static TrackDesc d;
    return &d;
}
}  // namespace detail

}  // namespace tw
