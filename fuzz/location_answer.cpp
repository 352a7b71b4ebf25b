// The location service's answer as it comes off the network: any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/LocationAnswer.h"
#include "support/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zf::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zf::LocationAnswer::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
