// Dictionary numbers of a synthesis thread.
#include <ulxsynth/dictregistry.h>

#include <atomic>
#include <new>

namespace {
// Process-wide, so that no two instances ever share a number.
std::atomic<uintptr_t> g_next{1};
}  // namespace

// Returns the new object's number, or 0 when the map cannot grow. The counter starts at 1, so 0 is
// free to mean failure, and a number drawn by a failed add is not handed out again.
uintptr_t DictRegistry::add(void *object) {
    uintptr_t n = g_next.fetch_add(1);
    try {
        m_objects.emplace(n, object);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return n;
}

void *DictRegistry::find(uintptr_t number) const {
    auto it = m_objects.find(number);
    return it == m_objects.end() ? nullptr : it->second;
}

void *DictRegistry::take(uintptr_t number) {
    auto it = m_objects.find(number);
    if (it == m_objects.end()) return nullptr;
    // Copied out first, because erase makes the iterator invalid.
    void *object = it->second;
    m_objects.erase(it);
    return object;
}

uintptr_t DictRegistry::numberOf(const void *object) const {
    if (object == nullptr) return 0;
    for (const auto &o : m_objects)
        if (o.second == object) return o.first;
    return 0;
}

std::vector<void *> DictRegistry::takeAll() {
    std::vector<void *> all;
    // Reserving comes before any change, so an allocation failure here leaves the registry as it
    // was.
    all.reserve(m_objects.size());
    for (const auto &o : m_objects) all.push_back(o.second);
    m_objects.clear();
    return all;
}
