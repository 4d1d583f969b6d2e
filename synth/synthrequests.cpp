// The requests of the synthesis thread: every front method posts here
// (post), the text and index requests and the blocks are counted here, and
// the index requests are routed when they run.
#include <ulxsynth/synthrequests.h>

#include <stdlib.h>

#include <new>

#include <ulxsynth/soundthread.h>
#include <ulxsynth/synthmessages.h>
#include <ulxsynth/synththread.h>
#include <vukdev/ulxlog.h>

namespace {
const char kComponent[] = "ulxdesk";
}  // namespace

SynthRequests::~SynthRequests() {
    delete m_pBlock;
}

int32_t SynthRequests::getCharsOnQueue() {
    Mutex::Lock lock(m_mutex);
    return m_uiCharsOnQueue;
}

// ---------------------------------------------------------------- front methods

// Front methods wait while a drain plays, so that nothing slips into it;
// never for a held device (the drain then waits for the resume, and a
// request is queued behind it), nor on the synthesis thread itself.
template <class Make>
int32_t SynthRequests::post(int32_t units, bool sound, Make make) {
    for (;;) {
        {
            Mutex::Lock lock(m_mutex);
            if (!m_thread.control().drainHolds()) return postHere(units, sound, make);
        }
        m_thread.control().waitDrainSlice();
    }
}

namespace {
// The requests without a text copy are always complete.
template <class M>
struct Always : public M {
    using M::M;
    int isOk() const { return 1; }
};
}  // namespace

template <class Make>
int32_t SynthRequests::postHere(int32_t units, bool sound, Make make) {
    int opened = 0;
    if (sound && m_thread.output().soundThread() != nullptr) {
        int32_t r = m_thread.output().startUpSound(&opened);
        if (r != 0) {
            endRefused(r);
            return r;
        }
    }
    int32_t result = queue(units, make);
    // An output opened for a request dropped by a stop (between the resume
    // of the sound thread and that of the own queue) would hold a device
    // that no synthesis closes.
    if (result != 0 && opened) m_thread.output().soundThread()->close();
    if (result < 0) endRefused(result);
    return result < 0 ? result : 0;
}

template <class Make>
int32_t SynthRequests::queue(int32_t units, Make make) {
    int32_t number = m_thread.appQueue()->getSynthNumber() + 1;
    int32_t result = -2;
    auto *message = make(number);
    if (message != nullptr) {
        message->addRef();
        if (message->isOk()) {
            int32_t r = m_thread.postMessage(message);
            if (r == 1) {
                result = 0;
                m_thread.appQueue()->updateSynthNumber(number);
                m_uiCharsOnQueue += units;
                m_synthesizing = 1;
            } else if (r == 2) {
                result = 1;
            }
        }
        message->release();
    }
    return result;
}

void SynthRequests::endRefused(int32_t error) {
    VUKappMessageQueue *app = m_thread.appQueue();
    if (app->getSynthNumber() == app->getSynthNumberReached()) return;
    if (m_thread.isCallbackRegistered())
        app->postUser(error == -16 ? ULXMSG_SOUND_ERROR : ULXMSG_NO_RESOURCES, 0);
    queue(1, [&](int32_t n) { return new (std::nothrow) Always<VUKmsgSynthesize>(&m_thread, n); });
}

#define POST_ALWAYS_TO(OWNER, TYPE, UNITS, ...) \
    (OWNER).requests().post(                    \
        UNITS, false, [&](int32_t n) { return new (std::nothrow) Always<TYPE>(__VA_ARGS__); })
#define POST_ALWAYS(TYPE, UNITS, ...) POST_ALWAYS_TO(m_thread, TYPE, UNITS, &m_thread, __VA_ARGS__)

int32_t SynthRequests::addText(const char *text, uint32_t length, int annotations) {
    if (m_thread.getCurrentEngine() == nullptr)
        ULX_LOG_WARNING(kComponent, "m_hCurrentEngine is NULL");
    if (text == nullptr && length != 0) return -3;
    return post(static_cast<int32_t>(length), true, [&](int32_t n) {
        return new (std::nothrow) VUKmsgAddText(&m_thread, text, length, n, annotations);
    });
}

