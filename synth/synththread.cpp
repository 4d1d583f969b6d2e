// The synthesis thread: creation and engine start, the text, language and
// parameter run methods, text to the engine, sample delivery and errors,
// the engine's samples and errors.
#include <ulxsynth/synththread.h>

#include <stdlib.h>
#include <string.h>

#include <new>
#include <thread>

#include <ulxsynth/phonemes.h>
#include <ulxsynth/soundmanager.h>
#include <ulxsynth/soundthread.h>
#include <ulxsynth/synthmessages.h>
#include <vukdev/ulxlog.h>

#include <ulxsynth/textconvert.h>

namespace {
const char kComponent[] = "ulxdesk";
// Sent by initialize before the engine becomes the current one. If the engine refuses it, the
// whole start fails with -15.
const char kStartAnnotation[] = "`v1 `ts0 `da1 `ty1 `pp1";
// Compared with strcmp against a filter's description, so it must match to the letter. With any
// difference addTextRun would take SSML text for plain text and skip the UTF-8 conversion.
const char kSsmlFilter[] = "NUV SSML Filter";
// What the engine makes: enhanced phonetic text for the concatenative
// library, or samples and no phonetic text.
const char kConcatOutput[] = "`esp2";
// Sent by textOutputRun after a voice registration when no concatenative voice is in use. It
// undoes an earlier kConcatOutput.
const char kFormantOutput[] = "`espr0 `esp1";

// Whether the language's section offers concatenative voices: only then
// does its engine hand voice changes and enhanced phonetic text over.
bool offersConcatenative(ConcatenationManager *concat, uint32_t packed) {
    // The manager wants two separate bytes of the packed language, bits 16 to 23 and bits 0 to 7.
    // For 0x00030001 it is asked about 3 and 1. Without a manager the answer is no.
    return concat != nullptr &&
           concat->engineSupportsConcatenative(static_cast<unsigned char>(packed >> 16 & 0xff),
                                               static_cast<unsigned char>(packed & 0xff)) != 0;
}

}  // namespace

// One sound manager and one phoneme table serve all instances. The first instance makes them and
// the last one deletes them, under m_protectInitialization.
SoundManager *SynthThread::m_soundManager = nullptr;
Phonemes *SynthThread::m_phonemes = nullptr;
Mutex SynthThread::m_protectInitialization;
// Number of live instances. It is read and changed only with m_protectInitialization held,
// together with the two pointers it stands for.
int SynthThread::nRefPointers = 0;

SynthThread::SynthThread(VUKappMessageQueue *appQueue, ULXstate *state)
    : SynthThread(appQueue, state, static_cast<ULXLanguageDialect>(0)) {}

// The managers do not exist yet while the helper members are built. construct makes them
// afterwards and starts the thread at its end, so a helper's constructor must not count on either.
SynthThread::SynthThread(VUKappMessageQueue *appQueue, ULXstate *state, ULXLanguageDialect language)
    : m_hCurrentEngine(nullptr),
      m_currentLanguage(language),
      m_requests(*this),
      m_pAppQueue(appQueue),
      m_pState(state),
      m_pRomanizerManager(nullptr),
      m_dictionaries(m_engineArray, m_requests, m_pRomanizerManager),
      m_filters(m_pFilterManager, m_pConcatManager),
      m_parameters(*this),
      m_output(*this),
      m_callbacks(*this),
      m_control(*this) {
    construct();
}

// A failed allocation does not throw. It leaves -2 in m_initialState, and the construction goes on
// through the thread start, so only that state tells a complete object from an incomplete one.
void SynthThread::construct() {
    m_packedLanguage = m_currentLanguage.getPackedInt();
    m_engineErrorPosted = 0;
    m_romanizerErrorPosted = 0;
    m_callbackFlag = kDefaultCallbackFlag;
    m_initialState = 0;
    m_corporaVersion = 0;
    m_concatSynthesis = 0;

    // Cleared before the try block, because deleteManagers may run when only some of the managers
    // were made, and deleting a null pointer does nothing.
    m_pRomanizerManager = nullptr;
    m_pConcatManager = nullptr;
    m_pFilterManager = nullptr;
    try {
        // The managers' own constructors may throw (a reader's index, say):
        // what was made before goes with the failed construction.
        m_pRomanizerManager = new (std::nothrow) RomanizerManager(this);
        // The nothrow form turns only a lack of memory into a null pointer. Exceptions from the
        // constructor itself still reach the handler below.
        if (m_pRomanizerManager == nullptr) m_initialState = -2;
        m_pConcatManager = new (std::nothrow) ConcatenationManager(this);
        if (m_pConcatManager == nullptr) m_initialState = -2;
        if (!m_indices.ready()) m_initialState = -2;
        m_pFilterManager = new (std::nothrow) FilterManager(this);
        if (m_pFilterManager == nullptr) m_initialState = -2;
    } catch (...) {
        // C++ does not run the destructor of an object whose constructor threw, so the managers
        // made so far have to be deleted here.
        deleteManagers();
        throw;
    }
    {
        // Instances may be made and destroyed on different threads. The null tests, the creation
        // and the count share one lock, so no destructor can delete the shared objects between the
        // test and the increment.
        Mutex::Lock lock(m_protectInitialization);
        if (m_soundManager == nullptr) {
            m_soundManager = new (std::nothrow) SoundManager();
            if (m_soundManager == nullptr) m_initialState = -2;
        }
        if (m_phonemes == nullptr) {
            m_phonemes = new (std::nothrow) Phonemes();
            if (m_phonemes == nullptr) m_initialState = -2;
        }
        // Counted even when an allocation above failed, because the destructor lowers the count
        // without looking at m_initialState.
        ++nRefPointers;
    }
    // Last: the thread must not run while the object is still being built.
    start();
}

