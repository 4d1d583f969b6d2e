// The instance interface (functions on ULXHand): the record, parameters
// and their sending, text and the manual queue, synthesis control, output
// routing and the callback bridge, status and errors, voices.
#include "api.h"
#include "entry.h"
#include "ssmlfallback.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <new>
#include <string>
#include <thread>

#include <ulxsynth/phonemes.h>
#include <vukdev/inifile.h>
#include <vukdev/langid.h>
#include <vukdev/ulxlog.h>
#include <vukdev/units.h>

using namespace ulxapi;

#define TRACE(...) ULX_LOG_TRACE(kComponent, __VA_ARGS__)
#define WARN(...) ULX_LOG_WARNING(kComponent, __VA_ARGS__)

namespace {

// The process-wide default environment, under its own lock.
std::mutex g_defaultsLock;
// Values by parameter number, 0 to 17. Parameter 3 is stored inverted, so the 1 here is reported
// by ulxGetDefaultParam as 0. The 0 for parameter 9 names no language; ulxGetDefaultParam then
// looks for the first section of the configuration file. Instances copy from this set at creation
// and at ulxReset, so a change does not touch an instance that is already running.
Environment g_defaults = {{0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 10, 2200, 0, 2200, 1}};

// The index is not checked here: callers pass a number from 0 to 17.
int32_t defaultParam(int p) {
    std::lock_guard<std::mutex> hold(g_defaultsLock);
    return g_defaults.v[p];
}

// Copies the whole set under one lock, so getDefaultEnvironment sees the values of a single moment
// and does not hold g_defaultsLock while it takes the record's m_lock.
Environment defaults() {
    std::lock_guard<std::mutex> hold(g_defaultsLock);
    return g_defaults;
}

ULXhand hand(InstanceRecord *rec) {
    return toHand(rec->handle);
}

// One row ties a handle-layer result to the status bit it raises and the text it logs.
struct ResultBit {
    int32_t result;
    uint32_t bit;
    const char *log;
};
// Several results share a bit: -3, -6, -7 and -8 each raise 0x80, which ulxErrorMessage words as
// an invalid parameter. Results without a row, such as 0, 1, 3 and -18, raise nothing, so callers
// that care about them must test for them.
const ResultBit kResultBits[] = {
    {-1, 0x1, "ULXERROR_ERROR"},
    {-2, 0x2, "ULXERROR_NORESOURCES"},
    {-3, 0x80, "ULXERROR #1"},
    {-6, 0x80, "ULXERROR #1"},
    {-7, 0x80, "ULXERROR #1"},
    {-8, 0x80, "ULXERROR #1"},
    {-4, 0x20, "ULXERROR #2"},
    {-5, 0x20, "ULXERROR #2"},
    {-16, 0x20, "ULXERROR #2"},
    {-9, 0x100, "ULXERROR_SYNTHESIZING"},
    {-13, 0x200, "ULXERROR_AUDIODEVICEBUSY"},
    {-14, 0x4000, "ULXERROR #3"},
    {-21, 0x4000, "ULXERROR #3"},
    {-15, 0x10, "ULXERROR_ENGINEERROR"},
};

// Handle-layer results as status bits; the result unchanged.
int32_t setULXerror(int32_t r, InstanceRecord *rec) {
    // No result has two rows, so at most one bit is raised for a call. Callers wrap the
    // handle-layer call in this function and test the value it passes through.
    for (const ResultBit &m : kResultBits)
        if (m.result == r) {
            WARN("%s", m.log);
            rec->setError(m.bit);
        }
    return r;
}

}  // namespace

namespace ulxapi {

// The answer is true in every case, which lets reentered and callbackHere use it as the last term
// of a condition: the error is raised only when the term before it holds.
bool refuse(InstanceRecord *rec) {
    rec->setError(ULX_REENTERED);
    WARN("Reentered from the same thread.");
    return true;
}

namespace {
// The calls this thread is inside of: a callback nests at most a few.
struct Inside {
    const InstanceRecord *rec;
    int kind;
};
// Each thread has its own list, so it needs no lock. Entries stand in the order of entry, the
// outermost call first.
thread_local std::vector<Inside> t_inside;
}  // namespace

int insideHere(const InstanceRecord *rec) {
    // The first match is the outermost call on this record. A guarded call made from a ulxSyncWait
    // callback therefore still answers INSIDE_SYNC_WAIT, because that entry was pushed before it.
    for (const Inside &i : t_inside)
        if (i.rec == rec) return i.kind;
    return INSIDE_NONE;
}

std::atomic<int> &counterOf(InstanceRecord *rec, int kind) {
    // Waits are counted apart from the other calls: ulxIsBeingReentered reads callsInside alone,
    // while callsOut wants both counters at zero.
    return kind == INSIDE_SYNC_WAIT ? rec->syncWaitsInside : rec->callsInside;
}

namespace {
// A count changed: a reset waiting for the calls to leave looks again. The
// counts and the waiter count are sequentially consistent, so either the
// waiter sees the new count before it sleeps or this sees the waiter; the
// lock keeps the notification from falling between its check and its sleep.
void noteInsideChanged(InstanceRecord *rec) {
    // Goes up on entering as well as on leaving. awaitCallsOut compares it with the number it saw,
    // so it wakes even when one call left and another came and the counters look the same as
    // before.
    rec->insideChanges.fetch_add(1);
    if (rec->insideWaiters.load() == 0) return;
    { std::lock_guard<std::mutex> hold(rec->insideLock); }
    rec->insideChanged.notify_all();
}

bool callsOut(const InstanceRecord *rec) {
    return rec->callsInside.load() == 0 && rec->syncWaitsInside.load() == 0;
}
}  // namespace

void enterCall(InstanceRecord *rec, int kind) {
    // The entry is pushed before the counter rises: if push_back throws, the counter that other
    // threads wait on is still right. Each enterCall needs one leaveCall on the same thread, as
    // the list belongs to the thread.
    t_inside.push_back({rec, kind});
    counterOf(rec, kind).fetch_add(1);
    noteInsideChanged(rec);
}

void leaveCall(InstanceRecord *rec) {
    // Searched from the end, so the innermost entry for this record goes, and entries of other
    // instances above it stay in place. Without an entry for the record nothing is counted down.
    for (size_t i = t_inside.size(); i-- > 0;)
        if (t_inside[i].rec == rec) {
            counterOf(rec, t_inside[i].kind).fetch_sub(1);
            t_inside.erase(t_inside.begin() + static_cast<long>(i));
            noteInsideChanged(rec);
            return;
        }
}

void awaitCallsOut(InstanceRecord *rec) {
    while (!callsOut(rec)) {
        // Read before the stop. A call that enters or leaves after this read changes the number,
        // so the wait below ends at once and the loop stops the engine again. Read after the stop,
        // the number would already include a call that began in between, and that call would be
        // waited for without having been stopped.
        const uint32_t seen = rec->insideChanges.load();
        ulxStop2(hand(rec));
        std::unique_lock<std::mutex> hold(rec->insideLock);
        rec->insideWaiters.fetch_add(1);
        rec->insideChanged.wait(hold,
                                [&] { return callsOut(rec) || rec->insideChanges.load() != seen; });
        rec->insideWaiters.fetch_sub(1);
    }
}

}  // namespace ulxapi

namespace {

// A guarded call from a callback of this thread.
bool reentered(InstanceRecord *rec) {
    // Only INSIDE_CALL is refused here: a callback that runs under ulxSyncWait has the kind
    // INSIDE_SYNC_WAIT and may go on adding text or setting parameters.
    return insideHere(rec) == INSIDE_CALL && refuse(rec);
}

// ulxDelete, ulxStop, ulxReset and ulxPause from a callback of this thread
// (ulxSyncWait's too: they tear down what it is part of).  From another
// thread they act on the waiting call.
bool callbackHere(InstanceRecord *rec) {
    return insideHere(rec) != INSIDE_NONE && refuse(rec);
}

// Code 2 gives a sound file 22050 Hz where its format holds that rate (a
// linear wav: any name but a device number or au, snd, ral, rau); the
// device and those types take their format's default.
bool holds22050(const char *destination) {
    if (!destination || destination[0] == '\0') return false;
    char number[16];
    // The number is printed back and compared, to tell a device number from a name. "-1" gives
    // "-1" and is a device; "out.wav" gives "0" and "01" gives "1", so both count as file names. A
    // name without a dot is taken to hold the rate.
    snprintf(number, sizeof number, "%ld", strtol(destination, nullptr, 10));
    if (strcmp(number, destination) == 0) return false;
    const char *dot = strrchr(destination, '.');
    for (const char *other : {"au", "snd", "ral", "rau", "dev"})
        if (dot && strcasecmp(dot + 1, other) == 0) return false;
    return true;
}

int rateOf(int code, bool sampleBuffer, const char *destination = nullptr) {
    // Turns the rate code of parameter 5 into hertz; 0 leaves the rate to the format. The
    // destination matters for code 2 only: with "out.wav" it gives 22050, with "-1" it gives 0,
    // and a sample buffer gets 22050 whatever the destination.
    switch (code) {
    case 0:
        return 8000;
    case 1:
        return 11025;
    case 2:
        return sampleBuffer || holds22050(destination) ? 22050 : 0;
    default:
        return 0;
    }
}

// The manual queue, taken out whole under its lock.
QueueElement *takeQueue(InstanceRecord *rec) {
    // The lock is needed for the unlinking only. Afterwards the caller owns the whole chain and
    // can walk or free it without the lock; an empty queue gives null.
    std::lock_guard<std::mutex> hold(rec->queueLock);
    QueueElement *e = rec->queueHead;
    rec->queueHead = rec->queueTail = nullptr;
    return e;
}

void freeElements(QueueElement *e) {
    while (e) {
        QueueElement *next = e->next;
        free(e->text);
        free(e);
        e = next;
    }
}

void freeQueue(InstanceRecord *rec) {
    freeElements(takeQueue(rec));
}

void destroyRecord(void *object) {
    // Given to the table as the way to end a record, and called by create for one that is only
    // half built, so the handle can still be 0. The engine is deleted before the record, because
    // its callback was registered with the record as data.
    InstanceRecord *rec = static_cast<InstanceRecord *>(object);
    // Dictionaries the application did not delete go with the instance.
    if (rec->handle)
        for (auto &d : rec->dicts) ulxDeleteDict2(hand(rec), static_cast<ULXdictHand>(d.second));
    if (rec->handle) ulxDelete2(hand(rec));
    freeQueue(rec);
    delete rec;
}

// ---- output ----

bool unregisterFor(InstanceRecord *rec, int target) {
    int32_t r = 0;
    // outputMode is 0 for a device or file, 1 for a sample buffer and 2 for a phoneme buffer. When
    // the target is already the current mode nothing is taken down, and the caller registers over
    // what is there.
    if (rec->outputMode == target) return true;
    if (rec->outputMode == 0) {
        r = ulxDeleteAudioFormat2(hand(rec));
    } else if (rec->outputMode == 1) {
        r = ulxRegisterSampleBuffer2(hand(rec), nullptr, 0, nullptr);
        // The buffer is forgotten only on the way to a device. On the way to mode 2 it is kept,
        // because ulxGeneratePhonemes registers the same buffer again when the phonemes are done.
        if (r == 0 && target == 0) {
            rec->sampleBuffer = nullptr;
            rec->sampleBufferSize = 0;
        }
    } else {
        r = ulxRegisterPhonemeBuffer2(hand(rec), nullptr, 0, 7);
    }
    if (setULXerror(r, rec) != 0) {
        WARN("returning: false");
        return false;
    }
    return true;
}

bool setOutputToDevice(InstanceRecord *rec, int code, int n, int size, int pn, int psize) {
    // The last four arguments are parameters 13 to 16 in that order. The file name or device
    // number is not an argument: it is read from rec->destination, so a caller must write it there
    // first.
    if (!unregisterFor(rec, 0)) return false;
    ULXaudioFormat format = {
        0, rateOf(code, false, rec->destination), 0, rec->destination, n, size, pn, psize};
    if (setULXerror(ulxNewAudioFormat2(hand(rec), &format), rec) != 0) {
        WARN("returning: false");
        return false;
    }
    rec->outputMode = 0;
    return true;
}

bool setOutputToSampleCallback(InstanceRecord *rec, int code) {
    if (!unregisterFor(rec, 1)) return false;
    // sampleBufferSize counts 16-bit samples while the engine is given bytes, so 1000 samples are
    // registered as 2000. ulxCallbackFn halves the count again when samples arrive.
    ULXsampleFormat format = {0, rateOf(code, true), 0};
    int32_t r =
        ulxRegisterSampleBuffer2(hand(rec), rec->sampleBuffer, rec->sampleBufferSize * 2, &format);
    if (setULXerror(r, rec) != 0) {
        WARN("returning: false");
        return false;
    }
    rec->outputMode = 1;
    return true;
}

bool setOutputToPhonemeCallback(InstanceRecord *rec, int size, void *buffer) {
    // The size goes on as given, without the doubling a sample buffer gets.
    if (!unregisterFor(rec, 2)) return false;
    if (setULXerror(ulxRegisterPhonemeBuffer2(hand(rec), buffer, size, 7), rec) != 0) {
        WARN("returning: false");
        return false;
    }
    rec->outputMode = 2;
    return true;
}

void saveInstanceData(InstanceRecord *rec) {
    // There is one saved copy, not a stack: a second save before the restore would overwrite the
    // first. outputMode is not part of it.
    memcpy(rec->savedDestination, rec->destination, sizeof rec->destination);
    rec->savedSampleBuffer = rec->sampleBuffer;
    rec->savedSampleBufferSize = rec->sampleBufferSize;
}

void restoreInstanceData(InstanceRecord *rec) {
    memcpy(rec->destination, rec->savedDestination, sizeof rec->destination);
    rec->sampleBuffer = rec->savedSampleBuffer;
    rec->sampleBufferSize = rec->savedSampleBufferSize;
}

bool reopenDevice(InstanceRecord *rec) {
    const int32_t *e = rec->environment.v;
    return setOutputToDevice(rec, e[5], e[13], e[14], e[15], e[16]);
}

bool outputDevice(InstanceRecord *rec, int device) {
    // The destination has to be written before the opening, because reopenDevice reads it from the
    // record. The five output parameters are marked as sent only when the device opened; otherwise
    // sendChangedEnvironment would miss that they are still outstanding.
    saveInstanceData(rec);
    snprintf(rec->destination, sizeof rec->destination, "%d", device);
    if (reopenDevice(rec)) {
        for (int p : {5, 13, 14, 15, 16}) rec->sentEnvironment.v[p] = rec->environment.v[p];
        TRACE("returned true");
        return true;
    }
    restoreInstanceData(rec);
    WARN("setoutputToDevice failed.  Returneing false");
    return false;
}

// The default device at the default rate.
bool backToDefaultDevice(InstanceRecord *rec) {
    // Set before the opening, which takes its rate from the environment. It replaces the rate the
    // application had chosen.
    rec->envSet(ulxSampleRate, defaultParam(ulxSampleRate));
    if (outputDevice(rec, -1)) return true;
    WARN("ulxSetOutputDevice failed.  Returning false");
    return false;
}

// An output change: the routing is saved, changed and opened, and put back
// as it was when the opening fails.
template <class Change, class Open>
bool changeOutput(InstanceRecord *rec, Change change, Open open, const char *failure) {
    // Save, change and open must stay in this order, as open reads the fields that change has just
    // written. Only the rate is marked as sent afterwards: changed values of parameters 13 to 16
    // still differ from the sent ones, and the next send to a device opens it again with them.
    saveInstanceData(rec);
    change();
    if (!open()) {
        restoreInstanceData(rec);
        WARN("%s", failure);
        return false;
    }
    rec->sentEnvironment.v[ulxSampleRate] = rec->environment.v[ulxSampleRate];
    return true;
}

// ---- code sets ----

}  // namespace

