/*
 * Turns parameter tracks into Klatt frames and passes the resulting samples to a callback, with
 * index marks placed between them. callSynthesizeArray decodes the rule arguments and synthesize
 * prepares the synthesizer; sendArrayParameters then interpolates the tracks frame by frame, and
 * the samples come back through ourKlattCallback. DlangState carries what must survive between
 * ranges: the name-to-track map, the track positions, the last settings and the sample counts. A
 * range with a hold leaves the synthesis open for the next one, until a range without hold,
 * stopSynthesizing or closeOpenSynthesis ends it.
 */
#include <klatt/synth_driver.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <rulix/to_integer.h>
#include <vukdev/vukstring.h>

// The order is shared: entry i belongs to parmDefaults[i], to frame slot i and to assignment w[1 +
// i]. Rule parameter numbers are one higher, so "f0" at index 1 is parameter 2. Moving a name
// means moving all of these together.
const char *const parmNames[kParmCount] = {
    "ui",  "f0",  "av",  "oq",  "tl",  "fl",  "di",  "ah",  "af",  "f1",  "b1",  "df1", "db1",
    "f2",  "b2",  "f3",  "b3",  "f4",  "b4",  "f5",  "b5",  "f6",  "b6",  "f7",  "b7",  "f8",
    "b8",  "fnp", "bnp", "fnz", "bnz", "ftp", "btp", "ftz", "btz", "a1f", "a2f", "a3f", "a4f",
    "a5f", "a6f", "a7f", "a8f", "ab",  "b1f", "b2f", "b3f", "b4f", "b5f", "b6f", "b7f", "b8f",
    "anv", "a1v", "a2v", "a3v", "a4v", "a5v", "a6v", "a7v", "a8v", "atv"};

// A parameter keeps its value from here when no track carries its name and no (number, value) pair
// replaces it. Slot 0 is overwritten with the frame period.
const float parmDefaults[kParmCount] = {
    5,   1000, 60,   50,   0,   0,    0,   0,    0,   500,  60,  0,   0,  1500, 90,  2500,
    150, 3250, 200,  3700, 200, 5000, 500, 6300, 500, 7500, 600, 280, 90, 280,  90,  250,
    90,  250,  90,   0,    0,   0,    0,   0,    0,   0,    0,   0,   80, 200,  350, 1000,
    800, 1000, 1500, 1500, 0,   0,    0,   0,    0,   0,    0,   0,   0,  0};

namespace {

int driverErrorIgnore(void *owner, const char *title, const char *message) {
    return errorIgnore(owner, title, message);
}

// Rule doubles become whole numbers by truncation; out-of-range values are
// pinned so that the conversion is defined.
int32_t toInt32(double v) {
    return rulix::toInteger<int32_t>(v, rulix::Rounding::Truncate, rulix::OutOfRange::Saturate);
}

// Kind -5 is truncated and pinned to 32 bits first; other kinds go through 64 bits. Both then keep
// the low 16 bits, so 70000 becomes 4464.
int16_t argShort(const SynthArg &a) {
    return (int16_t)(a.kind == -5 ? toInt32(a.value) : (int32_t)(int64_t)a.value);
}

// The gains start at zero because synthesize adds the caller's gains to them. The two callbacks
// tie the synthesizer to this driver: samples arrive in ourKlattCallback, and errors are ignored.
KlattConstParms defaultConst() {
    KlattConstParms cp;
    cp.timeScale = 1.0f;
    cp.sampleRate = 0.0f;
    cp.unused2 = 16;
    cp.cascadeFormants = 5;
    cp.noiseSeed = 8;
    cp.unused5 = 1;
    cp.unused6 = 0;
    cp.sourceOnly = 0;
    cp.voicingGain = cp.aspirationGain = cp.fricationGain = cp.overallGain = 0.0f;
    cp.unused12 = cp.unused13 = 0;
    cp.errorCallback = driverErrorIgnore;
    cp.outputMode = 2;
    cp.outputCallback = ourKlattCallback;
    return cp;
}

// Without an interrupt flag the synthesis can't be interrupted. Relaxed order is enough, since the
// flag carries no other data with it.
bool interrupted(const DlangState *s) {
    return s->interrupt && s->interrupt->load(std::memory_order_relaxed) != 0;
}

}  // namespace

