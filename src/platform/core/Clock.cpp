/*
 * Counts the fixed steps due in a frame but leaves fixedTime_ to beginFixedStep(), which must run
 * once for each step counted.
 */
#include "platform/core/Clock.h"

#include <algorithm>

namespace zf {

int Clock::beginFrame(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    ++frameCount_;
    unscaledDeltaTime_ = realDelta;
    realTime_ += realDelta;
    deltaTime_ = realDelta * timeScale_;
    time_ += deltaTime_;
    // Never let the physics fall further behind than the catch-up limit.
    if (time_ - fixedTime_ > kMaxFixedCatchUp) fixedTime_ = time_ - kMaxFixedCatchUp;
    int steps = 0;
    double t = fixedTime_;
    // The 1e-9 lets a step count when rounding puts it just past time_.
    while (t + fixedDeltaTime_ <= time_ + 1e-9) {
        t += fixedDeltaTime_;
        ++steps;
    }
    return steps;
}

void Clock::beginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

void Clock::endFixedStep() { inFixedStep_ = false; }

} // namespace zf
