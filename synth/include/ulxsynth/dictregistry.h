// The dictionaries of one synthesis thread by number.  A number is handed
// out once in the process and never again, so a deleted, made-up or other
// instance's number finds nothing.  Every operation on a dictionary holds
// lock() from its lookup to its end: a delete from another thread waits
// for it, and what it found stays alive meanwhile.
#ifndef ULXSYNTH_DICTREGISTRY_H
#define ULXSYNTH_DICTREGISTRY_H

#include <stdint.h>

#include <map>
#include <mutex>
#include <vector>

class DictRegistry {
public:
    std::mutex &lock() { return m_lock; }
    // Under lock(): a new number for the object; 0 when out of memory.
    uintptr_t add(void *object);
    // Under lock(): the object of a live number, or null.
    void *find(uintptr_t number) const;
    // Under lock(): takes a number out; its object, or null.
    void *take(uintptr_t number);
    // Under lock(): the number of a registered object, 0 for none.
    uintptr_t numberOf(const void *object) const;
    // Under lock(): every object, the registry left empty.
    std::vector<void *> takeAll();
    size_t size() const { return m_objects.size(); }

private:
    std::mutex m_lock;
    std::map<uintptr_t, void *> m_objects;
};

#endif
