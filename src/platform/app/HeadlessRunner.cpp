#include "platform/app/HeadlessRunner.h"

#include <optional>

#include "platform/core/World.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"

namespace zf {

void HeadlessRunner::run(int64_t frames) {
    std::optional<InputFeed> feed;
    if (script_) feed.emplace(world_, [this](int64_t frame, double realTime) { return script_->next(frame, realTime); });
    if (feed && feedReady_) feedReady_(*feed);
    for (int64_t i = 0; i < frames; ++i) world_.step(frameTime_);
}

} // namespace zf
