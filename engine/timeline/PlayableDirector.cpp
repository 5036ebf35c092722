/*
 * Drives scene objects from a timeline. Play binds the asset's tracks to objects as a list of
 * track states; Update, SetTime and Evaluate then lead to EvaluateAt, which applies the tracks at
 * one time and afterwards fires the signals passed since the last evaluation. Finish hands the
 * objects back. Switching an object or firing a signal can run code that plays or stops this same
 * director, so a generation counter moves on with each play and stop and is compared before work
 * goes on. The track states point into the asset, so they are valid only while playing_ or a local
 * copy holds it.
 */
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineAsset.h"

namespace tw {

TW_REGISTER_ENUM(PlayState) {
    e.Value("Stopped", PlayState::Stopped);
    e.Value("Playing", PlayState::Playing);
    e.Value("Paused", PlayState::Paused);
}

TW_REGISTER_ENUM(DirectorWrapMode) {
    e.Value("None", DirectorWrapMode::None);
    e.Value("Hold", DirectorWrapMode::Hold);
    e.Value("Loop", DirectorWrapMode::Loop);
}

TW_REGISTER_RECORD(TimelineBinding) {
    t.Field("track", &TimelineBinding::track);
    t.Field("object", &TimelineBinding::object);
}

TW_REGISTER_COMPONENT(PlayableDirector, tw::Component) {
    t.Field("playableAsset", &PlayableDirector::playableAsset);
    t.Field("bindings", &PlayableDirector::bindings);
    t.Field("playOnAwake", &PlayableDirector::playOnAwake);
    t.Field("extrapolationMode", &PlayableDirector::extrapolationMode);
    t.Property<double>("time", &PlayableDirector::time, &PlayableDirector::SetTime);
    t.ReadOnly<double>("duration", &PlayableDirector::duration);
    t.ReadOnly<PlayState>("state", &PlayableDirector::state);
    t.Op("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play));
    t.Op1("Play", static_cast<void (PlayableDirector::*)(std::shared_ptr<TimelineAsset>)>(&PlayableDirector::Play));
    t.Op("Stop", &PlayableDirector::Stop);
    t.Op("Pause", &PlayableDirector::Pause);
    t.Op("Resume", &PlayableDirector::Resume);
    t.Op("Evaluate", &PlayableDirector::Evaluate);
    t.Op1("SetTime", &PlayableDirector::SetTime);
}

// ---- Playback -------------------------------------------------------------

double PlayableDirector::duration() const { return playableAsset ? playableAsset->Duration() : 0; }

// Only a start from Stopped binds the tracks. From Paused just the state changes, so the running
// playback keeps its tracks and time even if playableAsset was changed meanwhile.
void PlayableDirector::Play() {
    if (state_ == PlayState::Playing) return;
    if (state_ == PlayState::Paused) {
        state_ = PlayState::Playing;
        return;
    }
    if (!playableAsset) {
        Log::Warning("PlayableDirector.Play: there is no timeline to play (playableAsset is none)", this);
        return;
    }
    // The order counts: Bind reads playing_, and the state and generation are set before
    // EvaluateAt, whose hooks may call Stop or Play and must find this playback already running.
    playing_ = playableAsset;
    Bind();
    state_ = PlayState::Playing;
    ++generation_;
    // A start time set while stopped has no upper limit until here: 12 on a timeline of 8 seconds
    // starts at 8.
    time_ = std::min(time_, duration());
    // Signals at the very start fire; starting later fires none before it.
    lastEvaluated_ = time_ > 0 ? time_ : -1;
    EvaluateAt(time_);
}

void PlayableDirector::Play(std::shared_ptr<TimelineAsset> asset) {
    Stop();
    playableAsset = std::move(asset);
    // Stop leaves the time alone when already stopped, so a start time set earlier must be cleared
    // here.
    time_ = 0;
    Play();
}

void PlayableDirector::Stop() { Finish(); }

void PlayableDirector::Pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
    if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void PlayableDirector::SetTime(double seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("PlayableDirector.SetTime: a time is a number of seconds", this);
        return;
    }
    time_ = std::max(0.0, seconds);
    // While stopped there may be no asset yet, and its duration of 0 would pull the start time to
    // 0; Play applies the upper limit instead.
    if (state_ == PlayState::Stopped) return;
    time_ = std::min(time_, duration());
    // Moving back also moves lastEvaluated_ back: after a jump from 6 to 2, signals later than 2
    // fire again when passed.
    EvaluateAt(time_);
}

void PlayableDirector::Evaluate() {
    if (state_ != PlayState::Stopped) EvaluateAt(time_);
}

void PlayableDirector::Start() {
    if (playOnAwake && state_ == PlayState::Stopped) Play();
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing) return;
    time_ += GetEngine().GetTime().deltaTime();
    const double end = duration();
    if (time_ < end) {
        EvaluateAt(time_);
        return;
    }
    // Taken before the last evaluation, since its hooks may stop this director or start it anew;
    // Finish would then end the new playback.
    const unsigned gen = generation_;
    switch (extrapolationMode) {
        case DirectorWrapMode::None:
            time_ = end;
            EvaluateAt(end);
            if (gen == generation_) Finish();
            break;
        case DirectorWrapMode::Hold:
            time_ = end;
            EvaluateAt(end);
            break;
        case DirectorWrapMode::Loop:
            // The end is evaluated before the wrap, so signals and span ends in the last stretch
            // of the lap are not lost.
            EvaluateAt(end);
            if (gen != generation_) break;
            // A timeline of no length cannot loop: it holds.
            time_ = end > 0 ? std::fmod(time_, end) : end;
            // At 8.3 of 8 seconds the new lap starts at 0.3; going back to -1 lets signals from 0
            // to 0.3 fire in it.
            lastEvaluated_ = -1;
            EvaluateAt(time_);
            break;
    }
}

