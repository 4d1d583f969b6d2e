// Handle pool and index manager.
#include <ulxsynth/indexmanager.h>

#include <stdlib.h>
#include <string.h>

namespace {

// The bytes of the three header words as handles count them.
const uint32_t kHeaderWords = 12;

// Integer division after adding to - 1 rounds up: roundUp(13, 8) is 20 / 8 * 8 = 16, and a value
// already a multiple stays as it is. The second argument must not be 0.
uint32_t roundUp(uint32_t n, uint32_t to) {
    return (n + to - 1) / to * to;
}

}  // namespace

MemoryManager::MemoryManager(uint32_t userSize, uint32_t minimumGrowth)
    : m_userSize(userSize),
      m_userOffset(roundUp(sizeof(Header), alignof(intptr_t))),
      m_recordSize(0),
      m_minimumGrowth(minimumGrowth),
      m_records(nullptr),
      m_capacity(0),
      m_freeHead(0),
      m_freeTail(0),
      m_freeCount(0),
      m_usedHead(0),
      m_usedTail(0),
      m_usedCount(0) {
    // Laid out with sizeof: the user part may hold an address.
    m_recordSize = roundUp(m_userOffset + userSize, alignof(intptr_t));
    // A pool with 52 user bytes gets 1024 / (52 + 12) = 16 records at least. Above 1012 user bytes
    // the division gives 0, which the next line raises to 1, because doubling an empty pool would
    // stay at 0.
    if (m_minimumGrowth == 0) m_minimumGrowth = 1024 / (userSize + kHeaderWords);
    if (m_minimumGrowth == 0) m_minimumGrowth = 1;
}

MemoryManager::~MemoryManager() {
    free(m_records);
}

// Handles start at 1, so that 0 can stand for none. Nothing is checked here, and the pointer holds
// only until the next growth moves the records.
MemoryManager::Header *MemoryManager::header(uint32_t handle) const {
    return reinterpret_cast<Header *>(m_records + (size_t)(handle - 1) * m_recordSize);
}

// The range tests must come before header(), which would otherwise read outside the array.
bool MemoryManager::isIssued(uint32_t handle) const {
    return handle != 0 && handle <= m_capacity && m_records != nullptr && header(handle)->inUse;
}

// Guarantees at least one free record on 1. On 0 the pool is unchanged, since members are written
// only after the allocation succeeded.
int32_t MemoryManager::ensureFreeMemory() {
    if (m_freeCount > 0) return 1;
    // Doubled in 64 bits, so the limit below is tested before anything can wrap.
    uint64_t grown = (uint64_t)m_capacity * 2;
    if (grown < m_minimumGrowth) grown = m_minimumGrowth;
    // Handles are 32-bit and records are addressed with size_t.
    if (grown > 0x7FFFFFFFu || grown * m_recordSize > (uint64_t)SIZE_MAX / 2) return 0;
    uint32_t newCapacity = (uint32_t)grown;
    // A new zeroed block instead of a resize: fresh user parts read as 0, and the old records stay
    // usable if this fails.
    unsigned char *records = static_cast<unsigned char *>(calloc(newCapacity, m_recordSize));
    if (records == nullptr) return 0;
    if (m_records != nullptr) memcpy(records, m_records, (size_t)m_capacity * m_recordSize);
    free(m_records);
    m_records = records;
    uint32_t first = m_capacity + 1;
    // Chains the new records in ascending order. Growing from 51 to 102 links 52 to 102; the free
    // list is empty at this point, so 52 gets previous 0.
    for (uint32_t h = first; h <= newCapacity; h++) {
        Header *r = header(h);
        r->previous = h == first ? m_freeTail : h - 1;
        r->next = h < newCapacity ? h + 1 : 0;
        r->inUse = 0;
    }
    m_freeCount = newCapacity - m_capacity;
    if (m_freeTail != 0) header(m_freeTail)->next = first;
    m_freeTail = newCapacity;
    if (m_freeHead == 0) m_freeHead = first;
    m_capacity = newCapacity;
    return 1;
}

// Moves the head of the free list to the head of the used list. The user part is already zero,
// from calloc or from deleteMemory.
uint32_t MemoryManager::newMemory() {
    if (!ensureFreeMemory()) return 0;
    uint32_t h = m_freeHead;
    Header *r = header(h);
    m_freeHead = r->next;
    if (m_freeHead != 0)
        header(m_freeHead)->previous = 0;
    else
        m_freeTail = 0;
    m_freeCount--;

    r->next = m_usedHead;
    r->inUse = 1;
    r->previous = 0;
    if (m_usedHead != 0)
        header(m_usedHead)->previous = h;
    else
        m_usedTail = h;
    m_usedHead = h;
    m_usedCount++;
    return h;
}

