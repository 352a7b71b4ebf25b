// An input script as a tester may write it, parsed and played for a few seconds of frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/InputScript.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = zf::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) return 0;
    constexpr int64_t kFrames = 600;
    for (int64_t frame = 0; frame < kFrames && !script->finished(); ++frame) {
        script->next(frame, static_cast<double>(frame) / 60.0);
        script->takeClicks();
    }
    return 0;
}