void PlayableDirector::Finish() {
    if (state_ == PlayState::Stopped) return;
    // The state, time and generation are reset before Release, so a hook that calls Play from
    // there starts a fresh playback instead of being ignored as already playing.
    state_ = PlayState::Stopped;
    time_ = 0;
    lastEvaluated_ = -1;
    ++generation_;
    // The tracks are handed back from a list of their own: an object switched
    // on or off here may start this director again.
    std::vector<TrackState> done;
    done.swap(tracks_);
    // The released states point into the asset, and this may be its last owner; `keep` holds it
    // until Release returns.
    const std::shared_ptr<TimelineAsset> keep = std::move(playing_);
    Release(done);
}

void PlayableDirector::OnDestroy() {
    // The scene is going: give animators back their own animation, touch nothing else.
    for (TrackState& s : tracks_)
        if (s.clip >= 0) LeaveSpan(s);
    // LeaveSpan reads clips through the track pointers, so the asset is let go only after it has
    // run.
    tracks_.clear();
    playing_.reset();
    state_ = PlayState::Stopped;
}

// ---- Bindings -------------------------------------------------------------

SceneObject* PlayableDirector::GetBinding(std::string_view track) const {
    // With two bindings of one name the first counts; SetBinding replaces that same one.
    for (const TimelineBinding& b : bindings)
        if (b.track == track) return b.object.Get();
    return nullptr;
}

void PlayableDirector::SetBinding(const std::string& track, SceneObject* object) {
    for (TimelineBinding& b : bindings)
        if (b.track == track) {
            b.object = Ref<SceneObject>(object);
            return;
        }
    bindings.push_back({track, Ref<SceneObject>(object)});
}

