#include "platform/app/LoadedLibraries.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZF_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZF_LEAK_CHECKED 1
#endif

#ifdef ZF_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace zf {

void LoadedLibraries::keepUntilExit() {
#ifdef ZF_LEAK_CHECKED
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Outside the walk: it holds the loader's lock. The handles are kept on purpose.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace zf