int32_t SynthRequests::addParam(const char *text, uint32_t length) {
    if (text == nullptr && length != 0) return -3;
    return post(static_cast<int32_t>(length), true, [&](int32_t n) {
        return new (std::nothrow) VUKmsgAddParam(&m_thread, text, length, n);
    });
}

int32_t SynthRequests::insertIndex(int32_t index) {
    return post(1, true, [&](int32_t n) {
        return new (std::nothrow) Always<VUKmsgInsertIndex>(&m_thread, index, n);
    });
}

int32_t SynthRequests::insertIndex(const char *text) {
    if (text == nullptr) return -3;
    return post(1, true, [&](int32_t n) {
        return new (std::nothrow) VUKmsgInsertStringIndex(&m_thread, text, n);
    });
}

int32_t SynthRequests::insertAudioIndex(const char *text) {
    if (text == nullptr) return -3;
    return post(1, true, [&](int32_t n) {
        return new (std::nothrow)
            VUKmsgInsertStringIndex(&m_thread, text, n, VUKMSG_INSERT_AUDIO_INDEX);
    });
}

int32_t SynthRequests::synthesize() {
    return POST_ALWAYS(VUKmsgSynthesize, 1, n);
}

int32_t SynthParameters::setPhonemeIndicies(int32_t value) {
    if (m_thread.getCurrentEngine() == nullptr)
        ULX_LOG_WARNING(kComponent, "m_thread.m_hCurrentEngine is NULL");
    return POST_ALWAYS_TO(m_thread, VUKmsgSetPhonemeIndicies, 1, &m_thread, value, n);
}

int32_t SynthParameters::changeVoice(int32_t voice) {
    if (m_thread.getCurrentEngine() == nullptr)
        ULX_LOG_WARNING(kComponent, "m_thread.m_hCurrentEngine is NULL");
    return POST_ALWAYS_TO(m_thread, VUKmsgChangeVoice, 1, &m_thread, voice, n);
}

int32_t SynthParameters::changeFilter(int32_t param, int32_t filter, int32_t on,
                                      bool languageIndependent) {
    return POST_ALWAYS_TO(m_thread,
                          VUKmsgChangeFilter,
                          1,
                          &m_thread,
                          static_cast<uint32_t>(param),
                          static_cast<uint32_t>(filter),
                          static_cast<uint32_t>(on),
                          n,
                          languageIndependent);
}

int32_t SynthParameters::changeVolume(int32_t, int32_t value) {
    return POST_ALWAYS_TO(m_thread, VUKmsgChangeVolume, 1, &m_thread, value, n);
}

int32_t SynthParameters::changeSpeed(int32_t, int32_t value) {
    int32_t r = POST_ALWAYS_TO(m_thread, VUKmsgChangeSpeed, 1, &m_thread, value, n);
    ULX_LOG_DEBUG(kComponent, "returning: %d", r);
    return r;
}

int32_t SynthParameters::changePitch(int32_t, int32_t value) {
    int32_t r = POST_ALWAYS_TO(m_thread, VUKmsgChangePitch, 1, &m_thread, value, n);
    ULX_LOG_DEBUG(kComponent, "returning: %d", r);
    return r;
}

int32_t SynthParameters::changeFluctuation(int32_t, int32_t value) {
    int32_t r = POST_ALWAYS_TO(m_thread, VUKmsgChangeFluctuation, 1, &m_thread, value, n);
    ULX_LOG_DEBUG(kComponent, "returning: %d", r);
    return r;
}

// The text requests own their text from construction on; when the message
// cannot be built the text is freed here.
#define POST_OWNED(TYPE)                                               \
    int32_t r = m_thread.requests().post(1, false, [&](int32_t n) {    \
        auto *m = new (std::nothrow) Always<TYPE>(&m_thread, text, n); \
        if (m == nullptr) free(reinterpret_cast<void *>(text));        \
        return m;                                                      \
    });                                                                \
    ULX_LOG_DEBUG(kComponent, "returning: %d", r);                     \
    return r