SynthThread::~SynthThread() {
    // Synthesis and the thread are stopped before anything is freed, because the run methods on
    // that thread use the output, the indices and the managers released below.
    m_control.stop();
    stopThread();
    m_dictionaries.deleteAll();
    m_output.closeAll();
    m_indices.reclaimAll();
    deleteManagers();
    Mutex::Lock lock(m_protectInitialization);
    // With two instances the first destructor leaves the count at 1 and the shared objects stay.
    // The second brings it to 0 and deletes them. The pointers are set to null so that a later
    // instance makes new ones.
    if (--nRefPointers == 0) {
        delete m_soundManager;
        m_soundManager = nullptr;
        delete m_phonemes;
        m_phonemes = nullptr;
    }
}

// Used by the destructor and by a failed construction. Each pointer is cleared after its delete,
// so a second call does no harm.
void SynthThread::deleteManagers() {
    delete m_pRomanizerManager;
    m_pRomanizerManager = nullptr;
    delete m_pConcatManager;
    m_pConcatManager = nullptr;
    delete m_pFilterManager;
    m_pFilterManager = nullptr;
}

// The lock covers only the reading of the pointer. The object behind it lives as long as some
// instance does, so a caller must not keep the pointer longer than its SynthThread.
SoundManager *SynthThread::getSoundManager() {
    Mutex::Lock lock(m_protectInitialization);
    return m_soundManager;
}

Phonemes *SynthThread::getPhonemes() {
    Mutex::Lock lock(m_protectInitialization);
    return m_phonemes;
}

LangIdentifier SynthThread::getCurrentLang() {
    // changeLanguageRun replaces the language under this same lock. The caller gets a
    // LangIdentifier of its own that later changes do not touch.
    SynthRequests::Lock lock(m_requests);
    return LangIdentifier(m_currentLanguage.getPackedInt());
}

// Keeps the identifier and its packed copy equal. Both callers, initialize and changeLanguageRun,
// hold the request lock, so getCurrentLang cannot read a language that is half replaced.
void SynthThread::languageIs(uint32_t packed) {
    m_currentLanguage.setLanguage(packed);
    m_packedLanguage = packed;
}

int32_t SynthThread::getCharsInEngine() {
    SynthRequests::Lock lock(m_requests);
    return m_indices.charsInEngine();
}

// The answer tells whether the state changed. The application gets a message only on a change:
// with m_concatSynthesis at 1, a call with true returns false and sends nothing.
bool SynthThread::concatenativeSpeech(bool on) {
    if ((m_concatSynthesis != 0) == on) return false;
    tellApplication(ULXMSG_CONCATENATIVE, on ? 1 : 0);
    setConcatSynthesis(on ? 1 : 0);
    return true;
}

// Gives 0 both without a queue and without a registered callback. Code that got a nonzero answer
// may therefore use m_pAppQueue without a null test of its own.
int SynthThread::isCallbackRegistered() {
    return m_pAppQueue != nullptr && m_pAppQueue->callbackRegistered();
}

// Without a registered callback the message is dropped and nothing frees the value. It suits plain
// numbers, not pointers that someone has to free.
void SynthThread::tellApplication(int32_t code, intptr_t value) {
    if (isCallbackRegistered()) m_pAppQueue->postUser(code, value);
}

// ---------------------------------------------------------------- engine start

void SynthThread::indexCallbacksOff() {
    indexCallbacksOff(m_hCurrentEngine.load());
}

// Takes the engine as an argument because initialize needs it before m_hCurrentEngine is set. The
// user index callback goes before the word callback: when both flags are set, only the user index
// one is handled, here as in indexCallbacksOn and engineInitialize.
void SynthThread::indexCallbacksOff(EngineWrapper *engine) {
    if (engine == nullptr) return;
    if (m_callbackFlag & kCallbackUserIndex) {
        engine->registerUserIndexCallback(nullptr, this);
        m_callbacks.registerConcat(4, false);
    } else if (m_callbackFlag & kCallbackWord) {
        engine->registerWordCallback(nullptr, this);
        m_callbacks.registerConcat(2, false);
    }
}

// Puts back only the engine's registrations. The library's, which indexCallbacksOff also took
// away, are left to the caller, and changeLanguageRun calls registerConcatCallbacks for a
// concatenative voice.
void SynthThread::indexCallbacksOn() {
    EngineWrapper *engine = m_hCurrentEngine.load();
    if (engine == nullptr) return;
    if (m_callbackFlag & kCallbackUserIndex)
        engine->registerUserIndexCallback(SynthCallbacks::staticUserIndexCallback, this);
    else if (m_callbackFlag & kCallbackWord)
        engine->registerWordCallback(SynthCallbacks::staticWordCallback, this);
}

// Sends an annotation of the program's own to the current engine. 0 means success; a missing
// engine gives 1, so callers need no separate test.
int SynthThread::sendEngineAnnotation(const char *text) {
    EngineWrapper *engine = m_hCurrentEngine.load();
    if (engine == nullptr) return 1;
    int r;
    {
        // Marks the engine call as internal for exactly the length of this block. It ends before
        // the gathered samples are written.
        SynthCallbacks::InternalAnnotation own(m_callbacks);
        r = engine->processRemaining(text);
    }
    m_output.writeGathered();
    return r;
}

