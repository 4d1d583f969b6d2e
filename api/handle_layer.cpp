// The handle layer: the members ending in 2, each looking up its handle in
// the process-wide table and forwarding to one ULXinstance operation.
#include "api.h"
#include "entry.h"

#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <new>
#include <thread>
#include <unordered_map>
#include <utility>

#include <vukdev/libloader.h>
#include <vukdev/ulxlog.h>

namespace ulxapi {

const char kComponent[] = "ulxdesk";

namespace {

// One row of the table, from tableAdd until the object is handed to its destroy function. All
// fields are read and written under the table's lock.
struct Entry {
    Kind kind;
    void *object;
    Destroy destroy;
    // Holds taken and not yet released, over all threads and counting nested ones separately. The
    // object may be destroyed only when this is 0.
    int calls;
    // Set once by tableRemove. The number is unknown to new calls from then on, but the entry
    // stays until the calls inside have left.
    bool removed;
    // A thread that holds the object alone (ExclusiveHold), and the holds
    // of threads waiting to do so next (they do not count as others').
    bool exclusive;
    // Names the thread while exclusive is set and is the default id otherwise, which equals no
    // running thread's id.
    std::thread::id owner;
    // Sum of the holds of threads queued for an exclusive hold of their own. The present owner
    // subtracts it, since those holds cannot end before the owner is done.
    int lent;
};

// The numbers handed out as handles and what they stand for. One lock covers the map, the counter
// and the fields of the entries.
struct Table {
    std::mutex lock;
    // Signalled when an exclusive hold ends and when a hold is let go
    // while one is wanted.
    std::condition_variable changed;
    std::unordered_map<uintptr_t, Entry> entries;
    // Only ever counts up, so the number of a deleted object is not given to a later one and a
    // stale handle stays unknown. It starts at 1 because 0 means no handle.
    uintptr_t next = 1;
};

// Constructed on first use and never destroyed, so that a handle used
// while the process exits still finds a table.
Table &table() {
    // A function's static is initialized once even when several threads arrive together, so no
    // further guard is needed.
    static Table *t = new Table;
    return *t;
}

// The numbers this thread holds, once per hold: a call nested in another
// of the same thread passes an exclusive hold of its own thread. Plain
// data, so that nothing of it is destroyed before the exit handlers that
// still take holds; holds nested deeper than this are not noted.
const int kHeldMax = 64;
thread_local uintptr_t t_held[kHeldMax];
thread_local int t_heldCount;

// Counts this thread's holds of one number, repeats included: with 5, 8, 5 noted, the answer for 5
// is 2. It touches only thread-local data.
int heldHere(uintptr_t number) {
    int n = 0;
    for (int i = 0; i < t_heldCount; ++i) n += t_held[i] == number;
    return n;
}

void noteHeld(uintptr_t number) {
    if (t_heldCount < kHeldMax) t_held[t_heldCount++] = number;
}

// Takes out the newest note of the number and closes the gap, so the others keep their order: 5,
// 8, 5 becomes 5, 8. A number that is not noted changes nothing. Acquire and release must
// therefore happen on the same thread.
void noteLetGo(uintptr_t number) {
    for (int i = t_heldCount; i-- > 0;)
        if (t_held[i] == number) {
            for (int j = i + 1; j < t_heldCount; ++j) t_held[j - 1] = t_held[j];
            --t_heldCount;
            return;
        }
}

}  // namespace

// Puts an object under a new number and from then on owns it: destroy is called on it after the
// removal, once no call is inside. If the map cannot grow, the exception leaves the object with
// the caller.
uintptr_t tableAdd(Kind kind, void *object, Destroy destroy) {
    Table &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    uintptr_t n = t.next++;
    t.entries[n] = Entry{kind, object, destroy, 0, false, false, std::thread::id(), 0};
    return n;
}

// Looks a number up and counts a hold on its object, which keeps the object alive until the
// matching tableRelease. Null means 0, an unknown or removed number or one of another kind; no
// hold was taken then and none must be released. While another thread holds the object alone, the
// call waits here.
void *tableAcquire(uintptr_t number, Kind kind) {
    if (number == 0) return nullptr;
    Table &t = table();
    std::unique_lock<std::mutex> hold(t.lock);
    // A thread already inside must not wait for the exclusive owner, because the owner is waiting
    // for that thread to leave. The answer cannot change during the wait, as only this thread
    // alters its notes.
    const bool nested = heldHere(number) > 0;
    for (;;) {
        // Looked up afresh on each pass: during the wait the lock is free and the entry may have
        // been removed or erased.
        auto it = t.entries.find(number);
        if (it == t.entries.end() || it->second.removed || it->second.kind != kind) return nullptr;
        Entry &e = it->second;
        if (!e.exclusive || nested || e.owner == std::this_thread::get_id()) {
            e.calls++;
            noteHeld(number);
            return e.object;
        }
        t.changed.wait(hold);
    }
}

// Ends one hold. The thread that lets go last of a removed object is the one that destroys it, so
// the destruction can run well after tableRemove and on a different thread.
void tableRelease(uintptr_t number) {
    Table &t = table();
    Destroy destroy = nullptr;
    void *object = nullptr;
    {
        std::lock_guard<std::mutex> hold(t.lock);
        noteLetGo(number);
        auto it = t.entries.find(number);
        if (it == t.entries.end()) return;
        // Wakes the exclusive owner, which may be waiting for just this hold. Without an owner
        // nobody waits for a count to fall.
        if (it->second.exclusive) t.changed.notify_all();
        if (--it->second.calls == 0 && it->second.removed) {
            destroy = it->second.destroy;
            object = it->second.object;
            // Erased under the lock, so that exactly one thread leaves the block with the destroy
            // function.
            t.entries.erase(it);
        }
    }
    // Called without the lock. The mutex is not recursive, so a destroy function that came back to
    // the table would hang, and a slow one would hold up calls on unrelated handles.
    if (destroy) destroy(object);
}

// Keeps other threads out of the object and returns once those already inside have left or are
// themselves queued here. The function passed in is meant to make them leave; it may run many
// times, so it has to bear repetition. The thread's own holds do not stand in the way. If the
// number is gone, nothing is taken.
ExclusiveHold::ExclusiveHold(uintptr_t number, const std::function<void()> &othersInside)
    : m_number(number), m_taken(false) {
    Table &t = table();
    std::unique_lock<std::mutex> hold(t.lock);
    const int mine = heldHere(number);
    const auto self = std::this_thread::get_id();
    // Must be called with the lock held. A removed entry still counts as present here; null means
    // it has been erased.
    auto live = [&]() -> Entry * {
        auto it = t.entries.find(number);
        return it == t.entries.end() ? nullptr : &it->second;
    };
    Entry *e = live();
    // A thread that already owns the object passes straight through with m_taken false, so the
    // inner hold's destructor does not end the outer one.
    if (e == nullptr || e->owner == self) return;
    // Behind another thread's: this thread's holds are lent meanwhile, so
    // that the other does not wait for them.
    if (e->exclusive) {
        // Say threads A and B have one hold each and A is the owner: calls is 2. B lends its 1,
        // and A computes 2 - 1 - 1 = 0 and goes on. Without the loan each would wait for the
        // other.
        e->lent += mine;
        // Several threads can be queued. The first to get the lock takes the object, and the rest
        // find exclusive set again and keep waiting. The condition also renews e, which may have
        // been erased meanwhile.
        t.changed.wait(hold, [&] { return (e = live()) == nullptr || !e->exclusive; });
        if (e == nullptr) return;
        e->lent -= mine;
    }
    // Set before the wait below, so that new calls of other threads stop in tableAcquire and the
    // number still inside can only shrink.
    e->exclusive = true;
    e->owner = self;
    m_taken = true;
    // Other threads' calls still inside: asked to leave, then waited for.
    for (;;) {
        // The lock is let go for the callback because the others need it in tableRelease to leave,
        // and because the callback may itself take long.
        hold.unlock();
        othersInside();
        hold.lock();
        e = live();
        if (e == nullptr || e->calls - mine - e->lent <= 0) return;
        // Releases signal the condition, but a thread that queues up and lends its holds does not,
        // so the wait is limited. Each round also repeats the request to leave, for a call that
        // had not yet begun to wait at the previous one.
        t.changed.wait_for(hold, std::chrono::milliseconds(5));
    }
}

// Lets other threads in again. All waiters are woken because calls and queued exclusive holds
// share the one condition. Clearing the owner matters too: otherwise this thread's next exclusive
// hold would take itself for a nested one and do nothing.
ExclusiveHold::~ExclusiveHold() {
    if (!m_taken) return;
    Table &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.entries.find(m_number);
    if (it != t.entries.end()) {
        it->second.exclusive = false;
        it->second.owner = std::thread::id();
    }
    t.changed.notify_all();
}

// Makes a number unknown at once. The object is destroyed here if no call is inside, and otherwise
// by the last tableRelease, so true does not mean that the object is already gone. A second
// removal of the same number returns false.
bool tableRemove(uintptr_t number, Kind kind) {
    Table &t = table();
    Destroy destroy = nullptr;
    void *object = nullptr;
    {
        std::lock_guard<std::mutex> hold(t.lock);
        auto it = t.entries.find(number);
        if (it == t.entries.end() || it->second.removed || it->second.kind != kind) return false;
        it->second.removed = true;
        // Calls waiting for an exclusive hold to end find the number gone.
        t.changed.notify_all();
        if (it->second.calls == 0) {
            destroy = it->second.destroy;
            object = it->second.object;
            t.entries.erase(it);
        }
    }
    if (destroy) destroy(object);
    return true;
}

// Gives a snapshot in no particular order and takes no holds. A number from it can be removed
// before it is used, so the caller must acquire it and check the result.
std::vector<uintptr_t> tableNumbers(Kind kind) {
    Table &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    std::vector<uintptr_t> numbers;
    for (auto &e : t.entries)
        if (e.second.kind == kind && !e.second.removed) numbers.push_back(e.first);
    return numbers;
}

// Adds each comparison as 0 or 1. Removed objects that still have calls inside are not counted.
size_t tableCount(Kind kind) {
    Table &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    size_t n = 0;
    for (auto &e : t.entries) n += e.second.kind == kind && !e.second.removed;
    return n;
}

namespace {

// Atomic because it can be set while other threads speak. Users load it once into a local, so that
// the null check and the call see the same pointer.
std::atomic<TextObserver> g_textObserver{nullptr};

// The table stores plain void pointers, so the cast must name the exact type that ulxNew2 passed
// to tableAdd.
void destroyInstance(void *object) {
    delete static_cast<ULXinstance *>(object);
}

// At exit every live instance is stopped, so that no synthesis or sound
// thread still runs in a module whose static data goes next.  Registered
// after each fresh module load: exit handlers run in reverse order, so
// this one runs before the destructors of the module's statics.
void stopLiveInstances() {
    // Works from a snapshot, so an instance deleted since then yields an empty hold and is
    // skipped.
    for (uintptr_t n : tableNumbers(KIND_INSTANCE)) {
        InstanceHold held(n);
        if (held) held->m_pSynthThread->control().stop();
    }
}

// Can run more than once and then registers the handler again. A later registration runs earlier
// at exit, and the repeated runs stop whatever is live at that time.
void registerExitStop() {
    atexit(stopLiveInstances);
}

}  // namespace

// Sets the function told about input, or null for none. Its first argument says what came: 0 a
// text with its size and annotations flag, 1 a parameter with its value, 2 an index. It is called
// before the operation itself, so it also hears of input that is then refused.
void setTextObserver(TextObserver observer) {
    g_textObserver.store(observer);
}

// Does not report failure by throwing a code but leaves it in m_constructionResult, which the
// creator must check before using the instance. m_self stays 0 until the instance has its number
// in the table.
ULXinstance::ULXinstance(ULXLanguageDialect language)
    : m_pSynthThread(nullptr), m_constructionResult(0), m_self(0) {
    // The thread object receives the addresses of the instance's own queue and state, which ties
    // its life to theirs.
    m_pSynthThread = new (std::nothrow) SynthThread(&m_appQueue, &m_state, language);
    if (m_pSynthThread == nullptr) {
        m_constructionResult = -2;
        return;
    }
    // A part of the thread that could not be made (out of memory) is never
    // reached for.
    m_constructionResult = m_pSynthThread->getInitialState();
    // The state is set up through the thread object, so this runs only if that came up with 0. The
    // first failure is the one kept.
    if (m_constructionResult == 0)
        m_constructionResult = m_state.setInitialState(m_pSynthThread, language);
}

// The thread goes in the destructor's body, while the queue and state it was given still exist;
// members are destroyed after the body. After a failed allocation the pointer is null and the
// delete does nothing.
ULXinstance::~ULXinstance() {
    delete m_pSynthThread;
    m_pSynthThread = nullptr;
}

// The text filter writes into the text it is given: it gets a copy.
int32_t ULXinstance::ulxAddText(const char *text, int32_t size, int32_t annotations, int32_t mode) {
    // A null text is accepted with size 0 and becomes an empty string. Sizes are in bytes.
    if (text == nullptr && size != 0) return -3;
    if (size < 0) return -3;
    TextObserver observer = g_textObserver.load();
    // Sees the caller's own text before the filter can change it, and only in mode 0.
    if (observer && mode == 0) observer(0, text, size, annotations);
    // One byte more for the terminating zero: size 3 takes 4 bytes, with the zero at index 3. The
    // addition is done in size_t, as the largest int32_t plus 1 would overflow, and it makes the
    // request at least 1 byte for an empty text.
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
    if (copy == nullptr) return -2;
    if (size > 0) memcpy(copy, text, static_cast<size_t>(size));
    copy[size] = 0;
    int32_t r = static_cast<int32_t>(
        m_textFilter.addText(copy, size, 0, annotations, mode, &m_state, m_pSynthThread));
    free(copy);
    return r;
}

}  // namespace ulxapi

