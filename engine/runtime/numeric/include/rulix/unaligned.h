// Values in byte areas that need not be aligned for their type (token
// fields, stack records, dictionary entries): the one way to read and write
// them. memcpy of a constant size compiles to a plain load or store.
#ifndef RULIX_UNALIGNED_H
#define RULIX_UNALIGNED_H

#include <cstring>
#include <type_traits>

namespace rulix {

template <class T>
inline T load(const void *p) {
    static_assert(std::is_trivially_copyable_v<T>, "a value copied byte for byte");
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void store(void *p, T v) {
    static_assert(std::is_trivially_copyable_v<T>, "a value copied byte for byte");
    std::memcpy(p, &v, sizeof v);
}

}  // namespace rulix

#endif