namespace ulxapi {

bool isUcsCodeSet(const InstanceRecord *rec) {
    // The code set is the second byte of the language number: 0x10800 gives 8, a UCS-2 set, and
    // 0x10000 gives 0, which is not one. The three values 8, 9 and 10 all carry the bit 0x800,
    // which ulxCallbackFn tests on its own.
    int cs = (rec->environment.v[ulxLanguageDialect] >> 8) & 0xff;
    return cs == 8 || cs == 9 || cs == 10;
}

// Whether UCS-2 text holds one of the ASCII strings.
bool ucsHolds(const unsigned short *text, std::initializer_list<const char *> strings) {
    // A null text holds nothing. The comparison cannot run past the end of the text, since the
    // terminating 0 differs from every character of a search string and ends the inner loop.
    for (const unsigned short *p = text; p && *p; ++p)
        for (const char *start : strings) {
            size_t i = 0;
            while (start[i] && p[i] == static_cast<unsigned char>(start[i])) ++i;
            if (!start[i]) return true;
        }
    return false;
}

// "<speak" or "<?xml" in UCS-2 text.
bool ucsHoldsMarkup(const unsigned short *text) {
    return ucsHolds(text, {"<speak", "<?xml"});
}

// UCS-2 to UTF-8 (a surrogate becomes U+FFFD); malloc'ed, null when out of
// memory.
char *ucsToUtf8(const unsigned short *text) {
    size_t n = 0;
    while (text[n]) ++n;
    // A 16-bit unit takes three bytes at most, and one byte is added for the terminator. The
    // caller frees the result.
    char *out = static_cast<char *>(malloc(3 * n + 1));
    if (!out) return nullptr;
    char *o = out;
    // For 0x20AC the last branch applies: the top four bits give E2, the middle six give 82 and
    // the low six give AC. Values below 0x80 stay one byte, and those below 0x800 become two.
    for (size_t i = 0; i < n; ++i) {
        unsigned c = text[i];
        // Units are converted one at a time, so a surrogate pair comes out as two replacement
        // characters.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | c >> 6);
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | c >> 12);
            *o++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *o = 0;
    return out;
}

int UnicodeConverter(InstanceRecord *rec, const void *in, const char **out, int convertBackslashes,
                     Owned *owned) {
    // Answers 0 with *out set, or 0x1000 with *out untouched. Outside the UCS-2 code sets *out is
    // the input pointer itself and owned stays empty, so the result lives as long as the input;
    // after a conversion it lives as long as owned.
    if (!rec) return 0x1000;
    if (!isUcsCodeSet(rec)) {
        *out = static_cast<const char *>(in);
        return 0;
    }
    char *result = nullptr;
    // A missing romanizer manager, an error from it and a null result all count as the same
    // failure. The result is freed on that path because a conversion that reported an error may
    // still have set it.
    if (!rec->romanizerManager ||
        rec->romanizerManager->UnicodeToMBCS(
            static_cast<uint32_t>(rec->environment.v[ulxLanguageDialect]),
            static_cast<const unsigned short *>(in),
            &result,
            convertBackslashes) != 0 ||
        result == nullptr) {
        rec->setError(ULX_ROMANIZERERROR);
        free(result);
        ULX_LOG_DEBUG(kComponent, "returning: ULX_ROMANIZERERROR");
        return 0x1000;
    }
    owned->p = result;
    *out = result;
    return 0;
}

int MBCSConverter(InstanceRecord *rec, const char *in, const unsigned short **out, Owned *owned) {
    if (!rec) return 0x1000;
    // The counterpart of UnicodeConverter. Outside the UCS-2 code sets the cast converts nothing:
    // the pointer still leads to bytes and must go to a function that reads it as bytes under the
    // same condition, as ulxTestPhrase does with ulxAddText.
    if (!isUcsCodeSet(rec)) {
        *out = reinterpret_cast<const unsigned short *>(in);
        return 0;
    }
    unsigned short *result = nullptr;
    if (!rec->romanizerManager ||
        rec->romanizerManager->MBCSToUnicode(
            static_cast<uint32_t>(rec->environment.v[ulxLanguageDialect]), in, &result) != 0 ||
        result == nullptr) {
        free(result);
        rec->setError(ULX_ROMANIZERERROR);
        return 0x1000;
    }
    owned->p = result;
    *out = result;
    return 0;
}

}  // namespace ulxapi

namespace {}  // namespace

// Copies a text into an application buffer of room bytes (or 16-bit
// units in a UCS-2 language), terminated.
bool ulxapi::copyOut(InstanceRecord *rec, const char *text, void *buffer, size_t room) {
    // When the conversion fails the application's buffer is left as it was. A text that is too
    // long is cut on both paths and still counts as success.
    if (rec && rec->unicode() && isUcsCodeSet(rec)) {
        const unsigned short *u = nullptr;
        Owned owned;
        if (MBCSConverter(rec, text, &u, &owned) != 0) return false;
        unsigned short *out = static_cast<unsigned short *>(buffer);
        size_t i = 0;
        // The last unit is kept for the terminator: with a room of 4, "abcdef" arrives as "abc"
        // and a 0. The room must be at least 1.
        for (; i + 1 < room && u[i]; ++i) out[i] = u[i];
        out[i] = 0;
        return true;
    }
    snprintf(static_cast<char *>(buffer), room, "%s", text);
    return true;
}

namespace {

// ---- environment and voices ----

bool getDefaultEnvironment(InstanceRecord *rec, bool checkSpeaking);
bool getDefaultActiveVoice(InstanceRecord *rec, bool checkSpeaking);

void initUserVoices(InstanceRecord *rec) {
    // User voice 9 starts as a copy of standard voice 1, voice 10 of voice 2, and so on. The
    // language must be known by now, which is why create and ulxReset call this after
    // getDefaultEnvironment. A language without standard voices leaves zeros.
    int32_t language = rec->environment.v[ulxLanguageDialect];
    const VoiceSet *s =
        standardVoices(static_cast<signed char>((language >> 16) & 0xff), language & 0xff);
    for (int k = 0; k < kUserVoices; ++k) {
        if (s)
            rec->userVoices[k] = s->voices[k];
        else
            memset(&rec->userVoices[k], 0, sizeof(Voice));
        snprintf(rec->userVoices[k].name, kNameSize, "%s", "User-Defined");
    }
}

int32_t sendEnv(InstanceRecord *rec, int stateParam, int32_t value) {
    return setULXerror(ulxSetParam2(hand(rec), ULXSTATE_ENVIRONMENT, stateParam, value), rec);
}

bool setDefaultEnvironment(InstanceRecord *rec) {
    // Each pair is an instance parameter and the engine's state parameter for it, matching the
    // table in sendChangedEnvironment. These are sent without a comparison. Language (9) and
    // active voice number (17) are not among them.
    const int pairs[6][2] = {{2, 0}, {3, 3}, {7, 4}, {10, 1}, {11, 13}, {12, 14}};
    for (auto &p : pairs)
        if (sendEnv(rec, p[1], rec->environment.v[p[0]]) != 0) {
            WARN("returning: false");
            return false;
        }
    return true;
}

bool sendChangedEnvironment(InstanceRecord *rec, const Environment &env, bool sendAll) {
    Environment &sent = rec->sentEnvironment;
    // A sample buffer knows no device blocks: only its rate counts.
    bool outputChanged = sendAll || env.v[5] != sent.v[5];
    if (rec->outputMode == 0)
        for (int p : {13, 14, 15, 16}) outputChanged = outputChanged || env.v[p] != sent.v[p];
    // A failed opening does not end the sending. Its error is already raised and the sent values
    // stay as they were, so the next send tries the opening again. With a phoneme buffer as output
    // nothing is opened here, which keeps ulxGeneratePhonemes from losing its routing while it
    // sends the queue.
    if (outputChanged) {
        if (rec->outputMode == 0) {
            if (reopenDevice(rec))
                for (int p : {5, 13, 14, 15, 16}) sent.v[p] = env.v[p];
        } else if (rec->outputMode == 1) {
            if (setOutputToSampleCallback(rec, env.v[5])) sent.v[5] = env.v[5];
        }
    }
    // Raised by create and ulxReset; these parameters go ahead of the ordered ones below.
    if (rec->sendDefaults.exchange(false)) {
        setDefaultEnvironment(rec);
        rec->sendDefaults = false;
    }
    // (old-API parameter, state parameter) in sending order; 9 twice.
    const int order[9][2] = {
        {9, 2}, {17, 16}, {2, 0}, {3, 3}, {11, 13}, {7, 4}, {9, 2}, {10, 1}, {12, 14}};
    bool firstNine = true;
    // Another language's engine starts with word indices off: the wish for
    // them goes again with a change of language, and of dialect, which has
    // its own section and engine.
    bool otherEngine = false;
    for (auto &o : order) {
        int p = o[0];
        bool send = sendAll || env.v[p] != sent.v[p];
        // The second turn of the language counts only when everything is sent. Otherwise the first
        // turn has already made the sent value equal to the wanted one.
        if (p == 9 && !firstNine && !sendAll) send = false;
        // The mask keeps the language and dialect bytes and drops the code set. From 0x10000 to
        // 0x10001 the difference is 1, so parameter 12 is sent even if unchanged; from 0x10000 to
        // 0x10800 the difference 0x800 is masked out and parameter 12 follows its own comparison.
        if (p == 9 && firstNine && send) otherEngine = ((env.v[p] ^ sent.v[p]) & 0xff00ff) != 0;
        if (p == 9) firstNine = false;
        if (p == 12 && otherEngine) send = true;
        if (!send) continue;
        if (sendEnv(rec, o[1], env.v[p]) != 0) {
            WARN("returning: false");
            return false;
        }
        // Recorded one by one, after the engine took the value. When a later parameter fails, the
        // earlier ones are not sent again, and the one that failed still counts as changed.
        sent.v[p] = env.v[p];
    }
    return true;
}

bool sendChangedActiveVoice(InstanceRecord *rec, const Voice &voice, bool sendAll) {
    // Voice parameter k is state parameter 5 + k in the engine, so parameter 2 is sent as 7. The
    // value is recorded before its result is tested: one that was refused is not repeated until it
    // changes or sendAll is raised.
    for (int k = 0; k < kVoiceParams; ++k) {
        if (!sendAll && voice.params[k] == rec->sentVoice.params[k]) continue;
        int32_t r =
            setULXerror(ulxSetParam2(hand(rec), ULXSTATE_VOICE, 5 + k, voice.params[k]), rec);
        rec->sentVoice.params[k] = voice.params[k];
        if (r != 0) {
            WARN("returning: false");
            return false;
        }
    }
    return true;
}

}  // namespace

