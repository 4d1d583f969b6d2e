// SynthThread: the thread on which one instance's speech is made.  It owns
// the instance's engines, the current engine and the three module
// managers; application threads hand it requests as messages (its parts'
// front methods), the engine calls it back while it speaks, and it
// delivers samples and messages through the application queue.
//
// Locks: the request lock its requests own (synthrequests.h), taken for a
// scope (SynthRequests::Lock) by the run methods around their counters and
// by stop;
// m_protectInitialization guards the process-wide sound manager and
// phoneme tables.  Stop signals the end-marker event before it takes
// m_mutex and suspends the application queue before the own queue.
#ifndef ULXSYNTH_SYNTHTHREAD_H
#define ULXSYNTH_SYNTHTHREAD_H

#include <stdint.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <ulxmodule.h>
#include <ulxsynth/appqueue.h>
#include <ulxsynth/audioconverter.h>
#include <ulxsynth/concatmanager.h>
#include <ulxsynth/enginearray.h>
#include <ulxsynth/filtermanager.h>
#include <ulxsynth/indexmanager.h>
#include <ulxsynth/indexrouter.h>
#include <ulxsynth/langidentifier.h>
#include <ulxsynth/romanizermanager.h>
#include <ulxsynth/synthcallbacks.h>
#include <ulxsynth/synthcontrol.h>
#include <ulxsynth/synthdicts.h>
#include <ulxsynth/synthfilters.h>
#include <ulxsynth/synthoutput.h>
#include <ulxsynth/synthparams.h>
#include <ulxsynth/synthrequests.h>
#include <ulxsynth/ulxstate.h>
#include <ulxsynth/vukmessage.h>
#include <vukdev/collections.h>
#include <vukdev/vukthread.h>

class AudioFormat;
struct ULXaudioFormat;
class SoundManager;
class SoundThread;
class Phonemes;

class SynthThread : public VUKmessageQueueThread {
public:
    SynthThread(VUKappMessageQueue *appQueue, ULXstate *state);
    SynthThread(VUKappMessageQueue *appQueue, ULXstate *state, ULXLanguageDialect language);
    ~SynthThread() override;
    // Runs a request, then wakes the application for what it queued
    // quietly.
    void runMessage(VUKmessage *message) override;

    // Engine start (creating thread): 0, -14 no engine, -15 refused,
    // -19 concatenative library, -21 romanizer.
    int initialize(LangIdentifier *language);
    // 1, or 0 when the engine refused.
    int engineInitialize(EngineWrapper *engine);
    // -9 while synthesizing, else 0.
    int registerCallback(void *handle, VUKappCallback callback, void *data, int16_t messageNumber,
                         void *window);

    RomanizerManager *getRomMngr() { return m_pRomanizerManager; }
    // The instance's dictionaries (synthdicts.h).
    SynthDictionaries &dictionaries() { return m_dictionaries; }
    // Its filters and registered voices (synthfilters.h).
    SynthFilters &filters() { return m_filters; }
    // Its text, index, language and block requests (synthrequests.h).
    SynthRequests &requests() { return m_requests; }
    // Its end of synthesis, stop, reset, pause and waits (synthcontrol.h).
    SynthControl &control() { return m_control; }
    // Its voice and parameter requests (synthparams.h).
    SynthParameters &parameters() { return m_parameters; }
    // Its output: device or file, sample buffer or phoneme buffer
    // (synthoutput.h).
    SynthOutput &output() { return m_output; }
    // What the engine, the concatenative library and the device call back
    // while they speak (synthcallbacks.h).
    SynthCallbacks &callbacks() { return m_callbacks; }
    FilterManager *getFilterMngr() { return m_pFilterManager; }
    ConcatenationManager *getConcatMngr() { return m_pConcatManager; }
    ULXstate *getULXstate() { return m_pState; }
    LangIdentifier getCurrentLang();
    uint32_t GetCorporaVersion() const { return m_corporaVersion.load(); }
    int getInitialState() const { return m_initialState; }
    EngineWrapper *getCurrentEngine() { return m_hCurrentEngine.load(); }
    // The characters in the engine, read under the request lock (for
    // callers that watch a synthesis).
    int32_t getCharsInEngine();