int32_t SynthParameters::changeSpeedString(int32_t, intptr_t text) {
    POST_OWNED(VUKmsgChangeSpeedString);
}

int32_t SynthParameters::changePitchString(int32_t, intptr_t text) {
    POST_OWNED(VUKmsgChangePitchBaselineString);
}

int32_t SynthParameters::changeFluctuationString(int32_t, intptr_t text) {
    POST_OWNED(VUKmsgChangeFluctuationString);
}

int32_t SynthParameters::changeVUKEmphasis() {
    int32_t r = POST_ALWAYS_TO(m_thread, VUKmsgChangeEmphasis, 1, &m_thread, n);
    ULX_LOG_DEBUG(kComponent, "returning: %d", r);
    return r;
}

int32_t SynthParameters::changeRomParam(int32_t param, int32_t value) {
    return POST_ALWAYS_TO(m_thread, VUKmsgChangeRomParam, 1, &m_thread, param, value, n);
}

int32_t SynthRequests::changeLanguage(LangIdentifier *language) {
    if (language == nullptr || !checkLanguage(language)) return -14;
    return POST_ALWAYS(VUKmsgChangeLanguage, 1, language, n);
}

int SynthRequests::checkLanguage(LangIdentifier *language) {
    unsigned char l = language->getLanguage();
    unsigned char d = language->getDialect();
    unsigned char c = language->getCodeSet();
    if (d != 3) {
        LangIdentifier probe(l, d, c);
        return m_thread.hasEngine(&probe) ? 1 : 0;
    }
    for (unsigned char dialect = 0; dialect <= 2; ++dialect) {
        LangIdentifier probe(l, dialect, c);
        if (m_thread.hasEngine(&probe)) {
            language->setLanguage(l, dialect, c);
            return 1;
        }
    }
    return 0;
}

int32_t SynthRequests::block() {
    Mutex::Lock lock(m_mutex);
    ULX_LOG_DEBUG(kComponent, "m_pBlock = %p.", static_cast<void *>(m_pBlock));
    if (m_pBlock == nullptr) {
        m_pBlock = new (std::nothrow) Semaphore(0);
        ULX_LOG_DEBUG(kComponent, "m_pBlock = %p.", static_cast<void *>(m_pBlock));
    }
    int32_t result = -2;
    if (m_pBlock != nullptr) {
        VUKmsgBlock *message = new (std::nothrow) VUKmsgBlock(&m_thread);
        if (message != nullptr) {
            ULX_LOG_DEBUG(kComponent, "pMessage = %p.", static_cast<void *>(message));
            message->addRef();
            int32_t r = m_thread.postMessage(message);
            if (r != 0)
                result = 0;
            else
                ULX_LOG_DEBUG(kComponent, "postMessage(%p) rc = %d.", (void *)message, r);
            // Only a block that was queued is waited for: the unblock of one
            // refused during a stop releases nothing.
            if (r == 1) ++m_blocksQueued;
            message->release();
        }
    }
    ULX_LOG_DEBUG(kComponent, "returning: %d", result);
    return result;
}

int32_t SynthRequests::unblock() {
    Mutex::Lock lock(m_mutex);
    if (m_pBlock == nullptr) return -2;
    if (m_blocksQueued == 0) return 0;
    --m_blocksQueued;
    return m_pBlock->release(1) ? 0 : -2;
}

// After a stop emptied the own queue (no block runs): blocks it dropped
// unrun are waited for no more, and units their unblocks gave are taken
// back with a fresh semaphore.
void SynthRequests::forgetBlocks() {
    Mutex::Lock lock(m_mutex);
    m_blocksQueued = 0;
    if (m_pBlock != nullptr) {
        delete m_pBlock;
        m_pBlock = new (std::nothrow) Semaphore(0);
    }
    m_blocksStopped = false;
}

// Stop: a block that runs (the text before it ended, or the abort ended it,
// before the own queue was suspended) or starts now ends at once.
void SynthRequests::releaseRunningBlock() {
    Mutex::Lock lock(m_mutex);
    m_blocksStopped = true;
    if (m_pBlock != nullptr) m_pBlock->release(1);
}

// ---------------------------------------------------------------- run methods