bool ulxapi::sendParameters(InstanceRecord *rec) {
    // The flag is taken by an exchange, not cleared at the end: a ulxStop on another thread that
    // raises it during the sending still gets its full send next time. After a failure the flag is
    // put back, because the engine has received only a part.
    bool all = rec->sendAll.exchange(false);
    if (!sendChangedEnvironment(rec, rec->environment, all) ||
        !sendChangedActiveVoice(rec, rec->activeVoice, all)) {
        WARN("sendChangedParameters or activeVoice failed.  Returning false");
        if (all) rec->sendAll = true;
        return false;
    }
    return true;
}

namespace {

// ---- markup ----

// Where a text's markup starts: "<?xml", else "<speak"; null when none.
const char *findMarkup(const char *text) {
    // The XML header is looked for first because it normally stands ahead of the root element: in
    // a text with both, the markup then starts at the header and not in the middle of the
    // document.
    const char *markup = strstr(text, "<?xml");
    return markup ? markup : strstr(text, "<speak");
}

// Whether the text switches language-independent filter n on itself.
bool switchesOn(const char *text, int n) {
    char annotation[24];
    const int length = snprintf(annotation, sizeof annotation, "`gfa%d", n);
    // For filter 3 the search is for "`gfa3". A hit in "`gfa31" is passed over because a digit
    // follows, so filter 31 is not mistaken for filter 3, and a hit right after a backslash is
    // passed over too.
    for (const char *at = strstr(text, annotation); at; at = strstr(at + 1, annotation))
        if ((at == text || at[-1] != '\\') && !isdigit(static_cast<unsigned char>(at[length])))
            return true;
    return false;
}

// The language-independent filter that describes itself as the SSML
// filter, when it loads (0: none).
int ssmlFilterNumber(InstanceRecord *rec) {
    // At most 20 filters are looked at. The first one with the right description decides: when it
    // does not load the answer is 0, even if another such filter follows in the list.
    int list[20];
    int count = 20;
    if (ulxGetAvailableFilters2(hand(rec), 0, list, &count) != 0) return 0;
    for (int i = 0; i < count && i < 20; ++i) {
        char description[256] = {0};
        ulxGetFilterDescription2(hand(rec), 0, list[i], description);
        if (strcmp(description, "NUV SSML Filter") != 0) continue;
        return list[i] > 0 && ssmlFilterLoads(rec, list[i]) ? list[i] : 0;
    }
    return 0;
}

// Hands a text to the handle layer. With markupFilter, the SSML filter of
// that number reads the whole text here, the text before the markup
// included (the filter reads the piece that holds the markup), and what it
// gives is handed on in the instance's code set. The filter is not switched
// on for the instance: switched on, it would read every later text, and the
// synthesis thread, which reads the text of a switched-on SSML filter as
// UTF-8 when it gets to it, would misread this one once the switch went off
// again.
int32_t addText2(InstanceRecord *rec, const char *text, int annotations, int markupFilter) {
    // Without a filter number, or without markup, the text goes on unchanged with the caller's
    // annotation setting. ulxAddText gives a number only when the application has not switched the
    // filter on itself.
    if (!markupFilter || !findMarkup(text))
        return ulxAddText2(hand(rec), text, static_cast<int32_t>(strlen(text)), 0, annotations, 0);
    void *filter = nullptr;
    // The filter stays null when there is no filter manager or the loading fails. The text then
    // takes the same way as in ulxAddText when no SSML filter was found.
    if (rec->filterManager) rec->filterManager->loadFilter(0, markupFilter, &filter);
    char *filtered;
    if (filter) {
        filtered = rec->filterManager->filterTextCopy(filter, text);
        // A filter that left nothing: nothing more to read.
        if (!filtered) return 0;
        filtered = inInstanceCodeSet(rec, filtered);
    } else {
        filtered = ssmlWithoutFilter(rec, text);
    }
    // -2 is the value that setULXerror turns into the no-resources bit, so a text that could not
    // be made is reported like a shortage in the engine. The filtered text below is sent with
    // annotations on, whatever the annotations argument says.
    if (!filtered) return -2;
    const int32_t r =
        ulxAddText2(hand(rec), filtered, static_cast<int32_t>(strlen(filtered)), 0, 1, 0);
    free(filtered);
    return r;
}

// ---- manual queue ----

QueueElement *newElement(InstanceRecord *rec) {
    // Zeroed memory already means a text element (kind 0) with no markup filter and no successor.
    QueueElement *e = static_cast<QueueElement *>(calloc(1, sizeof(QueueElement)));
    if (!e) {
        WARN("out of memory.  Return NULL");
        return nullptr;
    }
    // The element takes its own copy of the parameters and the voice. A change made after a text
    // was queued thus applies to later elements only, though the queue is sent much later.
    e->environment = rec->environment;
    e->voice = rec->activeVoice;
    return e;
}

QueueElement *createTextElement(InstanceRecord *rec, const char *text, size_t length,
                                int interpretAnnotations) {
    QueueElement *e = newElement(rec);
    if (!e) return nullptr;
    // The extra zeroed byte terminates the text, since only length bytes are copied. The element
    // owns this copy, so the application can free its text right after the call.
    e->text = static_cast<char *>(calloc(length + 1, 1));
    if (!e->text) {
        free(e);
        return nullptr;
    }
    memcpy(e->text, text, length);
    if (interpretAnnotations == 1) {
        // A text with markup has its annotations read whatever the
        // application set.
        e->environment.v[ulxAnnotationsInText] = 1;
        // The annotations are applied to the element's copies and leave the instance's current
        // voice and environment alone.
        processAnnotations(&e->voice,
                           &e->environment,
                           nullptr,
                           nullptr,
                           e->environment.v[ulxRealWorldUnits],
                           e->text);
    }
    return e;
}

void addToManualQueue(InstanceRecord *rec, QueueElement *e) {
    // Appending at the tail keeps texts and indices in the order in which they were added. From
    // here on the queue owns the element, and whoever takes the queue out must free it.
    std::lock_guard<std::mutex> hold(rec->queueLock);
    if (rec->queueTail)
        rec->queueTail->next = e;
    else
        rec->queueHead = e;
    rec->queueTail = e;
}

bool processManualQueue(InstanceRecord *rec) {
    // Taken out before the block: a stop from another thread meanwhile
    // frees nothing this loop still reads.
    QueueElement *e = takeQueue(rec);
    // An empty queue counts as success and does not touch the engine, so callers can use this
    // function in either synthesis mode without looking at the queue first.
    if (!e) return true;
    if (setULXerror(ulxBlock2(hand(rec)), rec) != 0) {
        freeElements(e);
        return false;
    }
    // After the first failure nothing more is sent, but the loop runs to its end to free the
    // remaining elements, and the unblock after it is reached in either case.
    bool ok = true;
    while (e) {
        QueueElement *next = e->next;
        if (ok) {
            // Each element is compared with what was sent last, so between two texts only the
            // differences go to the engine. If one voice parameter was changed between queueing
            // them, that one parameter is sent ahead of the second text.
            bool all = rec->sendAll.exchange(false);
            ok = sendChangedEnvironment(rec, e->environment, all) &&
                 sendChangedActiveVoice(rec, e->voice, all);
            if (!ok && all) rec->sendAll = true;
        }
        if (ok && e->kind == 0) {
            int annotations = e->environment.v[ulxAnnotationsInText] == 1;
            // This time the annotations are applied to the sent copies: the comparison for the
            // next element then starts from the state this text leaves behind.
            if (annotations)
                processAnnotations(
                    &rec->sentVoice, &rec->sentEnvironment, nullptr, nullptr, 0, e->text);
            int32_t r = setULXerror(addText2(rec, e->text, annotations, e->markupFilter), rec);
            // -14 raises the cannot-load-module bit, but the text still counts as taken and the
            // queue goes on. ulxAddText judges the result in the same way.
            ok = r == 0 || r == -14;
        } else if (ok) {
            ok = setULXerror(ulxInsertIndex2(hand(rec), e->index), rec) == 0;
        }
        free(e->text);
        free(e);
        e = next;
    }
    setULXerror(ulxUnblock2(hand(rec)), rec);
    return ok;
}

// ---- creation ----

bool getDefaultEnvironment(InstanceRecord *rec, bool checkSpeaking) {
    if (checkSpeaking && ulxSpeaking(reinterpret_cast<ULXHand>(rec->self))) {
        rec->setError(ULX_SYNTHESIZING);
        return false;
    }
    // Copied before m_lock is taken, so the two locks are not held together.
    Environment d = defaults();
    std::lock_guard<std::mutex> hold(rec->m_lock);
    // Parameters 4, 6 and 9 are left out. The language is read back from the engine below instead,
    // because the instance may have been created with 0, which leaves the choice to the engine.
    for (int p = 0; p < kParams; ++p)
        if (p != 4 && p != 6 && p != 9) rec->environment.v[p] = d.v[p];
    int32_t language = 0;
    if (ulxGetParam2(hand(rec), ULXSTATE_ENVIRONMENT, 2, &language) != 0) {
        rec->setError(ULX_PARAMETERERROR);
        WARN("returning: false");
        return false;
    }
    rec->environment.v[ulxLanguageDialect] = language;
    // Making both sets equal says that nothing is outstanding. create and ulxReset therefore raise
    // sendAll afterwards, so that the values are really sent once.
    rec->sentEnvironment = rec->environment;
    return true;
}

bool getDefaultActiveVoice(InstanceRecord *rec, bool checkSpeaking) {
    if (checkSpeaking && ulxSpeaking(reinterpret_cast<ULXHand>(rec->self))) {
        rec->setError(ULX_SYNTHESIZING);
        return false;
    }
    // Voice number, language and rate are read from the environment, so getDefaultEnvironment must
    // have filled it before.
    int v = rec->environment.v[ulxActiveVoiceNumber];
    // A default voice of 0 names none: the first standard voice stands in.
    if (v < 1 || v > kStandardVoices) {
        v = 1;
        rec->envSet(ulxActiveVoiceNumber, v);
        rec->sentEnvironment.v[ulxActiveVoiceNumber] = v;
    }
    // A voice whose ulx.ini line was refused is never replaced by zeros
    // (which speak at another speed): the instance is refused.
    int32_t refused = refusedVoiceLine(
        v, rec->environment.v[ulxLanguageDialect], rec->environment.v[ulxSampleRate]);
    if (refused != 0) {
        rec->setError(ULX_PARAMETERERROR);
        WARN("standard voice %d: its line %d of the configuration file was refused", v, refused);
        return false;
    }
    // The voice depends on the language and the rate as well as on its number. Its real-world
    // values are computed afresh after the copy, and the sent copy is made last so that it
    // includes them.
    const Voice *source = chooseStandardVoice(
        v, rec->environment.v[ulxLanguageDialect], rec->environment.v[ulxSampleRate]);
    if (source)
        rec->activeVoice = *source;
    else
        memset(&rec->activeVoice, 0, sizeof(Voice));
    recomputeRealWorld(&rec->activeVoice);
    snprintf(rec->activeVoice.name, kNameSize, "%s", "Adult Male 1");
    rec->sentVoice = rec->activeVoice;
    return true;
}

int32_t ulxCallbackFn(void *handle, int32_t code, intptr_t param, void *data);

InstanceRecord *create(ULXLanguageDialect value, bool fromNew) {
    // The record is built in steps: engine handle, defaults, voices, callback, output, managers.
    // It enters the table last, so no other thread can reach it half built, and a failure before
    // that ends in destroyRecord, which copes with a missing handle.
    InstanceRecord *rec = new (std::nothrow) InstanceRecord();
    if (!rec) {
        WARN("malloc failed - returning NULL_ULX_HAND");
        return nullptr;
    }
    rec->environment.v[ulxSampleRate] = defaultParam(ulxSampleRate);
    rec->environment.v[ulxActiveVoiceNumber] = defaultParam(ulxActiveVoiceNumber);
    rec->environment.v[ulxLanguageDialect] = static_cast<int32_t>(value);
    ULXhand h = nullptr;
    bool ok = ulxNew2(&h, value) == 0 && h != nullptr;
    rec->handle = fromHand(h);
    if (ok && (!getDefaultEnvironment(rec, false) || !getDefaultActiveVoice(rec, false))) {
        WARN("Initialize environment failed");
        ok = false;
    }
    if (ok) {
        rec->sendAll = true;
        rec->sendDefaults = true;
        initUserVoices(rec);
        ulxRegisterCallback2(h, ulxCallbackFn, rec, 0, nullptr);
        int32_t first = rec->environment.v[ulxSampleRate];
        // The rate codes are tried in turn until the device opens: the process default first, then
        // 1, 2 and 0. With a default of 2 the order is 2, 1, 2, 0. The code that worked stays in
        // the environment.
        const int32_t codes[4] = {first, 1, 2, 0};
        ok = false;
        for (int32_t c : codes) {
            rec->environment.v[ulxSampleRate] = c;
            if (outputDevice(rec, -1)) {
                ok = true;
                break;
            }
        }
        if (!ok) WARN("ulxSetOutputDevice failed");
        // Both managers come from the engine handle, and the record's destructor does not free
        // them. They are not valid after ulxDelete2.
        rec->romanizerManager = reinterpret_cast<RomanizerManager *>(ulxGetRomMngr2(h));
        rec->filterManager = reinterpret_cast<FilterManager *>(ulxGetFilterMngr2(h));
    }
    if (!ok) {
        destroyRecord(rec);
        WARN("returning: NULL_ULX_HAND");
        return nullptr;
    }
    if (fromNew) {
        // Set after the device was opened, so the engine has not seen them yet. sendAll is up, so
        // the first send opens the device again with these values. An instance made by ulxNewEx
        // keeps the process defaults instead, for example 2200 and not 2000 for parameter 14.
        rec->envSet(13, 10);
        rec->envSet(14, 2000);
        rec->envSet(15, 0);
        rec->envSet(16, 0);
    }
    try {
        rec->self = tableAdd(KIND_RECORD, rec, destroyRecord);
    } catch (...) {
        // The table did not take the record, so it is still ours to free before the exception goes
        // on.
        destroyRecord(rec);
        throw;
    }
    TRACE("returning: %p", reinterpret_cast<void *>(rec->self));
    return rec;
}

ULXHand toULXHand(InstanceRecord *rec) {
    return reinterpret_cast<ULXHand>(rec ? rec->self : 0);
}

uintptr_t number(ULXHand h) {
    return reinterpret_cast<uintptr_t>(h);
}

// ---- callback bridge ----

// Errors the synthesis side reports while the application queue runs.
struct AsyncError {
    int32_t code;
    const char *log;
    uint32_t bit;
};
// These messages do not reach the application's callback. It learns of them from ulxProgStatus or
// ulxErrorMessage, and the engine gets 0 as the answer. A code that is neither here nor in the
// switch is ignored.
const AsyncError kAsyncErrors[] = {
    {ULXMSG_ENGINE_ERROR, "ULXMESSAGE_ENGINEERROR", ULX_ENGINEERROR},
    {ULXMSG_SOUND_ERROR, "ULXMESSAGE_SOUNDERROR", ULX_AUDIOERROR},
    {ULXMSG_NO_RESOURCES, "ULXMESSAGE_NORESOURCES", ULX_NORESOURCES},
    {ULXMSG_ROMANIZER_ERROR, "ULXMESSAGE_ROMANIZERERROR", ULX_ROMANIZERERROR},
    {ULXMSG_ROMANIZER_MISSING, "ULXMESSAGE_CANNOTLOADROMANIZER", ULX_CANNOTLOADMODULE},
};

int32_t answerToResult(int32_t answer) {
    // An application answer of 0 declines the message (-1), 2 aborts (-18), and any other value
    // accepts it (0). -18 is the result on which ulxSynchronize, ulxSpeaking and ulxSyncWait stop
    // the instance.
    return answer == 0 ? -1 : answer == 2 ? -18 : 0;
}

int32_t ulxCallbackFn(void *, int32_t code, intptr_t param, void *data) {
    InstanceRecord *rec = static_cast<InstanceRecord *>(data);
    ULX_LOG_DEBUG(kComponent, "executing: ulxMsg=%d, iParam=%ld", code, static_cast<long>(param));
    if (!rec) return 0;
    // The function and its data are copied together under the lock and used after it is given up.
    // A callback may call ulxGetParam, for instance, which takes m_lock again; with the lock still
    // held the thread would wait for itself.
    ULXCallback callback;
    void *cbData;
    {
        std::lock_guard<std::mutex> hold(rec->m_lock);
        callback = rec->callback;
        cbData = rec->callbackData;
    }
    ULXHand self = toULXHand(rec);
    int32_t result = 0;
    switch (code) {
    case ULXMSG_SAMPLES:
    case ULXMSG_PHONEMES:
    case ULXMSG_SYNTH_BREAK:
    case ULXMSG_CONCATENATIVE:
    case ULXMSG_INDEX:
    case ULXMSG_WORD_INDEX:
    case ULXMSG_STRING_INDEX:
    case ULXMSG_AUDIO_INDEX: {
        int32_t pub = 0;
        intptr_t value = param;
        switch (code) {
        case ULXMSG_SAMPLES:
            pub = 0;
            // The engine counts bytes and the application counts 16-bit samples: 2000 becomes
            // 1000.
            value = param / 2;
            break;
        case ULXMSG_PHONEMES:
            pub = 1;
            break;
        case ULXMSG_INDEX:
            pub = 2;
            break;
        case ULXMSG_WORD_INDEX:
            pub = 4;
            break;
        case ULXMSG_STRING_INDEX:
            pub = 5;
            break;
        case ULXMSG_AUDIO_INDEX:
            pub = 6;
            break;
        case ULXMSG_SYNTH_BREAK:
            pub = 7;
            break;
        default:
            pub = 50;
            break;
        }
        // Without a callback the result stays 0 and the message counts as accepted. lastIndex is
        // stored after the callback has returned, so a ulxGetIndex from inside the callback still
        // gives the index before this one. A number is stored even when the callback declines it.
        if (callback) result = answerToResult(callback(self, pub, value, cbData));
        if (code == ULXMSG_INDEX || code == ULXMSG_WORD_INDEX)
            rec->lastIndex.store(static_cast<int32_t>(param));
        // The text is ours to free once the message is done with (result
        // 0); declined or aborted, it stays with the message.
        if ((code == ULXMSG_STRING_INDEX || code == ULXMSG_AUDIO_INDEX) && result == 0) {
            free(reinterpret_cast<void *>(param));
            rec->lastIndex.store(0);
        }
        break;
    }
    case ULXMSG_PHONEME_INDEX: {
        if (!callback) break;
        const PhonemeRecord *entry = reinterpret_cast<const PhonemeRecord *>(param);
        if (!entry) {
            WARN("NULL parameter");
            rec->setError(ULX_ENGINEERROR);
            break;
        }
        // The data lives in the record and is filled anew for each phoneme index. The pointer the
        // callback receives is good for the length of that call; an application that wants to keep
        // the data must copy it.
        PhonemeIndexData &d = rec->phonemeIndexData;
        memset(&d, 0, sizeof d);
        bool ucs = (rec->envGet(ulxLanguageDialect) & 0x800) != 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char c = static_cast<unsigned char>(entry->name[i]);
            if (ucs) {
                // In a UCS-2 language each of the four name bytes is widened to 16 bits, so the
                // name fills eight bytes instead of four. memcpy makes no demand on the alignment
                // of the field.
                uint16_t u = c;
                memcpy(d.name + 2 * i, &u, 2);
            } else {
                d.name[i] = c;
            }
        }
        d.language = entry->language | (ucs ? 0x800 : 0);
        for (int i = 0; i < 8; ++i) d.values[i] = static_cast<uint8_t>(entry->attributes[i]);
        result = answerToResult(callback(self, 3, reinterpret_cast<intptr_t>(&d), cbData));
        break;
    }
    default:
        for (const AsyncError &e : kAsyncErrors)
            if (e.code == code) {
                WARN("%s", e.log);
                rec->setError(e.bit);
            }
        break;
    }
    ULX_LOG_DEBUG(kComponent, "returning: %d", result);
    return result;
}

