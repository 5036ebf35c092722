#pragma once

namespace tw {

class Engine;

/// An engine's frame timing, as components read it (engine.GetTime()).
///
/// `deltaTime` is the frame's real time capped at maximumDeltaTime and scaled
/// by timeScale; inside a fixed step it reads the fixed step. Fixed steps run
/// on scaled time, at most kMaxFixedStepsPerFrame in one frame: when a frame
/// would need more (a very long frame at a high time scale), physics falls
/// behind game time instead of the frame taking ever longer, as mature engines
/// cap their catch-up.
class Time {
public:
    /// The highest time scale: a scale above it is lowered to it.
    static constexpr float kMaxTimeScale = 100.0f;
    /// Fixed steps one frame may run at most.
    static constexpr int kMaxFixedStepsPerFrame = 50;

    /// Seconds of this frame, scaled by the time scale; in a fixed step, the fixed step.
    [[nodiscard]] float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of this frame, unscaled (capped at maximumDeltaTime).
    [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Seconds of scaled time per fixed step (0.02 by default).
    [[nodiscard]] float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Game time in seconds (scaled) at this frame; in a fixed step, that step's time.
    [[nodiscard]] double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    /// Real time of all frames so far, unscaled.
    [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
    [[nodiscard]] float timeScale() const { return timeScale_; }
    /// The longest frame, seconds: a longer real frame counts as this long.
    [[nodiscard]] float maximumDeltaTime() const { return maximumDeltaTime_; }
    [[nodiscard]] unsigned long long frameCount() const { return frameCount_; }
    /// Frames per second the application loop aims at; -1: its default.
    [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
    /// True while the fixed steps of a frame run.
    [[nodiscard]] bool inFixedStep() const { return inFixedStep_; }

    /// Sets the time scale (1 normal speed, 0 frozen), kept within 0 .. kMaxTimeScale;
    /// a value that is not a number is refused with a warning.
    void SetTimeScale(float scale);
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Sets the fixed step, seconds; values of 0 or less, or not a number, are refused with a warning.
    void SetFixedDeltaTime(float seconds);
    void SetMaximumDeltaTime(float seconds);

private:
    friend class Engine;

    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    unsigned long long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace tw