// Resolves objects and components once per playback, so changes to the bindings are picked up by
// the next start. Tracks without an object are left out; one whose component is missing stays in
// the list with an empty reference, which evaluation passes over.
void PlayableDirector::Bind() {
    tracks_.clear();
    const std::string timeline = playing_->DebugName();
    for (const TimelineTrack& track : playing_->tracks) {
        if (track.muted) continue;
        TrackState s;
        s.track = &track;
        SceneObject* object = GetBinding(track.name);
        const auto skip = [&](const std::string& why) {
            Log::Warning("PlayableDirector: track \"" + track.name + "\" of " + timeline + " " + why, this);
        };
        if (!object) {
            skip("has no object bound to it here");
            continue;
        }
        s.object = Ref<SceneObject>(object);
        s.wasActive = object->activeSelf();
        switch (track.type) {
            case TrackType::Animation:
                s.animator = Ref<Animator>(object->GetComponent<Animator>());
                if (!s.animator) skip("is bound to " + object->Path() + ", which has no Animator");
                break;
            case TrackType::Property:
                s.component = Ref<Component>(FindComponentOfType(*object, track.propertyType));
                if (!s.component) skip("is bound to " + object->Path() + ", which has no " + track.propertyType->name);
                break;
            case TrackType::Signal:
                s.receiver = Ref<SignalReceiver>(object->GetComponent<SignalReceiver>());
                if (!s.receiver) skip("is bound to " + object->Path() + ", which has no SignalReceiver");
                break;
            case TrackType::Transform:
                if (!track.space.empty()) {
                    s.space = Ref<SceneObject>(GetBinding(track.space));
                    if (!s.space) {
                        skip("is placed in the space \"" + track.space + "\", which has no object bound to it here");
                        continue;
                    }
                }
                break;
            case TrackType::Activation: break;
        }
        tracks_.push_back(std::move(s));
    }
}

// ---- Evaluation -----------------------------------------------------------

void PlayableDirector::EvaluateAt(double t) {
    // Signals in (from, t] are due: going from 1 to 1.5, one at 1.5 fires and one at 1 does not.
    // lastEvaluated_ moves on before any hook runs, so a nested evaluation at the same time does
    // not gather them again.
    const double from = lastEvaluated_;
    lastEvaluated_ = t;
    const unsigned gen = generation_;
    // Signals passed on the way, gathered before any track acts.
    signals_.clear();
    if (t > from)
        for (const TrackState& s : tracks_) {
            if (s.track->type != TrackType::Signal || !s.receiver) continue;
            for (const TimelineSignal& sig : s.track->signals)
                if (sig.time > from && sig.time <= t) signals_.push_back({sig.time, s.receiver, &sig.name});
        }
    // By index: a hook that plays or stops this director ends the evaluation.
    for (size_t i = 0; i < tracks_.size(); ++i) {
        EvaluateTrack(tracks_[i], t);
        // With a new generation tracks_ has been rebuilt or emptied, and the gathered signals
        // belong to the playback that ended.
        if (gen != generation_) return;
    }
    if (signals_.empty()) return;
    // Signals are gathered track by track, so their times are mixed; the stable sort keeps track
    // and list order for equal times.
    std::stable_sort(signals_.begin(), signals_.end(),
                     [](const PendingSignal& a, const PendingSignal& b) { return a.time < b.time; });
    // The names live in the asset, which `keep` holds while reactions run.
    const std::shared_ptr<TimelineAsset> keep = playing_;
    // The loop runs on a list of its own, because a reaction that sets the time evaluates again
    // and clears signals_.
    std::vector<PendingSignal> firing;
    firing.swap(signals_);
    for (const PendingSignal& p : firing) {
        if (gen != generation_) break;
        if (SignalReceiver* r = p.receiver.Get()) r->Receive(*p.name);
    }
    firing.clear();
    if (signals_.empty()) signals_.swap(firing);  // keep the buffer
}

