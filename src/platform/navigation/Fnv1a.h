#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zf {

/// 64-bit FNV-1a hash, fed in pieces. Keys the navigation mesh cache and checks its files:
/// fast, stable across runs and machines, and good enough to tell one level from another.
class Fnv1a {
public:
    void add(const void* data, size_t size);
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void addValue(const T& value) { add(&value, sizeof value); }
    uint64_t value() const { return hash_; }

    static uint64_t of(const void* data, size_t size);

private:
    uint64_t hash_ = 14695981039346656037ull;
};

} // namespace zf
