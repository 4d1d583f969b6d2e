// Arrays of pointers that double when an entry is added beyond their
// capacity: capacities run 2, 4, 8, ... as entries come one at a time.
#ifndef ULXSYNTH_POINTERARRAY_H
#define ULXSYNTH_POINTERARRAY_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Makes room for count entries: 1, or 0 with the array unchanged.
template <typename T>
int ensurePointerArraySize(T **&array, uint32_t count, uint32_t &capacity) {
    if (count <= capacity) return 1;
    if (count > 0x7FFFFFFFu) return 0;
    uint32_t grown = 2 * count;
    T **bigger = static_cast<T **>(calloc(grown, sizeof(T *)));
    if (bigger == nullptr) return 0;
    if (array != nullptr) memcpy(bigger, array, capacity * sizeof(T *));
    free(array);
    array = bigger;
    capacity = grown;
    return 1;
}

#endif