using namespace ulxapi;

// Reports 6, 7, 4, 1 in the order of the arguments. They are handled one by one, so with a null
// build the first two are already written when -3 is returned.
ULX_API ULXresult ulxVersion2(ULXint32 *major, ULXint32 *minor, ULXint32 *build,
                              ULXint32 *minorBuild) {
    ULXint32 *out[4] = {major, minor, build, minorBuild};
    const ULXint32 values[4] = {6, 7, 4, 1};
    for (int i = 0; i < 4; ++i) {
        if (out[i] == nullptr) return -3;
        *out[i] = values[i];
    }
    return 0;
}

// Creates an instance and hands out its table number as the handle, not its address. The try block
// spans the whole function so that no exception crosses the C interface; on failure the handle
// stays null.
ULX_API ULXresult ulxNew2(ULXhand *out, ULXLanguageDialect language) try {
    ULX_LOG_DEBUG(kComponent, "executing: value=%u", language);
    static std::once_flag hooked;
    // Set before the first instance is built, since building one may load modules and the hook has
    // to see those loads.
    std::call_once(hooked, [] { LibraryLoader::setFreshLoadHook(registerExitStop); });
    if (out == nullptr) return -3;
    *out = nullptr;
    ULXinstance *instance = new (std::nothrow) ULXinstance(language);
    if (instance == nullptr) return -2;
    int32_t r = instance->m_constructionResult;
    if (r != 0) {
        // Deleted directly, because the instance has not been entered in the table and no other
        // thread can know of it.
        delete instance;
        ULX_LOG_WARNING(kComponent, "returning: %d", r);
        return r;
    }
    try {
        instance->m_self = tableAdd(KIND_INSTANCE, instance, destroyInstance);
    } catch (...) {
        // Until tableAdd succeeds the instance belongs to this function. Rethrowing leaves the
        // choice of -2 or -1 to the outer handler.
        delete instance;
        throw;
    }
    *out = toHand(instance->m_self);
    ULX_LOG_DEBUG(kComponent, "returning: %d, *phULX=%p", r, static_cast<void *>(*out));
    return 0;
} catch (...) {
    return currentIsOutOfMemory() ? -2 : -1;
}