// Starts the engine for a language. -14 means no language or no engine, and -15 from the locked
// block means that the engine was removed again. With -21 or -19 the engine stays in use without
// its romanizer or its concatenative library. A later failure replaces an earlier code, so when
// both managers fail the answer is -19.
int SynthThread::initialize(LangIdentifier *language) {
    ULX_LOG_DEBUG(kComponent, "executing: pLanguageID= %p", static_cast<void *>(language));
    if (language == nullptr) return -14;
    EngineWrapper *engine = m_engineArray.getEngine(language);
    if (engine == nullptr) return -14;
    m_callbackFlag = m_engineArray.getCallbackFnFlag(language);
    m_corporaVersion = m_engineArray.getCorporaVersion(language);
    int result = 0;

    // Phoneme indices start switched off. The engine and the stored state are told together, as in
    // setPhonemeIndiciesRun, so that the state does not claim something the engine does not do.
    engine->wantPhonemeIndices(0);
    m_pState->paramFromEngine(4, 0);
    engine->registerAnnoCallback(SynthCallbacks::staticAnnoCallback, this);
    // engineInitialize makes the same test with m_currentLanguage, which languageIs has not yet
    // updated during a start. Here the test uses the language that is being started.
    if (offersConcatenative(m_pConcatManager, language->getPackedInt())) {
        engine->registerVoiceCallback(SynthCallbacks::staticVoiceChangeCallback, this);
        engine->registerEnhancedSPRCallback(SynthCallbacks::staticEnhancedSPRCallback, this);
    }
    // The start-up annotations report no characters or indices.
    indexCallbacksOff(engine);
    m_callbacks.registerConcat(5, false);

    {
        SynthCallbacks::InternalAnnotation own(m_callbacks);
        if (engine->processRemaining(kStartAnnotation) != 0) result = -15;
        if (m_corporaVersion.load() != 0 && engine->processRemaining("`nor") != 0) result = -15;
    }

    {
        SynthRequests::Lock lock(m_requests);
        // The result is tested first, so an engine that refused the start-up annotations is not
        // set up any further. On failure it leaves the array before it could become the current
        // engine.
        if (result != 0 || engineInitialize(engine) == 0) {
            m_engineArray.removeEngine(language);
            ULX_LOG_DEBUG(kComponent, "returning: %d", -15);
            return -15;
        }
        // The engine and its language change under one lock and only after the set-up succeeded.
        // sendEngineAnnotation further down relies on the current engine being set here.
        m_hCurrentEngine = engine;
        languageIs(language->getPackedInt());
    }
    m_pState->paramFromEngine(2, static_cast<int32_t>(language->getPackedInt()));

    // A missing romanizer does not end the start. The code is kept for the caller and the set-up
    // goes on with the library and the filters.
    if (m_pRomanizerManager->setParam(2, static_cast<int>(language->getPackedInt())) == -1) {
        ULX_LOG_WARNING(kComponent, "Cannot load Romanizer.");
        result = -21;
    }
    if (m_pConcatManager->setParam(2, static_cast<int32_t>(language->getPackedInt()), 1) == -1) {
        ULX_LOG_WARNING(kComponent, "Cannot load Zembrel Engine.");
        result = -19;
    } else if (m_pConcatManager->usingConcatenativeEngine()) {
        // The language's first voice is a dataset's: the library speaks
        // from the first text on.
        m_callbacks.registerConcat(0);
        m_callbacks.registerConcat(3);
        if (m_callbackFlag & kCallbackWord) m_callbacks.registerConcat(1);
        if (m_callbackFlag & kCallbackWordIndex) m_callbacks.registerConcat(2);
        m_callbacks.registerConcat(5);
        if (sendEngineAnnotation(kConcatOutput) != 0) result = -15;
        // Parameter 1000 tells the romanizer manager whether a concatenative voice speaks: 1 here,
        // 0 when changeVoiceRun or textOutputRun goes back to the engine's own voices.
        m_pRomanizerManager->setParam(1000, 1);
    }
    m_pFilterManager->autoLoadFilter(language);
    ULX_LOG_DEBUG(kComponent, "returning: %d", result);
    return result;
}

// Returns 1 for success and 0 for failure, the reverse of the engine's own calls. A null engine
// counts as a failure, so changeLanguageRun can pass on what getEngine gave it without a test.
int SynthThread::engineInitialize(EngineWrapper *engine) {
    if (engine == nullptr) return 0;
    if (m_callbackFlag & kCallbackUserIndex) {
        engine->registerUserIndexCallback(SynthCallbacks::staticUserIndexCallback, this);
        m_callbacks.registerConcat(4);
    } else if (m_callbackFlag & kCallbackWord) {
        engine->registerWordCallback(SynthCallbacks::staticWordCallback, this);
        m_callbacks.registerConcat(2);
    }
    // Word indices begin switched off even where the language offers them. changeRomParamRun
    // registers the real callback when parameter 14 is set to 1.
    if (m_callbackFlag & kCallbackWordIndex) engine->registerWordIndexCallback(nullptr, this);
    engine->registerIndexCallback(SynthCallbacks::staticSynthIndexCallback, this);
    engine->registerPhonemeCallback(SynthCallbacks::staticPhonemeCallback, this);
    engine->registerAnnoCallback(SynthCallbacks::staticAnnoCallback, this);
    // ---- module callbacks (synthcallbackops.cpp) ----
    if (offersConcatenative(m_pConcatManager, m_currentLanguage.getPackedInt())) {
        engine->registerVoiceCallback(SynthCallbacks::staticVoiceChangeCallback, this);
        engine->registerEnhancedSPRCallback(SynthCallbacks::staticEnhancedSPRCallback, this);
    }
    // ---- end of module callbacks ----
    if (engine->setSynthToCallback(staticSynthCallback, this) != 0) return 0;
    if (engine->clearInput() != 0) return 0;
    if (engine->flush(0) != 0) return 0;
    return 1;
}

int SynthThread::registerCallback(void *handle, VUKappCallback callback, void *data,
                                  int16_t messageNumber, void *window) {
    // The test and the registration share one lock. During synthesis the call is refused with -9,
    // so the receiver of the messages does not change in the middle of an utterance.
    SynthRequests::Lock lock(m_requests);
    if (m_requests.synthesizing()) return -9;
    m_pAppQueue->registerCallback(handle, callback, data, messageNumber, window);
    return 0;
}

// What a text request settles first about the output: the application
// hears when concatenative speech starts or stops (a registration, a
// language or rate change may switch it without a voice change); after a
// voice registration the library's callbacks are registered again and the
// engine is told again which output it makes: enhanced phonetic text for a
// concatenative voice, samples otherwise.
void SynthThread::textOutputRun() {
    if (m_pConcatManager == nullptr) return;
    const bool concat = m_pConcatManager->usingConcatenativeEngine() != 0;
    // concatenativeSpeech must stand first in the condition, because it has to run in both
    // directions. The romanizer is told only when concatenative speech has just ended.
    if (concatenativeSpeech(concat) && !concat) m_pRomanizerManager->setParam(1000, 0);
    if (!m_filters.takeVoicesChanged()) return;
    if (concat) {
        m_callbacks.registerConcatCallbacks(false);
        if (sendEngineAnnotation(kConcatOutput) != 0) {
            ULX_LOG_ERROR(kComponent, "SynthThread :: addTextRun failed changing SPR type (esp2).");
            postEngineError();
        }
        return;
    }
    EngineWrapper *engine = m_hCurrentEngine.load();
    // A missing engine counts as a failed call, so it is reported below like a refusal by the
    // engine.
    const int r = engine != nullptr ? engine->processRemaining(kFormantOutput) : 1;
    m_output.writeGathered();
    if (r != 0) {
        ULX_LOG_ERROR(kComponent, "SynthThread::addTextRun failed changing SPR type (espr0 esp1).");
        postEngineError();
    }
}