// ---- life cycle ----

int dlang_new(DlangState **slot, void *owner) {
    if (!slot) return 0;
    *slot = nullptr;
    DlangState *s = new (std::nothrow) DlangState();
    if (!s) return -2;
    s->owner = owner;
    s->assignments = static_cast<ParmAssignments *>(std::calloc(1, 256));
    s->dev = new (std::nothrow) SoundDeviceInfo();
    s->last = static_cast<LastConstParms *>(std::calloc(1, sizeof(LastConstParms)));
    // The sample rate stays 0 here, so the first call with a real rate counts as a change and the
    // constants are set before KlattOpen.
    if (s->last) {
        // Initial record: 1.0, 0, 0, 5, 8, 1, then zeros.
        s->last->cp.timeScale = 1.0f;
        s->last->cp.cascadeFormants = 5;
        s->last->cp.noiseSeed = 8;
        s->last->cp.unused5 = 1;
    }
    // Makes the first synthesize call look up the track of each parameter name.
    s->assignmentsNeeded = 1;
    s->userDictInputStream = 255;
    // The allocations are checked together because dlang_delete copes with the ones that failed.
    // It clears the local pointer, and the caller's slot stays null until everything has
    // succeeded.
    if (!s->assignments || !s->dev || !s->last || stmarray_new(s) != 0) {
        dlang_delete(&s);
        return -2;
    }
    s->klatt = klatt_new(s);
    if (!s->klatt) {
        dlang_delete(&s);
        return -2;
    }
    *slot = s;
    return 0;
}

// Also used by dlang_new on a half-built state, hence the null checks on members. Clearing the
// slot makes a second call do nothing.
void dlang_delete(DlangState **slot) {
    if (!slot || !*slot) return;
    DlangState *s = *slot;
    if (s->dev) deleteOutputDevice(s);
    if (s->klatt) klatt_delete(s->klatt);
    stmarray_delete(s);
    if (s->dev) {
        std::free(s->dev->outputFileName);
        delete s->dev;
    }
    std::free(s->last);
    std::free(s->assignments);
    valueSetDelete(s->valueSet);
    delete s;
    *slot = nullptr;
}

// Drops the track positions only; the next sendArrayParameters builds a new set that starts at the
// first points.
void dlangCleanup(DlangState *state) {
    if (!state) return;
    valueSetDelete(state->valueSet);
    state->valueSet = nullptr;
}

void dlangSetInterrupt(DlangState *state, int flag) {
    if (state && state->interrupt) state->interrupt->store(flag, std::memory_order_relaxed);
}

int dlangCheckInterrupt(const DlangState *state) {
    return state && interrupted(state);
}

// ---- output selection ----

int setSynthToCallback(DlangState *s, EngineSampleCallback cb, void *data) {
    // The output can't change while a synthesis is open, which includes one held between ranges. A
    // callback and a file name exclude each other, so each setter clears the other's fields.
    // Returns 1 when the choice is accepted.
    if (!s || s->dev->open) return 0;
    std::free(s->dev->outputFileName);
    s->dev->outputFileName = nullptr;
    s->dev->sampleCallback = cb;
    s->dev->sampleData = data;
    return 1;
}

int setSynthToNamedFile(DlangState *s, const char *name) {
    if (!s || s->dev->open) return 0;
    s->dev->sampleCallback = nullptr;
    s->dev->sampleData = nullptr;
    if (name && *name) {
        // The name is copied before the old one is freed, so a failed allocation keeps the old
        // name and a caller may pass the stored name itself.
        char *copy = strdup(name);
        if (!copy) return 0;
        std::free(s->dev->outputFileName);
        s->dev->outputFileName = copy;
    } else {
        std::free(s->dev->outputFileName);
        s->dev->outputFileName = nullptr;
    }
    return 1;
}

// Can be set at any time, unlike the output. It is called only for a range with a hold, and only
// when a sample callback is set too.
void setSynthDurationCallback(DlangState *s, DurationCallbackFn cb, void *data) {
    if (!s) return;
    s->dev->durationCallback = cb;
    s->dev->durationData = data;
}

void registerSynthIndexCallback(DlangState *s, EngineIndexCallback cb, void *data) {
    if (!s) return;
    s->dev->indexCallback = cb;
    s->dev->indexData = data;
}

