#pragma once
#include <cstdint>

namespace zf {

/// The game clock. Game time runs at the time scale (0 pauses it); real time always runs.
/// During a physics step, deltaTime() is the fixed step.
class Clock {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    /// Catch-up limit: at most this much game time is simulated in fixed steps per frame.
    static constexpr float kMaxFixedCatchUp = 0.34f;

    double time() const { return time_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    double fixedTime() const { return fixedTime_; }

    /// Advances to the next frame by a real frame time; returns the number of fixed steps due.
    int beginFrame(float realDelta);
    void beginFixedStep();
    void endFixedStep();

private:
    double time_ = 0;
    double realTime_ = 0;
    double fixedTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = kFixedDeltaTime;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace zf