// Takes one text request through its stages: settle the output, pick out star commands, convert
// SSML text to the language's code set, filter it, split it into sentences through the romanizer
// manager and hand each one to the engine. On every path the units the text holds on the queue
// must be released exactly once, or synthesizeRun would misjudge whether it is the last request.
void SynthThread::addTextRun(char *text, uint32_t length, int32_t, int annotations) {
    int32_t received = static_cast<int32_t>(length);
    textOutputRun();
    // A star command is the concatenative library's alone: the engine never
    // reads it, and without a concatenative voice nothing does.
    if (text != nullptr && length >= 2 && text[0] == '`' && text[1] == '*') {
        if (m_pConcatManager != nullptr && m_pConcatManager->usingConcatenativeEngine())
            m_pConcatManager->processStarCommand(text + 1);
        // The text was not filtered and recount did not run, so the units to release are still the
        // length received.
        m_requests.releaseUnits(received);
        return;
    }
    // Text of an active SSML filter is UTF-8: into the language's code set.
    char *source = text;
    char *cp1252 = nullptr;
    char *multibyte = nullptr;  // the romanizer manager's copy, freed below
    unsigned int filters[20];
    // Goes in as the room in the array. The loop below checks the returned count and the limit of
    // 20 as well, so a larger count cannot lead past the end of the array.
    unsigned int count = 20;
    m_pFilterManager->getAvailableFilters(0, filters, &count);
    bool ssml = false;
    for (unsigned int i = 0; i < count && i < 20 && !ssml; ++i) {
        char description[256] = {0};
        m_pFilterManager->getFilterDescription(0, filters[i], description);
        // Ends the string even if the description filled the whole buffer, since strcmp would
        // otherwise read past it.
        description[sizeof description - 1] = 0;
        ssml =
            strcmp(description, kSsmlFilter) == 0 && m_pFilterManager->isFilterActive(filters[i]);
    }
    if (ssml && text != nullptr) {
        uint32_t packed = m_currentLanguage.getPackedInt();
        // A language with a romanizer takes multibyte text, so its text goes through 16-bit
        // characters first. Other languages get single-byte text directly.
        if (m_pRomanizerManager->getRom(packed) != nullptr) {
            unsigned short *wide = static_cast<unsigned short *>(
                calloc(static_cast<size_t>(length) + 1, sizeof(unsigned short)));
            // length + 1 units are enough, since valid UTF-8 never needs more 16-bit units than it
            // has bytes. A two-byte letter becomes one unit and a four-byte character two. calloc
            // has already zeroed the end.
            if (wide != nullptr) {
                utf8ToUcs2(text, length, wide);
                // source moves to the new text only after a successful conversion. If this step or
                // an allocation fails, the text goes on as it was received.
                if (m_pRomanizerManager->UnicodeToMBCS(packed | 0x800u, wide, &multibyte, 1) == 0 &&
                    multibyte != nullptr)
                    source = multibyte;
                free(wide);
            }
        } else {
            // Each character takes at least one byte in UTF-8 and one in the single-byte set, so
            // the result cannot be longer than the input. The extra byte is for the terminator.
            cp1252 = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
            if (cp1252 != nullptr) {
                utf8ToCp1252(text, length, cp1252);
                source = cp1252;
            }
        }
    }
    // A copy: the filter's own buffer is reused by the next filtering, which
    // another thread may start once the manager's lock is released.
    char *filtered = m_pFilterManager->filterTextCopy(source, m_currentLanguage.getPackedInt());
    int32_t units = filtered != nullptr ? static_cast<int32_t>(strlen(filtered)) : 0;
    // Filtering may change the length, so the queue's count is corrected before the release at the
    // end. With 12 characters received and 9 left after filtering, recount gets 12 and 9, and
    // releaseUnits later gets 9. Failed filtering leaves 0 units.
    m_requests.recount(received, units);
    if (filtered != nullptr) {
        if (m_pRomanizerManager->addText(filtered, units, annotations) == -1) {
            postRomanizerError(0);
        } else {
            // Takes one sentence per pass until the manager has no complete one left. An
            // unfinished end stays there for the next text or for processRemaining. An error ends
            // the loop, but the sentences already handed over stay with the engine.
            for (;;) {
                char *piece = nullptr;
                int n = m_pRomanizerManager->processSentence(&piece, 0);
                if (n == -1) {
                    postRomanizerError(0);
                    break;
                }
                if (n <= 0 || piece == nullptr) break;
                addTextToEngine(piece, n);
            }
        }
    }
    // Freed only after the last sentence, and free accepts the null pointers of the paths not
    // taken. The received text itself is not freed in this method.
    free(filtered);
    free(cp1252);
    free(multibyte);
    m_requests.releaseUnits(units);
}

