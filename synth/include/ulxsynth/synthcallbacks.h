// What calls back into one instance while it speaks: the engine (the
// characters it consumed, words, markers, phonemes, annotation reports,
// breaks), the concatenative library, and the sound thread once the device
// has played a marker. Markers become messages to the application here.
//
// Lock: none of its own. They run on the synthesis thread, except the
// device's index callback, which runs on the sound thread and must not wait
// for the instance's m_mutex (a drain holds it): the marker records guard
// themselves (IndexRouter). The static trampolines take the SynthThread as
// their data.
#ifndef ULXSYNTH_SYNTHCALLBACKS_H
#define ULXSYNTH_SYNTHCALLBACKS_H

#include <stdint.h>

#include <ulxmodule.h>

class SynthThread;

class SynthCallbacks {
public:
    explicit SynthCallbacks(SynthThread &thread) : m_thread(thread) {}

    void wordCallback(int count);
    void removeCharsFromEngine(int count);
    // A marker into the engine's output, where it follows the samples of
    // the text before it; refused, it is an engine error and the marker
    // goes.
    void indexToEngine(uint32_t handle);
    void wordIndexCallback(int value);
    void userIndexCallback();
    void synthIndexCallback(int index);
    // Sound thread: the output passed the index.
    void deviceIndexCallback(int index);
    // Delivers one index record and frees it.
    // quiet: without waking the application (VUKappMessageQueue::postQuiet).
    void postIndexToUser(int index, bool quiet);
    void phonemeCallback(int phoneme, uint32_t offset);
    void annoCallback(int32_t param, int32_t value);
    void synthesisBreakCallback(int status);
    void charsProcessed(int count);
    void enhancedSPRCallback();
    void sendEnhancedSPRToZembrelManager(const char *text, int length);
    void voiceChangeCallback(int32_t voice, int16_t *isConcatenative, int16_t *pitchBaseline,
                             int16_t *pitchFluctuation, int16_t *speed, int16_t *volume);
    void zembrelPhonemeCallback(int phoneme);
    // Registers the library's callbacks for a concatenative voice (word
    // indices on or off); the caller knows a concatenative manager exists.
    void registerConcatCallbacks(bool wordIndices);
    // Registers with the library the instance's callback of one kind (0
    // samples, 1 word, 2 word index, 3 phoneme, 4 user index, 5 break), or
    // with on false none of that kind.
    void registerConcat(int kind, bool on = true);

    // While the instance sends the engine an annotation of its own (an
    // InternalAnnotation lives), the enhanced phonetic text it makes is not
    // spoken; only the characters it reports leave the engine's count.
    class InternalAnnotation {
    public:
        explicit InternalAnnotation(SynthCallbacks &callbacks) : m_callbacks(callbacks) {
            m_callbacks.m_internalAnnotation = true;
        }
        ~InternalAnnotation() { m_callbacks.m_internalAnnotation = false; }
        InternalAnnotation(const InternalAnnotation &) = delete;
        InternalAnnotation &operator=(const InternalAnnotation &) = delete;

    private:
        SynthCallbacks &m_callbacks;
    };

    static void staticWordCallback(int count, void *self);
    static void staticWordIndexCallback(int value, void *self);
    static void staticUserIndexCallback(void *self);
    static void staticSynthIndexCallback(int index, void *self);
    static void staticPhonemeCallback(int phoneme, uint32_t offset, void *self);
    static void staticAnnoCallback(int32_t param, int32_t value, void *self);
    static void staticDeviceIndexCallback(int index, void *self);
    static void staticSynthesisBreakCallback(int status, void *self);
    static void staticZembrelPhonemeCallback(int phoneme, void *self);
    static void staticEnhancedSPRCallback(void *self);
    static void staticVoiceChangeCallback(int32_t voice, int16_t *p1, int16_t *p2, int16_t *p3,
                                          int16_t *p4, int16_t *p5, void *self);

private:
    SynthCallbacks(const SynthCallbacks &) = delete;
    SynthCallbacks &operator=(const SynthCallbacks &) = delete;

    SynthThread &m_thread;
    bool m_internalAnnotation = false;  // synthesis thread (and the output's set-up under its lock)
};

#endif
