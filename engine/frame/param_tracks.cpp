/*
 * Keeps (time, value) breakpoints for 28 named tracks, each a growing ring queue of 16-bit pairs.
 * An append stores the gap since lastWritten; a read pops the oldest pair and adds its increment
 * to readTime, so reading consumes the track. A gap too long for 16 bits takes two pairs.
 * stmarray_new and then initStreamArrays must have run before an append can succeed. Return codes
 * differ: the queue's push and pop, the readers and createStreamArrays give 1 for success, while
 * initStreamArrays and the append, reset and delete calls give 0.
 */
#include <klatt/param_tracks.h>

#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <new>

#include <klatt/synth_driver.h>

// The position in this table is the track number that callers pass, so the order must stay as it
// is.
const char *const kTrackNames[kTrackCount] = {
    "F0",  "F1", "F2", "F3", "F4", "F5", "B1", "B2", "B3",  "B4",  "B5",  "FNP", "FNZ", "FTP",
    "FTZ", "TL", "OQ", "FL", "DI", "AV", "AH", "AF", "A1F", "A2F", "A3F", "A4F", "A5F", "AB"};

// ---- TimeValueQueue ----

TimeValueQueue::TimeValueQueue(uint16_t initial)
    : buf_(nullptr), capacity_(0), head_(0), tail_(0), initial_(initial) {
    // An initial size of 0 or a failed malloc leaves buf_ null and capacity_ 0; push() then
    // refuses.
    if (initial)
        buf_ = static_cast<TimeValuePair_tag *>(std::malloc(sizeof(TimeValuePair_tag) * initial));
    if (buf_) capacity_ = initial;
}

TimeValueQueue::~TimeValueQueue() {
    std::free(buf_);
    buf_ = nullptr;
    capacity_ = head_ = tail_ = 0;
}

// head_ == tail_ means empty, so a queue of capacity 300 holds at most 299 pairs between calls.
// Wrapped example: head_ 250, tail_ 50, capacity 300 gives 50 + 300 - 250 = 100.
int TimeValueQueue::size() const {
    if (!buf_) return 0;
    return tail_ >= head_ ? tail_ - head_ : tail_ + capacity_ - head_;
}

// Drops the content and any growth. If the new block can't be had, it returns 0 and pushes are
// refused until a later reset() succeeds.
int TimeValueQueue::reset() {
    std::free(buf_);
    head_ = tail_ = 0;
    buf_ = initial_
               ? static_cast<TimeValuePair_tag *>(std::malloc(sizeof(TimeValuePair_tag) * initial_))
               : nullptr;
    capacity_ = buf_ ? initial_ : 0;
    return buf_ != nullptr;
}

// Capacity is a 16-bit count: doubling stops below 65536 pairs (300 pairs
// initially gives at most 38400); a push that would need more fails.
int TimeValueQueue::expand() {
    uint32_t newCap = 2u * capacity_;
    if (newCap > 0xFFFFu || newCap == 0) return 0;
    // The result goes to nb first, because a failed realloc leaves the old block valid and buf_
    // must go on pointing to it.
    TimeValuePair_tag *nb =
        static_cast<TimeValuePair_tag *>(std::realloc(buf_, sizeof(TimeValuePair_tag) * newCap));
    if (!nb) return 0;
    buf_ = nb;
    // Full: head == tail. Move the wrapped part after the old end, then the
    // whole run down to slot 0.
    std::memmove(buf_ + capacity_, buf_, sizeof(TimeValuePair_tag) * tail_);
    // With capacity 300 and head_ = tail_ = 200, slots 0-199 were just copied to 300-499; now the
    // 300 pairs from slot 200 on slide to slot 0. The ranges overlap, hence memmove.
    std::memmove(buf_, buf_ + head_, sizeof(TimeValuePair_tag) * capacity_);
    head_ = 0;
    tail_ = capacity_;
    capacity_ = (uint16_t)newCap;
    return 1;
}

// Halves the block once fewer than half its slots are used, but not below initial_. The pairs must
// be packed at slot 0 before realloc cuts off the upper half.
int TimeValueQueue::shrinkIfNeeded() {
    if (capacity_ <= initial_ || head_ == tail_) return 1;
    int count = size();
    int half = capacity_ / 2;
    if (count >= half) return 1;
    if (tail_ > head_) {
        std::memmove(buf_, buf_ + head_, sizeof(TimeValuePair_tag) * (size_t)count);
    } else {
        // With capacity 600, head_ 500 and tail_ 100, front is 100: slots 0-99 move up to 100-199,
        // then 500-599 come down to 0-99. As count is below half, the first move can't reach the
        // run at head_.
        int front = capacity_ - head_;
        std::memmove(buf_ + front, buf_, sizeof(TimeValuePair_tag) * tail_);
        std::memmove(buf_, buf_ + head_, sizeof(TimeValuePair_tag) * (size_t)front);
    }
    head_ = 0;
    tail_ = (uint16_t)count;
    TimeValuePair_tag *nb = static_cast<TimeValuePair_tag *>(
        std::realloc(buf_, sizeof(TimeValuePair_tag) * (size_t)half));
    if (!nb) return 0;  // the elements are compacted and still valid
    buf_ = nb;
    capacity_ = (uint16_t)half;
    return 1;
}