// Hands one sentence to the engine as a terminated copy and adds its characters to the count that
// the engine's word reports later reduce.
void SynthThread::addTextToEngine(const char *text, int length) {
    ULX_LOG_DEBUG(kComponent, "%.*s %d", length, text, length);
    if (length <= 0) return;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (copy == nullptr) {
        // The sentence is dropped and the application is told. addTextRun still releases the
        // units, so the queue's count stays right.
        tellApplication(ULXMSG_NO_RESOURCES, 0);
        return;
    }
    memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    int32_t count = length;
    // The count allows for one character more when the text does not end in a space. "hi" counts
    // as 3 and "hi " also as 3.
    if (copy[length - 1] != ' ') ++count;
    for (int i = 0; i < length; ++i)
        if (copy[i] == '\\') {
            // A backslash and the character after it count as one. The second is skipped so that
            // an escaped backslash does not open another pair: a, two backslashes and b have
            // length 4, plus 1 for the end, minus 1 for the pair, which gives 4.
            --count;
            ++i;  // the escaped character is the pair's output
        }
    {
        SynthRequests::Lock lock(m_requests);
        // Entered before the engine gets the text, because its word callbacks take characters off
        // this same count through charsProcessed.
        m_indices.charsToEngine(count);
    }
    EngineWrapper *engine = m_hCurrentEngine.load();
    if (engine == nullptr || engine->processSentences(copy) != 0) postEngineError();
    m_output.writeGathered();
    if (m_output.hasPhonemeBuffer()) m_output.sendPhonemesToUser();
    free(copy);
}

// Makes the engine speak everything it and the romanizer manager still hold. The voice, filter and
// library parameter methods call it first, so that a change applies only to text that comes after
// it.
void SynthThread::processRemaining() {
    char *rest = nullptr;
    int n = m_pRomanizerManager->processRemaining(&rest);
    if (n == -1) {
        postRomanizerError(0);
        rest = nullptr;
    } else if (n == 0) {
        rest = nullptr;
    }
    EngineWrapper *engine = m_hCurrentEngine.load();
    // Called even when rest is null, because the engine may still hold text of its own from
    // earlier sentences.
    if (engine == nullptr || engine->processRemaining(rest) != 0) postEngineError();
    m_output.writeGathered();
    int32_t inEngine = getCharsInEngine();
    // Characters the engine never reported are treated as consumed now. If 30 went in and 27 were
    // reported, the last 3 are reported here, and the markers waiting for them still enter the
    // output.
    if (inEngine != 0) m_callbacks.wordCallback(inEngine);
}

void SynthParameters::setPhonemeIndiciesRun(int32_t value, int32_t) {
    m_thread.processRemaining();
    EngineWrapper *engine = m_thread.getCurrentEngine();
    if (engine != nullptr) engine->wantPhonemeIndices(value);
    m_thread.getULXstate()->paramFromEngine(4, value);
    // A parameter request counts as one unit on the queue, whatever its value. It is released
    // after the change is made.
    m_thread.requests().releaseUnits(1);
}

void SynthParameters::changeVoiceRun(int32_t voice, int32_t number) {
    ULX_LOG_DEBUG(kComponent, "executing: iValue=%d, iSynthNumber=%d", voice, number);
    if (m_thread.getCurrentEngine() == nullptr)
        ULX_LOG_WARNING(kComponent, "m_thread.m_hCurrentEngine is NULL");
    m_thread.processRemaining();
    m_thread.getULXstate()->paramFromEngine(16, voice);
    // ---- concatenative voices (module managers) ----
    if (m_thread.getConcatMngr() != nullptr) {
        // The library's active output rate decides below whether the samples need a converter, and
        // the romanizer manager is told it along with the voice.
        const int rate = m_thread.getConcatMngr()->getActiveSampleRate();
        if (m_thread.getConcatMngr()->voiceIsConcatenative(voice)) {
            m_thread.concatenativeSpeech(true);
            if (rate == 22050) {
                SynthRequests::Lock lock(m_thread.requests());
                // At 22050 a voice with 11025 data needs its samples doubled. Otherwise a
                // converter left by an earlier voice has to go, or it would convert samples that
                // already have the right rate.
                if (m_thread.getConcatMngr()->voiceNeedsUpsampled())
                    m_thread.output().createAudioConverter(11025, 22050);
                else
                    m_thread.output().deleteConverter();
            }
            m_thread.getRomMngr()->setParam(1000, 1);
            ULX_LOG_DEBUG(kComponent, "Voice is concatenative: %d", voice);
        } else {
            // The engine's own voices are brought from 11025 to 22050 only when the language's
            // corpora version is 0.
            if (rate == 22050 && m_thread.GetCorporaVersion() == 0) {
                SynthRequests::Lock lock(m_thread.requests());
                m_thread.output().createAudioConverter(11025, 22050);
            }
            m_thread.getRomMngr()->setParam(1000, 0);
            m_thread.concatenativeSpeech(false);
            ULX_LOG_DEBUG(kComponent, "Voice is formant: %d", voice);
        }
        m_thread.getRomMngr()->setParam(1002, voice);
        m_thread.getRomMngr()->setParam(1003, rate);
    }
    // ---- end of concatenative voices ----
    SynthRequests::Lock lock(m_thread.requests());
    // Only a warning; the unit is released all the same.
    if (m_thread.requests().queuedUnits() <= 0)
        ULX_LOG_WARNING(kComponent, "m_thread.m_uiCharsOnQueue <= 0");
    m_thread.requests().releaseUnits(1);
}

void SynthParameters::changeFilterRun(uint32_t filter, uint32_t on, int32_t,
                                      bool languageIndependent) {
    m_thread.processRemaining();
    // Only the value 1 loads a filter. Any other value takes away the one loaded last, whichever
    // number the request names. A filter that could not be made leaves the handle null, and the
    // request then ends without activating anything.
    if (on == 1) {
        void *handle = nullptr;
        int32_t language = languageIndependent
                               ? 0
                               : static_cast<int32_t>(m_thread.getCurrentLang().getPackedInt());
        m_thread.filters().newFilter(language, static_cast<int32_t>(filter), &handle);
        if (handle != nullptr) m_thread.filters().activateFilter(handle);
    } else {
        m_thread.filters().deactivateLastLoaded();
    }
    m_thread.requests().releaseUnits(1);
}

// A parameter of the concatenative library, once the engine has spoken
// what came before.
template <class Value>
void SynthParameters::libraryParamRun(int param, Value value) {
    m_thread.processRemaining();
    // The type of the value chooses the call: the numeric parameters arrive as double, while 21 to
    // 23 arrive as strings.
    m_thread.getConcatMngr()->setZembrelParam(param, value);
    m_thread.requests().releaseUnits(1);
}

