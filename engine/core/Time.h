#pragma once
// Frame clocks of one scene. Game time is scaled and clamped; unscaled and real time are not.
#include <cstdint>

namespace engine {

class Time {
public:
    // Frame time of the current frame; the fixed step while physics ticks run.
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    // Game time since start; during physics ticks, the time of the current step.
    float TimeSinceStart() const { return float(inFixedStep_ ? fixedTime_ : time_); }
    double TimeSinceStartPrecise() const { return inFixedStep_ ? fixedTime_ : time_; }
    float UnscaledTime() const { return float(unscaledTime_); }
    // Real (wall or simulated wall) seconds since the scene started; drives async waits.
    double RealTime() const { return realTime_; }
    float TimeScale() const { return timeScale_; }
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    std::int64_t FrameCount() const { return frameCount_; }
    bool InFixedStep() const { return inFixedStep_; }

    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0.0001f ? step : 0.0001f; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

private:
    friend class Scene;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    // A long stall (a breakpoint, a slow load) must not run a burst of physics steps.
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0;
    double fixedTime_ = 0;
    double unscaledTime_ = 0;
    double realTime_ = 0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// Frame times are floats that the caller adds up; 5 x 0.02f falls just short of 0.1. Waits and
// physics steps that are due within this margin count as due, as a designer expects.
inline constexpr double kTimeEpsilon = 1e-5;

}  // namespace engine