void MemoryManager::deleteMemory(uint32_t h) {
    // Handles come back from the engine and the sound thread: a bad one
    // must not unlink the lists.
    if (!isIssued(h)) return;
    Header *r = header(h);
    // List ends hold 0 as neighbour, and header(0) must not be touched, so both ends are handled
    // apart. A sole used record takes both first branches and leaves the list empty.
    if (h == m_usedHead)
        m_usedHead = r->next;
    else
        header(r->previous)->next = r->next;
    if (h == m_usedTail)
        m_usedTail = r->previous;
    else
        header(r->next)->previous = r->previous;
    m_usedCount--;

    // Must follow the unlinking, which reads the links. It also clears inUse, so deleting the same
    // handle again is ignored.
    memset(r, 0, m_recordSize);
    r->previous = 0;
    r->next = m_freeHead;
    if (m_freeHead != 0)
        header(m_freeHead)->previous = h;
    else
        m_freeTail = h;
    m_freeHead = h;
    m_freeCount++;
}

// Returns the capacity, not the number of records that were in use. The memory is kept, and
// handles are issued from 1 again.
uint32_t MemoryManager::deleteAll() {
    if (m_records == nullptr) return 0;
    m_usedHead = m_usedTail = 0;
    m_usedCount = 0;
    m_freeCount = m_capacity;
    memset(m_records, 0, (size_t)m_capacity * m_recordSize);
    for (uint32_t h = 1; h <= m_capacity; h++) {
        Header *r = header(h);
        r->previous = h - 1;
        r->next = h < m_capacity ? h + 1 : 0;
    }
    m_freeHead = 1;
    m_freeTail = m_capacity;
    return m_capacity;
}

// The address lies inside the record array: any later newMemory may move it.
void *MemoryManager::getAddress(uint32_t h) {
    if (!isIssued(h)) return nullptr;
    return reinterpret_cast<unsigned char *>(header(h)) + m_userOffset;
}

// ---------------------------------------------------------------- IndexManager

// The pool grows as the 20-byte records of the 32-bit layout did (1024 / 20
// = 51 records at least): 51, 102, 204, ...
IndexManager::IndexManager() : MemoryManager(sizeof(IndexRecord), 1024 / 20) {}

IndexManager::~IndexManager() {}

uint32_t IndexManager::newIndex() {
    Mutex::Lock lock(m_lock);
    return newMemory();
}

// Issuing and filling share one lock hold, so no other thread can read the record half filled. The
// address is fetched after newMemory because growth may have moved the array.
uint32_t IndexManager::newIndex(int32_t kind, intptr_t value) {
    Mutex::Lock lock(m_lock);
    uint32_t h = newMemory();
    if (h != 0) {
        IndexRecord *r = static_cast<IndexRecord *>(getAddress(h));
        r->kind = kind;
        r->value = value;
    }
    return h;
}

// Copies under the lock, as a pointer could be left dangling by another thread's growth. On 0 the
// caller's record is untouched.
int32_t IndexManager::getIndex(uint32_t handle, IndexRecord *record) {
    if (record == nullptr) return 0;
    Mutex::Lock lock(m_lock);
    const IndexRecord *r = static_cast<const IndexRecord *>(getAddress(handle));
    if (r == nullptr) return 0;
    *record = *r;
    return 1;
}

int32_t IndexManager::setIndex(uint32_t handle, const IndexRecord &record) {
    Mutex::Lock lock(m_lock);
    IndexRecord *r = static_cast<IndexRecord *>(getAddress(handle));
    if (r == nullptr) return 0;
    r->kind = record.kind;
    r->value = record.value;
    return 1;
}

// Only the record goes; memory that its value points to is not freed.
void IndexManager::deleteIndex(uint32_t handle) {
    Mutex::Lock lock(m_lock);
    deleteMemory(handle);
}

uint32_t IndexManager::deleteAll() {
    Mutex::Lock lock(m_lock);
    // The qualified name is needed: a plain deleteAll() would call this method again without end.
    return MemoryManager::deleteAll();
}

uint32_t IndexManager::capacity() {
    Mutex::Lock lock(m_lock);
    return MemoryManager::capacity();
}

uint32_t IndexManager::usedCount() {
    Mutex::Lock lock(m_lock);
    return MemoryManager::usedCount();
}