void SynthParameters::changeVolumeRun(int32_t value, int32_t) {
    // The library takes the volume as a fraction, so 80 is passed on as 0.8.
    libraryParamRun(12, value / 100.0);
}

void SynthParameters::changeSpeedRun(int32_t value, int32_t) {
    libraryParamRun(15, static_cast<double>(value));
}

void SynthParameters::changePitchRun(int32_t value, int32_t) {
    libraryParamRun(16, static_cast<double>(value));
}

void SynthParameters::changeFluctuationRun(int32_t value, int32_t) {
    libraryParamRun(20, static_cast<double>(value));
}

void SynthParameters::changeSpeedStringRun(intptr_t text, int32_t) {
    libraryParamRun(21, reinterpret_cast<const char *>(text));
    // The request owns the string and carries it as an integer. It is freed only after the library
    // has had it, and the pitch and fluctuation versions do the same.
    free(reinterpret_cast<void *>(text));
}

void SynthParameters::changePitchStringRun(intptr_t text, int32_t) {
    libraryParamRun(22, reinterpret_cast<const char *>(text));
    free(reinterpret_cast<void *>(text));
}

void SynthParameters::changeFluctuationStringRun(intptr_t text, int32_t) {
    libraryParamRun(23, reinterpret_cast<const char *>(text));
    free(reinterpret_cast<void *>(text));
}

void SynthParameters::changeEmphasisRun(int32_t) {
    libraryParamRun(19, 0.0);
}

void SynthParameters::changeRomParamRun(int32_t param, int32_t value, int32_t) {
    EngineWrapper *engine = m_thread.getCurrentEngine();
    ConcatenationManager *concat = m_thread.getConcatMngr();
    // Parameter 14 also switches the word index callback, but only where the language's flags
    // offer it. The value 1 registers it and any other value removes it.
    if (param == 14 && (m_thread.callbackFlags() & kCallbackWordIndex)) {
        if (offersConcatenative(concat, m_thread.getCurrentLang().getPackedInt()))
            m_thread.getULXstate()->paramFromEngine(14, value);
        if (engine != nullptr)
            engine->registerWordIndexCallback(
                value == 1 ? SynthCallbacks::staticWordIndexCallback : nullptr, &m_thread);
        if (concat != nullptr && concat->usingConcatenativeEngine())
            m_thread.callbacks().registerConcat(2, value == 1);
    }
    // Parameter 14 comes here too: the romanizer manager gets the value whatever the block above
    // did with it.
    if (m_thread.getRomMngr()->setParam(param, value) == -1) m_thread.postRomanizerError(0);
    m_thread.requests().releaseUnits(1);
}

void SynthThread::changeLanguageRun(LangIdentifier *language, int32_t) {
    // Runs before the language changes, while the old engine is still current, so that text
    // already received is spoken in its own language.
    processRemaining();
    // The phonemes of the old language come from its engine.
    if (m_output.hasPhonemeBuffer()) m_output.sendRemainingPhonemesToUser();
    SynthRequests::Lock lock(m_requests);
    uint32_t packed = language->getPackedInt();
    // There are three cases: another language changes the engine and everything that depends on
    // it, a mere change of code set keeps the engine, and an equal identifier changes nothing. One
    // unit is released in each case.
    if (!language->equals(&m_currentLanguage)) {
        m_filters.languageChanged();
        EngineWrapper *engine = m_engineArray.getEngine(language);
        m_callbackFlag = m_engineArray.getCallbackFnFlag(language);
        m_corporaVersion = m_engineArray.getCorporaVersion(language);
        m_hCurrentEngine = engine;
        // Must come before engineInitialize, which reads m_currentLanguage to decide whether to
        // register the voice and phonetic text callbacks.
        languageIs(packed);
        if (engineInitialize(engine) == 0) postEngineError();
        m_pFilterManager->autoLoadFilter(language);
        m_pState->paramFromEngine(2, static_cast<int32_t>(packed));
        // Index reports stay off while the sample rates are set. indexCallbacksOn below must
        // always follow, or the new engine would report no words or user indices.
        indexCallbacksOff();
        // The new engine makes samples at the output's rate.
        if (m_output.audioFormat() != nullptr &&
            m_output.setEngineSampleRate(m_output.audioFormat()->getULXaudioFormat()->sampleRate) !=
                0)
            postEngineError();
        if (m_output.hasSampleBuffer() &&
            m_output.setEngineSampleRate(m_output.sampleBufferRate()) != 0)
            postEngineError();
        indexCallbacksOn();
        if (m_pRomanizerManager->setParam(2, static_cast<int>(packed)) == -1) postRomanizerError(1);
        m_pConcatManager->setParam(2, static_cast<int32_t>(packed), 0);
        if (m_pConcatManager->usingConcatenativeEngine()) {
            // The voice has a dataset in the new language too: the library
            // goes on speaking it.
            concatenativeSpeech(true);
            {
                SynthCallbacks::InternalAnnotation own(m_callbacks);
                // Passes the stored settings to the new engine. Failure is reported as 0 here,
                // unlike the engine calls, where 0 means success.
                if (m_pState->setCurrentState(engine, 1) == 0) postEngineError();
            }
            m_callbacks.registerConcatCallbacks(false);
            m_callbacks.registerConcat(5);
            m_callbacks.registerConcat(3);
            if (sendEngineAnnotation(kConcatOutput) != 0) postEngineError();
        } else {
            if (m_pState->setCurrentState(engine, 0) == 0) postEngineError();
            concatenativeSpeech(false);
        }
    } else if (!language->codeSetEquals(&m_currentLanguage)) {
        // The engine and its callbacks stay. Only the romanizer manager and the library learn of
        // the other code set.
        languageIs(packed);
        if (m_pRomanizerManager->setParam(2, static_cast<int>(packed)) == -1) postRomanizerError(1);
        m_pConcatManager->setParam(2, static_cast<int32_t>(packed), 0);
    }
    m_requests.releaseUnits(1);
}

