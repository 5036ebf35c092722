#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/scene/Component.h"

namespace tw {

class Animator;
class SceneObject;
class SignalReceiver;
class TimelineAsset;
struct TimelineTrack;

/// Whether a director is playing its timeline.
enum class PlayState : uint8_t { Stopped, Playing, Paused };

/// What a director does when its time reaches the timeline's end: stop
/// (None), stay on the last moment while still playing (Hold), or start over (Loop).
enum class DirectorWrapMode : uint8_t { None, Hold, Loop };

/// Which scene object plays the part of a track (by the track's name).
struct TimelineBinding {
    TW_RECORD;
    std::string track;
    Ref<SceneObject> object;
};

/// Plays a TimelineAsset on scene objects: each track drives the object bound
/// to its name (see TimelineTrack.h for what each kind of track does). In content:
///
///   { "type": "PlayableDirector", "playableAsset": "asset:timelines/WakeUp",
///     "bindings": [ { "track": "Camera", "object": "/CutsceneCamera" },
///                   { "track": "Father", "object": "/Family/Father" } ] }
///
/// While playing, its time advances by the frame's (scaled) time in Update
/// and every track is evaluated at it; setting the time by hand (a skip)
/// evaluates at once. Evaluation gives each object the state of the new time:
/// an activation span the time has passed is ended and one it has reached
/// begun, so a jump near the end still ends every span it leaves behind.
/// Signals fire once each when the time moves forward past them, also when
/// it jumps (a skip fires every signal it jumped over, in time order, after
/// the other tracks are evaluated); moving back fires nothing. At the end,
/// with `extrapolationMode` None, the director evaluates the last moment and
/// stops: activation tracks leave their objects as their `postPlayback`
/// says, animators get their own animation back, and the time returns to 0.
///
/// An event-list call made by a track's hooks (an object switched on) may
/// play, stop or set this director; evaluation then stops where it was.
class PlayableDirector final : public Component {
public:
    /// The timeline Play plays.
    std::shared_ptr<TimelineAsset> playableAsset;
    /// The objects of the tracks, by track name.
    std::vector<TimelineBinding> bindings;
    /// Play playableAsset when the component starts.
    bool playOnAwake = false;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;

    /// Plays playableAsset from the current time (0 unless set while
    /// stopped); resumes when paused; nothing when already playing.
    void Play();
    /// Makes `asset` the playable asset and plays it from the start (also when
    /// something is playing: that stops first).
    void Play(std::shared_ptr<TimelineAsset> asset);
    /// Stops playback: the tracks let go of their objects (see above) and the time returns to 0.
    void Stop();
    /// Holds the current time: tracks keep their objects as they are.
    void Pause();
    void Resume();

    /// Seconds into the timeline.
    [[nodiscard]] double time() const { return time_; }
    /// Moves to `seconds` (0 .. duration while playing or paused) and
    /// evaluates there at once; while stopped it only sets where Play starts.
    /// A time that is not a number is refused with a warning.
    void SetTime(double seconds);
    /// Seconds the playable asset lasts; 0 without one.
    [[nodiscard]] double duration() const;
    [[nodiscard]] PlayState state() const { return state_; }
    /// Evaluates the tracks at the current time (while playing or paused).
    void Evaluate();

    /// The object bound to a track name, or null.
    [[nodiscard]] SceneObject* GetBinding(std::string_view track) const;
    /// Binds `object` (null: none) to a track name; counts from the next Play.
    void SetBinding(const std::string& track, SceneObject* object);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What a track holds while its timeline plays.
    struct TrackState {
        const TimelineTrack* track = nullptr;
        Ref<SceneObject> object;
        Ref<Animator> animator;
        Ref<Component> component;
        Ref<SignalReceiver> receiver;
        Ref<SceneObject> space;   // transform: the object the keys are placed in, if any
        bool wasActive = false;   // activation: the object as playback began
        int clip = -1;            // animation: the clip whose span the time is in
        bool rootMotion = true;   // animation: the animator's root motion before that span
        bool holdState = false;   // animation: the span's state exists and is held
    };
    struct PendingSignal {
        double time;
        Ref<SignalReceiver> receiver;
        const std::string* name;
    };

    void Bind();
    void EvaluateAt(double t);
    void EvaluateTrack(TrackState& s, double t);
    static void LeaveSpan(TrackState& s);
    // Ends playback: stopped at time 0, tracks released as their timeline says.
    void Finish();
    static void Release(std::vector<TrackState>& tracks);

    std::shared_ptr<TimelineAsset> playing_;  // the asset the tracks below belong to
    std::vector<TrackState> tracks_;
    std::vector<PendingSignal> signals_;      // reused: no allocation once warm
    double time_ = 0;
    double lastEvaluated_ = -1;  // the time of the last evaluation, for signals
    PlayState state_ = PlayState::Stopped;
    unsigned generation_ = 0;    // moves on with every play and stop
};

}  // namespace tw