// Logs an exception caught at an entry point and notes it as an error in the record of the handle.
// The parameter is a ULXHand, not the ULXhand used by the functions ending in 2. Without a record
// for it, the log line is all that remains.
void ulxapi::noteEntryFailure(ULXHand h, bool memory) noexcept {
    ULX_LOG_WARNING(kComponent, "%s", memory ? "ULXERROR_NORESOURCES" : "ULXERROR_ERROR");
    RecordHold rec(reinterpret_cast<uintptr_t>(h));
    if (rec) rec->setError(memory ? ULX_NORESOURCES : ULX_SYSTEMERROR);
}

// Does not wait for calls still inside on other threads; the last of them destroys the instance. A
// second deletion gets -3.
ULX_API ULXresult ulxDelete2(ULXhand h) {
    ULX_LOG_DEBUG(kComponent, "executing: hULX=%p", static_cast<void *>(h));
    return tableRemove(fromHand(h), KIND_INSTANCE) ? 0 : -3;
}

// Brings the instance back to its starting state in a given language while other threads are kept
// out. Their calls resume, on the same handle, when the reset has returned.
ULX_API ULXresult ulxReset2(ULXhand h, ULXLanguageDialect language) {
    return withInstance(h, "ulxReset2", [&](ULXinstance *i) {
        SynthThread *thread = i->m_pSynthThread;
        // Other threads' calls of the instance (a dictionary's, say) would
        // meet the engine and the romanizer while they start afresh: they
        // wait for the reset, and one that waits for speech is stopped.
        ExclusiveHold alone(fromHand(h), [thread] { thread->control().stop(); });
        // The initial state is passed as a function, so that reset decides when it is applied. The
        // exclusive hold is a local of this lambda and therefore lasts until reset has returned.
        return thread->control().reset(
            [&] { return i->m_state.setInitialState(thread, language); });
    });
}