void PlayableDirector::EvaluateTrack(TrackState& s, double t) {
    const TimelineTrack& track = *s.track;
    SceneObject* object = s.object.Get();
    if (!object) return;
    switch (track.type) {
        case TrackType::Activation: {
            // Outside its spans the object is switched off, also before the first one. SetActive
            // is called only on a change, not each frame.
            const bool active = track.ClipAt(t) >= 0;
            // Last: switching it runs its hooks, which may play this director anew.
            if (object->activeSelf() != active) object->SetActive(active);
            break;
        }
        case TrackType::Transform: {
            Transform& tr = object->GetTransform();
            // Keys are read as positions and turns inside the space object, then set in world
            // terms, so each evaluation follows that object if it has moved.
            if (SceneObject* space = s.space.Get()) {
                const Transform& in = space->GetTransform();
                if (track.animatesPosition) tr.SetPosition(in.TransformPoint(track.PositionAt(t)));
                if (track.animatesRotation) tr.SetRotation(glm::normalize(in.rotation() * track.RotationAt(t)));
            } else {
                if (track.animatesPosition) tr.SetLocalPosition(track.PositionAt(t));
                if (track.animatesRotation) tr.SetLocalRotation(track.RotationAt(t));
            }
            break;
        }
        case TrackType::Animation: {
            Animator* animator = s.animator.Get();
            if (!animator) return;
            const int clip = track.ClipAt(t);
            if (clip != s.clip) {
                // The old span is left first: that puts the animator's own root motion back, and
                // this value, not the false set below, is what the next span saves.
                if (s.clip >= 0) LeaveSpan(s);
                s.clip = clip;
                if (clip >= 0) {
                    s.rootMotion = animator->applyRootMotion;
                    animator->applyRootMotion = false;
                    const TimelineClip& c = track.clips[static_cast<size_t>(clip)];
                    // Looked up once on entry, in layer 0, so a missing state gives one warning
                    // per span instead of one per frame.
                    s.holdState = !c.clip && animator->controller && animator->controller->FindState(0, c.state) >= 0;
                    if (!c.clip && !s.holdState)
                        Log::Warning("PlayableDirector: track \"" + track.name + "\" holds the state \"" + c.state +
                                         "\", which the controller of " + object->Path() + " does not have",
                                     this);
                }
            }
            if (clip < 0) return;
            const TimelineClip& c = track.clips[static_cast<size_t>(clip)];
            if (c.clip) {
                // With start 2 and speed 1.5, time 4 plays the clip at 3 seconds.
                animator->SetPlayableClip(c.clip, static_cast<float>((t - c.start) * c.speed));
            } else if (s.holdState && !animator->GetCurrentStateInfo(0).IsName(c.state) &&
                       !animator->GetNextStateInfo(0).IsName(c.state)) {
                // Held: whatever the controller's transitions do, the span keeps this state.
                animator->Play(c.state);
            }
            break;
        }
        case TrackType::Property: {
            Component* c = s.component.Get();
            if (!c) return;
            PlainReadContext writer;  // a float always fits a float field
            // The value goes through the field's own reader, so it can be set without knowing the
            // component's class. ReadProperty has already made sure that the field is a float that
            // can be set.
            track.propertyField->read(FieldSelf(*track.propertyField, *c), Json(track.ValueAt(t)), writer);
            break;
        }
        case TrackType::Signal: break;  // fired by EvaluateAt
    }
}

// Undoes what entering a span did; s.clip must be 0 or more. The clip is cleared only if the
// animator still plays this one, so a clip set by something else stays. A held state leaves only
// root motion to put back.
void PlayableDirector::LeaveSpan(TrackState& s) {
    if (Animator* animator = s.animator.Get()) {
        const TimelineClip& c = s.track->clips[static_cast<size_t>(s.clip)];
        if (c.clip && animator->playableClip() == c.clip.get()) animator->ClearPlayableClip();
        animator->applyRootMotion = s.rootMotion;
    }
    s.clip = -1;
}

void PlayableDirector::Release(std::vector<TrackState>& tracks) {
    // Animators first, then activations (whose hooks may do anything).
    for (TrackState& s : tracks)
        if (s.clip >= 0) LeaveSpan(s);
    for (TrackState& s : tracks) {
        if (s.track->type != TrackType::Activation) continue;
        SceneObject* object = s.object.Get();
        if (!object) continue;
        bool active = object->activeSelf();
        switch (s.track->postPlayback) {
            case PostPlayback::LeaveAsIs: break;
            case PostPlayback::Active: active = true; break;
            case PostPlayback::Inactive: active = false; break;
            case PostPlayback::Revert: active = s.wasActive; break;
        }
        if (object->activeSelf() != active) object->SetActive(active);
    }
}

}  // namespace tw