void registerPhonemeCallback(DlangState *s, EnginePhonemeCallback cb, void *data) {
    if (!s) return;
    s->dev->phonemeCallback = cb;
    s->dev->phonemeData = data;
}

// With lazy writing, frames beyond the point where all mapped tracks are defined wait for a later
// range. The flag is read anew by each synthesize call.
int turnLazyWriteOn(DlangState *s) {
    if (s) s->dev->lazyWrite = 1;
    return 0;
}

int turnLazyWriteOff(DlangState *s) {
    if (s) s->dev->lazyWrite = 0;
    return 0;
}

// Stays 1 between the ranges of a held synthesis, even though no samples are being made then.
int synthDevicePlaying(const DlangState *s) {
    return s ? s->dev->open : 0;
}

int holdSynthDevice(DlangState *, int) {
    return 1;
}

int deleteOutputDevice(DlangState *s) {
    if (s) sleepCycleCallback(s->dev, 1);
    return 0;
}

// Answers 1 while the device is open and for two seconds of clock() time after finishSynthesis. A
// final call answers 0 before it looks at the device.
int sleepCycleCallback(SoundDeviceInfo *dev, int final) {
    if (final || !dev) return 0;
    if (dev->open) return 1;
    clock_t now = clock();
    return now - dev->finishClock <= 2 * (clock_t)CLOCKS_PER_SEC ? 1 : 0;
}

int outputFileNamesDiffer(DlangState *, const char *first, const char *second) {
    return std::strcmp(first ? first : "", second ? second : "") != 0;
}

int callPlayFile(DlangState *, int) {
    return 0;
}

// ---- parameter mapping and interpolation ----

int assignParameters(DlangState *state, int mode, ParmAssignments *as) {
    // w[0] keeps the mode and w[1 + i] the track of parameter i, or -1 for none. A result of 0
    // means no name matched; synthesize then fails and repeats the lookup next time.
    as->w[0] = mode;
    int any = 0;
    for (int i = 0; i < kParmCount; ++i) {
        as->w[1 + i] = arrayStreamFind(state, parmNames[i]);
        if (as->w[1 + i] != -1) any = 1;
    }
    return any;
}

// The number of tracks is fixed at creation and is at least kTrackCount. A track with a higher
// index reads as 0 afterwards.
ValueSet *valueSetNew(DlangState *state, int32_t start, int32_t end) {
    ValueSet *v = static_cast<ValueSet *>(std::calloc(1, sizeof(ValueSet)));
    if (!v) return nullptr;
    int n = streamArrayCount(state);
    if (n < kTrackCount) n = kTrackCount;
    v->t = static_cast<ValueSet::Track *>(std::calloc((size_t)n, sizeof(ValueSet::Track)));
    if (!v->t) {
        std::free(v);
        return nullptr;
    }
    v->count = n;
    valueSetReset(state, v, start, end);
    return v;
}