bool voiceValid(int voice) {
    // 0 is the active voice and 9 to 16 are the user voices. The standard voices 1 to 8 are left
    // out because they cannot be written.
    return voice == 0 || (voice >= 9 && voice <= 16);
}

Voice *writableVoice(InstanceRecord *rec, int voice) {
    if (voice == 0) return &rec->activeVoice;
    // Voice 12, for example, is userVoices[3]. The pointer leads into the record itself, so a
    // change through it takes effect without further steps; for the active voice it is sent with
    // the next text.
    if (voice >= 9 && voice <= 16) return &rec->userVoices[voice - 9];
    return nullptr;
}

const Voice *readableVoice(InstanceRecord *rec, int voice) {
    // The lookup may give null when the language has no such voice, so callers must test the
    // result.
    if (voice >= 1 && voice <= 8)
        return chooseStandardVoice(
            voice, rec->environment.v[ulxLanguageDialect], rec->environment.v[ulxSampleRate]);
    return writableVoice(rec, voice);
}

// ulxSetParam's step for parameters 5 and 9: a concatenative standard
// voice on either side reloads the active voice.
void reloadForSetting(InstanceRecord *rec, int p, int32_t value) {
    // Must run before the new value is stored, since it compares the voice under the old setting
    // with the voice under the new one. When neither is concatenative the active voice stays, with
    // any changes the application made to it. A reloaded voice is not sent here: it differs from
    // sentVoice and goes out with the next send.
    int32_t language = rec->environment.v[ulxLanguageDialect];
    int rate = rec->environment.v[ulxSampleRate];
    int32_t newLanguage = p == 9 ? value : language;
    int newRate = p == 5 ? value : rate;
    int v = rec->environment.v[ulxActiveVoiceNumber];
    if (!concatenativeDefined(v, language, rate) && !concatenativeDefined(v, newLanguage, newRate))
        return;
    const Voice *source = chooseStandardVoice(v, newLanguage, newRate);
    if (source) rec->activeVoice = *source;
}

int setParam(InstanceRecord *rec, int p, int value, bool withOutput) {
    // The active voice number (17) is refused as well; it changes through ulxCopyVoice, which
    // replaces the voice together with its number.
    if (p < 0 || p > 16) {
        WARN("parameter >= ulxActiveVoiceNumber.  Returning -1");
        return -1;
    }
    if (p == 11) {
        WARN(withOutput ? "parameter == ulxPhrasePrediction.  Returning -1"
                        : "ulxPhrasePrediction not supported.  Returning -1");
        return -1;
    }
    if (!withOutput && p >= 13) {
        WARN("parameter >= ulxNumDeviceBlocks.  Returning -1");
        return -1;
    }
    if (value < kParamMin[p] || value > kParamMax[p]) return -1;
    if (p == 9 && !checklang(value)) return -1;
    // Parameter 3 is stored inverted: 1 becomes 0, and any other value becomes 1. The previous
    // value is turned back further down, so the caller gets it in its own terms.
    int32_t stored = p == 3 ? (value != 1 ? 1 : 0) : value;
    int result = rec->environment.v[p];
    if ((p == 5 || p == 9) && value != rec->environment.v[p]) reloadForSetting(rec, p, value);
    // Parameters 13 to 16 act at once instead of with the next text. The new value is tried in a
    // scratch copy of parameters 0 to 16, and the environment changes only after the device has
    // opened with it. The answer is then 0 and not the previous value.
    if (p >= 13) {
        int32_t e[17];
        memcpy(e, rec->environment.v, sizeof e);
        e[p] = value;
        if (!setOutputToDevice(rec, e[5], e[13], e[14], e[15], e[16])) return -1;
        rec->envSet(p, value);
        result = 0;
    } else {
        rec->envSet(p, stored);
    }
    if (p == 3) result = result == 1 ? 0 : 1;
    TRACE("returning: %d", result);
    return result;
}

}  // namespace