// Stores first, then checks for a full ring, which has to be resolved at once because head_ ==
// tail_ would read as empty. If expand() fails, restoring tail_ takes the new pair out again and
// leaves the older ones as they were.
int TimeValueQueue::push(TimeValuePair_tag pair) {
    if (!buf_) return 0;
    buf_[tail_] = pair;
    uint16_t oldTail = tail_;
    tail_ = (uint16_t)(tail_ + 1 == capacity_ ? 0 : tail_ + 1);
    if (tail_ == head_) {
        if (!expand()) {
            tail_ = oldTail;
            return 0;
        }
    }
    return 1;
}

void TimeValueQueue::dropTail() {
    if (isEmpty()) return;
    tail_ = (uint16_t)(tail_ == 0 ? capacity_ - 1 : tail_ - 1);
}

int TimeValueQueue::peekHead(TimeValuePair_tag *pair) const {
    if (isEmpty()) return 0;
    *pair = buf_[head_];
    return 1;
}

// A 0 means either an empty queue or a pair that was delivered although the block could not be
// shrunk, so callers that must tell these apart check for emptiness first.
int TimeValueQueue::pop(TimeValuePair_tag *pair) {
    if (!peekHead(pair)) return 0;
    head_ = (uint16_t)(head_ + 1 == capacity_ ? 0 : head_ + 1);
    return shrinkIfNeeded();
}

// Returns a copy in queue order that the caller must free(). At least one element is allocated, so
// null means failure and not an empty queue.
TimeValuePair_tag *TimeValueQueue::getElements(int *count) const {
    int n = size();
    TimeValuePair_tag *out = static_cast<TimeValuePair_tag *>(
        std::malloc(sizeof(TimeValuePair_tag) * (size_t)(n ? n : 1)));
    if (!out) return nullptr;
    for (int i = 0; i < n; ++i) out[i] = buf_[(head_ + i) % capacity_];
    if (count) *count = n;
    return out;
}

// ---- StreamArray / StreamArrayList ----

StreamArray::StreamArray() : TimeValueQueue(300), name_(nullptr), lastWritten(0), readTime(0) {}

StreamArray::~StreamArray() {
    std::free(name_);
}

// Copies before freeing, so a failed strdup leaves the old name in place; a null name removes it.
int StreamArray::setName(const char *name) {
    char *copy = name ? strdup(name) : nullptr;
    if (name && !copy) return 0;
    std::free(name_);
    name_ = copy;
    return 1;
}

StreamArrayList::~StreamArrayList() {
    delete[] arrays;
}

int StreamArrayList::findStream(const char *name) const {
    if (!name) return -1;
    for (int i = 0; i < allocated; ++i)
        if (arrays[i].name_ && strcasecmp(arrays[i].name_, name) == 0) return i;
    return -1;
}

// Both times must go back to 0 with the content, since the first gap after a clear is counted from
// 0 by writer and reader alike.
void StreamArrayList::clear(DlangState *, int track) {
    if (track < 0 || track >= allocated) return;
    arrays[track].reset();
    arrays[track].lastWritten = 0;
    arrays[track].readTime = 0;
}

void StreamArrayList::clearAll(DlangState *state) {
    for (int i = 0; i < allocated; ++i) clear(state, i);
}

void StreamArrayList::deleteAllSegments(DlangState *state, int32_t start, int32_t end) {
    for (int i = 0; i < allocated; ++i) arrays[i].deleteSegment(state, start, end);
}

void StreamArrayList::deleteSegment(DlangState *state, int track, int32_t start, int32_t end) {
    if (track >= 0 && track < allocated) arrays[track].deleteSegment(state, start, end);
}

// ---- instance level ----

namespace {
StreamArray *track(DlangState *state, int t) {
    if (!state || !state->tracks || t < 0 || t >= state->tracks->allocated || t >= kTrackCount)
        return nullptr;
    return &state->tracks->arrays[t];
}
}  // namespace

int stmarray_new(DlangState *state) {
    if (!state) return 0;
    state->tracks = new (std::nothrow) StreamArrayList();
    return state->tracks ? 0 : -2;
}

void stmarray_delete(DlangState *state) {
    if (!state) return;
    delete state->tracks;
    state->tracks = nullptr;
}

int createStreamArrays(DlangState *state, int n) {
    // Tracks are created once only; the upper limit is what the 16-bit allocated can hold.
    if (!state || !state->tracks || n <= 0 || n > 0x7FFF || state->tracks->allocated > 0) return 0;
    StreamArray *arr = new (std::nothrow) StreamArray[n];
    if (!arr) return 0;
    state->tracks->arrays = arr;
    state->tracks->allocated = (int16_t)n;
    state->tracks->named = 0;
    return 1;
}