    // Run methods (synthesis thread), called by the request messages.
    void addTextRun(char *text, uint32_t length, int32_t number, int annotations);
    // The first steps of a text request: the output kind, and after a voice
    // registration the library's callbacks.
    void textOutputRun();
    void synthesizeRun(int32_t number);
    void changeLanguageRun(LangIdentifier *language, int32_t number);

    // Text to the engine (synthesis thread).
    void addTextToEngine(const char *text, int length);
    void processRemaining();

    // Engine callbacks and delivery (synthesis thread).
    void synthCallback(int count, int32_t *samples);
    void postEngineError();
    void postRomanizerError(int loadFailure);
    // Synthesis thread: whether the library speaks; the application hears
    // (user message 12) when that changes. True when it changed.
    bool concatenativeSpeech(bool on);
    // Synthesis thread: stores whether the library speaks (no message).
    void setConcatSynthesis(int on) { m_concatSynthesis = on; }
    // Application thread: 1 from the first accepted request until the
    // synthesis is known done or stopped.
    int checkSynthesizing() const { return m_requests.synthesizing(); }
    // Application thread: 0.
    int clearErrors();

    static void staticSynthCallback(int count, int32_t *samples, void *self);

    // The process-wide tables (for watchers; null while no instance lives).
    static SoundManager *getSoundManager();
    static Phonemes *getPhonemes();

    // ---- what its parts use of the thread ----
    VUKappMessageQueue *appQueue() { return m_pAppQueue; }
    IndexRouter &indices() { return m_indices; }
    // Whether an engine for exactly this language is loaded.
    bool hasEngine(LangIdentifier *language) {
        return m_engineArray.getEngine(language) != nullptr;
    }
    // The process-wide sound manager of a living instance, without the
    // initialisation lock getSoundManager takes.
    static SoundManager *soundManager() { return m_soundManager; }
    uint32_t packedLanguage() const { return m_packedLanguage.load(); }
    uint32_t callbackFlags() const { return m_callbackFlag; }
    void indexCallbacksOff();
    void indexCallbacksOn();
    int sendEngineAnnotation(const char *text);
    int isCallbackRegistered();
    // A user message to the application, when it listens (posted and not
    // waited for).
    void tellApplication(int32_t code, intptr_t value);

private:
    SynthThread(const SynthThread &) = delete;
    SynthThread &operator=(const SynthThread &) = delete;

    void construct();
    void deleteManagers();
    // The current language (under the request lock).
    void languageIs(uint32_t packed);
    // The engine's and the library's word or user-index callbacks off.
    void indexCallbacksOff(EngineWrapper *engine);

    EngineArray m_engineArray;
    std::atomic<EngineWrapper *> m_hCurrentEngine;
    LangIdentifier m_currentLanguage;  // under the request lock
    // Its packed value for the sound thread's index delivery, which must
    // not wait for the request lock (the drain holds it).
    std::atomic<uint32_t> m_packedLanguage;
    // Its queues and requests, which own the request lock.
    SynthRequests m_requests;
    // The markers: records, those waiting for characters, user indices,
    // and the characters in the engine.
    IndexRouter m_indices;
    VUKappMessageQueue *m_pAppQueue;
    ULXstate *m_pState;
    std::atomic<int> m_engineErrorPosted;
    std::atomic<int> m_romanizerErrorPosted;
    RomanizerManager *m_pRomanizerManager;
    uint32_t m_callbackFlag;
    int m_initialState;
    std::atomic<uint32_t> m_corporaVersion;
    ConcatenationManager *m_pConcatManager;
    FilterManager *m_pFilterManager;
    int m_concatSynthesis;  // synthesis thread: the library speaks
    // After m_engineArray, m_requests and m_pRomanizerManager, which it uses.
    SynthDictionaries m_dictionaries;
    // After the filter and concatenative managers, which it forwards to.
    SynthFilters m_filters;
    SynthParameters m_parameters;
    SynthOutput m_output;
    SynthCallbacks m_callbacks;
    SynthControl m_control;

    static SoundManager *m_soundManager;
    static Phonemes *m_phonemes;
    static Mutex m_protectInitialization;
    static int nRefPointers;
};

#endif