InstanceRecord::InstanceRecord()
    : handle(0),
      self(0),
      callback(nullptr),
      callbackData(nullptr),
      sampleBuffer(nullptr),
      savedSampleBuffer(nullptr),
      sampleBufferSize(0),
      savedSampleBufferSize(0),
      lastIndex(0),
      outputMode(0),
      queueHead(nullptr),
      queueTail(nullptr),
      sendAll(false),
      sendDefaults(false),
      status(0),
      lastError(0),
      callsInside(0),
      romanizerManager(nullptr),
      filterManager(nullptr),
      filteredText(nullptr),
      dictKey(nullptr),
      dictTranslation(nullptr),
      dictKeySize(0),
      dictTranslationSize(0),
      partOfSpeech(0),
      keyCopy(nullptr),
      translationCopy(nullptr) {
    // The arrays and plain structs are not in the initializer list, so they are cleared here. A
    // record whose creation fails early then holds empty strings and zeros, not leftover memory.
    memset(activeDicts, 0, sizeof activeDicts);
    memset(&environment, 0, sizeof environment);
    memset(&sentEnvironment, 0, sizeof sentEnvironment);
    memset(&activeVoice, 0, sizeof activeVoice);
    memset(&sentVoice, 0, sizeof sentVoice);
    memset(userVoices, 0, sizeof userVoices);
    memset(destination, 0, sizeof destination);
    memset(savedDestination, 0, sizeof savedDestination);
    memset(&phonemeIndexData, 0, sizeof phonemeIndexData);
}

InstanceRecord::~InstanceRecord() {
    // ulxGetFilteredText hands filteredText out to the application, so that pointer ends with the
    // instance.
    free(filteredText);
    free(keyCopy);
    free(translationCopy);
}

int32_t InstanceRecord::envGet(int p) {
    // The lock covers a single value. Two calls in a row may see the environment before and after
    // another thread's change.
    std::lock_guard<std::mutex> hold(m_lock);
    return environment.v[p];
}

void InstanceRecord::envSet(int p, int32_t value) {
    std::lock_guard<std::mutex> hold(m_lock);
    environment.v[p] = value;
}

// ---- creation and deletion ----

namespace body {

ULXHand ulxNewEx(ULXLanguageDialect value) {
    TRACE("executing: dialect=%d", static_cast<int>(value));
    // Only languages the voice tables have room for.
    if (value != 0) {
        // 0x10000 is language 1, dialect 0. The language byte is read as signed, so 0x80 and above
        // turn negative and fail the first test. The value 0 skips the check altogether, and
        // create reads the engine's choice back.
        int l = static_cast<signed char>((value >> 16) & 0xff), d = value & 0xff;
        if (l < 1 || l > kLanguages || d < 0 || d >= kDialects) {
            WARN("returning: NULL_ULX_HAND");
            return NULL_ULX_HAND;
        }
    }
    return toULXHand(create(value, false));
}

}  // namespace body

ULX_API ULXHand ulxNewEx(ULXLanguageDialect value) {
    return guarded<ULXHand>(NULL_ULX_HAND, NULL_ULX_HAND, NULL_ULX_HAND, body::ulxNewEx, value);
}

namespace body {

ULXHand ulxNew() {
    TRACE("executing: ulxNew()");
    // The true marks the ulxNew way of creation, which gets its own values for parameters 13 to
    // 16.
    return toULXHand(create(static_cast<ULXLanguageDialect>(defaultParam(9)), true));
}

}  // namespace body

ULX_API ULXHand ulxNew(void) {
    return guarded<ULXHand>(NULL_ULX_HAND, NULL_ULX_HAND, NULL_ULX_HAND, body::ulxNew);
}

namespace body {

ULXHand ulxDelete(InstanceRecord *rec, ULXHand h) {
    // From a callback of this thread: refused, the handle stays good.
    if (callbackHere(rec)) return h;
    TRACE("executing: ulxHandle=%p", static_cast<void *>(h));
    // Out of the table first, so that no new call starts; a call another
    // thread is waiting in ends with the stop, and its return destroys the
    // instance.  Once this returns the application may free its sample
    // buffer: the synthesis stops here, not only when the last holder lets
    // go.
    if (tableRemove(number(h), KIND_RECORD)) ulxStop2(hand(rec));
    TRACE("returning: NULL_ULX_HAND");
    return NULL_ULX_HAND;
}

}  // namespace body

ULX_API ULXHand ulxDelete(ULXHand h) {
    return withRecord(h, Answers<ULXHand>{NULL_ULX_HAND, h, h}, body::ulxDelete, h);
}

namespace body {

Boolean ulxReset(InstanceRecord *rec, ULXHand h) {
    if (callbackHere(rec)) return 0;
    TRACE("executing: ulxHandle=%p", static_cast<void *>(h));
    // A call another thread waits in is stopped, and its return awaited,
    // before the record is reset under it; their next calls wait for the
    // reset to end.
    ExclusiveHold alone(number(h), [&] { awaitCallsOut(rec); });
    CallGuard guard(rec);
    // The instance goes back to the process default language, not to the one it was created with.
    // The engine is reset first, because getDefaultEnvironment then reads the language back from
    // it.
    if (setULXerror(ulxReset2(hand(rec), static_cast<ULXLanguageDialect>(defaultParam(9))), rec) !=
        0) {
        WARN("returning: false");
        return 0;
    }
    freeQueue(rec);
    if (!getDefaultEnvironment(rec, false) || !getDefaultActiveVoice(rec, false)) {
        WARN("Reset environment and active voice failed.  Returning false");
        return 0;
    }
    rec->sendAll = true;
    rec->sendDefaults = true;
    initUserVoices(rec);
    saveInstanceData(rec);
    // Output returns to the default device, even if it went to a file or a sample buffer before.
    // The old routing fields are put back only if that device does not open.
    snprintf(rec->destination, sizeof rec->destination, "-1");
    if (!reopenDevice(rec)) {
        restoreInstanceData(rec);
        WARN("ulxSetOutputDevice failed.  Returning false");
        return 0;
    }
    // Cleared last, so a successful reset also drops errors raised on the way. After a failed one
    // the errors stay readable.
    rec->lastError.store(0);
    rec->status.store(0);
    TRACE("returning: true");
    return 1;
}

}  // namespace body