// The name goes to the next unnamed track; index is merely compared with it, so calls must come in
// the order 0, 1, 2 and so on.
int initStreamArray(DlangState *state, int index, const char *name) {
    if (!state || !state->tracks) return 0;
    StreamArrayList *l = state->tracks;
    if (l->named >= l->allocated) return 0;
    if (!l->arrays[l->named].setName(name)) return 0;
    int named = l->named++;
    return named == index;
}

int initStreamArrays(DlangState *state) {
    if (!state) return 1;
    if (*state->streamArraysCreated) return 0;
    *state->streamArraysCreated = 1;
    if (!createStreamArrays(state, kTrackCount)) return 1;
    for (int i = 0; i < kTrackCount; ++i)
        if (!initStreamArray(state, i, kTrackNames[i])) return 1;
    return 0;
}

int arrayStreamFind(DlangState *state, const char *name) {
    if (!state || !state->tracks) return -1;
    return state->tracks->findStream(name);
}

// Does not rewind: it takes the oldest pair still queued, exactly as arrayStreamNextVal does.
int arrayStreamFirstVal(DlangState *state, int t, int32_t *time, int32_t *value) {
    return arrayStreamNextVal(state, t, time, value);
}

int arrayStreamNextVal(DlangState *state, int t, int32_t *time, int32_t *value) {
    StreamArray *a = track(state, t);
    if (!a) return 0;
    TimeValuePair_tag p;
    if (!a->peekHead(&p)) return 0;
    uint32_t at;
    // An increment of 0xFFFF marks an escape: this pair holds the value, the next one the absolute
    // time. Time 131099 is stored as 2 and 27, since 2 * 65536 + 27 = 131099. Both are popped
    // together, so a high half of 0xFFFF is not taken for another escape.
    if (p.increment == 0xFFFF) {
        if (a->size() < 2) return 0;
        a->pop(&p);
        TimeValuePair_tag q;
        a->pop(&q);
        at = ((uint32_t)q.increment << 16) | (uint16_t)q.value;
    } else {
        a->pop(&p);
        at = a->readTime + p.increment;
    }
    a->readTime = at;
    *time = (int32_t)at;
    *value = p.value;
    return 1;
}

uint32_t arrayStreamLastOffset(DlangState *state, int t) {
    StreamArray *a = track(state, t);
    return a ? a->lastWritten : 0;
}

int streamArrayCount(DlangState *state) {
    return state && state->tracks ? state->tracks->allocated : 0;
}

// Appends one breakpoint. The time may equal the last one, which makes a step, but may not go
// back; negative times fail the same test because lastWritten is unsigned.
int addStreamArrayPtVal(DlangState *state, int t, int value, int64_t time) {
    StreamArray *a = track(state, t);
    if (!a) return 1;
    if (time < (int64_t)a->lastWritten || time > 0xFFFFFFFFll) return 1;
    int64_t gap = time - a->lastWritten;
    int16_t v = (int16_t)value;
    // 0xFFFE is the longest plain gap, as 0xFFFF is reserved for the escape.
    if (gap > 0xFFFE) {
        uint32_t at = (uint32_t)time;
        if (!a->push(TimeValuePair_tag{0xFFFF, v})) return 1;
        if (!a->push(TimeValuePair_tag{(uint16_t)(at >> 16), (int16_t)(uint16_t)(at & 0xFFFF)})) {
            a->dropTail();
            return 1;
        }
    } else {
        if (!a->push(TimeValuePair_tag{(uint16_t)gap, v})) return 1;
    }
    // Moved only after the pairs are stored, so a refused append leaves later gaps measured from
    // the last stored breakpoint.
    a->lastWritten = (uint32_t)time;
    return 0;
}

// Holds a value from start to end by storing it at both times. If the end is refused, the start
// stays stored.
int addStreamArraySsVal(DlangState *state, int t, int value, int64_t start, int64_t end) {
    if (addStreamArrayPtVal(state, t, value, start)) return 1;
    return addStreamArrayPtVal(state, t, value, end);
}

int resetStreamArray(DlangState *state) {
    if (state && state->tracks) state->tracks->clearAll(state);
    return 0;
}

int resetStreamArrayStream(DlangState *state, int t) {
    if (!track(state, t)) return 1;
    state->tracks->clear(state, t);
    return 0;
}

int deleteStreamArray(DlangState *state, int32_t start, int32_t end) {
    if (state && state->tracks) state->tracks->deleteAllSegments(state, start, end);
    return 0;
}

int deleteStreamArrayStream(DlangState *state, int t, int32_t start, int32_t end) {
    if (!track(state, t)) return 1;
    state->tracks->deleteSegment(state, t, start, end);
    return 0;
}
