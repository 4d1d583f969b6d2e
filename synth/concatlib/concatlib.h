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
// Enhanced phonetic text, as the engine writes it for a phrase (one text
// may hold several such groups):
//   { header items } F0-points  % input characters %  ui ...
// Items are separated by blanks. A phone is "<name>(p<ms>,b<ms>,t<ms>)"
// (burst and transition optional): a tone for the whole time, the phone's
// name without its tone digit going to the phoneme callback; a pause
// "#(p<ms>,t<ms>)" and an aspiration "h(p<ms>)" are silence; "ui" is a
// user index; the other items (the header, "<" "+" and the category and
// stress of a word, "[" "]", syllable marks, word indices "w<n>", "$")
// take no time. An item lasts at most 10 seconds. The F0 points "(t,v)"
// after the '}' give the pitch, v in tens of hertz, t milliseconds after
// the point before (the first after the group's start); the pitch goes in
// straight lines from point to point, and is the dataset's without
// points. The "ui" items after the input characters are user indices too.
// Whatever stands before the first '{' is not read. A text that begins
// with '*' is a star command: accepted and not spoken.
//
// Parameters (setParameter): 12 volume as a fraction; 15 speed, 16 pitch
// baseline, 14 persistent cache, 19 emphasis and 20 pitch fluctuation are
// accepted and change nothing (the engine's durations and F0 points
// already follow the voice's speed and pitch, and are spoken as given);
// 17 and 21 to 23 carry the address of a text in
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
// "samples", "texts" given to synthesizeText; the callbacks set, by kind:
// "sample_sets", "word_sets", "word_index_sets", "phoneme_sets",
// "user_index_sets", "break_sets"; "reset" clears them and the texts
// kept); -1 for an unknown key.
typedef long (*ConcatLibStatsFn)(const char *key);
// int concatLibLastText(char *buffer, int size): the last text given to
// synthesizeText.
typedef int (*ConcatLibLastTextFn)(char *buffer, int size);
// int concatLibText(long index, char *buffer, int size): text number index
// (from 0 since the reset) given to synthesizeText, of the latest 64 kept;
// its length, or -1 when it is not kept.
typedef int (*ConcatLibTextFn)(long index, char *buffer, int size);

#endif
