// An animation controller file as a designer may write it. Shared clips are looked up in an
// empty asset folder, so only the file's own clips play a part.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/animation/ControllerFile.h"
#include "platform/services/TextResources.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    zf::TextResources::setRoot(zf::fuzz::FuzzFolder::path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zf::ControllerFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz", "fuzz.json");
    zf::ControllerFile::clearClipCache();
    return 0;
}
