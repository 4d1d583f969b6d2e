// Parameter tracks: one breakpoint queue per Klatt parameter, appended by the
// speech rules in time order and consumed by the synthesis driver.
#ifndef ENGINE_FRAME_PARAM_TRACKS_H
#define ENGINE_FRAME_PARAM_TRACKS_H

#include <cstdint>

struct DlangState;

// One breakpoint word: increment (0xFFFF = escape) and value.
struct TimeValuePair_tag {
    uint16_t increment;
    int16_t value;
};

class TimeValueQueue {
public:
    explicit TimeValueQueue(uint16_t initial = 300);
    ~TimeValueQueue();
    TimeValueQueue(const TimeValueQueue &) = delete;
    TimeValueQueue &operator=(const TimeValueQueue &) = delete;

    int size() const;
    int totalSize() const { return capacity_; }
    int isEmpty() const { return !buf_ || head_ == tail_; }
    int reset();
    int push(TimeValuePair_tag pair);
    int pop(TimeValuePair_tag *pair);
    int peekHead(TimeValuePair_tag *pair) const;
    // Newly allocated copy in queue order (caller frees with free()).
    TimeValuePair_tag *getElements(int *count) const;
    // Takes back the pair pushed last; used to make two-pair appends
    // all-or-nothing.
    void dropTail();

protected:
    int expand();
    int shrinkIfNeeded();

    TimeValuePair_tag *buf_;
    uint16_t capacity_;
    uint16_t head_;
    uint16_t tail_;
    uint16_t initial_;
};

class StreamArray : public TimeValueQueue {
public:
    StreamArray();
    ~StreamArray();
    int setName(const char *name);
    const char *name() const { return name_; }
    void deleteSegment(DlangState *, int32_t, int32_t) {}

    char *name_;
    uint32_t lastWritten;
    uint32_t readTime;
};

class StreamArrayList {
public:
    StreamArrayList() : arrays(nullptr), allocated(0), named(0) {}
    ~StreamArrayList();
    StreamArrayList(const StreamArrayList &) = delete;
    StreamArrayList &operator=(const StreamArrayList &) = delete;

    int findStream(const char *name) const;
    void clear(DlangState *state, int track);
    void clearAll(DlangState *state);
    void deleteAllSegments(DlangState *state, int32_t start, int32_t end);
    void deleteSegment(DlangState *state, int track, int32_t start, int32_t end);

    StreamArray *arrays;
    int16_t allocated;
    int16_t named;
};

enum { kTrackCount = 28 };
extern const char *const kTrackNames[kTrackCount];

// Instance-level operations on the tracks of a synthesizer state.
int stmarray_new(DlangState *state);
void stmarray_delete(DlangState *state);
int createStreamArrays(DlangState *state, int n);
int initStreamArray(DlangState *state, int index, const char *name);
int initStreamArrays(DlangState *state);
int arrayStreamFind(DlangState *state, const char *name);
int arrayStreamFirstVal(DlangState *state, int track, int32_t *time, int32_t *value);
int arrayStreamNextVal(DlangState *state, int track, int32_t *time, int32_t *value);
uint32_t arrayStreamLastOffset(DlangState *state, int track);
int streamArrayCount(DlangState *state);

// The rule-facing operations with plain arguments (times already truncated
// to whole ms). Results as the rules read them: 0 success, 1 failure.
int addStreamArrayPtVal(DlangState *state, int track, int value, int64_t time);
int addStreamArraySsVal(DlangState *state, int track, int value, int64_t start, int64_t end);
int resetStreamArray(DlangState *state);
int resetStreamArrayStream(DlangState *state, int track);
int deleteStreamArray(DlangState *state, int32_t start, int32_t end);
int deleteStreamArrayStream(DlangState *state, int track, int32_t start, int32_t end);

#endif
