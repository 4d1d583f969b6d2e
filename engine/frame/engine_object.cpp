// The engine object the host drives: its failed latch and aborted state
// in front of the engsyn entry points.
#include <atomic>
#include <new>

#include <mandarin/engine_instance.h>
#include <mandarin/engine_object.h>
#include <mandarin/engsyn.h>

namespace {

// The entry procs are stored before the engine object makes its first engsyn call. A failed
// rulix_new is passed on as null.
Rulix_This_Struct *newInstance(const EngineEntryProcs *procs) {
    Rulix_This_Struct *self = rulix_new();
    if (self && self->link) self->link->procs = procs;
    return self;
}

// Most calls that answer a status go through guarded, which keeps two states. After a failure
// m_failed stops further calls from reaching the engine until flush clears it; while m_aborted is
// set, results are reported as 0. Registrations answer nothing, so they are simply dropped while
// m_failed is set. The object lives by its reference count and owns the instance.
class MandarinEngine final : public EngineWrapper {
public:
    explicit MandarinEngine(const EngineEntryProcs *procs) : m_instance(newInstance(procs)) {
        // Without an instance the latch is set from the start, and flush does not clear it then,
        // so the guarded calls never run on a null instance.
        m_failed = m_instance ? 0 : 1;
    }

    int queryInterface(unsigned long id, void **out) override {
        if (!out) return 0;
        *out = nullptr;
        // Both ids give the same interface. The caller receives a reference of its own and must
        // release it; for another id *out stays null.
        if (id == 1 || id == 2) {
            *out = static_cast<EngineWrapper *>(this);
            addRef();
        }
        return *out ? 1 : 0;
    }
    int addRef() override { return ++m_count; }
    int release() override {
        // The count is kept in a local because no member may be touched once the object has
        // deleted itself.
        int left = --m_count;
        if (left > 0) return left;
        delete this;
        return 0;
    }

