/*
 * The platform is chosen while compiling, from the target's macros, so it cannot change at run
 * time; a target matching neither phone branch counts as Desktop.
 */
#include "platform/core/RuntimePlatform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace zf {

RuntimePlatform runtimePlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::Desktop;
#endif
}

const char* runtimePlatformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Desktop: return "Desktop";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhone: return "IPhone";
    }
    // Reached only by a value outside the enumerators.
    return "Desktop";
}

} // namespace zf
