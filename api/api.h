// Private to libulx's api/: the handle table, ULXinstance (what a ULXhand
// stands for) and the instance record behind a ULXHand.
#ifndef ULX_API_API_H
#define ULX_API_API_H

#include <stdint.h>
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <ulxsynth/appqueue.h>
#include <ulxsynth/soundmanager.h>
#include <ulxsynth/synththread.h>
#include <ulxsynth/textfilter.h>
#include <ulxsynth/ulxstate.h>

#include <ulx.h>

// The library's own code keeps the interface's short name for its truth
// values (the header gives it only on request, for X11's sake).
typedef ULXBoolean Boolean;

#define ULX_API extern "C" __attribute__((visibility("default")))

namespace ulxapi {

extern const char kComponent[];

// One process-wide table of live objects, reached by number.  A number is
// handed out once and never again; a call holds its object (Hold) while it
// runs, and an object taken out of the table is destroyed by the last
// holder as it lets go.
enum Kind { KIND_INSTANCE = 1, KIND_RECORD = 2 };

typedef void (*Destroy)(void *object);

uintptr_t tableAdd(Kind kind, void *object, Destroy destroy);
// The object, held, or null when the number is not live.
void *tableAcquire(uintptr_t number, Kind kind);
void tableRelease(uintptr_t number);
// Takes a live number out (later lookups fail): true when it was live.
bool tableRemove(uintptr_t number, Kind kind);
// Holds a live number for the calling thread alone while it lives: other
// threads' holds wait until it ends (their calls read the object without a
// lock), and it begins once theirs are let go: othersInside() is called
// first and again while some are still held (to stop a call that waits,
// and wait for it). Behind another
// thread's exclusive hold it waits for that one to end.
class ExclusiveHold {
public:
    ExclusiveHold(uintptr_t number, const std::function<void()> &othersInside);
    ~ExclusiveHold();

private:
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;
    uintptr_t m_number;
    bool m_taken;
};
// Live numbers of a kind, for the tests' watchers.
size_t tableCount(Kind kind);
std::vector<uintptr_t> tableNumbers(Kind kind);

template <class T, Kind K>
class Hold {
public:
    explicit Hold(uintptr_t number)
        : m_number(number), m_object(static_cast<T *>(tableAcquire(number, K))) {}
    ~Hold() {
        if (m_object) tableRelease(m_number);
    }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    uintptr_t m_number;
    T *m_object;
};

// The handle layer's instance: the machinery behind one ULXhand.
class ULXinstance {
public:
    explicit ULXinstance(ULXLanguageDialect language);
    ~ULXinstance();

    SynthThread *m_pSynthThread;
    VUKappMessageQueue m_appQueue;
    ULXstate m_state;
    TextFilter m_textFilter;
    int32_t m_constructionResult;
    uintptr_t m_self;  // the instance's number, handed to callbacks