int32_t SynthRequests::releaseUnits(int32_t units) {
    Mutex::Lock lock(m_mutex);
    m_uiCharsOnQueue -= units;
    if (m_uiCharsOnQueue < 0) m_uiCharsOnQueue = 0;
    return m_uiCharsOnQueue;
}

void SynthRequests::recount(int32_t from, int32_t to) {
    Mutex::Lock lock(m_mutex);
    m_uiCharsOnQueue += to - from;
}

void SynthRequests::forgetQueued() {
    Mutex::Lock lock(m_mutex);
    m_uiCharsOnQueue = 0;
    m_synthesizing = 0;
}

// ---------------------------------------------------------------- index routing

// An application marker: in user-index mode it travels as an annotation in
// the text, else it waits for the characters before it to be consumed.
void SynthRequests::routeIndex(int32_t kind, intptr_t value, const char *shown) {
    if (m_thread.getCurrentEngine() == nullptr)
        ULX_LOG_WARNING(kComponent, "m_hCurrentEngine is NULL");
    if (m_thread.callbackFlags() & kCallbackUserIndex) {
        if (!m_thread.indices().pushUser(kind, value)) {
            IndexRouter::freeValue(kind, value);
            m_thread.tellApplication(ULXMSG_NO_RESOURCES, 0);
            return;
        }
        if (m_thread.getRomMngr()->insertIndex() == 0) m_thread.postRomanizerError(0);
        return;
    }
    uint32_t h = m_thread.indices().newIndex(kind, value);
    if (h == 0) {
        IndexRouter::freeValue(kind, value);
        m_thread.tellApplication(ULXMSG_NO_RESOURCES, 0);
        return;
    }
    int32_t inEngine = m_thread.getCharsInEngine();
    const int32_t atLast = m_thread.indices().charsAtLastIndex();
    if (inEngine == 0) {
        m_thread.callbacks().indexToEngine(h);
        m_thread.indices().clearCharCount();
    } else if (!m_thread.indices().waitForChars(h, inEngine)) {
        m_thread.indices().discard(h);
        m_thread.tellApplication(ULXMSG_NO_RESOURCES, 0);
    }
    if (shown != nullptr)
        ULX_LOG_DEBUG(kComponent,
                      "m_uiCharsInEngine = %d, m_iCharsAtLastIndex = %d: (%s,%u)",
                      inEngine,
                      atLast,
                      shown,
                      h);
    else
        ULX_LOG_DEBUG(kComponent,
                      "m_uiCharsInEngine = %d, m_iCharsAtLastIndex = %d: (%d,%u)",
                      inEngine,
                      atLast,
                      static_cast<int>(value),
                      h);
}

void SynthRequests::insertIndexRun(int32_t index, int32_t number) {
    ULX_LOG_DEBUG(kComponent, "executing: iIndex=%d, iSynthNumber=%d", index, number);
    routeIndex(INDEX_USER, index, nullptr);
    releaseUnits(1);
}

void SynthRequests::insertStringIndexRun(char *text, int32_t number) {
    ULX_LOG_DEBUG(kComponent, "executing: iIndex=%s, iSynthNumber=%d", text, number);
    routeIndex(INDEX_STRING, reinterpret_cast<intptr_t>(text), text);
    releaseUnits(1);
}

void SynthRequests::insertAudioIndexRun(char *text, int32_t number) {
    ULX_LOG_DEBUG(kComponent, "executing: iIndex=%s, iSynthNumber=%d", text, number);
    routeIndex(INDEX_AUDIO, reinterpret_cast<intptr_t>(text), text);
    releaseUnits(1);
}

// A stop under way lets a block through: one that started before the flag
// was raised takes the unit stop released.
void SynthRequests::blockRun() {
    if (m_pBlock != nullptr && !m_blocksStopped.load()) m_pBlock->wait();
}

void SynthRequests::addParamRun(char *text, uint32_t length, int32_t) {
    if (m_thread.getRomMngr()->addParam(text, static_cast<int>(length)) == -1)
        m_thread.postRomanizerError(0);
    releaseUnits(static_cast<int32_t>(length));
}
