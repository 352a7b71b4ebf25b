/*
 * Mixes in each byte by xor, then multiply, and carries hash_ from call to call, so splitting the
 * data differently gives the same hash.
 */
#include "platform/navigation/Fnv1a.h"

namespace zf {

void Fnv1a::add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = hash_;
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    hash_ = h;
}

uint64_t Fnv1a::of(const void* data, size_t size) {
    Fnv1a h;
    h.add(data, size);
    return h.value();
}

} // namespace zf
