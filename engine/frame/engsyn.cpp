// The engine's entry points and its error record.
#include <cstring>
#include <new>

#include <klatt/synth_driver.h>
#include <mandarin/engine_link.h>
#include <mandarin/engsyn.h>
#include <mandarin/user_dict.h>
#include <rulix/chart.h>
#include <rulix/rulix_heap.h>
#include <rulix/rulix_logio.h>
#include <rulix/rulix_start.h>

namespace {

// Used when the link carries no table of its own, so procsOf never returns null and its callers
// can read a member without a check.
const EngineEntryProcs kEntryProcs = {};

// A null instance and an instance without a link both come out as null, so the entries below need
// one test for the two cases.
EngineLinkState *linkOf(Rulix_This_Struct *self) {
    return self ? self->link : nullptr;
}

const EngineEntryProcs *procsOf(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    return st && st->procs ? st->procs : &kEntryProcs;
}

// After a flush from another thread the synthesis is stopped here, on the
// thread that runs the instance.
void stopIfInterrupted(Rulix_This_Struct *self) {
    // The interrupt mark is read here and not cleared; engsynFlush is what sets it to a new value.
    if (self->ccode && self->ccode->interrupt.load() && self->synth) stopSynthesizing(self->synth);
}

// Common body of the two text entries. It does not clear the error code at the start, so a code
// left by an earlier call makes this one answer 1 even when its own text runs well. With
// skipOnMoveFault the procedure is left out when the text could not be moved; without it the
// procedure runs all the same.
int processText(Rulix_This_Struct *self, const char *text, RuleProcedure proc,
                bool skipOnMoveFault) {
    EngineLinkState *st = self->link;
    // The exchange tests and sets in one step, so of two callers just one gets past. The refused
    // caller returns without touching busy, since the mark belongs to the text that is still
    // running, for example when a procedure calls back into a text entry.
    if (st->busy.exchange(1)) {
        setEngsynError(self, ENGINE_BUSY);
        return checkEngsynError(self);
    }
    // This case must not return early: busy was taken above and has to be given back below.
    if (!st->main_link) {
        setEngsynError(self, ENGINE_NO_LINK);
    } else {
        // The text goes into the link before the procedure runs, because the procedure reads its
        // lines from there.
        bool moved = ulxLinkDataFromULX(st->main_link, text) != 0;
        if (!moved) setEngsynError(self, ENGINE_LINK_TRANSFER);
        if (moved || !skipOnMoveFault) {
            // The flag is checked besides the result because another thread may raise it while the
            // procedure runs, and the procedure may still answer 0. The failure code replaces one
            // set earlier, such as ENGINE_LINK_TRANSFER or ENGINE_ABORTED.
            if (engineRunEntry(self, proc) != 0 || rulixErrorThrown(self))
                setEngsynError(self, ENGINE_RULE_FAILED);
            // Done while busy is still set, so no other text entry can begin before the synthesis
            // has been stopped.
            stopIfInterrupted(self);
        }
    }
    st->busy.store(0);
    return checkEngsynError(self);
}

// A null link is no error: nothing is read and count keeps the caller's value. The answer reflects
// the recorded code, so a read that moved characters still answers 1 when an earlier text left a
// code behind.
int readLink(Rulix_This_Struct *self, UlxLink *link, char *buffer, int size, int *count) {
    if (link && !ulxLinkDataToULX(link, buffer, size, count))
        setEngsynError(self, ENGINE_LINK_TRANSFER);
    return checkEngsynError(self);
}

}  // namespace

const EngineEntryProcs *engineEntryProcs() {
    return &kEntryProcs;
}

// Turns a missing procedure, a rule error and lack of memory into the same non-zero answer, 94.
// Callers test for non-zero only, so these look like a procedure that failed by its own result.
// Other exceptions pass through.
int engineRunEntry(Rulix_This_Struct *self, RuleProcedure proc) {
    if (!proc) return 94;
    try {
        return proc(self);
    } catch (const RulixError &) {
        return 94;
    } catch (const std::bad_alloc &) {
        return 94;
    }
}