// The hold ends with the return, so the pointer does not keep the instance alive: the caller must
// not use it past the deletion of the handle.
ULX_API ULXromanizerManager *ulxGetRomMngr2(ULXhand h) {
    InstanceHold held(fromHand(h));
    if (!held) return nullptr;
    return reinterpret_cast<ULXromanizerManager *>(held->m_pSynthThread->getRomMngr());
}

ULX_API ULXfilterManager *ulxGetFilterMngr2(ULXhand h) {
    InstanceHold held(fromHand(h));
    if (!held) return nullptr;
    return reinterpret_cast<ULXfilterManager *>(held->m_pSynthThread->getFilterMngr());
}

// Answers with positive codes, 3 while synthesizing and 2 otherwise, so a caller must not treat
// nonzero as failure.
ULX_API ULXresult ulxCheckSynthesizing2(ULXhand h) {
    return withInstance(h, "ulxCheckSynthesizing2", [](ULXinstance *i) {
        return i->m_pSynthThread->checkSynthesizing() ? 3 : 2;
    });
}

ULX_API ULXresult ulxGetParam2(ULXhand h, ULXparameterType type, ULXparameter param,
                               ULXint32 *value) {
    return withInstance(
        h, "ulxGetParam2", [&](ULXinstance *i) { return i->m_state.getParam(type, param, value); });
}