    int start() override {
        return guarded([&] {
            engineReadSettings(m_instance);
            return engsynStart(m_instance);
        });
    }
    int end() override {
        return guarded([&] { return engsynEnd(m_instance); });
    }
    int processSentences(const char *text) override {
        return guarded([&] { return engsynProcessSentences(m_instance, text); });
    }
    int processRemaining(const char *text) override {
        return guarded([&] { return engsynProcessRemaining(m_instance, text); });
    }
    int getLastError(int *start, int *end) override {
        // The host may pass null for either position, so the engine writes to locals first. A code
        // of 1 latches like any failure, and while latched the host's variables are left
        // untouched.
        return guarded([&] {
            int32_t s = 0, e = 0;
            int32_t code = engsynGetLastError(m_instance, &s, &e);
            if (start) *start = s;
            if (end) *end = e;
            return static_cast<int>(code);
        });
    }
    int restart() override {
        return guarded([&] { return engsynRestart(m_instance); });
    }
    int readPhonemes(char *buffer, int size, int *count) override {
        return guarded([&] { return engsynReadPhonemes(m_instance, buffer, size, count); });
    }
    int readErrorMessage(char *buffer, int size, int *count) override {
        return guarded([&] { return engsynReadErrorMessage(m_instance, buffer, size, count); });
    }
    // This is the one call that clears the failed latch, so it bypasses guarded: it must run while
    // latched, and its own result is neither latched nor hidden by the aborted state. A nonzero
    // flag enters that state and 0 leaves it. The state is set before the engine is called, so a
    // text operation that returns meanwhile already reports 0.
    int flush(int flag) override {
        if (!m_instance) return 1;
        m_failed = 0;
        m_aborted = flag != 0;
        try {
            return engsynFlush(m_instance, flag);
        } catch (...) {
            return 1;
        }
    }
    int clearInput() override {
        return guarded([&] { return engsynClearInput(m_instance); });
    }
    int setAbort() override {
        return guarded([&] { return engsynSetAbort(m_instance); });
    }
    // An answer 1 means "playing", not a failure: it does not latch.
    int outputPlaying() override {
        // A latched failure answers 1 without asking the engine; the aborted state answers 0 in
        // either case.
        if (m_failed) return m_aborted ? 0 : 1;
        return m_aborted ? 0 : engsynOutputPlaying(m_instance);
    }
    int pause(int on) override {
        return guarded([&] { return engsynPause(m_instance, on); });
    }
    int setSynthToNamedFile(const char *name) override {
        return guarded([&] { return engsynSetSynthToNamedFile(m_instance, name); });
    }
    int setSynthToCallback(SampleCallback callback, void *data) override {
        return guarded([&] {
            // The pair is stored before the engine learns of the hop, so that a sample arriving at
            // once finds its callback. The engine gets this object as the data, and a null
            // callback removes the hop too.
            m_sample = {callback, data};
            return engsynSetSynthToCallback(m_instance, callback ? sampleHop : nullptr, this);
        });
    }
    void setDurationCallback(DurationCallback callback, void *data) override {
        if (!m_failed) engsynSetDurationCallback(m_instance, callback, data);
    }
    void registerWordCallback(IndexCallback callback, void *data) override {
        if (!m_failed) engsynRegisterWordCallback(m_instance, callback, data);
    }
    void registerIndexCallback(IndexCallback callback, void *data) override {
        if (m_failed) return;
        m_index = {callback, data};
        engsynRegisterIndexCallback(m_instance, callback ? indexHop : nullptr, this);
    }
    void registerPhonemeCallback(PhonemeCallback callback, void *data) override {
        if (m_failed) return;
        m_phoneme = {callback, data};
        engsynRegisterPhonemeCallback(m_instance, callback ? phonemeHop : nullptr, this);
    }
    void registerAnnoCallback(AnnoCallback callback, void *data) override {
        if (!m_failed) engsynRegisterAnnoCallback(m_instance, callback, data);
    }
    int insertSynthesisIndex(int index) override {
        return guarded([&] { return engsynInsertSynthesisIndex(m_instance, index); });
    }
    int insertDelayedSynthesisIndex(int index, uint32_t delay) override {
        return guarded([&] { return engsynInsertDelayedSynthesisIndex(m_instance, index, delay); });
    }
    // Nothing changes while the host stops speech.
    void wantPhonemeIndices(int on) override {
        if (!m_failed && !m_aborted) engsynWantPhonemeIndices(m_instance, on);
    }
    int close() override {
        // Closing is tried even after a failure, which guarded would prevent. A nonzero result of
        // any value becomes 1 and latches, whereas guarded latches only on 1.
        if (!m_instance) return 0;
        int r;
        try {
            r = engsynClose(m_instance);
        } catch (...) {
            r = 1;
        }
        if (r != 0) {
            m_failed = 1;
            r = 1;
        }
        return m_aborted ? 0 : r;
    }
    // Dictionary operations reach the engine whatever failed and aborted
    // hold.
    void *newDict() override { return engsynNewDict(m_instance); }
    void *getDict() override { return engsynGetDict(m_instance); }
    int setDict(void *set) override { return engsynSetDict(m_instance, dict(set)); }
    // Here and in the calls below that pass no instance, the work is done on the set alone.
    int deleteDict(void *set) override { return engsynDeleteDict(dict(set)); }
    int loadDict(void *set, int volume, const char *path) override {
        return engsynLoadDict(m_instance, dict(set), volume, path);
    }
    int saveDict(void *set, int volume, const char *path) override {
        return engsynSaveDict(dict(set), volume, path);
    }
    int updateDict(void *set, int volume, const char *key, const char *translation) override {
        return engsynUpdateDict(dict(set), volume, key, translation);
    }
    int dictFindFirst(void *set, int volume, const char **key, const char **translation) override {
        return engsynDictFindFirst(dict(set), volume, key, translation);
    }
    int dictFindNext(void *set, int volume, const char **key, const char **translation) override {
        return engsynDictFindNext(dict(set), volume, key, translation);
    }
    const char *dictLookup(void *set, int volume, const char *key) override {
        return engsynDictLookup(dict(set), volume, key);
    }
    void registerWordIndexCallback(IndexCallback callback, void *data) override {
        if (!m_failed) engsynRegisterWordIndexCallback(m_instance, callback, data);
    }
    void registerUserIndexCallback(UserIndexCallback callback, void *data) override {
        if (!m_failed) engsynRegisterUserIndexCallback(m_instance, callback, data);
    }
    void registerEnhancedSPRCallback(UserIndexCallback callback, void *data) override {
        if (!m_failed) engsynRegisterEnhancedSPRCallback(m_instance, callback, data);
    }
    void registerVoiceCallback(VoiceCallback callback, void *data) override {
        if (!m_failed) engsynRegisterVoiceCallback(m_instance, callback, data);
    }
    int readConSprs(char *buffer, int size, int *count) override {
        return guarded([&] { return engsynReadConSprs(m_instance, buffer, size, count); });
    }

private:
    // Private, so that outside code cannot delete the object and has to go through release.
    ~MandarinEngine() { rulix_delete(m_instance); }