// ---- error record -------------------------------------------------------

void setEngsynError(Rulix_This_Struct *self, int32_t code) {
    // The last code wins: there is no check for one already recorded. Without a link the code is
    // dropped.
    if (EngineLinkState *st = linkOf(self)) st->error_code.store(code);
}

// Clears the engine's code only; resetEngsynError also clears the error of the rule program.
void catchEngsynError(Rulix_This_Struct *self) {
    setEngsynError(self, ENGINE_OK);
}

void resetEngsynError(Rulix_This_Struct *self) {
    setEngsynError(self, ENGINE_OK);
    catchRulixError(self);
}

// Reduces the code to 0 or 1. An instance without a link counts as failed, because getEngsynError
// answers ENGINE_NO_LINK for it.
int checkEngsynError(Rulix_This_Struct *self) {
    return getEngsynError(self) != 0 ? 1 : 0;
}

int32_t getEngsynError(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    return st ? st->error_code.load() : ENGINE_NO_LINK;
}

// The range is kept apart from the code: setting or clearing the code through setEngsynError
// leaves the last range in place.
void setEngsynErrorRange(Rulix_This_Struct *self, int32_t start, int32_t end) {
    if (EngineLinkState *st = linkOf(self)) {
        st->error_start = start;
        st->error_end = end;
    }
}

// Either pointer may be null when the caller wants one end only; without a link the answer is 0
// for both.
void getEngsynErrorRange(Rulix_This_Struct *self, int32_t *start, int32_t *end) {
    EngineLinkState *st = linkOf(self);
    if (start) *start = st ? st->error_start : 0;
    if (end) *end = st ? st->error_end : 0;
}

// ---- entries ----------------------------------------------------------------

namespace {
// The link of an entry that runs once (start, end), marked as run: null
// without a link, or (with error set) when it ran before.
EngineLinkState *firstRun(Rulix_This_Struct *self, int32_t EngineLinkState::*done, int32_t error) {
    EngineLinkState *st = linkOf(self);
    if (!st) return nullptr;
    // Reset before the test below, so a repeated call reports its own error and not one left from
    // earlier.
    resetEngsynError(self);
    if (st->*done) {
        setEngsynError(self, error);
        return nullptr;
    }
    // Marked before the work is done, so a failed run counts too. A start whose procedure fails
    // gives ENGINE_RULE_FAILED, and the next start gives ENGINE_START_FAILED without running
    // anything.
    st->*done = 1;
    return st;
}
}  // namespace

int engsynStart(Rulix_This_Struct *self) {
    EngineLinkState *st = firstRun(self, &EngineLinkState::started, ENGINE_START_FAILED);
    if (!st) return 1;
    int ok;
    try {
        // The second step runs only if the first succeeded, and the start procedure below only if
        // both did.
        ok = vukwinMainDLL(self, 0, nullptr, st) > 0 && initializeIO(self) == 0;
    } catch (const RulixError &) {
        ok = 0;
    } catch (const std::bad_alloc &) {
        ok = 0;
    }
    // Two codes tell the cases apart: set-up that failed before any rule ran, and a start
    // procedure that failed.
    if (!ok)
        setEngsynError(self, ENGINE_START_FAILED);
    else if (engineRunEntry(self, procsOf(self)->start) != 0)
        setEngsynError(self, ENGINE_RULE_FAILED);
    return checkEngsynError(self);
}

// Has its own mark, separate from the one for the start. As firstRun clears the old code, the
// answer tells about the end procedure alone.
int engsynEnd(Rulix_This_Struct *self) {
    if (!firstRun(self, &EngineLinkState::ended, ENGINE_END_REPEATED)) return 1;
    if (engineRunEntry(self, procsOf(self)->end) != 0) setEngsynError(self, ENGINE_RULE_FAILED);
    return checkEngsynError(self);
}