ULX_API ULXresult ulxSetParam2(ULXhand h, ULXparameterType type, ULXparameter param,
                               ULXint32 value) {
    return withInstance(h, "ulxSetParam2", [&](ULXinstance *i) -> int32_t {
        // The text forms take the address of a text of their own, which a
        // 32-bit value cannot be.
        if (type == ULXSTATE_VOICE && param >= 30 && param <= 32) return -6;
        TextObserver observer = g_textObserver.load();
        // Type and parameter travel in one number, the type in the upper half: type 1 with
        // parameter 5 gives 65536 + 5 = 65541. The text forms refused above are not reported.
        if (observer) observer(1, nullptr, type << 16 | param, value);
        return i->m_state.setParam(type, param, value, i->m_pSynthThread, 0);
    });
}

ULX_API ULXresult ulxSetStandardVoice2(ULXhand h, ULXint32 voice) {
    return withInstance(h, "ulxSetStandardVoice2", [&](ULXinstance *i) {
        return i->m_state.setStandardVoice(voice, i->m_pSynthThread);
    });
}

ULX_API ULXresult ulxStop2(ULXhand h) {
    return withInstance(
        h, "ulxStop2", [](ULXinstance *i) { return i->m_pSynthThread->control().stop(); });
}

// The code set is accepted but has no effect here; the bytes are passed on as they are.
ULX_API ULXresult ulxAddText2(ULXhand h, ULXinputText text, ULXint32 size, ULXcodeSet codeSet,
                              ULXboolean annotations, ULXsynthMode mode) {
    (void)codeSet;
    return withInstance(h, "ulxAddText2", [&](ULXinstance *i) {
        return i->ulxAddText(static_cast<const char *>(text), size, annotations, mode);
    });
}

ULX_API ULXresult ulxInsertIndex2(ULXhand h, ULXint32 index) {
    return withInstance(h, "ulxInsertIndex2", [&](ULXinstance *i) {
        TextObserver observer = g_textObserver.load();
        if (observer) observer(2, nullptr, index, 0);
        return i->m_pSynthThread->requests().insertIndex(index);
    });
}

ULX_API ULXresult ulxSynthesize2(ULXhand h) {
    return withInstance(h, "ulxSynthesize2", [](ULXinstance *i) {
        return i->m_pSynthThread->requests().synthesize();
    });
}

ULX_API ULXresult ulxSynchronize2(ULXhand h) {
    return withInstance(h, "ulxSynchronize2", [](ULXinstance *i) {
        return i->m_pSynthThread->control().synchronize();
    });
}

ULX_API ULXresult ulxPoll2(ULXhand h) {
    return withInstance(
        h, "ulxPoll2", [](ULXinstance *i) { return i->m_pSynthThread->control().poll(); });
}

// Like ulxPoll2 but with a time in milliseconds handed to the control, and under the same
// operation name.
int32_t ulxapi::pollWait2(ULXhand h, int32_t ms) {
    return withInstance(
        h, "ulxPoll2", [&](ULXinstance *i) { return i->m_pSynthThread->control().pollWait(ms); });
}

ULX_API ULXresult ulxPause2(ULXhand h, ULXboolean on) {
    return withInstance(h, "ulxPause2", [&](ULXinstance *i) {
        return i->m_pSynthThread->control().pause(on ? 1 : 0);
    });
}

ULX_API ULXresult ulxRegisterSampleBuffer2(ULXhand h, ULXint16 *buffer, ULXint32 size,
                                           ULXsampleFormat *format) {
    return withInstance(h, "ulxRegisterSampleBuffer2", [&](ULXinstance *i) {
        return i->m_pSynthThread->output().registerSampleBuffer(buffer, size, format);
    });
}

ULX_API ULXresult ulxRegisterPhonemeBuffer2(ULXhand h, ULXinputText buffer, ULXint32 size,
                                            ULXcodeSet codeSet) {
    return withInstance(h, "ulxRegisterPhonemeBuffer2", [&](ULXinstance *i) -> int32_t {
        // Another code set is refused with -7 before the buffer is looked at. The const is then
        // cast away because ULXinputText is a pointer to const, while the output takes a writable
        // buffer.
        if (codeSet != 7) return -7;
        return i->m_pSynthThread->output().registerPhonemeBuffer(const_cast<void *>(buffer), size);
    });
}

ULX_API ULXresult ulxRegisterCallback2(ULXhand h, ULXcallbackHandle callback, void *data,
                                       ULXint16 message, void *window) {
    return withInstance(h, "ulxRegisterCallback2", [&](ULXinstance *i) {
        // The handle passed along is the table number in m_self, not the address of the instance,
        // so it can be used in calls to this layer like the one the caller holds.
        return i->m_pSynthThread->registerCallback(
            reinterpret_cast<void *>(i->m_self), callback, data, message, window);
    });
}

ULX_API ULXresult ulxDeleteAudioFormat2(ULXhand h) {
    return withInstance(h, "ulxDeleteAudioFormat2", [](ULXinstance *i) {
        return i->m_pSynthThread->output().deleteAudioFormat();
    });
}

ULX_API ULXresult ulxNewAudioFormat2(ULXhand h, ULXaudioFormat *format) {
    return withInstance(h, "ulxNewAudioFormat2", [&](ULXinstance *i) -> int32_t {
        if (format == nullptr) return -3;
        return i->m_pSynthThread->output().newAudioFormat(format);
    });
}