namespace {

// Must run after each change of a segment's ends, as trackValue relies on the shape. Narrow means
// that the value span times the time span fits 32 bits, so no product inside the segment can
// overflow. From 100 at 10 to 200 at 30 the product is 100 * 20 = 2000.
void settleSpans(ValueSet::Track &k) {
    k.timeSpan = k.nextTime - k.prevTime;
    k.valueSpan = k.nextValue - k.prevValue;
    // Negating in 64 bits gives even the lowest 32-bit span a valid magnitude.
    const int64_t magnitude = k.valueSpan < 0 ? -(int64_t)k.valueSpan : k.valueSpan;
    k.shape = k.timeSpan == 0 || k.valueSpan == 0                     ? ValueSet::kLevel
              : k.timeSpan > 0 && magnitude * k.timeSpan <= INT32_MAX ? ValueSet::kNarrow
                                                                      : ValueSet::kWide;
}

// Moves the track on to the segment that holds t (once per track point).
void advanceTrack(DlangState *state, const ValueSet *set, ValueSet::Track &k, int track,
                  int32_t t) {
    // A point exactly at t still ends the current segment, so of two points at one time the later
    // takes effect only after it. When the points run out, the end moves to t or beyond, which
    // stops the loop.
    while (k.nextTime < t) {
        int32_t time, value;
        // -1 marks a track not yet started. Its first segment runs level from 0 to the first point
        // at that point's value, or at 0 when the track is empty.
        if (k.nextTime == -1) {
            if (arrayStreamFirstVal(state, track, &time, &value)) {
                k.prevTime = 0;
                k.prevValue = value;
                k.nextTime = time;
                k.nextValue = value;
            } else {
                k.prevTime = 0;
                k.prevValue = 0;
                k.nextTime = set->end > t ? set->end : t;
                k.nextValue = 0;
            }
        } else {
            k.prevTime = k.nextTime;
            k.prevValue = k.nextValue;
            if (arrayStreamNextVal(state, track, &time, &value)) {
                k.nextTime = time;
                k.nextValue = value;
            } else {
                // Past the last point nextValue is kept, so the track holds its last value.
                k.nextTime = set->end > t ? set->end : t;
            }
        }
    }
    settleSpans(k);
}

// The track's value at t, interpolated along its segment and truncated
// toward zero. Every frame asks for every track: the division is 32-bit
// where the segment allows it (the same quotient).
inline int32_t trackValue(DlangState *state, ValueSet *set, ValueSet::Track &k, int32_t t) {
    if (k.nextTime < t) advanceTrack(state, set, k, (int)(&k - set->t), t);
    if (k.shape == ValueSet::kLevel) return k.prevValue;
    const int32_t d = t - k.prevTime;
    // The unsigned comparison also turns away a negative d, which the 64-bit line below handles.
    // For a segment from 100 at 10 to 200 at 30, t = 17 gives d = 7 and 100 + 7 * 100 / 20 = 135.
    if (k.shape == ValueSet::kNarrow && (uint32_t)d <= (uint32_t)k.timeSpan)
        return k.prevValue + d * k.valueSpan / k.timeSpan;
    return k.prevValue + (int32_t)((int64_t)d * k.valueSpan / k.timeSpan);
}

}  // namespace

void valueSetReset(DlangState *, ValueSet *set, int32_t start, int32_t end) {
    set->start = start;
    set->end = end;
    for (int i = 0; i < set->count; ++i) {
        // -1 lies below any frame time from 0 up, so the next request makes advanceTrack start
        // again from the first point.
        set->t[i].nextTime = -1;
        settleSpans(set->t[i]);
    }
}

void valueSetDelete(ValueSet *set) {
    if (!set) return;
    std::free(set->t);
    std::free(set);
}

// The end is excluded: a range from 0 to 20 with period 5 has frames at 0, 5, 10 and 15.
int valueSetInRange(const ValueSet *set, int32_t t) {
    return set->start <= t && t < set->end;
}

int32_t valueSetValue(DlangState *state, ValueSet *set, int track, int32_t t) {
    if (track < 0 || track >= set->count) return 0;
    return trackValue(state, set, set->t[track], t);
}

// Returns the earliest last point among the mapped tracks, at most limit: tracks ending at 40 and
// 33 under a limit of 50 give 33. Beyond it some track could only repeat its last value, although
// a later rule may still add points.
int32_t definitionBoundary(DlangState *state, const ParmAssignments *as, int32_t limit) {
    int64_t b = limit;
    for (int i = 0; i < kParmCount; ++i) {
        int tr = as->w[1 + i];
        if (tr < 0) continue;
        int64_t last = arrayStreamLastOffset(state, tr);
        if (last < b) b = last;
    }
    return (int32_t)b;
}

// Each frame length is truncated separately, so the whole time can't simply be multiplied. At
// 11025 Hz a 5 ms frame has 55 samples (55.125 truncated), and 100 ms gives 20 * 55 = 1100 rather
// than 1102.
int64_t frameSamplesFor(const DlangState *s, int64_t ms) {
    if (ms <= 0 || s->sampleRate <= 0) return 0;
    const float spm = (float)s->sampleRate * 0.001f;
    int32_t period = s->framePeriod > 0 ? s->framePeriod : 5;
    int64_t whole = ms / period;
    int64_t rest = ms % period;
    return whole * (int64_t)((float)period * 1.0f * spm) + (int64_t)((float)rest * 1.0f * spm);
}

// ---- frame loop ----