int engsynProcessSentences(Rulix_This_Struct *self, const char *text) {
    if (!linkOf(self)) return 1;
    // The procedure is taken from the table at each call, so a changed table entry takes effect
    // with the next text.
    return processText(self, text, procsOf(self)->process_sentences, false);
}

int engsynProcessRemaining(Rulix_This_Struct *self, const char *text) {
    if (!linkOf(self)) return 1;
    // The result is ignored on purpose: the two steps below must run also when the text was
    // refused as busy or failed. The code is read again at the end.
    processText(self, text, procsOf(self)->process_remaining, true);
    // The input has ended: nothing is held for a range to follow.
    closeOpenSynthesis(self->synth);
    // Whatever happened, the indices held back for audio are released.
    flushDelayedSynthQueue(self->synth);
    return checkEngsynError(self);
}

int32_t engsynGetLastError(Rulix_This_Struct *self, int32_t *start, int32_t *end) {
    getEngsynErrorRange(self, start, end);
    return getEngsynError(self);
}

int engsynRestart(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (!st) return 1;
    // Without this a code or rule error from before the restart would still be there at the end
    // and turn a good restart into a failure.
    resetEngsynError(self);
    if (!st->started || st->closed) {
        // Nothing to restart: the chart was never made, or close freed it.
        setEngsynError(self, ENGINE_NO_LINK);
        return 1;
    }
    initGlobalVars(self);
    resetDelayedSynthQueue(self->synth);
    flushDelayedSynthQueue(self->synth);
    try {
        if (!vrlxinit(self, 1) || !vinitrun(self)) return 1;
    } catch (const RulixError &) {
        return 1;
    }
    // Clears what is held in the buffer of wordsin itself; the lines still waiting in the main
    // link are a separate store and are emptied below. A negative number means there is no such
    // file.
    int lf = vffind_lf(self, "wordsin");
    if (lf >= 0) vf_clrbuf(self, lf);
    // Lines the rule program left unread in the main link go too, or the
    // next text would speak them.
    if (st->main_link) dynaBufReset(st->main_link->input);
    // The synthesis is stopped before the start procedure runs again, so nothing from the old text
    // is still being spoken when the new run begins.
    stopSynthesizing(self->synth);
    // The start procedure runs again here although engsynStart accepts one call only; the started
    // mark stays set.
    if (engineRunEntry(self, procsOf(self)->start) != 0) setEngsynError(self, ENGINE_RULE_FAILED);
    st->busy.store(0);
    return checkEngsynError(self);
}

int engsynReadPhonemes(Rulix_This_Struct *self, char *buffer, int size, int *count) {
    EngineLinkState *st = linkOf(self);
    if (!st) return 1;
    return readLink(self, st->main_link, buffer, size, count);
}

int engsynReadConSprs(Rulix_This_Struct *self, char *buffer, int size, int *count) {
    EngineLinkState *st = linkOf(self);
    if (!st) return 1;
    // The con_link is read only while there is a main link; otherwise readLink gets null and reads
    // nothing.
    return readLink(self, st->main_link ? st->con_link : nullptr, buffer, size, count);
}

// Answers 0 when the error link could be read, even if it was empty, and also when there is no
// link to read. The answer 1 goes with the fixed message below.
int engsynReadErrorMessage(Rulix_This_Struct *self, char *buffer, int size, int *count) {
    EngineLinkState *st = linkOf(self);
    if (!st || !st->main_link) return 0;
    if (st->error_link && ulxLinkDataToULX(st->error_link, buffer, size, count)) return 0;
    static const char kMessage[] = "Unable to get error message from Vellacord.";
    if (buffer && size > 0) {
        int n = static_cast<int>(sizeof kMessage) - 1;
        // One place is kept for the closing zero. With size 8 the buffer gets the seven characters
        // "Unable " and a zero; with size 1 it gets the zero alone.
        if (n > size - 1) n = size - 1;
        std::memcpy(buffer, kMessage, n);
        buffer[n] = 0;
    }
    return 1;
}