ULX_API ULXresult ulxBlock2(ULXhand h) {
    return withInstance(
        h, "ulxBlock2", [](ULXinstance *i) { return i->m_pSynthThread->requests().block(); });
}

ULX_API ULXresult ulxUnblock2(ULXhand h) {
    return withInstance(
        h, "ulxUnblock2", [](ULXinstance *i) { return i->m_pSynthThread->requests().unblock(); });
}

ULX_API ULXresult ulxClearErrors2(ULXhand h) {
    return withInstance(
        h, "ulxClearErrors2", [](ULXinstance *i) { return i->m_pSynthThread->clearErrors(); });
}

// Dictionaries and filters go to the synthesis thread's operations.
namespace {
// The dictionary and filter operations take plain void pointers even for input, so the const is
// removed here in one place.
void *v(const void *p) {
    return const_cast<void *>(p);
}
// Converts the address of the caller's own pointer variable without a copy, so that what the
// operation stores there reaches the caller directly.
void **vv(ULXinputText *p) {
    return reinterpret_cast<void **>(const_cast<void **>(reinterpret_cast<const void **>(p)));
}
// The first and the next entry of a dictionary are read alike.
template <bool First>
ULXresult findDictEntry(ULXhand h, ULXdictHand dict, ULXdictVolume volume, ULXinputText *key,
                        ULXint32 *keySize, ULXinputText *translation, ULXint32 *translationSize,
                        ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language) {
    const char *what = First ? "ulxFindFirstDictEntryExt2" : "ulxFindNextDictEntryExt2";
    // Both operations have the same signature, so one member pointer serves for either, and the
    // template argument fixes the choice at compile time.
    auto walk = First ? &SynthDictionaries::findFirstDictEntryExt
                      : &SynthDictionaries::findNextDictEntryExt;
    return withInstance(h, what, [&](ULXinstance *i) {
        return (i->m_pSynthThread->dictionaries().*walk)(dict,
                                                         volume,
                                                         vv(key),
                                                         keySize,
                                                         vv(translation),
                                                         translationSize,
                                                         partOfSpeech,
                                                         language);
    });
}
}  // namespace

ULX_API ULXresult ulxNewDict2(ULXhand h, ULXint32 language, ULXdictHand *out) {
    return withInstance(h, "ulxNewDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().newDict(language, reinterpret_cast<void **>(out));
    });
}
ULX_API ULXresult ulxDeleteDict2(ULXhand h, ULXdictHand dict) {
    return withInstance(h, "ulxDeleteDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().deleteDict(dict);
    });
}
ULX_API ULXresult ulxGetActiveDict2(ULXhand h, ULXint32 language, ULXdictHand *out) {
    return withInstance(h, "ulxGetActiveDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().getActiveDict(language,
                                                               reinterpret_cast<void **>(out));
    });
}
ULX_API ULXresult ulxActivateDict2(ULXhand h, ULXdictHand dict) {
    return withInstance(h, "ulxActivateDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().activateDict(dict);
    });
}
ULX_API ULXresult ulxDeactivateDict2(ULXhand h, ULXdictHand dict) {
    return withInstance(h, "ulxDeactivateDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().deactivateDict(dict);
    });
}
ULX_API ULXresult ulxGetDictLanguage2(ULXhand h, ULXdictHand dict, ULXint32 *language) {
    return withInstance(h, "ulxGetDictLanguage2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().getDictLanguage(dict, language);
    });
}
ULX_API ULXresult ulxLoadDictVolume2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                     ULXsystemChar *file) {
    return withInstance(h, "ulxLoadDictVolume2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().loadDictVolume(dict, volume, file);
    });
}
ULX_API ULXresult ulxSaveDictVolume2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                     ULXsystemChar *file) {
    return withInstance(h, "ulxSaveDictVolume2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().saveDictVolume(dict, volume, file);
    });
}
ULX_API ULXresult ulxLookupDict2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                 ULXinputText key, ULXint32 keySize, ULXinputText *translation,
                                 ULXint32 *translationSize, ULXcodeSet codeSet) {
    return withInstance(h, "ulxLookupDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().lookupDict(
            dict, volume, v(key), keySize, vv(translation), translationSize, codeSet);
    });
}
ULX_API ULXresult ulxUpdateDict2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                 ULXinputText key, ULXint32 keySize, ULXinputText translation,
                                 ULXint32 translationSize, ULXcodeSet codeSet) {
    return withInstance(h, "ulxUpdateDict2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().updateDict(
            dict, volume, v(key), keySize, v(translation), translationSize, codeSet);
    });
}
ULX_API ULXresult ulxFindFirstDictEntry2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                         ULXinputText *key, ULXint32 *keySize,
                                         ULXinputText *translation, ULXint32 *translationSize,
                                         ULXcodeSet codeSet) {
    return withInstance(h, "ulxFindFirstDictEntry2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().findFirstDictEntry(
            dict, volume, vv(key), keySize, vv(translation), translationSize, codeSet);
    });
}
ULX_API ULXresult ulxFindNextDictEntry2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                        ULXinputText *key, ULXint32 *keySize,
                                        ULXinputText *translation, ULXint32 *translationSize,
                                        ULXcodeSet codeSet) {
    return withInstance(h, "ulxFindNextDictEntry2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().findNextDictEntry(
            dict, volume, vv(key), keySize, vv(translation), translationSize, codeSet);
    });
}
// The code set is left unnamed because updateDictExt has no place for it; part of speech and
// language are passed instead.
ULX_API ULXresult ulxUpdateDictExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                    ULXinputText key, ULXint32 keySize, ULXinputText translation,
                                    ULXint32 translationSize, ULXcodeSet,
                                    ULXPartOfSpeech partOfSpeech, ULXLanguageDialect language) {
    return withInstance(h, "ulxUpdateDictExt2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().updateDictExt(
            dict, volume, v(key), keySize, v(translation), translationSize, partOfSpeech, language);
    });
}
ULX_API ULXresult ulxLookupDictExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                    ULXinputText key, ULXint32 keySize, ULXinputText *translation,
                                    ULXint32 *translationSize, ULXPartOfSpeech *partOfSpeech,
                                    ULXLanguageDialect language) {
    return withInstance(h, "ulxLookupDictExt2", [&](ULXinstance *i) {
        return i->m_pSynthThread->dictionaries().lookupDictExt(dict,
                                                               volume,
                                                               v(key),
                                                               keySize,
                                                               vv(translation),
                                                               translationSize,
                                                               partOfSpeech,
                                                               language);
    });
}
ULX_API ULXresult ulxFindFirstDictEntryExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                            ULXinputText *key, ULXint32 *keySize,
                                            ULXinputText *translation, ULXint32 *translationSize,
                                            ULXcodeSet, ULXPartOfSpeech *partOfSpeech,
                                            ULXLanguageDialect language) {
    return findDictEntry<true>(
        h, dict, volume, key, keySize, translation, translationSize, partOfSpeech, language);
}
ULX_API ULXresult ulxFindNextDictEntryExt2(ULXhand h, ULXdictHand dict, ULXdictVolume volume,
                                           ULXinputText *key, ULXint32 *keySize,
                                           ULXinputText *translation, ULXint32 *translationSize,
                                           ULXcodeSet, ULXPartOfSpeech *partOfSpeech,
                                           ULXLanguageDialect language) {
    return findDictEntry<false>(
        h, dict, volume, key, keySize, translation, translationSize, partOfSpeech, language);
}