// ---------------------------------------------------------------- output set-up

// Whatever a request left in the application queue without waking the
// application (samples, the markers among them) is its to hear now.
void SynthThread::runMessage(VUKmessage *message) {
    VUKmessageQueueThread::runMessage(message);
    if (m_pAppQueue != nullptr) m_pAppQueue->wakeQuiet();
}

// ---------------------------------------------------------------- callbacks

// The engine hands samples over one frame at a time; a synchronous sound
// message or a conversion call per frame would cost more than the
// synthesis.  Frames are gathered into a block (SampleGatherer) that is
// converted and delivered when full,
// before anything that must follow the samples before it (an index, a
// partial sample buffer, the end marker) and when the engine call returns.
void SynthThread::synthCallback(int count, int32_t *samples) {
    if (count <= 0 || samples == nullptr) return;
    // After a sound error the device no longer counts as a receiver, but an application's sample
    // buffer still gets its samples. With neither, the frame is dropped.
    const bool sound = m_output.soundThread() != nullptr && !m_output.soundError();
    if (!sound && !m_output.hasSampleBuffer()) return;
    m_output.gather(count, samples);
}

// Characters the engine consumed: every marker whose characters are all
// consumed now enters the engine's output.
void SynthCallbacks::charsProcessed(int count) {
    int32_t left;
    const int32_t n = m_thread.indices().takeCharsInEngine(count, &left);
    ULX_LOG_DEBUG(kComponent, "m_thread.m_uiNumCharsProcessed = %d", n);
    ULX_LOG_DEBUG(kComponent, "m_thread.m_uiCharsInEngine = %d", left);
    m_thread.indices().charsConsumed(n, [this](uint32_t h) {
        ULX_LOG_DEBUG(kComponent, "Index due = %u.", h);
        indexToEngine(h);
    });
}

// The engine carries only the handle of a marker. When the samples reach that point the handle
// comes back through synthIndexCallback, and postIndexToUser fetches the record. If the engine
// refuses the handle, it will never come back, so the record is discarded here.
void SynthCallbacks::indexToEngine(uint32_t handle) {
    EngineWrapper *engine = m_thread.getCurrentEngine();
    if (engine == nullptr || engine->insertSynthesisIndex(static_cast<int>(handle)) != 0) {
        m_thread.postEngineError();
        m_thread.indices().discard(handle);
    }
}

void SynthCallbacks::wordCallback(int count) {
    ULX_LOG_DEBUG(kComponent, "executing: iNumCharsProcessed=%d", count);
    charsProcessed(count);
}

void SynthCallbacks::removeCharsFromEngine(int count) {
    ULX_LOG_DEBUG(kComponent, "executing: iNumCharsProcessed=%d", count);
    charsProcessed(count);
}

// The engine reports the characters passed at each word end, and also at
// the sentence-initial pause, after pauses and for input without words
// (the voice annotations flushed before an instance's first text): a
// report of no characters is no word, and a message for it would be a
// spurious word, a run of them at sample 0 on the first text.
void SynthCallbacks::wordIndexCallback(int value) {
    if (value == 0) return;
    uint32_t h = m_thread.indices().newIndex(INDEX_WORD, value);
    // When no record can be had, the word marker is dropped without a message, whereas
    // phonemeCallback reports the shortage.
    if (h != 0) indexToEngine(h);
}

void SynthCallbacks::userIndexCallback() {
    int32_t kind = 0;
    intptr_t value = 0;
    // The engine's callback carries no value, so the queued user indices must be taken in the same
    // order as the engine meets them. An empty queue is ignored.
    if (!m_thread.indices().popUser(&kind, &value)) return;
    uint32_t h = m_thread.indices().newIndex(kind, value);
    if (h == 0) {
        // The value may be a string that no record has taken over, so it has to be freed here.
        IndexRouter::freeValue(kind, value);
    } else {
        indexToEngine(h);
    }
}

void SynthCallbacks::phonemeCallback(int phoneme, uint32_t offset) {
    uint32_t h = m_thread.indices().newIndex(INDEX_PHONEME, phoneme);
    if (h == 0) {
        m_thread.tellApplication(ULXMSG_NO_RESOURCES, 0);
        return;
    }
    EngineWrapper *engine = m_thread.getCurrentEngine();
    if (engine == nullptr ||
        engine->insertDelayedSynthesisIndex(static_cast<int>(h), offset) != 0) {
        m_thread.postEngineError();
        m_thread.indices().discard(h);
    }
}

void SynthCallbacks::synthIndexCallback(int index) {
    // The marker follows exactly the samples before it.
    if (m_thread.output().markerAfterSamples(index)) return;
    // In the stream of samples: heard with them, no wake-up of its own.
    postIndexToUser(index, m_thread.output().hasSampleBuffer());
}

void SynthCallbacks::deviceIndexCallback(int index) {
    postIndexToUser(index, false);
}

void SynthCallbacks::postIndexToUser(int index, bool quiet) {
    VUKappMessageQueue *queue = m_thread.appQueue();
    // The queue pointer may be null here, but post is called only when callback is true, and that
    // requires a queue.
    auto post = [queue, quiet](int32_t code, intptr_t value) {
        return quiet ? queue->postQuiet(code, value) : queue->postUser(code, value);
    };
    if (index <= 0) return;
    IndexRecord record;
    // Taking the record removes it, so a marker is reported at most once. A handle without a
    // record is ignored.
    if (!m_thread.indices().takeIndex(static_cast<uint32_t>(index), &record)) return;
    const bool callback = m_thread.isCallbackRegistered() != 0;
    switch (record.kind) {
    case INDEX_USER:
        if (callback) post(ULXMSG_INDEX, record.value);
        break;
    case INDEX_PHONEME:
        if (callback) {
            // Uses the packed copy of the language, because getCurrentLang would take the request
            // lock in the middle of delivery.
            LangIdentifier language(m_thread.packedLanguage());
            Phonemes *phonemes = m_thread.getPhonemes();
            const PhonemeRecord *p =
                phonemes != nullptr
                    ? phonemes->getPhoneme(&language, static_cast<int32_t>(record.value))
                    : nullptr;
            // The message carries the pointer that the shared phoneme table returned. A phoneme
            // the table does not know sends nothing.
            if (p != nullptr) post(ULXMSG_PHONEME_INDEX, reinterpret_cast<intptr_t>(p));
        }
        break;
    case INDEX_END_OF_SYNTHESIS:
        // Runs with or without a registered callback, since the end of synthesis concerns the
        // control object and not only the application.
        m_thread.control().markerArrived();
        break;
    case INDEX_WORD:
        if (callback) post(ULXMSG_WORD_INDEX, record.value);
        break;
    case INDEX_STRING:
    case INDEX_AUDIO:
        // The message owns the string from here (and frees it when dropped).
        if (callback)
            post(record.kind == INDEX_STRING ? ULXMSG_STRING_INDEX : ULXMSG_AUDIO_INDEX,
                 record.value);
        else
            free(reinterpret_cast<void *>(record.value));
        break;
    default:
        break;
    }
}