int engsynFlush(Rulix_This_Struct *self, int flag) {
    if (!linkOf(self)) return 1;
    // Set before the rule error is raised: once that error ends the running procedure,
    // stopIfInterrupted must already find the interrupt mark.
    setInterrupt(self, flag);
    if (flag) {
        // Only flags: this may be another thread than the one running the
        // instance, which stops the synthesis itself (after the running text
        // entry, or at the restart that follows).
        throwRulixErrorNow(self);
    } else {
        engsynRestart(self);
    }
    return checkEngsynError(self);
}

int engsynClearInput(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (!st) return 1;
    // Refused while a text runs, because the running procedure reads its lines from the same input
    // buffer.
    if (st->busy.load()) {
        setEngsynError(self, ENGINE_BUSY);
        return checkEngsynError(self);
    }
    if (st->main_link && !dynaBufReset(st->main_link->input))
        setEngsynError(self, ENGINE_LINK_TRANSFER);
    // Runs even if the buffer could not be reset; a failure here replaces the transfer code.
    if (engineRunEntry(self, procsOf(self)->flush) != 0) setEngsynError(self, ENGINE_RULE_FAILED);
    return checkEngsynError(self);
}

// The abort code lasts until something overwrites it. A text entry that then finds the rule error
// raised records ENGINE_RULE_FAILED in its place.
int engsynSetAbort(Rulix_This_Struct *self) {
    setEngsynError(self, ENGINE_ABORTED);
    throwRulixErrorNow(self);
    return 0;
}

int engsynOutputPlaying(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (!st) return 0;
    // The condition covers both operands of the "or": 1 while a text is running, or while the
    // device still plays after the text entry has returned.
    return st->busy.load() || synthDevicePlaying(self->synth) ? 1 : 0;
}

int engsynPause(Rulix_This_Struct *self, int on) {
    // The synthesis helpers answer true for success, while the engine answers 0, so the result is
    // turned round here and in the entries like it. A null instance is a failure.
    return self && holdSynthDevice(self->synth, on) ? 0 : 1;
}

int engsynSetSynthToNamedFile(Rulix_This_Struct *self, const char *name) {
    return self && setSynthToNamedFile(self->synth, name) ? 0 : 1;
}

int engsynSetSynthToCallback(Rulix_This_Struct *self, EngineSampleCallback cb, void *data) {
    return self && setSynthToCallback(self->synth, cb, data) ? 0 : 1;
}

void engsynSetDurationCallback(Rulix_This_Struct *self, DurationCallbackFn cb, void *data) {
    if (self) setSynthDurationCallback(self->synth, cb, data);
}

// Each use defines one register function that stores the callback and its data together in the
// link. Without a link the registration is silently dropped.
#define ULX_REGISTER(fn, type, member)                                   \
    void fn(Rulix_This_Struct *self, type cb, void *data) {              \
        if (EngineLinkState *st = linkOf(self)) st->member = {cb, data}; \
    }
ULX_REGISTER(engsynRegisterWordCallback, EngineWordCallback, word)
ULX_REGISTER(engsynRegisterWordIndexCallback, EngineWordCallback, word_index)
ULX_REGISTER(engsynRegisterUserIndexCallback, EngineUserIndexCallback, user_index)
ULX_REGISTER(engsynRegisterAnnoCallback, EngineAnnoCallback, anno)
ULX_REGISTER(engsynRegisterEnhancedSPRCallback, EngineUserIndexCallback, espr)
ULX_REGISTER(engsynRegisterVoiceCallback, EngineVoiceCallback, voice)
#undef ULX_REGISTER

void engsynRegisterIndexCallback(Rulix_This_Struct *self, EngineIndexCallback cb, void *data) {
    // Index and phoneme callbacks are handed to the synthesis and not stored in the link, so only
    // the instance is checked.
    if (self) registerSynthIndexCallback(self->synth, cb, data);
}