// Filters go to the instance's filter manager.
ULX_API ULXresult ulxNewFilter2(ULXhand h, ULXint32 language, ULXint32 filter, ULXfilterHand *out) {
    // Checked before the handle is looked up. The result is then nulled, so that an unknown
    // instance leaves a null filter behind and not an old value.
    if (filter < 0 || out == nullptr) return -3;
    *out = nullptr;
    return withInstance(h, "ulxNewFilter2", [&](ULXinstance *i) {
        // A local receives the handle and is copied whatever the result, so the caller sees null
        // unless newFilter stored something.
        void *handle = nullptr;
        int32_t r = i->m_pSynthThread->filters().newFilter(language, filter, &handle);
        *out = static_cast<ULXfilterHand>(handle);
        return r;
    });
}

ULX_API ULXresult ulxDeleteFilter2(ULXhand h, ULXfilterHand filter) {
    return withInstance(h, "ulxDeleteFilter2", [&](ULXinstance *i) {
        return i->m_pSynthThread->filters().deleteFilter(filter);
    });
}

ULX_API ULXresult ulxActivateFilter2(ULXhand h, ULXfilterHand filter) {
    return withInstance(h, "ulxActivateFilter2", [&](ULXinstance *i) {
        // The cast to void pointer picks the overload that takes a filter handle; the one with a
        // uint32_t takes a filter number.
        return i->m_pSynthThread->filters().activateFilter(static_cast<void *>(filter));
    });
}

ULX_API ULXresult ulxDeactivateFilter2(ULXhand h, ULXfilterHand filter) {
    return withInstance(h, "ulxDeactivateFilter2", [&](ULXinstance *i) {
        return i->m_pSynthThread->filters().deactivateFilter(static_cast<void *>(filter));
    });
}

ULX_API ULXresult ulxActivateFilterEx2(ULXhand h, ULXint32 filter) {
    return withInstance(h, "ulxActivateFilterEx2", [&](ULXinstance *i) -> int32_t {
        // Refused before the conversion to unsigned, where -1 would turn into 4294967295 and pass
        // for a filter number.
        if (filter < 0) return -3;
        return i->m_pSynthThread->filters().activateFilter(static_cast<uint32_t>(filter));
    });
}