int sendArrayParameters(DlangState *s, int32_t a, int32_t b, int lazy, int fresh, int final,
                        int period, const ParmAssignments *as, const float *statics) {
    if (period <= 0) period = 5;
    // A range that begins at 0 starts a new time line, and index times from the previous one must
    // not carry over.
    if (a == 0) s->lastIndexTime = 0;
    s->requestedEnd = b;
    KlattFrameParms frame;
    std::memcpy(frame.v, statics, sizeof(frame.v));
    frame.v[KF_UI] = (float)period;
    if (lazy) {
        // Continues where the last frames ended, not at the caller's start, because earlier frames
        // may have been held back.
        if (!fresh) a = s->synthesizedTo;
        if (!final) {
            b = definitionBoundary(s, as, b);
            if (b < a) b = a;
            // Only whole periods are made before the final range: from a = 20 to b = 33 with
            // period 5, the end becomes 30. The remaining 3 ms are left for the next call.
            b = b - (int32_t)(((int64_t)b - a) % period);
        }
        s->synthesizedTo = b;
    }
    s->synthesizedEnd = b;
    if (!s->valueSet) {
        s->valueSet = valueSetNew(s, a, b);
        if (!s->valueSet) return 0;
    } else if (fresh || !lazy) {
        // Positions only move forward, so a fresh or non-lazy range has to start over at the first
        // points. A lazy continuation keeps them and just moves the end.
        valueSetReset(s, s->valueSet, a, b);
    } else {
        s->valueSet->end = b;
    }
    // The parameters that follow a track, and their tracks; one with a track
    // the set lacks is 0 throughout.
    ValueSet *set = s->valueSet;
    int8_t parm[kParmCount];
    ValueSet::Track *track[kParmCount];
    int followed = 0;
    // Starts at 1 because slot 0 holds the frame period, which no track may replace.
    for (int i = 1; i < kParmCount; ++i) {
        int tr = as->w[1 + i];
        if (tr < 0) continue;
        if (tr >= set->count) {
            frame.v[i] = 0.0f;
            continue;
        }
        parm[followed] = (int8_t)i;
        track[followed++] = &set->t[tr];
    }
    // A track on a level segment keeps its value in the frame until that
    // segment ends (it is not moved on before): the frames ask every track
    // only once the earliest such end is passed, the others every frame.
    int8_t moving[kParmCount];
    int nMoving = 0;
    // The lowest value forces a full pass on the first frame. If level segments then end at 30 and
    // 45, frames up to 30 ask only the moving tracks, and the frame at 35 asks them all again.
    int64_t levelUntil = INT64_MIN;
    int ok = 1;
    for (int64_t t = a; ok && !interrupted(s) && valueSetInRange(set, (int32_t)t); t += period) {
        if (t > levelUntil) {
            levelUntil = INT64_MAX;
            nMoving = 0;
            for (int j = 0; j < followed; ++j) {
                frame.v[parm[j]] = (float)trackValue(s, set, *track[j], (int32_t)t);
                if (track[j]->shape != ValueSet::kLevel)
                    moving[nMoving++] = (int8_t)j;
                else if (track[j]->nextTime < levelUntil)
                    levelUntil = track[j]->nextTime;
            }
        } else {
            for (int m = 0; m < nMoving; ++m) {
                const int j = moving[m];
                frame.v[parm[j]] = (float)trackValue(s, set, *track[j], (int32_t)t);
            }
        }
        // The last frame is cut to what remains: at t = 20 with b = 23 it lasts 3 ms.
        if (t + period > b) frame.v[KF_UI] = (float)(b - t);
        if (!KlattSynth(s->klatt, &frame)) ok = 0;
    }
    // ourKlattCallback has raised producedSamples during the loop. The count at this point is the
    // base from which insertDelayedSynthIndex places later indices.
    s->producedAtSynthEnd = s->producedSamples;
    return ok;
}