    int32_t ulxAddText(const char *text, int32_t size, int32_t annotations, int32_t mode);

private:
    ULXinstance(const ULXinstance &) = delete;
    ULXinstance &operator=(const ULXinstance &) = delete;
};

typedef Hold<ULXinstance, KIND_INSTANCE> InstanceHold;

inline ULXhand toHand(uintptr_t n) {
    return reinterpret_cast<ULXhand>(n);
}
inline uintptr_t fromHand(ULXhand h) {
    return reinterpret_cast<uintptr_t>(h);
}

enum { kParams = 18, kVoiceParams = 8, kUserVoices = 8, kNameSize = 32, kDestinationSize = 255 };

struct Environment {
    int32_t v[kParams];
};

struct Voice {
    char name[kNameSize];
    int32_t params[kVoiceParams];
    int32_t defined;
    int32_t realWorld[3];  // pitch baseline, speed, volume
};

struct QueueElement {
    int32_t kind;  // 0 text, 1 index
    char *text;
    int32_t index;
    // A text with markup: the SSML filter that reads it (0 none).
    int32_t markupFilter;
    Environment environment;
    Voice voice;
    QueueElement *next;
};

// The record behind a ULXHand.  Fields the callback bridge or other
// threads touch are atomic or under m_lock; the rest belong to the thread
// that drives the instance.
struct InstanceRecord {
    uintptr_t handle;   // the ULXhand number of the instance
    uintptr_t self;     // the ULXHand number of this record
    std::mutex m_lock;  // callback and data; writes of environment (read by other threads)
    ULXCallback callback;
    void *callbackData;
    Environment environment;
    Environment sentEnvironment;
    Voice activeVoice;
    Voice sentVoice;
    Voice userVoices[kUserVoices];
    short *sampleBuffer;
    short *savedSampleBuffer;
    int32_t sampleBufferSize;
    int32_t savedSampleBufferSize;
    std::atomic<int32_t> lastIndex;
    int32_t outputMode;  // 0 audio output, 1 sample buffer, 2 phoneme buffer
    char destination[kDestinationSize];
    char savedDestination[kDestinationSize];
    PhonemeIndexData phonemeIndexData;
    // The manual queue: filled by the driving thread, emptied by a stop
    // or reset from any thread.
    std::mutex queueLock;
    QueueElement *queueHead;
    QueueElement *queueTail;
    // Set by a stop or reset from any thread, honoured by the next send.
    std::atomic<bool> sendAll;
    std::atomic<bool> sendDefaults;
    std::atomic<uint32_t> status;
    std::atomic<int32_t> lastError;
    // Threads inside a guarded call of this record (ulxIsBeingReentered),
    // and inside ulxSyncWait.
    std::atomic<int> callsInside;
    std::atomic<int> syncWaitsInside{0};
    // A reset from another thread sleeps on insideChanged until a call
    // enters or leaves (insideChanges counts both); enterCall and leaveCall
    // take insideLock to wake it only while one waits (insideWaiters).
    std::mutex insideLock;
    std::condition_variable insideChanged;
    std::atomic<int> insideWaiters{0};
    std::atomic<uint32_t> insideChanges{0};
    RomanizerManager *romanizerManager;
    FilterManager *filterManager;
    // Dictionaries made and filters loaded through this record, by the
    // numbers handed out for them (process-wide, never handed out twice),
    // and the last filtered text; under m_objectsLock.
    std::mutex m_objectsLock;
    std::map<uintptr_t, void *> dicts;
    std::map<uintptr_t, void *> filters;
    // Filters deleted while switched on or while the instance spoke:
    // switched off, and deleted once the instance is brought to rest (or
    // with the instance).
    std::vector<void *> retiredFilters;
    // Filters switched on through this record (and not off since).
    std::map<uintptr_t, bool> activeFilters;
    char *filteredText;
    // Active dictionaries (numbers) by language 1-18 and dialect 0-1.
    uintptr_t activeDicts[18][2];
    // What the handle layer last answered to a search or lookup, and the
    // copies handed to the application (replaced by the next one).
    ULXinputText dictKey;
    ULXinputText dictTranslation;
    int32_t dictKeySize;
    int32_t dictTranslationSize;
    ULXPartOfSpeech partOfSpeech;
    void *keyCopy;
    void *translationCopy;

    InstanceRecord();
    ~InstanceRecord();
    // Under m_lock, for other threads.
    int32_t envGet(int p);
    void envSet(int p, int32_t value);
    void setError(uint32_t bit) {
        lastError.store(static_cast<int32_t>(bit));
        status.fetch_or(bit);
    }
    bool unicode() const { return (environment.v[ulxLanguageDialect] & 0x800) != 0; }
};

typedef Hold<InstanceRecord, KIND_RECORD> RecordHold;

// Re-entry is per thread: each thread keeps the records it is inside a
// call of that runs the application's callback (the guarded calls, and
// ulxSyncWait).  The same thread calling in again from a callback is
// refused; other threads are not.  A refusal sets 0x800 and logs.
bool refuse(InstanceRecord *rec);
enum InsideKind { INSIDE_NONE = 0, INSIDE_CALL = 1, INSIDE_SYNC_WAIT = 2 };
// What this thread is inside of for the record.
int insideHere(const InstanceRecord *rec);
void enterCall(InstanceRecord *rec, int kind);
void leaveCall(InstanceRecord *rec);
// Blocks until no other thread is inside a call or a sync wait of the
// record, stopping the synthesis each time one enters or leaves (a call
// that waits for it then returns).
void awaitCallsOut(InstanceRecord *rec);
class CallGuard {
public:
    explicit CallGuard(InstanceRecord *rec, int kind = INSIDE_CALL)
        : m_rec(rec), m_taken(insideHere(rec) == INSIDE_NONE) {
        if (m_taken)
            enterCall(rec, kind);
        else
            refuse(rec);
    }
    ~CallGuard() { release(); }
    bool refused() const { return !m_taken; }
    void release() {
        if (m_taken) leaveCall(m_rec);
        m_taken = false;
    }

private:
    CallGuard(const CallGuard &) = delete;
    CallGuard &operator=(const CallGuard &) = delete;
    InstanceRecord *m_rec;
    bool m_taken;
};

// No exception leaves a C entry point.  Each one is a function-try-block
// whose handler answers through failedEntry: out of memory gives the
// entry's no-resources answer and status bit 0x2 on the instance, any
// other exception its system-error answer and bit 0x1.
void noteEntryFailure(ULXHand h, bool memory) noexcept;
inline bool currentIsOutOfMemory() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return true;
    } catch (...) {
        return false;
    }
}
template <class R>
R failedEntry(ULXHand h, R noResources, R systemError) noexcept {
    const bool memory = currentIsOutOfMemory();
    noteEntryFailure(h, memory);
    return memory ? noResources : systemError;
}
inline void failedEntry(ULXHand h) noexcept {
    noteEntryFailure(h, currentIsOutOfMemory());
}