ULX_API Boolean ulxReset(ULXHand h) {
    return withRecord(
        h, always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false"), body::ulxReset, h);
}

// ---- parameters ----

namespace body {

int ulxGetParam(InstanceRecord *rec, int p) {
    // The range is that of setParam: 11 and 17 are refused here too. Parameter 3 is inverted on
    // the way out, to match what the application set.
    if (p < 0 || p > 16 || p == 11) {
        WARN("Invalid parameter.  Returning -1");
        return -1;
    }
    int32_t v = rec->envGet(p);
    if (p == 3) v = v == 0 ? 1 : 0;
    return v;
}

}  // namespace body

ULX_API int ulxGetParam(ULXHand h, ULXParam param) {
    return withRecord(h,
                      always<int>(-1, __func__, "Invalid parameter.  Returning -1"),
                      body::ulxGetParam,
                      static_cast<int>(param));
}

namespace body {

// ulxSetParam, and _ulxSetParam (which refuses the output parameters).
int ulxSetParam(InstanceRecord *rec, int param, int value, bool withOutput) {
    if (reentered(rec)) return -1;
    return setParam(rec, param, value, withOutput);
}

}  // namespace body

ULX_API int ulxSetParam(ULXHand h, ULXParam param, int value) {
    return withRecord(h, always<int>(-1), body::ulxSetParam, static_cast<int>(param), value, true);
}

ULX_API int _ulxSetParam(ULXHand h, ULXParam param, int value) {
    return withRecord(h, always<int>(-1), body::ulxSetParam, static_cast<int>(param), value, false);
}

namespace body {

int ulxGetDefaultParam(unsigned p) {
    // The number is unsigned, so a negative one arrives as a very large value and fails this same
    // test. Unlike in ulxGetParam, 11 and 17 are allowed here.
    if (p > 17) {
        WARN("Invalid parameter.  Returning -1");
        return -1;
    }
    int32_t v = defaultParam(static_cast<int>(p));
    if (p == 3) return v == 0 ? 1 : 0;
    if (p == 9 && v == 0) {
        IniFileReader reader;
        const char *first = reader.getFirstSection();
        int l = 0, d = 0;
        // A first section "[1.0]" gives 0x10000, that is 65536. When there is no section, or its
        // name has another form, the 0 is returned as it is.
        if (first && sscanf(first, "[%d.%d]", &l, &d) == 2)
            return static_cast<int>(((l & 0xff) << 16) | (d & 0xff));
    }
    return v;
}

}  // namespace body

ULX_API int ulxGetDefaultParam(ULXParam param) {
    return guarded<int>(
        NULL_ULX_HAND, -1, -1, body::ulxGetDefaultParam, static_cast<unsigned>(param));
}

namespace body {

int ulxSetDefaultParam(unsigned p, int value) {
    // The test of the number must come first, since the limits are looked up with it. The new
    // value applies to instances created or reset later, and the old one is returned, for
    // parameter 3 in its inverted form.
    if (p > 17 || value < kParamMin[p] || value > kParamMax[p] || (p == 9 && !checklang(value))) {
        WARN("Invalid parameter.  Returning -1");
        return -1;
    }
    std::lock_guard<std::mutex> hold(g_defaultsLock);
    int32_t previous = g_defaults.v[p];
    if (p == 3) {
        g_defaults.v[p] = value != 1 ? 1 : 0;
        return previous == 0 ? 1 : 0;
    }
    g_defaults.v[p] = value;
    return previous;
}

}  // namespace body

ULX_API int ulxSetDefaultParam(ULXParam param, int value) {
    return guarded<int>(
        NULL_ULX_HAND, -1, -1, body::ulxSetDefaultParam, static_cast<unsigned>(param), value);
}

// ---- text ----

namespace body {

Boolean ulxAddText(InstanceRecord *rec, ULXInputText input) {
    if (reentered(rec)) return 0;
    if (!input) {
        TRACE("Null string.  Returning true.");
        return 1;
    }
    const char *converted = nullptr;
    Owned owned;
    // SSML in a UCS-2 code set goes to the SSML filter as UTF-8, the text
    // the filter reads; converted into the language's code set first, the
    // filter would get multibyte text it cannot read.
    const auto *wide = static_cast<const unsigned short *>(input);
    // The code set is tested first: outside the UCS-2 sets the input consists of bytes, and
    // ucsHoldsMarkup would read them as 16-bit units.
    const bool utf8 = isUcsCodeSet(rec) && ucsHoldsMarkup(wide);
    if (utf8) {
        owned.p = ucsToUtf8(wide);
        if (!owned.p) {
            rec->setError(ULX_PARAMETERERROR);
            return 0;
        }
        converted = static_cast<const char *>(owned.p);
    } else if (UnicodeConverter(rec, input, &converted, 1, &owned) != 0) {
        WARN("Romanizer error.  Returning false.");
        rec->setError(ULX_ROMANIZERERROR);
        return 0;
    }
    if (!converted || !*converted) {
        TRACE("Null string.  Returning true.");
        return 1;
    }
    const char *text = converted;
    // A UTF-8 byte order mark takes three bytes and is not part of the text to speak.
    if (strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    bool annotations = rec->environment.v[ulxAnnotationsInText] == 1;
    char *made = nullptr;
    // The SSML filter that reads this text's markup in this call (0: none).
    int markupFilter = 0;
    if (const char *markup = findMarkup(text)) {
        // Annotations are read in this text only: a later text is read
        // with the application's own setting.
        annotations = true;
        const int filter = ssmlFilterNumber(rec);
        if (filter > 0 && (ulxIsFilterActive2(hand(rec), filter) || switchesOn(text, filter))) {
            // Switched on by the application: it reads this text too, and
            // stays on as the application chose.
            char annotation[32];
            // The switch is written directly before the markup. With filter 3, "Hi <speak>" gets "
            // `gfa3 " inserted after "Hi ", so the length is 3 for the part before, 7 for the
            // switch, the rest from "<speak>" on, and one byte for the terminator, which the last
            // copy includes.
            int an = snprintf(annotation, sizeof annotation, " `gfa%d ", filter);
            size_t before = static_cast<size_t>(markup - text), rest = strlen(markup);
            made = static_cast<char *>(malloc(before + static_cast<size_t>(an) + rest + 1));
            if (made) {
                memcpy(made, text, before);
                memcpy(made + before, annotation, static_cast<size_t>(an));
                memcpy(made + before + an, markup, rest + 1);
            }
        } else if (filter > 0) {
            markupFilter = filter;
        } else {
            // Never read aloud with its tags: without its filter, the markup goes.
            made = ssmlWithoutFilter(rec, text);
        }
    }
    const char *out = made ? made : text;
    if (!*out) {
        TRACE("Text is NULL string.  Returning true.");
        return 1;
    }
    size_t length = strlen(out);
    Boolean result = 1;
    // In manual mode nothing reaches the engine yet. The filter number travels with the element,
    // so the choice made for this text still holds when the queue is sent. In the other mode
    // elements left from manual mode are sent first, then the parameters, then this text, which
    // keeps everything in the order of the calls.
    if (rec->environment.v[ulxSynthMode] == 1) {
        QueueElement *e =
            createTextElement(rec, out, length, annotations ? 1 : rec->environment.v[1]);
        if (e) e->markupFilter = markupFilter;
        if (!e) {
            WARN("createTextElement failed.  Returning false.");
            rec->setError(ULX_NORESOURCES);
            result = 0;
        } else {
            addToManualQueue(rec, e);
            TRACE("Returning true.");
        }
    } else if (!processManualQueue(rec)) {
        WARN("processManualQueue failed.  Returning false");
        result = 0;
    } else if (!sendParameters(rec)) {
        WARN("sendParameters failed.  returning: false");
        result = 0;
    } else {
        int32_t r;
        if (annotations) {
            // Without conversion or markup, out still points into the application's own text, so
            // the annotations are processed on a copy.
            char *copy = static_cast<char *>(calloc(length + 1, 1));
            if (!copy) {
                WARN("calloc failed.  Returning false");
                rec->setError(ULX_NORESOURCES);
                free(made);
                return 0;
            }
            memcpy(copy, out, length);
            {
                // Comes after sendParameters, so the annotations are applied on top of what the
                // engine already has. Both the wanted and the sent sets are handed over, which
                // keeps them in step for the next comparison; the lock keeps envGet and envSet out
                // meanwhile.
                std::lock_guard<std::mutex> hold(rec->m_lock);
                processAnnotations(&rec->activeVoice,
                                   &rec->environment,
                                   &rec->sentVoice,
                                   &rec->sentEnvironment,
                                   rec->environment.v[ulxRealWorldUnits],
                                   copy);
            }
            r = addText2(rec, copy, 1, markupFilter);
            free(copy);
        } else {
            r = addText2(rec, out, 0, 0);
        }
        setULXerror(r, rec);
        if (r != 0 && r != -14) {
            WARN("ulxAddText2 failed.  Returning false.");
            result = 0;
        } else {
            TRACE("Returning true");
        }
    }
    free(made);
    return result;
}

}  // namespace body

ULX_API Boolean ulxAddText(ULXHand h, ULXInputText input) {
    return withRecord(
        h,
        always<Boolean>(0, __func__, "NULL ulxHandle or NULL text.  Returning false."),
        body::ulxAddText,
        input);
}

namespace body {

Boolean ulxInsertIndex(InstanceRecord *rec, ULXHand h, int index) {
    if (reentered(rec)) return 0;
    TRACE("executing: ulxHandle=%p, index=%d", static_cast<void *>(h), index);
    // In manual mode the index takes its place in the queue between the texts around it. In the
    // other mode the parameters go first, as they would ahead of a text.
    if (rec->environment.v[ulxSynthMode] == 1) {
        QueueElement *e = newElement(rec);
        if (!e) {
            WARN("createIndexElement failed.  Returning false");
            rec->setError(ULX_NORESOURCES);
            return 0;
        }
        e->kind = 1;
        e->index = index;
        addToManualQueue(rec, e);
        return 1;
    }
    if (!sendParameters(rec)) {
        WARN("sendParameters failed.  Returning false");
        return 0;
    }
    if (setULXerror(ulxInsertIndex2(hand(rec), index), rec) != 0) {
        WARN("ulxInsertIndex2 failed.  Returning false");
        return 0;
    }
    return 1;
}

}  // namespace body

ULX_API Boolean ulxInsertIndex(ULXHand h, int index) {
    return withRecord(h,
                      Answers<Boolean>{1, 0, 0, __func__, "returning: true", UlxLog::LOG_TRACE},
                      body::ulxInsertIndex,
                      h,
                      index);
}

namespace body {

Boolean ulxSynthesize(InstanceRecord *rec) {
    if (reentered(rec)) return 0;
    // Also called outside manual mode, where the queue is normally empty and this does nothing.
    if (!processManualQueue(rec)) {
        WARN("processManualQueue failed.  Returning false");
        return 0;
    }
    return setULXerror(ulxSynthesize2(hand(rec)), rec) == 0;
}

}  // namespace body

ULX_API Boolean ulxSynthesize(ULXHand h) {
    return withRecord(h,
                      always<Boolean>(0, __func__, "ulxHandle is NULL.  returning: false"),
                      body::ulxSynthesize);
}

namespace body {

Boolean ulxStop(InstanceRecord *rec) {
    if (callbackHere(rec)) return 0;
    // From another thread it ends the call that thread waits in.
    CallGuard guard(rec);
    // Without this, texts queued before the stop would be spoken by the next ulxSynthesize.
    freeQueue(rec);
    if (setULXerror(ulxStop2(hand(rec)), rec) != 0) {
        TRACE("ulxStop2 failed.  Returning false");
        return 0;
    }
    // After a stop the sent copies are no longer relied on: every parameter goes to the engine
    // again with the next text.
    rec->sendAll = true;
    return 1;
}

}  // namespace body

ULX_API Boolean ulxStop(ULXHand h) {
    return withRecord(
        h, always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false"), body::ulxStop);
}

namespace body {

Boolean ulxSynchronize(InstanceRecord *rec, ULXHand h) {
    CallGuard guard(rec);
    if (guard.refused()) return 0;
    int32_t r = setULXerror(ulxSynchronize2(hand(rec)), rec);
    if (r == 1) rec->setError(ULX_PAUSED);
    // The guard has to go before ulxStop, which refuses while this thread is still inside a call
    // on the record.
    guard.release();
    if (r == -18) {
        WARN("ULXERROR_SYNTHESIS_ABORT");
        ulxStop(h);
    }
    // Only -2 and 1 (paused) answer 0. A synthesis the callback aborted has been stopped above and
    // answers 1 here, whereas ulxSpeaking and ulxSyncWait answer 0 for it.
    return r != -2 && r != 1;
}

}  // namespace body

ULX_API Boolean ulxSynchronize(ULXHand h) {
    return withRecord(h, always<Boolean>(0), body::ulxSynchronize, h);
}

namespace body {

Boolean ulxSpeaking(InstanceRecord *rec, ULXHand h) {
    CallGuard guard(rec);
    if (guard.refused()) return 0;
    int32_t r = setULXerror(ulxPoll2(hand(rec)), rec);
    // Released for the same reason as in ulxSynchronize: the stop after an abort would otherwise
    // be refused.
    guard.release();
    if (r == -18) {
        ulxStop(h);
        WARN("ULXERROR_SYNTHESIS_ABORT.  Returning false");
        return 0;
    }
    // 3 means still speaking. 1 is the paused result, so a paused instance counts as speaking.
    return r == 3 || r == 1;
}

}  // namespace body

ULX_API Boolean ulxSpeaking(ULXHand h) {
    return withRecord(
        h, always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false."), body::ulxSpeaking, h);
}

namespace body {

Boolean ulxSyncWait(InstanceRecord *rec, ULXHand h, ULXint32 timeout) {
    // Callbacks run here too: delete, stop and reset from them are refused
    // meanwhile.  A wait inside a callback is already under its call.
    const bool nested = insideHere(rec) != INSIDE_NONE;
    // Entered under its own kind, so that reentered lets callbacks add text while callbackHere
    // refuses them delete, stop, reset and pause. A nested wait makes no entry, and after an abort
    // it does not stop the instance either, because that stop would be refused; the outer call
    // deals with it.
    if (!nested) enterCall(rec, INSIDE_SYNC_WAIT);
    int32_t r = setULXerror(pollWait2(hand(rec), timeout), rec);
    if (!nested) leaveCall(rec);
    if (r == -18) {
        WARN("ULXERROR_SYNTHESIS_ABORT");
        if (!nested) ulxStop(h);
        return 0;
    }
    // True means that the time ran out while the instance was still speaking.
    return r == 3;
}

}  // namespace body

ULX_API Boolean ulxSyncWait(ULXHand h, ULXint32 timeout) {
    // A negative timeout waits until the speaking is done.
    if (timeout < 0) return ulxSynchronize(h);
    return withRecord(h, always<Boolean>(0), body::ulxSyncWait, h, timeout);
}

namespace body {

Boolean ulxClearInput(InstanceRecord *rec) {
    if (reentered(rec)) return 0;
    // Drops only what is still queued here. Text already handed to the engine is still spoken.
    freeQueue(rec);
    TRACE("returning: true");
    return 1;
}

}  // namespace body

ULX_API Boolean ulxClearInput(ULXHand h) {
    return withRecord(
        h, always<Boolean>(0, __func__, "NULL ulxHandle.  returning: false"), body::ulxClearInput);
}

namespace body {

Boolean ulxPause(InstanceRecord *rec, Boolean on) {
    if (callbackHere(rec)) return 0;
    // Positive results count as success too; only negative ones are failures.
    return setULXerror(ulxPause2(hand(rec), on), rec) >= 0;
}

}  // namespace body

ULX_API Boolean ulxPause(ULXHand h, Boolean on) {
    return withRecord(
        h, always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false"), body::ulxPause, on);
}

namespace body {

Boolean ulxGeneratePhonemes(InstanceRecord *rec, int size, void *buffer) {
    CallGuard guard(rec);
    if (guard.refused()) return 0;
    // The phonemes are delivered through the callback, and the text comes from the manual queue,
    // so both must be in place.
    bool hasCallback;
    {
        std::lock_guard<std::mutex> hold(rec->m_lock);
        hasCallback = rec->callback != nullptr;
    }
    if (!hasCallback || rec->environment.v[ulxSynthMode] != 1) {
        TRACE("NULL ulxHandle or no callback registered or not in manual mode.  Returning false");
        return 0;
    }
    if (size < 0 || buffer == nullptr) {
        rec->setError(ULX_PARAMETERERROR);
        return 0;
    }
    int mode = rec->outputMode;
    // The output is switched before the queue is sent. In phoneme mode sendChangedEnvironment
    // opens no device, so parameters carried by the queued texts cannot redirect the output. The
    // former mode is kept in order to return to it afterwards.
    if (!setOutputToPhonemeCallback(rec, size, buffer) || !processManualQueue(rec)) {
        WARN("setOutputToPhonemeCallback or processManualQueue failed.  Returning false");
        return 0;
    }
    // A synthesize that failed would leave nothing to end the wait.
    if (ulxSynthesize2(hand(rec)) == 0) ulxSynchronize2(hand(rec));
    if (mode == 0 && !reopenDevice(rec)) {
        WARN("setOutputToDevice failed.  Returning false");
        return 0;
    }
    if (mode == 1 && !setOutputToSampleCallback(rec, rec->environment.v[ulxSampleRate])) {
        WARN("setOutputToSampleCallback failed.  Returning false");
        return 0;
    }
    return 1;
}

}  // namespace body

ULX_API Boolean ulxGeneratePhonemes(ULXHand h, int size, void *buffer) {
    return withRecord(h, always<Boolean>(0), body::ulxGeneratePhonemes, size, buffer);
}

namespace body {

int ulxGetIndex(InstanceRecord *rec) {
    // Reads an atomic and takes no guard, so it also works from a callback. It is 0 before the
    // first index and after a text or audio index.
    return rec->lastIndex.load();
}

}  // namespace body

ULX_API int ulxGetIndex(ULXHand h) {
    return withRecord(
        h, always<int>(0, __func__, "NULL ulxHandle.  Returning 0"), body::ulxGetIndex);
}

namespace {

// The one-shot speaking of both calls: 1 spoken, 0 failed, -1 no instance
// (each call logs that with its own text).
int speakOnce(ULXInputText text, Boolean annotations, ULXLanguageDialect value) {
    ULXHand h = ulxNewEx(value);
    if (!h) return -1;
    // Annotations are set before the text is added, as the setting is read at that moment. Each
    // step runs only if the one before it succeeded, and the instance is deleted whatever the
    // outcome.
    if (annotations) ulxSetParam(h, ulxAnnotationsInText, 1);
    bool ok = ulxAddText(h, text) && ulxSynthesize(h) && ulxSynchronize(h);
    ulxDelete(h);
    return ok ? 1 : 0;
}

}  // namespace

namespace body {

Boolean ulxSpeakTextEx(ULXInputText text, Boolean annotations, ULXLanguageDialect value) {
    int r = speakOnce(text, annotations, value);
    if (r < 0) WARN("ulxNew failed.  Returning false");
    if (r == 0) WARN("ulxAddText failed.  Returning false");
    return r > 0;
}

}  // namespace body

ULX_API Boolean ulxSpeakTextEx(ULXInputText text, Boolean annotations, ULXLanguageDialect value) {
    return guarded<Boolean>(NULL_ULX_HAND, 0, 0, body::ulxSpeakTextEx, text, annotations, value);
}

namespace body {

Boolean ulxSpeakText(ULXInputText text, Boolean annotations) {
    int r = speakOnce(text, annotations, static_cast<ULXLanguageDialect>(defaultParam(9)));
    if (r < 0) WARN("ulxNewEx failed.  Returning false.");
    if (r == 0) WARN("ulxAddText failed.  Returning false");
    return r > 0;
}

}  // namespace body

ULX_API Boolean ulxSpeakText(ULXInputText text, Boolean annotations) {
    return guarded<Boolean>(NULL_ULX_HAND, 0, 0, body::ulxSpeakText, text, annotations);
}

namespace body {

Boolean ulxTestPhrase(InstanceRecord *rec, ULXHand h) {
    if (reentered(rec)) return 0;
    const unsigned short *text = nullptr;
    Owned owned;
    // ulxAddText reads its input in the instance's code set, so the ASCII phrase is converted
    // first in a UCS-2 language.
    if (MBCSConverter(rec, "1 2 3.", &text, &owned) != 0) return 0;
    // The stop clears whatever is queued or being spoken. Standard voice 1 then becomes the active
    // voice and remains so after the phrase.
    bool ok = ulxStop(h) && ulxCopyVoice(h, 1, 0) && ulxAddText(h, text) && ulxSynthesize(h);
    if (!ok) WARN("Speaking error.  Returning false");
    return ok;
}

}  // namespace body

ULX_API Boolean ulxTestPhrase(ULXHand h) {
    return withRecord(h,
                      always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false"),
                      body::ulxTestPhrase,
                      h);
}

ULX_API UInt16 *fgetUCS2(UInt16 *buffer, int n, FILE *fp) {
    return guarded<UInt16 *>(NULL_ULX_HAND, nullptr, nullptr, [&]() -> UInt16 * {
        if (!buffer || !fp || n < 1 || feof(fp) || ferror(fp)) return nullptr;
        // One unit is kept for the terminator, so the buffer must hold n units, and n of 1 gives
        // an empty string. Unlike fgets this does not stop at a line end. An odd byte at the end
        // of the file is dropped, because fread counts whole units.
        size_t got = fread(buffer, 2, static_cast<size_t>(n - 1), fp);
        if (ferror(fp)) return nullptr;
        if (got == 0 && n > 1) return nullptr;
        buffer[got] = 0;
        return buffer;
    });
}

ULX_API void *ulxReadFile(FILE *fp, void *buffer, Boolean isUCS) {
    return guarded<void *>(NULL_ULX_HAND, nullptr, nullptr, [&]() -> void * {
        if (!fp || !buffer) return nullptr;
        if (!isUCS) {
            char *b = static_cast<char *>(buffer);
            // Reads one line at most, or a part of a line that does not fit into the buffer.
            if (!fgets(b, ULX_READ_FILE_SIZE, fp)) return nullptr;
            return b;
        }
        UInt16 *u = fgetUCS2(static_cast<UInt16 *>(buffer), ULX_READ_FILE_SIZE, fp);
        if (!u) return nullptr;
        // After a byte order mark the result points one unit into the buffer. A caller must
        // therefore free the buffer it passed, not the pointer it got back.
        if (u[0] == 0xFEFF) return u + 1;
        if (u[0] == 0xFFFE) {
            for (UInt16 *p = u; *p; ++p) *p = static_cast<UInt16>(*p << 8 | *p >> 8);
            return u + 1;
        }
        return u;
    });
}

namespace {

void appendPending(std::string *pending, const char *piece) {
    pending->append(piece);
}

}  // namespace

namespace body {

Boolean ulxSynthesizeFile(InstanceRecord *rec, ULXHand h, const void *fileName) {
    if (reentered(rec)) return 0;
    const char *name = static_cast<const char *>(fileName);
    Owned owned;
    if (fileName && UnicodeConverter(rec, fileName, &name, 0, &owned) != 0) {
        WARN("Romanizer error.  Returning false");
        return 0;
    }
    FILE *fp = name ? fopen(name, "rb") : nullptr;
    if (!fp) {
        WARN("NULL ulxHandle or file open failed.  Returning false");
        return 0;
    }
    if (!processManualQueue(rec)) {
        WARN("processManulQueue failed.  Returning false.");
        fclose(fp);
        return 0;
    }
    bool ucs = rec->unicode();
    // ulxReadFile fills up to ULX_READ_FILE_SIZE units, which take two bytes each in a UCS-2
    // language.
    void *buffer = malloc(ULX_READ_FILE_SIZE * 2);
    if (!buffer) {
        fclose(fp);
        rec->setError(ULX_NORESOURCES);
        return 0;
    }
    // The first piece is read ahead of the loop to tell an empty file, which is a success with
    // nothing to speak.
    void *piece = ulxReadFile(fp, buffer, ucs);
    if (!piece) {
        free(buffer);
        fclose(fp);
        TRACE("File is empty.  Returning true.");
        return 1;
    }
    bool filtered = false;
    // Collects the pieces that a filter has to see as a whole. Files are read line by line, and
    // markup spread over several lines would otherwise reach the filter in fragments.
    std::string pending;
    long closedFilter = -1;
    for (; piece; piece = ulxReadFile(fp, buffer, ucs)) {
        if (ucs) {
            if (!ulxAddText(h, piece)) break;
            continue;
        }
        const char *text = static_cast<const char *>(piece);
        bool closed = false;
        // "`fa" starts the collecting and "`fd" ends it; the number after "`fd" is read, so
        // "`fd12" gives 12. After the first "`fd" the rest of the piece is not searched. "`gfa" is
        // not noticed here, since the character after the backquote must be f.
        for (const char *p = strchr(text, '`'); p; p = strchr(p + 1, '`')) {
            if (p[1] != 'f') continue;
            if (p[2] == 'a') filtered = true;
            if (p[2] == 'd') {
                filtered = false;
                closed = true;
                closedFilter = strtol(p + 3, nullptr, 10);
                break;
            }
        }
        int list[50];
        int count = 50;
        if (ulxGetAvailableFilters2(
                hand(rec), rec->environment.v[ulxLanguageDialect], list, &count) == 0)
            for (int i = 0; i < count && i < 50; ++i)
                if (ulxIsFilterActive2(hand(rec), list[i])) filtered = i != closedFilter;
        if (!filtered && (strstr(text, "<speak") || strstr(text, "<?xml"))) filtered = true;
        bool ok = true;
        if (filtered) {
            appendPending(&pending, text);
        } else if (closed) {
            // The piece with the closing annotation goes out together with everything collected
            // before it, as one text.
            appendPending(&pending, text);
            ok = ulxAddText(h, pending.c_str());
            pending.clear();
        } else {
            ok = ulxAddText(h, text);
        }
        if (!ok) break;
    }
    // Text whose filter was not closed before the end of the file is sent here in one piece.
    if (!pending.empty()) ulxAddText(h, pending.c_str());
    free(buffer);
    fclose(fp);
    if (!processManualQueue(rec)) {
        WARN("processManualQueue failed.  Retutning false.");
        return 0;
    }
    return setULXerror(ulxSynthesize2(hand(rec)), rec) == 0;
}

}  // namespace body

ULX_API Boolean ulxSynthesizeFile(ULXHand h, const void *fileName) {
    return withRecord(
        h,
        always<Boolean>(0, __func__, "NULL ulxHandle or file open failed.  Returning false"),
        body::ulxSynthesizeFile,
        h,
        fileName);
}

namespace body {

int ulxGetFilteredText(InstanceRecord *rec, ULXFilterHand filter, ULXInputText input,
                       ULXInputText *output) {
    if (!output) return 0;
    void *object = findObject(rec, rec->filters, reinterpret_cast<uintptr_t>(filter));
    // An unknown filter, a null input or a missing filter manager gives the input itself back, so
    // the caller cannot assume that the result is a separate text.
    if (!object || !input || !rec->filterManager) {
        *output = input;
        return 0;
    }
    // A copy of the instance's own: another thread may filter through the
    // same filter meanwhile.
    char *text = rec->filterManager->filterTextCopy(object, static_cast<const char *>(input));
    // The filtering runs before the lock is taken, so other threads are held up only while the
    // pointers are swapped. The instance owns the result, and it stays valid until the next call
    // of this function or the end of the instance.
    std::lock_guard<std::mutex> hold(rec->m_objectsLock);
    free(rec->filteredText);
    rec->filteredText = text;
    *output = text;
    return 0;
}

}  // namespace body

ULX_API int ulxGetFilteredText(ULXHand h, ULXFilterHand filter, ULXInputText input,
                               ULXInputText *output) {
    return withRecord(h, always<int>(0), body::ulxGetFilteredText, filter, input, output);
}

namespace body {

void ulxSynchronizeSynth(ULXHand h) {
    // Only logs the call; nothing is waited for.
    TRACE("executing: ulxHandle=%p", static_cast<void *>(h));
}

}  // namespace body

ULX_API void ulxSynchronizeSynth(ULXHand h) {
    guardedVoid(h, body::ulxSynchronizeSynth, h);
}

// ---- output ----

namespace body {

Boolean ulxSetOutputDevice(InstanceRecord *rec, int device) {
    if (reentered(rec)) return 0;
    return outputDevice(rec, device);
}

}  // namespace body

ULX_API Boolean ulxSetOutputDevice(ULXHand h, int device) {
    return withRecord(h,
                      always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false"),
                      body::ulxSetOutputDevice,
                      device);
}

namespace body {

Boolean ulxSetOutputFilename(InstanceRecord *rec, const void *fileName) {
    if (reentered(rec)) return 0;
    // No name means back to the default device at the default rate.
    if (!fileName) {
        return backToDefaultDevice(rec);
    }
    const char *name = nullptr;
    Owned owned;
    if (UnicodeConverter(rec, fileName, &name, 0, &owned) != 0) {
        WARN("Romanizer error.  Returning false.");
        rec->setError(ULX_ROMANIZERERROR);
        return 0;
    }
    // The destination holds 254 characters; a longer name is refused.
    if (strlen(name) > kDestinationSize - 1) {
        rec->setError(ULX_PARAMETERERROR);
        return 0;
    }
    return changeOutput(
        rec,
        [&] { snprintf(rec->destination, sizeof rec->destination, "%s", name); },
        [&] { return reopenDevice(rec); },
        "setOutputToDevice failed.  Returning false.");
}

}  // namespace body

ULX_API Boolean ulxSetOutputFilename(ULXHand h, const void *fileName) {
    return withRecord(
        h,
        always<Boolean>(0, __func__, "NULL ulxHandle.  Returning false", UlxLog::LOG_TRACE),
        body::ulxSetOutputFilename,
        fileName);
}

namespace body {

Boolean ulxSetOutputBuffer(InstanceRecord *rec, int size, short *buffer) {
    if (reentered(rec)) return 0;
    bool hasCallback = false;
    {
        std::lock_guard<std::mutex> hold(rec->m_lock);
        hasCallback = rec->callback != nullptr;
    }
    // Asked before the size is looked at, so even the return to the default device through a null
    // buffer needs a registered callback.
    if (!hasCallback) {
        WARN("NULL ulxHandle or no callback.  Returning false.");
        return 0;
    }
    if (size == 0 || buffer == nullptr) {
        return backToDefaultDevice(rec);
    }
    // Its byte count must be a positive 32-bit number.
    if (size < 0 || static_cast<int64_t>(size) * 2 > INT32_MAX) {
        rec->setError(ULX_PARAMETERERROR);
        return 0;
    }
    return changeOutput(
        rec,
        [&] {
            rec->sampleBuffer = buffer;
            rec->sampleBufferSize = size;
        },
        [&] { return setOutputToSampleCallback(rec, rec->environment.v[ulxSampleRate]); },
        "setOutputToSampleCallback failed.  Returning false.");
}

}  // namespace body

ULX_API Boolean ulxSetOutputBuffer(ULXHand h, int size, short *buffer) {
    return withRecord(
        h,
        always<Boolean>(0, __func__, "NULL ulxHandle or no callback.  Returning false."),
        body::ulxSetOutputBuffer,
        size,
        buffer);
}

namespace body {

void ulxRegisterCallback(InstanceRecord *rec, ULXCallback callback, void *data) {
    if (reentered(rec)) return;
    // Both fields change under one lock, matching the copy in ulxCallbackFn, so a new function is
    // not called with the data of the old one.
    std::lock_guard<std::mutex> hold(rec->m_lock);
    rec->callback = callback;
    rec->callbackData = data;
}

}  // namespace body

ULX_API void ulxRegisterCallback(ULXHand h, ULXCallback callback, void *data) {
    withRecordVoid(h, body::ulxRegisterCallback, callback, data);
}

// ---- status ----

namespace body {

int ulxProgStatus(InstanceRecord *rec) {
    // Reports from filters are collected first, so that the status returned here includes them.
    takeFilterReports(rec);
    return static_cast<int>(rec->status.load());
}

}  // namespace body

ULX_API int ulxProgStatus(ULXHand h) {
    return withRecord(h,
                      Answers<int>{ULX_PARAMETERERROR,
                                   ULX_NORESOURCES,
                                   ULX_SYSTEMERROR,
                                   __func__,
                                   "returning: ULX_PARAMETERERROR"},
                      body::ulxProgStatus);
}

namespace body {

void ulxErrorMessage(InstanceRecord *rec, void *buffer) {
    const char *text = "";
    char romanizer[ULX_ERROR_MESSAGE_SIZE * 4] = {0};
    takeFilterReports(rec);
    // Looks at the last error only, not at the whole status. A value without a case, 0 included,
    // gives an empty text. The two messages made at run time are written into the local buffer,
    // and copyOut then converts or cuts the text to the application's buffer.
    switch (rec->lastError.load()) {
    case 0x1:
        text = "System error.";
        break;
    case 0x2:
        text = "System resources are low.";
        break;
    case 0x10:
        text = "Synthesis engine error.";
        break;
    case 0x20:
        text = "Audio device error.";
        break;
    case 0x80:
        text = "Invalid or out of range parameter.";
        break;
    case 0x100:
        text = "Synthesis engine is busy.";
        break;
    case 0x200:
        text = "Audio device busy.";
        break;
    case 0x400:
        text = "Synthesis engine is paused.";
        break;
    case 0x800:
        text = "Cannot reenter ULX on the same thread.";
        break;
    case 0x1000:
        if (rec->romanizerManager) rec->romanizerManager->romErrorMessage(romanizer);
        romanizer[sizeof romanizer - 1] = 0;
        text = romanizer;
        break;
    case 0x2000:
        text = "Synthesis engine is busy.";
        break;
    case 0x4000:
        text = "Cannot load module.";
        break;
    case ULX_MARKUPERROR:
        filterReportMessage(rec, romanizer, ULX_ERROR_MESSAGE_SIZE);
        text = romanizer;
        break;
    default:
        break;
    }
    copyOut(rec, text, buffer, ULX_ERROR_MESSAGE_SIZE);
    TRACE("returning");
}

}  // namespace body

ULX_API void ulxErrorMessage(ULXHand h, void *buffer) {
    TRACE("executing: ulxHandle=%p, buffer=%p", static_cast<void *>(h), buffer);
    // With a null buffer there is nowhere to put a message, so the handle is not even looked up.
    if (!buffer) return;
    withHeld<RecordHold>(
        number(h),
        [&](InstanceRecord *rec) { body::ulxErrorMessage(rec, buffer); },
        [&] {
            snprintf(static_cast<char *>(buffer),
                     ULX_ERROR_MESSAGE_SIZE,
                     "%s",
                     "System resources are low.");
        },
        [&] { failedEntry(h); });
}

namespace body {

void ulxClearErrors(InstanceRecord *rec) {
    if (reentered(rec)) return;
    // Errors are kept in three places: the engine, the filter reports and the record. The reports
    // go before the record's own fields, since ulxProgStatus would otherwise fetch them into the
    // status again.
    ulxClearErrors2(hand(rec));
    clearFilterReports(rec);
    rec->lastError.store(0);
    rec->status.store(0);
    TRACE("returning");
}

}  // namespace body

ULX_API void ulxClearErrors(ULXHand h) {
    withRecordVoid(h, body::ulxClearErrors);
}

namespace body {

void ulxVersion(char *buffer) {
    TRACE("executing: buffer=%p", static_cast<void *>(buffer));
    if (!buffer) return;
    ULXint32 v[4] = {0, 0, 0, 0};
    ulxVersion2(&v[0], &v[1], &v[2], &v[3]);
    sprintf(buffer, "%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    TRACE("returning");
}

}  // namespace body

ULX_API void ulxVersion(char *buffer) {
    guardedVoid(NULL_ULX_HAND, body::ulxVersion, buffer);
}

ULX_API Boolean ulxIsBeingReentered(ULXHand h) {
    return withRecord(h, always<Boolean>(0), [](InstanceRecord *rec) -> Boolean {
        // Counts the calls of all threads, not just this one. A ulxSyncWait in progress is not
        // counted.
        return rec->callsInside.load() != 0;
    });
}

// ---- voices ----

namespace body {

Boolean ulxCopyVoice(InstanceRecord *rec, int from, int to) {
    if (reentered(rec)) return 0;
    if (!voiceValid(to)) return 0;
    const Voice *source = nullptr;
    // The source may be the active voice, a user voice or a standard voice, but a standard voice
    // must also be defined for the current language and rate. The target can only be the active
    // voice or a user voice.
    if (voiceValid(from)) {
        source = writableVoice(rec, from);
    } else if (from >= 1 && from <= 8) {
        source = readableVoice(rec, from);
        if (!source || !source->defined) return 0;
    } else {
        return 0;
    }
    // Copied out first, so that source and target may be the same voice.
    Voice copy = *source;
    // Becoming the active voice also records the source's number, which later chooses the voice to
    // reload when language or rate change. sendAll makes the next text carry the whole voice and
    // not just differences.
    if (to == 0) {
        rec->activeVoice = copy;
        rec->sentEnvironment.v[ulxActiveVoiceNumber] = rec->environment.v[ulxActiveVoiceNumber];
        rec->envSet(ulxActiveVoiceNumber, from);
        rec->sendAll = true;
    } else {
        rec->userVoices[to - 9] = copy;
    }
    TRACE("returning: %d", 1);
    return 1;
}

}  // namespace body

ULX_API Boolean ulxCopyVoice(ULXHand h, int from, int to) {
    return withRecord(h, always<Boolean>(0), body::ulxCopyVoice, from, to);
}

namespace body {

Boolean ulxGetVoiceName(InstanceRecord *rec, int voice, void *name) {
    if (!name) {
        rec->setError(ULX_PARAMETERERROR);
        return 0;
    }
    if (voice < 0 || voice > 16) return 0;
    // Names of the standard voices come straight from the language's voice set, without regard to
    // the rate or to whether the voice is defined. The other numbers give the name kept in the
    // record.
    const Voice *v = voice >= 1 && voice <= 8 ? [&]() -> const Voice * {
        int32_t l = rec->environment.v[ulxLanguageDialect];
        const VoiceSet *s = standardVoices(static_cast<signed char>((l >> 16) & 0xff), l & 0xff);
        return s ? &s->voices[voice - 1] : nullptr;
    }()
        : writableVoice(rec, voice);
    if (!v) return 0;
    return copyOut(rec, v->name, name, ULX_VOICE_NAME_SIZE);
}

}  // namespace body

ULX_API Boolean ulxGetVoiceName(ULXHand h, int voice, void *name) {
    return withRecord(h, always<Boolean>(0), body::ulxGetVoiceName, voice, name);
}

namespace body {

Boolean ulxSetVoiceName(InstanceRecord *rec, int voice, const void *name) {
    if (reentered(rec)) return 0;
    if (!name) {
        rec->setError(ULX_PARAMETERERROR);
        return 0;
    }
    const char *text = nullptr;
    Owned owned;
    if (UnicodeConverter(rec, name, &text, 1, &owned) != 0) {
        rec->setError(ULX_ROMANIZERERROR);
        return 0;
    }
    Voice *v = writableVoice(rec, voice);
    if (v) {
        // At most 30 bytes are kept, and the terminator follows them. A standard voice has no
        // writable copy: its name stays, and the call still answers 1.
        size_t n = strnlen(text, 30);
        memcpy(v->name, text, n);
        v->name[n] = 0;
    }
    return 1;
}

}  // namespace body

ULX_API Boolean ulxSetVoiceName(ULXHand h, int voice, const void *name) {
    return withRecord(h, always<Boolean>(0), body::ulxSetVoiceName, voice, name);
}

namespace body {

int ulxGetVoiceParam(InstanceRecord *rec, int voice, int p) {
    if (p == 8) {
        WARN("ulxNumVoiceParams not supported.  Returning -1");
        return -1;
    }
    if (voice < 0 || voice > 16 || p < 0 || p > 7) return -1;
    const Voice *v = readableVoice(rec, voice);
    if (!v) return -1;
    int result = v->params[p];
    // In real-world units parameters 2, 6 and 7 are answered from realWorld slots 0, 1 and 2. The
    // other parameters have one form only.
    if (rec->environment.v[ulxRealWorldUnits] == 1) {
        if (p == 2) result = v->realWorld[0];
        if (p == 6) result = v->realWorld[1];
        if (p == 7) result = v->realWorld[2];
    }
    TRACE("returning: %d", result);
    return result;
}

}  // namespace body

ULX_API int ulxGetVoiceParam(ULXHand h, int voice, ULXVoiceParam param) {
    return withRecord(h, always<int>(-1), body::ulxGetVoiceParam, voice, static_cast<int>(param));
}

namespace body {

int ulxSetVoiceParam(InstanceRecord *rec, int voice, int p, int value) {
    if (reentered(rec)) return -1;
    Voice *v = writableVoice(rec, voice);
    if (!v || p < 0 || p > 7) return -1;
    const ULXVoiceParam param = static_cast<ULXVoiceParam>(p);
    int units = rec->environment.v[ulxRealWorldUnits];
    // The limits are converted into the units in use, so that the value is compared in the terms
    // the application gave it.
    int low = ulx2RealWorld(units, param, kVoiceMin[p]);
    int high = ulx2RealWorld(units, param, kVoiceMax[p]);
    if (value < low || value > high) return -1;
    int result;
    if (units == 1) {
        int slot = p == 2 ? 0 : p == 6 ? 1 : p == 7 ? 2 : -1;
        if (slot >= 0) {
            result = v->realWorld[slot];
            // The real-world value is kept as given next to its converted form in params. Reading
            // it back then gives exactly what was set, without the rounding of a conversion there
            // and back.
            v->realWorld[slot] = value;
        } else {
            result = v->params[p];
        }
        v->params[p] = realWorld2ulx(1, param, value, 0, 250);
    } else {
        result = v->params[p];
        v->params[p] = value;
        // The other direction: params was set directly, so the real-world values are computed
        // again to agree with it.
        recomputeRealWorld(v);
    }
    TRACE("returning: %d", result);
    return result;
}

}  // namespace body

ULX_API int ulxSetVoiceParam(ULXHand h, int voice, ULXVoiceParam param, int value) {
    return withRecord(
        h, always<int>(-1), body::ulxSetVoiceParam, voice, static_cast<int>(param), value);
}

namespace body {

int ulxGetAvailableLanguages(ULXLanguageDialect *list, int *count) {
    return ulxGetAvailableLanguages2(list, count);
}

}  // namespace body

ULX_API int ulxGetAvailableLanguages(ULXLanguageDialect *list, int *count) {
    return guarded<int>(NULL_ULX_HAND, -1, -1, body::ulxGetAvailableLanguages, list, count);
}
