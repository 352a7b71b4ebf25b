#include "platform/app/HeadlessRunner.h"

#include "platform/core/World.h"

namespace zf {

void HeadlessRunner::run(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) world_.step(frameTime_);
}

} // namespace zf