// A converted text belongs to its caller: kept here and freed with it.
struct Owned {
    void *p = nullptr;
    Owned() = default;
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    ~Owned() { free(p); }
};

// Code-set conversion at the interface (0 or 0x1000): the application's
// UCS-2 text to the language's multibyte text and back; texts of other
// code sets pass as they are.
bool isUcsCodeSet(const InstanceRecord *rec);
int UnicodeConverter(InstanceRecord *rec, const void *in, const char **out, int convertBackslashes,
                     Owned *owned);
int MBCSConverter(InstanceRecord *rec, const char *in, const unsigned short **out, Owned *owned);
// ulxPoll2 repeated for up to ms while the answer is 3 (speaking),
// waiting on the application queue between polls.
int32_t pollWait2(ULXhand h, int32_t ms);
// Sends the parameter changes not sent yet.
bool sendParameters(InstanceRecord *rec);
// Copies a text into an application buffer of room bytes (or 16-bit
// units in a UCS-2 language), terminated; false when conversion failed.
bool copyOut(InstanceRecord *rec, const char *text, void *buffer, size_t room);

// Before a module is loaded: refused (null) while the instance speaks,
// with the busy bit; otherwise the changes are sent and queued text is
// spoken to the end under the re-entry flag, so that the callbacks it
// runs cannot delete, reset or stop the instance.  False when refused.
bool settleBeforeLoading(InstanceRecord *rec, const char *busyLog);
// Number of an object of the synthesis side, new or the one it has.
uintptr_t keepObject(InstanceRecord *rec, std::map<uintptr_t, void *> &objects, void *object);
// Deletes the filters retired while the instance spoke; for callers that
// know the synthesis thread is at rest.
void deleteRetiredFilters(InstanceRecord *rec);
// Takes a number out: the object it stood for, or null.
void *takeObject(InstanceRecord *rec, std::map<uintptr_t, void *> &objects, uintptr_t number);
// The object behind a number the record holds, or null.
void *findObject(InstanceRecord *rec, std::map<uintptr_t, void *> &objects, uintptr_t number);

// Standard voice tables (filled when the library loads).
enum { kLanguages = 18, kDialects = 2, kRates = 3, kStandardVoices = 8 };
struct VoiceSet {
    int32_t present;
    Voice voices[kStandardVoices];
    // The line of a voice's entry that was refused (-1 when its line is
    // unknown), 0 for a voice read or absent.
    int32_t refusedLine[kStandardVoices];
};
const VoiceSet *standardVoices(int language, int dialect);
const VoiceSet *concatenativeVoices(int language, int dialect, int rate);
// Standard voice n (1..8) for a packed language value at a rate code,
// concatenative first; null outside the tables.
const Voice *chooseStandardVoice(int n, int32_t language, int rate);
bool concatenativeDefined(int n, int32_t language, int rate);
// A "Voice%u" or dataset value of ulx.ini into params: eight decimal
// numbers within kVoiceMin..kVoiceMax, blanks between. What follows them
// after a blank (a dataset's library version and path) is not the voice's:
// *rest (when rest is not null) points to it. False with the reason in
// *why.
bool parseVoice(const char *value, int32_t params[kVoiceParams], const char **why,
                const char **rest = nullptr);
// The ulx.ini line on which standard voice n of the language was refused
// (concatenative first), or 0.
int32_t refusedVoiceLine(int n, int32_t language, int rate);
void recomputeRealWorld(Voice *voice);
bool checklang(int32_t value);

// The annotations of a text, recorded in one or two voice/environment
// pairs; voice values are rewritten in place to the internal scale.  The
// text never grows.
void processAnnotations(Voice *voice1, Environment *env1, Voice *voice2, Environment *env2,
                        int useRealWorldUnits, char *text);

// The value ranges of the environment and the voice parameters.
extern const int32_t kParamMin[kParams];
extern const int32_t kParamMax[kParams];
extern const int32_t kVoiceMin[kVoiceParams];
extern const int32_t kVoiceMax[kVoiceParams];

// Sees what the handle layer hands the synthesis side (tests only; null:
// none): texts of ulxAddText2 as (0, text, size, annotations), parameter
// changes of ulxSetParam2 as (1, null, type << 16 | parameter, value),
// indices of ulxInsertIndex2 as (2, null, index, 0).
typedef void (*TextObserver)(int kind, const char *text, int32_t a, int32_t b);
void setTextObserver(TextObserver observer);

}  // namespace ulxapi

#endif
