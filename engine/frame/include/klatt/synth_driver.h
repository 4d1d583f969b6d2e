// Synthesis driver: walks the parameter tracks frame by frame, runs the
// Klatt synthesizer and hands its samples and due indices to the host.
#ifndef ENGINE_FRAME_SYNTH_DRIVER_H
#define ENGINE_FRAME_SYNTH_DRIVER_H

#include <atomic>
#include <cstdint>
#include <ctime>

#include <klatt/engine_callbacks.h>
#include <klatt/klatt.h>
#include <klatt/param_tracks.h>
#include <vukdev/collections.h>

enum { kParmCount = 62 };
extern const char *const parmNames[kParmCount];
extern const float parmDefaults[kParmCount];

struct ParmAssignments {
    int32_t w[1 + kParmCount];  // mode, then a track per parameter or -1
};

struct ValueSet {
    int32_t start, end;
    // A track's current segment, from (prevTime, prevValue) to (nextTime,
    // nextValue); its spans and shape are set when it changes.
    enum Shape : int32_t {
        kLevel,   // either span 0: the value is prevValue
        kNarrow,  // a time inside times the value span fits 32 bits
        kWide,
    };
    struct Track {
        int32_t prevTime, prevValue, nextTime, nextValue, timeSpan, valueSpan;
        Shape shape;
    };
    int count;
    Track *t;
};

struct LastConstParms {
    KlattConstParms cp;
    float volume;
    float statics[kParmCount];
};

struct SoundDeviceInfo {
    EngineSampleCallback sampleCallback = nullptr;
    void *sampleData = nullptr;
    DurationCallbackFn durationCallback = nullptr;
    void *durationData = nullptr;
    char *outputFileName = nullptr;
    IndexQueue indexQueue;
    int open = 0;
    int klattOpen = 0;
    int busy = 0;
    int lazyWrite = 0;
    int32_t remainingHold = 0;
    clock_t finishClock = 0;
    EngineIndexCallback indexCallback = nullptr;
    void *indexData = nullptr;
    EnginePhonemeCallback phonemeCallback = nullptr;
    void *phonemeData = nullptr;
};

struct DlangState {
    ValueSet *valueSet = nullptr;
    int32_t synthesizedTo = 0;
    SoundDeviceInfo *dev = nullptr;
    ParmAssignments *assignments = nullptr;
    int assignmentsNeeded = 1;
    LastConstParms *last = nullptr;
    KlattHandle *klatt = nullptr;
    StreamArrayList *tracks = nullptr;
    void *userDictSet = nullptr;  // current user-dictionary set
    uint8_t userDictInputStream = 255;
    int32_t synthesizedEnd = 0;
    int32_t lastIndexTime = 0;
    int32_t requestedEnd = 0;
    int32_t sampleRate = 0;

    void *owner = nullptr;  // the engine instance

    // Interrupt (flush) request. Points at ownInterrupt until the engine
    // boundary points it at the instance's run-time interrupt flag; a
    // flush from another thread only stores into it.
    std::atomic<int> ownInterrupt{0};
    std::atomic<int> *interrupt = &ownInterrupt;
    // Set once the 28 tracks exist; the engine boundary points it at the
    // flag of its engine-link state.
    int ownStreamArraysCreated = 0;
    int *streamArraysCreated = &ownStreamArraysCreated;

    // Sample bookkeeping for index lead times: samples produced since the
    // state was made, the count at the synthesized end, the absolute
    // sample position of the last queued index, and the frame period.
    int64_t producedSamples = 0;
    int64_t producedAtSynthEnd = 0;
    int64_t lastQueuedTarget = 0;
    int32_t framePeriod = 5;
};

// One rule argument as the engine boundary reads it from a rule variable:
// kind -5 double, -4 short, -3 long; the value converted to double.
struct SynthArg {
    int16_t kind;
    double value;
};

// Life cycle.
int dlang_new(DlangState **slot, void *owner);
void dlang_delete(DlangState **slot);
void dlangCleanup(DlangState *state);

// Interrupt seam.
void dlangSetInterrupt(DlangState *state, int flag);
int dlangCheckInterrupt(const DlangState *state);

// Output selection and callbacks.
int setSynthToCallback(DlangState *state, EngineSampleCallback cb, void *data);
int setSynthToNamedFile(DlangState *state, const char *name);
void setSynthDurationCallback(DlangState *state, DurationCallbackFn cb, void *data);
void registerSynthIndexCallback(DlangState *state, EngineIndexCallback cb, void *data);
void registerPhonemeCallback(DlangState *state, EnginePhonemeCallback cb, void *data);
int turnLazyWriteOn(DlangState *state);
int turnLazyWriteOff(DlangState *state);
int synthDevicePlaying(const DlangState *state);
int holdSynthDevice(DlangState *state, int flag);
int deleteOutputDevice(DlangState *state);
int sleepCycleCallback(SoundDeviceInfo *dev, int final);
int outputFileNamesDiffer(DlangState *state, const char *first, const char *second);
int callPlayFile(DlangState *state, int n);

// Synthesis.
int callSynthesizeArray(DlangState *state, const SynthArg *args, int nargs);
int synthesize(DlangState *state, int mode, int32_t start, int32_t end, int32_t hold,
               int32_t announce, int rate, int period, int formants, float overallGain,
               float aspirationGain, float fricationGain, float voicingGain, float volume,
               const float *statics);
int sendArrayParameters(DlangState *state, int32_t a, int32_t b, int lazy, int fresh, int final,
                        int period, const ParmAssignments *assignments, const float *statics);
int assignParameters(DlangState *state, int mode, ParmAssignments *assignments);
ValueSet *valueSetNew(DlangState *state, int32_t start, int32_t end);
void valueSetReset(DlangState *state, ValueSet *set, int32_t start, int32_t end);
void valueSetDelete(ValueSet *set);
int32_t valueSetValue(DlangState *state, ValueSet *set, int track, int32_t t);
int valueSetInRange(const ValueSet *set, int32_t t);
int32_t definitionBoundary(DlangState *state, const ParmAssignments *assignments, int32_t limit);
int ourKlattCallback(void *owner, KlattSamplesStruct *samples);
void finishSynthesis(DlangState *state);
int stopSynthesizing(DlangState *state);
// Makes the frames an open synthesis holds back and closes it (the end of
// the input); 0 when none was open.
int closeOpenSynthesis(DlangState *state);

// Indices and phonemes.
int insertSynthIndex(DlangState *state, int index);
// The index falls due delay samples after the end of the audio
// synthesized so far (the frames still pending included).
int insertDelayedSynthIndex(DlangState *state, int index, uint32_t delay = 0);
int flushDelayedSynthQueue(DlangState *state);
void resetDelayedSynthQueue(DlangState *state);
int insertPhoneme(DlangState *state, int32_t phoneme, int32_t position);

// Samples the frames of `ms` milliseconds produce at the state's rate and
// frame period (whole frames plus the shortened last one).
int64_t frameSamplesFor(const DlangState *state, int64_t ms);

#endif