    // The cast is unchecked: the pointer must be a set that came from newDict or getDict.
    static DictionarySet *dict(void *set) { return static_cast<DictionarySet *>(set); }

    // Runs fn unless a failure is latched, in which case the answer stays 1. A result of 1 or an
    // exception sets the latch; other values pass through, so an error code of 5 from getLastError
    // reaches the host as 5 and latches nothing.
    template <class Fn>
    int guarded(Fn fn) {
        int r = 1;
        if (!m_failed) {
            // Nothing thrown inside the engine leaves the module.
            try {
                r = fn();
            } catch (...) {
                r = 1;
            }
            if (r == 1) m_failed = 1;
        }
        // Read after fn has run, so an abort that came in during the call counts. It hides the
        // result only: a failure has still been latched above and shows once the aborted state
        // ends.
        return m_aborted ? 0 : r;
    }

    // The back end's callbacks answer a value the host's do not.
    static int sampleHop(int count, int32_t *samples, void *self) {
        auto *e = static_cast<MandarinEngine *>(self);
        if (e->m_sample.fn) e->m_sample.fn(count, samples, e->m_sample.data);
        return 0;
    }
    static int indexHop(int32_t value, void *self) {
        auto *e = static_cast<MandarinEngine *>(self);
        if (e->m_index.fn) e->m_index.fn(value, e->m_index.data);
        return 0;
    }
    static int phonemeHop(int32_t phoneme, int32_t position, void *self) {
        auto *e = static_cast<MandarinEngine *>(self);
        // The position changes from signed to unsigned on its way to the host, so -1 would arrive
        // as 4294967295.
        if (e->m_phoneme.fn)
            e->m_phoneme.fn(phoneme, static_cast<uint32_t>(position), e->m_phoneme.data);
        return 0;
    }

    // Starts at 0; engineObjectNew takes the first reference.
    int m_count = 0;
    Rulix_This_Struct *m_instance;
    std::atomic<int> m_failed;
    // flush(1) may come from another thread while a text operation runs.
    std::atomic<int> m_aborted{0};
    // The hops read these pairs at each call, so a callback registered later replaces the earlier
    // one.
    CallbackPair<SampleCallback> m_sample;
    CallbackPair<IndexCallback> m_index;
    CallbackPair<PhonemeCallback> m_phoneme;
};

}  // namespace

// Returns an object with one reference, which the caller gives back through release. Null means
// only that the object itself could not be allocated; if the instance could not be made, the
// object is still returned and its start answers 1.
EngineWrapper *engineObjectNew(const EngineEntryProcs *procs) {
    auto *e = new (std::nothrow) MandarinEngine(procs);
    if (!e) return nullptr;
    e->addRef();
    return e;
}