// Returns 1 for success, the opposite of the rule-callable form. busy is set for the whole call
// and cleared on each way out, because stopSynthesizing uses it to choose between interrupting and
// closing.
int synthesize(DlangState *s, int mode, int32_t start, int32_t end, int32_t hold, int32_t announce,
               int rate, int period, int formants, float overallGain, float aspirationGain,
               float fricationGain, float voicingGain, float volume, const float *statics) {
    SoundDeviceInfo *dev = s->dev;
    dev->busy = 1;
    if (s->assignmentsNeeded) {
        if (!assignParameters(s, mode, s->assignments)) {
            dev->busy = 0;
            return 0;
        }
        s->assignmentsNeeded = 0;
    }
    // Fresh means that no earlier range was held open, so the tracks start at their first points.
    int fresh = dev->open == 0;
    dev->open = 1;
    // An empty range without a hold just closes a synthesis that is still open, and reports 0.
    // With a hold an empty range is valid and goes on.
    if (end < start || (end == start && hold == 0)) {
        if (!fresh) finishSynthesis(s);
        dev->open = 0;
        dev->busy = 0;
        return 0;
    }
    KlattConstParms cp = defaultConst();
    if (rate != 0) {
        s->sampleRate = rate;
        cp.sampleRate = (float)rate;
    }
    // Zero means the default stays, here 5 formants.
    if (formants != 0) cp.cascadeFormants = formants;
    if (voicingGain != 0.0f) cp.voicingGain += voicingGain;
    if (aspirationGain != 0.0f) cp.aspirationGain += aspirationGain;
    if (fricationGain != 0.0f) cp.fricationGain += fricationGain;
    if (overallGain != 0.0f) cp.overallGain += overallGain;
    if (period == 0) period = 5;
    if (period < 0) period = 5;
    s->framePeriod = period;

    LastConstParms *last = s->last;
    int changed =
        cp.sampleRate != last->cp.sampleRate || cp.cascadeFormants != last->cp.cascadeFormants ||
        cp.overallGain != last->cp.overallGain || cp.aspirationGain != last->cp.aspirationGain ||
        cp.fricationGain != last->cp.fricationGain || cp.voicingGain != last->cp.voicingGain;
    if (changed) last->cp = cp;

    if (dev->lazyWrite) {
        // Held frames up to start are made before the new constants and volume are applied, so
        // they still sound with the old ones. Passing final as 1 keeps the track boundary from
        // holding them back again.
        if (!fresh && (changed || volume != last->volume ||
                       std::memcmp(statics, last->statics, sizeof(last->statics)) != 0)) {
            if (!sendArrayParameters(s, start, start, 1, 0, 1, period, s->assignments, statics)) {
                finishSynthesis(s);
                dev->busy = 0;
                return 0;
            }
        }
        last->volume = volume;
        std::memcpy(last->statics, statics, sizeof(last->statics));
    }
    if (changed) {
        KlattSetConstParms(s->klatt, last->cp);
        // Clearing the flag makes the block below open the synthesizer again with the new
        // constants.
        dev->klattOpen = 0;
    }
    if (!dev->klattOpen) {
        if (!KlattOpen(s->klatt)) {
            dev->open = 0;
            dev->busy = 0;
            return 0;
        }
        dev->klattOpen = 1;
    }
    int final;
    // Range lengths in 64 bits: start and end may lie far apart.
    const int64_t span = (int64_t)end - start;
    if (hold != 0) {
        // The hold counts from the start of the range and is never shorter than it. With a span of
        // 100 and a hold of 300, 300 is announced and 200 remains after the frames.
        int64_t keep = span > hold ? span : hold;
        dev->remainingHold = keep > INT32_MAX ? INT32_MAX : (int32_t)keep;
        if (dev->sampleCallback && dev->durationCallback) {
            int64_t samples = (int64_t)s->sampleRate * dev->remainingHold / 1000;
            // Milliseconds become samples: a hold of 300 at 8000 Hz is 2400, pinned to the range 0
            // to INT32_MAX.
            int32_t len = samples > INT32_MAX ? INT32_MAX : samples < 0 ? 0 : (int32_t)samples;
            int32_t at =
                (int32_t)(uint32_t)(((uint64_t)(uint32_t)announce * (uint32_t)s->sampleRate) /
                                    1000u);
            dev->durationCallback(len, at, dev->durationData);
        }
        // The synthesis stays open, so the next range continues without a restart.
        final = 0;
    } else {
        dev->remainingHold = 0;
        final = 1;
    }
    klattSetVolumeMultiplier(s->klatt, volume);
    int result = sendArrayParameters(
        s, start, end, dev->lazyWrite, fresh, final, period, s->assignments, statics);
    // After an interrupt there is nothing left to hold.
    if (interrupted(s)) dev->remainingHold = 0;
    if (dev->remainingHold > span)
        dev->remainingHold = (int32_t)(dev->remainingHold - span);
    else
        dev->remainingHold = 0;
    if (final) finishSynthesis(s);
    dev->busy = 0;
    return result;
}

