// The output a fuzz input chooses for the engine: speech, with the samples
// going to a callback that checks them, or the phonetic text. Speech is
// the default of a started instance, so most inputs take it: the speech
// passes and the synthesizer run behind the whole text path.
#ifndef UNIVERSAL_FUZZ_OUTPUT_H
#define UNIVERSAL_FUZZ_OUTPUT_H

#include <cstdint>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <ulxfuzz.h>

#include "rule_support.h"

namespace fuzz_output {

struct Samples {
    const char *target;
    int64_t total = 0;
};

// The host keeps 16 bits a sample: the synthesizer hands over no more.
inline int checkSamples(int count, int32_t *samples, void *data) {
    Samples &rec = *static_cast<Samples *>(data);
    if (count < 0 || (count > 0 && !samples)) ulxfuzz::fail(rec.target, "a bad sample block");
    for (int i = 0; i < count; i++)
        if (samples[i] < -32768 || samples[i] > 32767)
            ulxfuzz::fail(rec.target, "a sample beyond 16 bits");
    rec.total += count;
    return 0;
}

// Before engsynStart: the samples go to the checking callback.
inline void toCallback(Rulix_This_Struct *rx, Samples &rec) {
    if (engsynSetSynthToCallback(rx, checkSamples, &rec) != 0)
        ulxfuzz::fail(rec.target, "the sample callback was refused");
}

// One started instance serves a whole fuzz run: before each input it is
// reset as the host's flush entry resets it (engsynFlush with 0: the
// variables, the chart, the run state and the input, then the start
// procedure again). Making and starting an instance per input would cost
// most of the input's time.
inline void restart(Rulix_This_Struct *rx, const char *target) {
    if (engsynFlush(rx, 0) != 0) ulxfuzz::fail(target, "the restart failed");
    char buf[256];
    int count = 0;
    while (engsynReadErrorMessage(rx, buf, sizeof buf, &count) == 0 && count > 0) {}
}

// After engsynStart: a mode byte with its low bits 3 asks for the
// phonetic text instead of speech (one input in four).
inline void chooseMode(Rulix_This_Struct *rx, uint8_t mode) {
    RuleGlobals &g = *ruleGlobals(rx);
    if ((mode & 3) == 3) univ::setShort(g.output_mode, g.output_espr.sval);
}

// Reads what the instance printed (the phonetic text, the print outs) from
// both output links: each read of at most room characters writes nothing
// past its room, and a zero after a short one.
inline void drainPhonetic(Rulix_This_Struct *rx, const char *target) {
    using Read = int (*)(Rulix_This_Struct *, char *, int, int *);
    for (Read read : {engsynReadPhonemes, engsynReadConSprs}) {
        char buf[512];
        const int room = static_cast<int>(sizeof buf) - 1;
        for (int round = 0; round < 4096; round++) {
            int count = -1;
            buf[room] = '#';
            if (read(rx, buf, room, &count) != 0) ulxfuzz::fail(target, "an output link failed");
            if (count < 0 || count > room || buf[room] != '#' || (count < room && buf[count] != 0))
                ulxfuzz::fail(target, "an output read beyond its room or not terminated");
            if (count == 0) break;
        }
    }
}

}  // namespace fuzz_output

#endif
