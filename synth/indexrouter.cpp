// The markers of one synthesis thread (indexrouter.h).
#include <ulxsynth/indexrouter.h>

#include <stdlib.h>

#include <new>

namespace {
// One queue entry, allocated by pushUser and freed by popUser or dropUser.
struct UserIndex {
    intptr_t value;
    int32_t kind;
};
}  // namespace

// If the queue cannot be allocated the pointer stays null, which the user queue methods test for.
IndexRouter::IndexRouter() : m_charsAtLastIndex(0), m_userQueue(new (std::nothrow) VUKqueue(512)) {}

IndexRouter::~IndexRouter() {
    // The entries must go before the queue that holds them, since their strings are freed one by
    // one.
    dropUser();
    delete m_userQueue;
    reclaimAll();
}

// Other kinds carry plain numbers, which must not reach free().
void IndexRouter::freeValue(int32_t kind, intptr_t value) {
    if (kind == INDEX_STRING || kind == INDEX_AUDIO) free(reinterpret_cast<void *>(value));
}

// The caller takes over the value, including any string it points to; discard frees it instead.
bool IndexRouter::takeIndex(uint32_t handle, IndexRecord *record) {
    if (!m_records.getIndex(handle, record)) return false;
    m_records.deleteIndex(handle);
    return true;
}

void IndexRouter::discard(uint32_t handle) {
    IndexRecord record;
    if (takeIndex(handle, &record)) freeValue(record.kind, record.value);
}

// Values are freed before deleteAll wipes their addresses. The loop covers the whole capacity
// because issued handles can have gaps.
void IndexRouter::reclaimAll() {
    const uint32_t capacity = m_records.capacity();
    for (uint32_t h = 1; h <= capacity; ++h) {
        IndexRecord record;
        if (m_records.getIndex(h, &record)) freeValue(record.kind, record.value);
    }
    m_records.deleteAll();
}

// The queue stores distances between markers: with 3 and then 5 characters in the engine, the
// leads are 3 and 2.
bool IndexRouter::waitForChars(uint32_t handle, int32_t inEngine) {
    const bool queued =
        m_waiting.addOffsetFromLast(static_cast<int>(handle),
                                    static_cast<uint32_t>(inEngine - m_charsAtLastIndex)) != 0;
    m_charsAtLastIndex = inEngine;
    return queued;
}

int32_t IndexRouter::takeCharsInEngine(int count, int32_t *remaining) {
    int32_t left = m_charsInEngine.load();
    int32_t n;
    // A failed exchange reloads left, so the clamp is worked out again. Holding 3, a count of 7
    // takes 3 and a count of -4 takes 0.
    do {
        n = count < 0 ? 0 : count;
        if (n > left) n = left;
    } while (!m_charsInEngine.compare_exchange_weak(left, left - n));
    *remaining = left - n;
    return n;
}

// Records of waiting markers stay in the pool until discard or reclaimAll.
void IndexRouter::dropPending() {
    m_waiting.reset();
    dropUser();
    m_charsAtLastIndex = 0;
}

// On true the queue owns the value; on false it is still the caller's.
bool IndexRouter::pushUser(int32_t kind, intptr_t value) {
    if (m_userQueue == nullptr) return false;
    UserIndex *record = static_cast<UserIndex *>(malloc(sizeof(UserIndex)));
    if (record == nullptr) return false;
    record->value = value;
    record->kind = kind;
    if (!m_userQueue->push(record)) {
        free(record);
        return false;
    }
    return true;
}

bool IndexRouter::popUser(int32_t *kind, intptr_t *value) {
    void *head = nullptr;
    if (m_userQueue == nullptr || !m_userQueue->pop(&head) || head == nullptr) return false;
    UserIndex *record = static_cast<UserIndex *>(head);
    *kind = record->kind;
    *value = record->value;
    free(record);
    return true;
}

void IndexRouter::dropUser() {
    void *head = nullptr;
    while (m_userQueue != nullptr && m_userQueue->pop(&head)) {
        UserIndex *record = static_cast<UserIndex *>(head);
        if (record != nullptr) freeValue(record->kind, record->value);
        free(record);
    }
}