// The first 13 arguments are fixed, and (number, value) pairs follow until a number 0 or the end
// of the list. The pairs apply to this call alone, since each call starts from a new copy of the
// defaults. Returns 0 for success.
int callSynthesizeArray(DlangState *s, const SynthArg *args, int nargs) {
    if (!s || !args || nargs < 13) return 1;
    int32_t start = toInt32(args[1].value);
    int32_t end = toInt32(args[2].value);
    int32_t hold = toInt32(args[3].value);
    int32_t announce = toInt32(args[4].value);
    int rate = argShort(args[5]);
    int period = argShort(args[6]);
    int formants = argShort(args[7]);
    float overall = (float)args[8].value;
    float asp = (float)args[9].value;
    float fric = (float)args[10].value;
    float voicing = (float)args[11].value;
    float volume = (float)args[12].value;
    float statics[kParmCount];
    std::memcpy(statics, parmDefaults, sizeof(statics));
    for (int i = 13; i < nargs; i += 2) {
        int num = argShort(args[i]);
        if (num == 0) break;
        // Parameter numbers run 1..62; anything else is refused, never
        // written past the record.
        if (num < 0 || num > kParmCount || i + 1 >= nargs) return 1;
        const SynthArg &v = args[i + 1];
        // Numbers count from 1, so number 2 sets slot 1. Kind -5 keeps its fraction. A track
        // mapped to the same parameter overrides this value in each frame.
        statics[num - 1] = v.kind == -5 ? (float)v.value : (float)argShort(v);
    }
    return synthesize(s,
                      1,
                      start,
                      end,
                      hold,
                      announce,
                      rate,
                      period,
                      formants,
                      overall,
                      asp,
                      fric,
                      voicing,
                      volume,
                      statics)
               ? 0
               : 1;
}

// Delivers the samples in chunks that end where a queued index is due, so the index callback runs
// between the samples before and after its position. Returns 0 when interrupted or when an index
// can't be delivered.
int ourKlattCallback(void *owner, KlattSamplesStruct *samples) {
    DlangState *s = static_cast<DlangState *>(owner);
    if (!s || !samples) return 0;
    SoundDeviceInfo *dev = s->dev;
    const int count = samples->count;
    s->producedSamples += count;
    int done = 0;
    while (done < count) {
        if (interrupted(s)) return 0;
        int chunk = count - done;
        if (!dev->indexQueue.isEmpty())
            chunk = (int)dev->indexQueue.reduceLeadTime((uint32_t)chunk);
        if (dev->sampleCallback)
            dev->sampleCallback(chunk, samples->samples + done, dev->sampleData);
        // Several indices may be due at the same sample; they all go out, in queue order, before
        // the next chunk.
        while (!dev->indexQueue.isEmpty() && dev->indexQueue.head()->offset == 0) {
            int idx = dev->indexQueue.remove();
            if (!insertSynthIndex(s, idx)) return 0;
        }
        done += chunk;
    }
    return 1;
}

// Both flags are cleared, so the next synthesize call is fresh and opens the synthesizer again.
// The clock value starts the two seconds of sleepCycleCallback.
void finishSynthesis(DlangState *s) {
    KlattClose(s->klatt);
    s->dev->klattOpen = 0;
    s->dev->finishClock = clock();
    s->dev->open = 0;
}

// During a running call only the interrupt is raised, and the frame loop ends by itself. A
// synthesis held between ranges has no loop to stop and is closed here. Returns 0 if there was
// nothing to stop.
int stopSynthesizing(DlangState *s) {
    if (!s) return 0;
    if (s->dev->busy) {
        dlangSetInterrupt(s, 1);
        return 1;
    }
    if (s->dev->open) {
        s->dev->remainingHold = 0;
        finishSynthesis(s);
        return 1;
    }
    return 0;
}

