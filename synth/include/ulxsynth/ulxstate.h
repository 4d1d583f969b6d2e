// ULXstate: the parameter state of one instance.  It keeps the engine-side
// value of every parameter, turns a change into a backquote annotation or a
// change request queued to the synthesis thread, picks the first language
// and replays the whole state into a newly selected engine.
#ifndef ULXSYNTH_ULXSTATE_H
#define ULXSYNTH_ULXSTATE_H

#include <stdint.h>

#include <atomic>

#include <ulxmodule.h>
#include <ulxsynth/langidentifier.h>
#include <vukdev/vukthread.h>

class SynthThread;

// Parameter types and numbers (environment 0-4 and 13-20, voice 5-13 and
// the text forms 30-32 of speed, pitch baseline and fluctuation).
enum { ULXSTATE_ENVIRONMENT = 0, ULXSTATE_VOICE = 1, ULXSTATE_PARAMS = 20 };

class ULXstate {
public:
    ULXstate();
    ~ULXstate();

    // Chooses the first language (0: the configuration's lowest section
    // name) and starts the thread's engine on it: initialize's result, -2
    // without a thread, -14 without a language.
    int32_t setInitialState(SynthThread *thread, ULXLanguageDialect language);
    // Replays the parameters (16 only when withVoice): 1, 0 when refused.
    int32_t setCurrentState(EngineWrapper *engine, int withVoice);
    // 0, -6 invalid, or the failing request's result.  For voice
    // parameters 30 to 32 the value is the address of a malloc'd text that
    // this call takes over (the request frees it once run or dropped).
    int32_t setParam(int32_t type, int32_t param, intptr_t value, SynthThread *thread,
                     int32_t extra);
    int32_t paramToEngine(int32_t param, EngineWrapper *engine);
    void paramFromEngine(int32_t param, int32_t value);
    // 0, -3 null result, -6 invalid (the result then holds -1).
    int32_t getParam(int32_t type, int32_t param, int32_t *value);
    int32_t setStandardVoice(int32_t voice, SynthThread *thread);
    int32_t sendAnnotation(const char *code, int32_t value, SynthThread *thread);
    int32_t sendAnnotation(const char *code, const char *text, SynthThread *thread);
    void phonemesOn() { m_phonemesOn.store(1); }
    void phonemesOff() { m_phonemesOn.store(0); }
    int getPhonemesOn() const { return m_phonemesOn.load(); }
    // Null before the first setInitialState.
    const LangIdentifier *getInitialLanguage() const { return m_initialLanguage; }

    // Annotation code of a parameter, null for the ones without one.
    static const char *annotationCode(int32_t param);

private:
    ULXstate(const ULXstate &) = delete;
    ULXstate &operator=(const ULXstate &) = delete;

    int32_t setEnvironment(int32_t param, intptr_t value, SynthThread *thread, int32_t extra);
    int32_t setVoice(int32_t param, intptr_t value, SynthThread *thread);
    int32_t setTextParam(int32_t param, intptr_t value, SynthThread *thread);
    void store(int32_t param, int32_t value);

    int32_t m_params[ULXSTATE_PARAMS];  // guarded by m_lock
    std::atomic<int> m_phonemesOn;
    LangIdentifier *m_initialLanguage;
    Mutex m_lock;
};

#endif