ULX_API ULXresult ulxDeactivateFilterEx2(ULXhand h, ULXint32 filter) {
    return withInstance(h, "ulxDeactivateFilterEx2", [&](ULXinstance *i) -> int32_t {
        if (filter < 0) return -3;
        return i->m_pSynthThread->getFilterMngr()->deactivateFilter(static_cast<uint32_t>(filter),
                                                                    false);
    });
}

// The count is the room in the list going in and the result coming out. It is written back only
// when the handle and the count pointer are good, so -3 leaves it as it was.
ULX_API ULXresult ulxGetAvailableFilters2(ULXhand h, ULXint32 language, int *list, int *count) {
    ULX_LOG_DEBUG(kComponent, "executing: hULX=%p", static_cast<void *>(h));
    InstanceHold held(fromHand(h));
    if (!held || count == nullptr) return -3;
    // A negative count is taken as no room, since as unsigned it would become a huge one. A null
    // list also means room for 0, whatever the count says.
    unsigned int n = static_cast<unsigned int>(*count < 0 ? 0 : *count);
    if (list == nullptr) n = 0;
    held->m_pSynthThread->filters().getAvailableFilters(
        language, reinterpret_cast<unsigned int *>(list), &n);
    *count = static_cast<int>(n);
    return 0;
}

// No size is passed for the description, so the buffer must already be large enough for the
// longest one.
ULX_API ULXresult ulxGetFilterDescription2(ULXhand h, ULXint32 language, ULXint32 filter,
                                           char *description) {
    InstanceHold held(fromHand(h));
    if (!held || description == nullptr || filter < 0) return -3;
    held->m_pSynthThread->filters().getFilterDescription(
        language, static_cast<unsigned int>(filter), description);
    return 0;
}

// An unknown instance and a negative number answer 0, the same as a filter that is not active; the
// caller cannot tell these cases apart.
ULX_API ULXresult ulxIsFilterActive2(ULXhand h, ULXint32 filter) {
    InstanceHold held(fromHand(h));
    if (!held || filter < 0) return 0;
    return held->m_pSynthThread->filters().isFilterActive(static_cast<unsigned int>(filter));
}

ULX_API ULXresult ulxUpdateFilter2(ULXhand h, ULXfilterHand filter, ULXinputText key,
                                   ULXint32 keySize, ULXinputText value, ULXint32 valueSize,
                                   ULXcodeSet codeSet) {
    return withInstance(h, "ulxUpdateFilter2", [&](ULXinstance *i) {
        return i->m_pSynthThread->filters().updateFilter(
            filter, v(key), keySize, v(value), valueSize, codeSet);
    });
}

ULX_API ULXresult ulxRegisterVoice2(ULXhand h, int voice, void *data, ULXVoiceAttrib *attributes) {
    return withInstance(
        h,
        "ulxRegisterVoice2",
        [&](ULXinstance *i) {
            // The attributes go before the data here, the reverse of the order in the function's
            // own parameters.
            return i->m_pSynthThread->filters().registerVoice(voice, attributes, data);
        },
        -22);
}

ULX_API ULXresult ulxUnregisterVoice2(ULXhand h, int voice, ULXVoiceAttrib *attributes,
                                      void **data) {
    return withInstance(
        h,
        "ulxUnregisterVoice2",
        [&](ULXinstance *i) {
            return i->m_pSynthThread->filters().unregisterVoice(voice, attributes, data);
        },
        -22);
}

// Speaks one text through an instance of its own and returns when the speech is over. The value
// returned is that of adding the text, or of the step that failed before it; the results of
// synthesizing and waiting are not passed on.
ULX_API ULXresult ulxSpeakText2(ULXinputText text, ULXint32 size, ULXcodeSet codeSet,
                                ULXboolean annotations) {
    ULXhand h = nullptr;
    int32_t r = ulxNew2(&h, 0);
    // A failed ulxNew2 leaves the handle null, so there is nothing to delete on this way out.
    if (r < 0) return r;
    // A writable array, not a literal, and outside the loop, so that it outlives each format that
    // refers to it.
    char device[] = "0";
    // Tried in this order until one is accepted: if 0 fails and 11025 works, 8000 is not tried. If
    // all fail, r keeps the last error and no text is added.
    const int32_t rates[3] = {0, 11025, 8000};
    for (int32_t rate : rates) {
        ULXaudioFormat format = {0, rate, 0, device, 10, 2200, 0, 2200};
        r = ulxNewAudioFormat2(h, &format);
        if (r == 0) break;
    }
    if (r == 0) r = ulxAddText2(h, text, size, codeSet, annotations, 0);
    // A result of -14 is treated like a success here and the text is still spoken, but the caller
    // gets the -14 back.
    if (r >= 0 || r == -14) {
        // A synthesize that failed would leave nothing to end the wait.
        if (ulxSynthesize2(h) == 0) ulxSynchronize2(h);
    }
    // Reached on both the good and the failed paths, after the wait, so the instance is not taken
    // away while it is still speaking.
    ulxDelete2(h);
    return r;
}