// A synthesis the rules left open when the input ended (a text whose last
// sentence has no final pause) holds back its last frames for a range that
// never comes, and the next text would continue at its old time: the held
// frames are made and the synthesis is closed, so the next text starts
// afresh at its own time 0.
int closeOpenSynthesis(DlangState *s) {
    if (!s || !s->dev->open) return 0;
    SoundDeviceInfo *dev = s->dev;
    int ok = 1;
    // Only lazy writing holds frames back. They are made with the statics saved by the last
    // synthesize call, and final is 1 so that undefined tracks no longer delay them.
    if (dev->lazyWrite && dev->klattOpen && s->assignments && s->last &&
        s->requestedEnd > s->synthesizedTo)
        ok = sendArrayParameters(s,
                                 s->synthesizedTo,
                                 s->requestedEnd,
                                 1,
                                 0,
                                 1,
                                 s->framePeriod,
                                 s->assignments,
                                 s->last->statics);
    dev->remainingHold = 0;
    finishSynthesis(s);
    return ok;
}

// ---- indices ----

int insertSynthIndex(DlangState *s, int index) {
    // Without a sample callback there is no output to mark, and the call fails. A missing index
    // callback still counts as success.
    if (!s || !s->dev->sampleCallback) return 0;
    if (s->dev->indexCallback) s->dev->indexCallback(index, s->dev->indexData);
    return 1;
}

int insertDelayedSynthIndex(DlangState *s, int index, uint32_t delay) {
    if (!s) return 0;
    SoundDeviceInfo *dev = s->dev;
    // The index belongs after everything made or requested so far, so both times are raised to the
    // latest of them before the position is computed.
    if (s->synthesizedEnd > s->lastIndexTime) s->lastIndexTime = s->synthesizedEnd;
    if (s->lastIndexTime > s->requestedEnd) s->requestedEnd = s->lastIndexTime;
    // An index behind a still queued one must wait its turn, even when no
    // audio is pending for itself.
    if (delay == 0 && dev->indexQueue.isEmpty() && s->lastIndexTime == s->requestedEnd &&
        s->requestedEnd == s->synthesizedEnd)
        return insertSynthIndex(s, index);
    // Lead times in the samples the frames will actually produce, as
    // absolute positions, so truncated frame lengths do not accumulate.
    int64_t target = s->producedAtSynthEnd +
                     frameSamplesFor(s, (int64_t)s->requestedEnd - s->synthesizedEnd) + delay;
    // The queue stores distances, each from the index before it. With a target of 2400 and the
    // last queued index at 2000, the lead is 400; with an empty queue it counts from the samples
    // produced so far.
    int64_t from = dev->indexQueue.isEmpty() ? s->producedSamples : s->lastQueuedTarget;
    int64_t lead = target - from;
    // A target already passed becomes due at once.
    if (lead < 0) lead = 0;
    if (lead > 0xFFFFFFFFll) lead = 0xFFFFFFFFll;
    if (!dev->indexQueue.addOffsetFromLast(index, (uint32_t)lead)) return 0;
    // Stores the position actually queued, after pinning, so the next distance starts from the
    // right place. A refused index leaves it unchanged.
    s->lastQueuedTarget = from + lead;
    s->lastIndexTime = s->requestedEnd;
    return 1;
}

// Delivers the waiting indices in order without regard to their remaining distance. Stops at the
// first failure, and that index has already left the queue.
int flushDelayedSynthQueue(DlangState *s) {
    if (!s) return 0;
    while (!s->dev->indexQueue.isEmpty()) {
        int idx = s->dev->indexQueue.remove();
        if (!insertSynthIndex(s, idx)) return 0;
    }
    return 1;
}

// Discards the waiting indices without reporting them.
void resetDelayedSynthQueue(DlangState *s) {
    if (!s) return;
    s->dev->indexQueue.reset();
}

// With a phoneme callback the phoneme is reported immediately, together with its position.
// Otherwise its number travels through the index queue, and the position is not passed on.
int insertPhoneme(DlangState *s, int32_t phoneme, int32_t position) {
    if (!s) return 0;
    if (s->dev->phonemeCallback) {
        s->dev->phonemeCallback(phoneme, position, s->dev->phonemeData);
        return 1;
    }
    return insertDelayedSynthIndex(s, phoneme);
}
