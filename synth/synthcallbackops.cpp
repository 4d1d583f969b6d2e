// The synthesis thread's side of the concatenative library: the callbacks
// the engine and the library call while they speak.
#include <stdlib.h>
#include <string.h>

#include <ulxsynth/phonemes.h>
#include <ulxsynth/synththread.h>
#include <vukdev/ulxlog.h>

namespace {
const char kComponent[] = "ulxdesk";
// Pieces of enhanced phonetic text read from the engine at a time.
const int kSprPiece = 100;
}  // namespace

// ---------------------------------------------------------------- callbacks

void SynthCallbacks::staticEnhancedSPRCallback(void *self) {
    static_cast<SynthThread *>(self)->callbacks().enhancedSPRCallback();
}

void SynthCallbacks::staticVoiceChangeCallback(int32_t voice, int16_t *p1, int16_t *p2, int16_t *p3,
                                               int16_t *p4, int16_t *p5, void *self) {
    static_cast<SynthThread *>(self)->callbacks().voiceChangeCallback(voice, p1, p2, p3, p4, p5);
}

void SynthCallbacks::sendEnhancedSPRToZembrelManager(const char *text, int length) {
    if (m_thread.getConcatMngr() != nullptr) m_thread.getConcatMngr()->bufferSPR(text, length);
}

void SynthCallbacks::enhancedSPRCallback() {
    EngineWrapper *engine = m_thread.getCurrentEngine();
    if (engine == nullptr) return;
    for (;;) {
        // One byte more than a piece, so that the piece is always a text.
        char buffer[kSprPiece + 1];
        int n = 0;
        int r = engine->readConSprs(buffer, kSprPiece, &n);
        if (n < 0 || n > kSprPiece) n = 0;
        buffer[n] = 0;
        if (r != 0) {
            m_thread.postEngineError();
        } else if (!m_internalAnnotation) {
            sendEnhancedSPRToZembrelManager(buffer, n);
        } else {
            // The thread's own annotation: nothing is spoken, but the
            // characters it reports leave the engine's count.
            for (int i = 0; i < n; ++i) {
                if (buffer[i] != 'c') continue;
                const char *p = buffer + i + 1;  // inside the piece: it ends in a NUL
                long count = 0;
                bool read = false;
                for (; *p >= '0' && *p <= '9'; ++p) {
                    count = count * 10 + (*p - '0');
                    if (count > INT32_MAX) count = INT32_MAX;
                    read = true;
                }
                if (read && static_cast<uint32_t>(count) <=
                                static_cast<uint32_t>(m_thread.getCharsInEngine()))
                    removeCharsFromEngine(static_cast<int>(count));
            }
        }
        if (n == 0) break;
    }
}

void SynthCallbacks::registerConcat(int kind, bool on) {
    ConcatenationManager *concat = m_thread.getConcatMngr();
    // By kind, in the order of the kinds.
    void *const callbacks[] = {reinterpret_cast<void *>(SynthThread::staticSynthCallback),
                               reinterpret_cast<void *>(staticWordCallback),
                               reinterpret_cast<void *>(staticWordIndexCallback),
                               reinterpret_cast<void *>(staticZembrelPhonemeCallback),
                               reinterpret_cast<void *>(staticUserIndexCallback),
                               reinterpret_cast<void *>(staticSynthesisBreakCallback)};
    if (concat == nullptr || kind < 0 || kind > 5) return;
    concat->registerCallback(kind, on ? callbacks[kind] : nullptr, &m_thread);
}

// The library's callbacks for a concatenative voice: samples, phonemes,
// then user indices (CallbackFlag bit 9) or else characters (bit 0), and
// with bit 8 word indices, which a voice change switches on and a change
// of the voice table switches off.
void SynthCallbacks::registerConcatCallbacks(bool wordIndices) {
    registerConcat(0);
    registerConcat(3);
    if (m_thread.callbackFlags() & kCallbackUserIndex)
        registerConcat(4);
    else if (m_thread.callbackFlags() & kCallbackWord)
        registerConcat(1);
    if (m_thread.callbackFlags() & kCallbackWordIndex) registerConcat(2, wordIndices);
}

void SynthCallbacks::voiceChangeCallback(int32_t voice, int16_t *isConcatenative,
                                         int16_t *pitchBaseline, int16_t *pitchFluctuation,
                                         int16_t *speed, int16_t *volume) {
    if (m_thread.getConcatMngr() == nullptr) return;
    if (!m_thread.getConcatMngr()->voiceIsConcatenative(voice)) {
        if (isConcatenative != nullptr) *isConcatenative = 0;
        return;
    }
    registerConcatCallbacks(true);
    registerConcat(5);
    if (isConcatenative != nullptr) *isConcatenative = 1;
    if (pitchBaseline != nullptr) *pitchBaseline = m_thread.getConcatMngr()->getPitchBaseline();
    if (pitchFluctuation != nullptr)
        *pitchFluctuation = m_thread.getConcatMngr()->getPitchFluctuation();
    if (speed != nullptr) *speed = m_thread.getConcatMngr()->getSpeed();
    if (volume != nullptr) *volume = m_thread.getConcatMngr()->getVolume();
}

void SynthCallbacks::zembrelPhonemeCallback(int phoneme) {
    int32_t wanted = 0;
    if (m_thread.getULXstate() == nullptr) return;
    m_thread.getULXstate()->getParam(ULXSTATE_ENVIRONMENT, 4, &wanted);
    if (wanted == 0 || phoneme == 0) return;
    Phonemes *tables = m_thread.getPhonemes();
    if (tables == nullptr) return;
    LangIdentifier language = m_thread.getCurrentLang();
    const PhonemeRecord *record = tables->getPhoneme(&language, phoneme);
    if (record != nullptr && m_thread.isCallbackRegistered())
        m_thread.appQueue()->postUser(
            ULXMSG_PHONEME_INDEX, reinterpret_cast<intptr_t>(const_cast<PhonemeRecord *>(record)));
}