void SynthCallbacks::annoCallback(int32_t param, int32_t value) {
    // The stored state follows every parameter change found in the text, so that changeLanguageRun
    // can pass it on to the next engine.
    m_thread.getULXstate()->paramFromEngine(param, value);
    // What the text changed of the volume and the pause factor holds for
    // a concatenative voice too.
    if (param != 12 && param != 18) return;
    ConcatenationManager *concat = m_thread.getConcatMngr();
    if (concat == nullptr || !concat->usingConcatenativeEngine()) return;
    // The scale is the same as in changeVolumeRun: 80 in the text reaches the library as 0.8. The
    // pause factor is passed on as an integer.
    if (param == 12)
        concat->setZembrelParam(12, value / 100.0);
    else
        concat->setZembrelParam(18, static_cast<int32_t>(value));
}

void SynthCallbacks::synthesisBreakCallback(int status) {
    ULX_LOG_DEBUG(kComponent, "executing: statusType=%d", status);
    if (m_thread.isCallbackRegistered() && m_thread.output().hasSampleBuffer()) {
        // The samples still held back go out before the break message, so the application has
        // everything that belongs before the break.
        m_thread.output().sendRemainingSamplesToUser();
        m_thread.appQueue()->postUser(ULXMSG_SYNTH_BREAK, status);
    }
}

void SynthThread::postEngineError() {
    // One message stands for all engine errors until clearErrors. The flag is set only when a
    // message was really posted, so an error without a registered callback does not use it up.
    if (m_engineErrorPosted.load() == 0 && isCallbackRegistered()) {
        m_pAppQueue->postUser(ULXMSG_ENGINE_ERROR, 0);
        m_engineErrorPosted = 1;
    }
}

void SynthThread::postRomanizerError(int loadFailure) {
    // Both romanizer messages share one flag. After a report of a missing romanizer, a later
    // processing error stays silent until clearErrors.
    if (m_romanizerErrorPosted.load() == 0 && isCallbackRegistered()) {
        m_pAppQueue->postUser(loadFailure ? ULXMSG_ROMANIZER_MISSING : ULXMSG_ROMANIZER_ERROR, 0);
        m_romanizerErrorPosted = 1;
    }
}

// Allows the next error to be reported again and clears the states that the sound output and the
// romanizer manager keep themselves.
int SynthThread::clearErrors() {
    m_engineErrorPosted = 0;
    m_romanizerErrorPosted = 0;
    m_output.clearSoundError();
    m_pRomanizerManager->romClearErrors();
    return 0;
}

void SynthThread::staticSynthCallback(int count, int32_t *samples, void *self) {
    static_cast<SynthThread *>(self)->synthCallback(count, samples);
}
// The pointer handed to the engine at registration is the SynthThread, not its SynthCallbacks
// member. These functions cast it back and go through callbacks(), so a registration must pass the
// thread object.
void SynthCallbacks::staticWordCallback(int count, void *self) {
    static_cast<SynthThread *>(self)->callbacks().wordCallback(count);
}
void SynthCallbacks::staticWordIndexCallback(int value, void *self) {
    static_cast<SynthThread *>(self)->callbacks().wordIndexCallback(value);
}
void SynthCallbacks::staticUserIndexCallback(void *self) {
    static_cast<SynthThread *>(self)->callbacks().userIndexCallback();
}
void SynthCallbacks::staticSynthIndexCallback(int index, void *self) {
    static_cast<SynthThread *>(self)->callbacks().synthIndexCallback(index);
}
void SynthCallbacks::staticPhonemeCallback(int phoneme, uint32_t offset, void *self) {
    static_cast<SynthThread *>(self)->callbacks().phonemeCallback(phoneme, offset);
}
void SynthCallbacks::staticAnnoCallback(int32_t param, int32_t value, void *self) {
    static_cast<SynthThread *>(self)->callbacks().annoCallback(param, value);
}
void SynthCallbacks::staticDeviceIndexCallback(int index, void *self) {
    static_cast<SynthThread *>(self)->callbacks().deviceIndexCallback(index);
}
void SynthCallbacks::staticSynthesisBreakCallback(int status, void *self) {
    static_cast<SynthThread *>(self)->callbacks().synthesisBreakCallback(status);
}
// ---- module callbacks (synthcallbackops.cpp) ----
void SynthCallbacks::staticZembrelPhonemeCallback(int phoneme, void *self) {
    static_cast<SynthThread *>(self)->callbacks().zembrelPhonemeCallback(phoneme);
}
// ---- end of module callbacks ----

// ---------------------------------------------------------------- end and stop

void SynthThread::synthesizeRun(int32_t number) {
    bool last;
    // releaseUnits answers with the units still queued. If 40 characters of later text wait, this
    // is not the last request, and the unfinished sentence stays where it is so that the text can
    // continue it.
    last = m_requests.releaseUnits(1) == 0;
    if (last) processRemaining();
    // Both calls run whether or not the text was flushed, and they come after the flush so that
    // the last samples are made first.
    m_control.shutDown();
    m_control.stopSynthesis(number);
}
