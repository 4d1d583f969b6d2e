// A pool of fixed-size records addressed by 1-based handles (MemoryManager),
// and the locked pool of index records each synthesis thread owns
// (IndexManager).  Handles survive growth of the pool; addresses do not.
#ifndef ULXSYNTH_INDEXMANAGER_H
#define ULXSYNTH_INDEXMANAGER_H

#include <stdint.h>

#include <vukdev/vukthread.h>

class MemoryManager {
public:
    // minimumGrowth 0: 1024 / (userSize + 12) records at least per growth.
    explicit MemoryManager(uint32_t userSize, uint32_t minimumGrowth = 0);
    ~MemoryManager();

    // Issues a record: its handle, or 0 when the pool cannot grow.  A fresh
    // pool issues 1, 2, 3, ...; freed handles come back most recent first.
    uint32_t newMemory();
    // Returns an issued record to the pool, zeroed; anything else is ignored.
    void deleteMemory(uint32_t handle);
    // Returns every record to the free list: the capacity, or 0 without records.
    uint32_t deleteAll();
    // 1 when a free record exists (growing when none does), 0 when growing fails.
    int32_t ensureFreeMemory();
    // The user part of an issued record; null for 0, a handle beyond the
    // capacity or one not issued.  Valid until the pool grows.
    void *getAddress(uint32_t handle);

    uint32_t capacity() const { return m_capacity; }
    uint32_t usedCount() const { return m_usedCount; }
    uint32_t freeCount() const { return m_freeCount; }

private:
    MemoryManager(const MemoryManager &) = delete;
    MemoryManager &operator=(const MemoryManager &) = delete;

    struct Header {
        uint32_t previous;
        uint32_t next;
        uint32_t inUse;
    };
    Header *header(uint32_t handle) const;
    bool isIssued(uint32_t handle) const;

    uint32_t m_userSize;
    uint32_t m_userOffset;  // header, padded for an address in the user part
    uint32_t m_recordSize;
    uint32_t m_minimumGrowth;
    unsigned char *m_records;
    uint32_t m_capacity;
    uint32_t m_freeHead, m_freeTail;
    uint32_t m_freeCount;
    uint32_t m_usedHead, m_usedTail;
    uint32_t m_usedCount;
};

// Kinds of index records.
enum {
    INDEX_USER = 0,
    INDEX_PHONEME = 1,
    INDEX_END_OF_SYNTHESIS = 2,
    INDEX_WORD = 3,
    INDEX_STRING = 4,  // value: address of the string
    INDEX_AUDIO = 5    // value: address of the string
};

struct IndexRecord {
    int32_t kind;
    intptr_t value;
};

// Every operation holds the pool's lock.  Records are read and written as
// copies under that lock: another thread's newIndex may grow the pool and
// move them at any time.
class IndexManager : private MemoryManager {
public:
    IndexManager();
    ~IndexManager();

    // A handle whose record is {0, 0}; 0 when the pool cannot grow.
    uint32_t newIndex();
    // Issues a handle and stores the record in one step; 0 on failure.
    uint32_t newIndex(int32_t kind, intptr_t value);
    // 1 with a copy of the record; 0 (and *record untouched) for a bad handle.
    int32_t getIndex(uint32_t handle, IndexRecord *record);
    // 1 stored; 0 for a bad handle.
    int32_t setIndex(uint32_t handle, const IndexRecord &record);
    void deleteIndex(uint32_t handle);
    uint32_t deleteAll();

    uint32_t capacity();
    uint32_t usedCount();

private:
    Mutex m_lock;
};

#endif