void engsynRegisterPhonemeCallback(Rulix_This_Struct *self, EnginePhonemeCallback cb, void *data) {
    if (self) registerPhonemeCallback(self->synth, cb, data);
}

int engsynInsertSynthesisIndex(Rulix_This_Struct *self, int index) {
    return engsynInsertDelayedSynthesisIndex(self, index, 0);
}

int engsynInsertDelayedSynthesisIndex(Rulix_This_Struct *self, int index, uint32_t delay) {
    return self && insertDelayedSynthIndex(self->synth, index, delay) ? 0 : 1;
}

void engsynWantPhonemeIndices(Rulix_This_Struct *self, int value) {
    if (EngineLinkState *st = linkOf(self)) st->want_phonemes = value;
}

// Has no guard of its own. engsynClose calls it only for an instance that was started and is not
// yet closed, so closing twice does not clean up twice.
void rulixCleanup(Rulix_This_Struct *self) {
    rulixHeapCleanup(self);
    dlangCleanup(self->synth);
    vnstackCleanup(self);
    vdelCleanup(self);
    logicalIOCleanup(self);
}

int engsynClose(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (!st) return 0;
    // The synthesis is stopped first, before the links and the rule program's data it may depend
    // on are taken down.
    stopSynthesizing(self->synth);
    ulxLinkCleanup(self);
    if (st->started && !st->closed) rulixCleanup(self);
    // Set even if the instance never started; engsynRestart refuses from here on.
    st->closed = 1;
    return 0;
}

// ---- user dictionaries --------------------------------------------------------

namespace {

// Out of memory inside a dictionary operation is its result 2, not an
// exception leaving the engine.
template <class Fn>
int dictCall(Fn fn) {
    try {
        return fn();
    } catch (const std::bad_alloc &) {
        return UDICT_NO_MEMORY;
    }
}

}  // namespace

DictionarySet *engsynNewDict(Rulix_This_Struct *self) {
    DictionarySet *set = nullptr;
    try {
        set = new DictionarySet(self);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    // The constructor reports its own failures through error(), so a set can exist and still be
    // unusable. It is deleted here, and the caller sees null as it does for lack of memory.
    if (set && set->error() != 0) {
        delete set;
        set = nullptr;
    }
    return set;
}

DictionarySet *engsynGetDict(Rulix_This_Struct *self) {
    return getCurrentUserDict(self);
}

int engsynSetDict(Rulix_This_Struct *self, DictionarySet *set) {
    return setCurrentUserDict(self, set);
}

int engsynDeleteDict(DictionarySet *set) {
    // Deleting null does nothing, so a null set also answers 0.
    delete set;
    return 0;
}

int engsynLoadDict(Rulix_This_Struct *, DictionarySet *set, int volume, const char *path) {
    return set && path ? dictCall([&] { return set->load(volume, path); }) : UDICT_BAD_ARGUMENT;
}

int engsynSaveDict(DictionarySet *set, int volume, const char *path) {
    return set && path ? dictCall([&] { return set->save(volume, path); }) : UDICT_BAD_ARGUMENT;
}

int engsynUpdateDict(DictionarySet *set, int volume, const char *key, const char *translation) {
    // Only the set and the key are checked; a null translation is passed on to updateEntry.
    return set && key ? dictCall([&] { return set->updateEntry(volume, key, translation); })
                      : UDICT_BAD_ARGUMENT;
}

int engsynDictFindFirst(DictionarySet *set, int volume, const char **key,
                        const char **translation) {
    return set ? dictCall([&] { return set->findFirst(volume, key, translation); })
               : UDICT_BAD_ARGUMENT;
}

int engsynDictFindNext(DictionarySet *set, int volume, const char **key, const char **translation) {
    return set ? dictCall([&] { return set->findNext(volume, key, translation); })
               : UDICT_BAD_ARGUMENT;
}

const char *engsynDictLookup(DictionarySet *set, int volume, const char *key) {
    try {
        // There is no result code here, so lack of memory gives null, just as a null set does.
        return set ? set->lookup(volume, key) : nullptr;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
