// The concatenative synthesis library that libulx loads by path (the
// "Path_Cat31" entry of ulx.ini). This one stands in for the outside
// library: it keeps the object interface (ZembrelWrap of ulxmodule.h, made
// by getObject(5, ...)) and makes simple but real audio from enhanced
// phonetic text. Only getObject is an entry of the module; the rest of
// this header is for the applications and tests that use it.
//
// Dataset file (the path of a "Voice%dDataset..." entry): text lines
//   rate <samples per second>      8000, 11025 or 22050
//   pitch <hertz>                  base pitch when a phone gives none
// An unreadable file, or one without a valid rate, is refused. A voice
// registered without a dataset entry opens with its ConcatVoiceData.
//
// Enhanced phonetic text of one phrase:
//   c<n> ... { item item ... }
// where "c<n>" before the '{' counts n input characters consumed, and an
// item is a phone "<name>(d<ms>,f<hz>)" (a tone of that pitch for that
// time), a pause "#(p<ms>)" (silence), "ui" (a user index), "$" (phrase
// boundary) or "<+" (dual-language marker); a phone or pause lasts at
// most 10 seconds. A text that begins with '*'
// is a star command: accepted and not spoken.
//
// Parameters (setParameter): 12 volume as a fraction, 15 speed in words
// per minute (180 speaks durations as given), 16 pitch baseline (scales
// the phones' pitch against 120), 14 persistent cache, 19 emphasis,
// 20 pitch fluctuation; 17 and 21 to 23 carry the address of a text in
// the double: the host converts the address through uintptr_t, which is
// exact for user addresses on x86_64, and the library copies the text.
#ifndef ULX_CONCATLIB_H
#define ULX_CONCATLIB_H

#include <stdint.h>

#include <ulx.h>

// What an application passes as voice data when it registers a voice for
// this library: the language value and the rate of its dataset.
struct ConcatVoiceData {
    ULXLanguageDialect language;
    int32_t sampleRate;
};

// Amplitude of a tone at volume 1.0.
const int kConcatAmplitude = 8000;

// long concatLibStats(const char *key): counters of the module, shared by
// all its objects ("objects", "live", "inits", "phrases", "stars",
// "samples", "reset" with any key clears them); -1 for an unknown key.
typedef long (*ConcatLibStatsFn)(const char *key);
// int concatLibLastText(char *buffer, int size): the last text given to
// synthesizeText.
typedef int (*ConcatLibLastTextFn)(char *buffer, int size);

#endif
