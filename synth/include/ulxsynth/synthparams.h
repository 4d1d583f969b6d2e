// The voice and parameter requests of one instance: their front methods
// (application threads) post a request to the synthesis thread, as every
// request does (SynthRequests::post: 0 posted or dropped during a stop, -2
// failure), and their run methods carry it out there, once the engine has
// spoken what came before.
//
// Lock: none of its own; the front methods post under the instance's
// m_mutex, the run methods take it around the rate converter.
#ifndef ULXSYNTH_SYNTHPARAMS_H
#define ULXSYNTH_SYNTHPARAMS_H

#include <stdint.h>

class SynthThread;

class SynthParameters {
public:
    explicit SynthParameters(SynthThread &thread) : m_thread(thread) {}

    // Front methods. A text value is the address of a malloc'd text, taken
    // over here.
    int32_t setPhonemeIndicies(int32_t value);
    int32_t changeVoice(int32_t voice);
    int32_t changeFilter(int32_t param, int32_t filter, int32_t on, bool languageIndependent);
    int32_t changeVolume(int32_t param, int32_t value);
    int32_t changeSpeed(int32_t param, int32_t value);
    int32_t changePitch(int32_t param, int32_t value);
    int32_t changeFluctuation(int32_t param, int32_t value);
    int32_t changeSpeedString(int32_t param, intptr_t text);
    int32_t changePitchString(int32_t param, intptr_t text);
    int32_t changeFluctuationString(int32_t param, intptr_t text);
    int32_t changeVUKEmphasis();
    int32_t changeRomParam(int32_t param, int32_t value);

    // Run methods (synthesis thread). The text ones free their text.
    void setPhonemeIndiciesRun(int32_t value, int32_t number);
    void changeVoiceRun(int32_t voice, int32_t number);
    void changeFilterRun(uint32_t filter, uint32_t on, int32_t number, bool languageIndependent);
    void changeVolumeRun(int32_t value, int32_t number);
    void changeSpeedRun(int32_t value, int32_t number);
    void changePitchRun(int32_t value, int32_t number);
    void changeFluctuationRun(int32_t value, int32_t number);
    void changeSpeedStringRun(intptr_t text, int32_t number);
    void changePitchStringRun(intptr_t text, int32_t number);
    void changeFluctuationStringRun(intptr_t text, int32_t number);
    void changeEmphasisRun(int32_t number);
    void changeRomParamRun(int32_t param, int32_t value, int32_t number);

private:
    SynthParameters(const SynthParameters &) = delete;
    SynthParameters &operator=(const SynthParameters &) = delete;

    template <class Value>
    void libraryParamRun(int param, Value value);

    SynthThread &m_thread;
};

#endif
