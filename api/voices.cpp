// Standard voice tables (read from ulx.ini at the first call that needs
// them, so that a program may set ULXINI before it), the
// parameter ranges, the language check and the annotation bookkeeping.
#include "api.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include <vukdev/inifile.h>
#include <vukdev/langid.h>
#include <vukdev/ulxlog.h>
#include <vukdev/units.h>

namespace ulxapi {

// Both tables are indexed by the parameter's number, so inserting an entry shifts the range of
// each one after it. processAnnotations looks up entries 2, 3, 10 and 11 by literal index.
const int32_t kParamMin[kParams] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 16, 0, 220, 0};
// 2147483647 is the largest int32_t, so those entries have no upper limit but the type's own. The
// last entry, 0 in both tables, admits only 0.
const int32_t kParamMax[kParams] = {1,
                                    1,
                                    3,
                                    1,
                                    100,
                                    2,
                                    100,
                                    1,
                                    1,
                                    2147483647,
                                    1,
                                    1,
                                    1,
                                    2147483647,
                                    2147483647,
                                    2147483647,
                                    2147483647,
                                    0};
// Indexed like Voice::params. parseVoice relies on these being zero: it compares with the maximum
// alone and turns away minus signs itself.
const int32_t kVoiceMin[kVoiceParams] = {0, 0, 0, 0, 0, 0, 0, 0};
const int32_t kVoiceMax[kVoiceParams] = {1, 100, 100, 100, 100, 100, 250, 100};

// A "Voice%u" value: eight decimal numbers separated by blanks, each
// within its range (blanks before them are allowed).  Anything else is
// refused with the reason in *why: a voice whose line parses to nonsense
// would speak at another speed than its maker meant, or not be heard.
// After them a dataset's line holds the library version and the path.
bool parseVoice(const char *value, int32_t params[kVoiceParams], const char **why,
                const char **rest) {
    // Numbers are stored as they are read, so a refusal at the fifth leaves four new values in
    // params; a caller must not use them after false. On success *why is not touched.
    const char *p = value;
    for (int k = 0; k < kVoiceParams; ++k) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') {
            *why = "it holds fewer than eight numbers";
            return false;
        }
        // A minus before a digit is a number, only below the minimum of zero, so it gets the range
        // reason; a lone minus falls to the next test. "-0" is refused here too.
        if (*p == '-' && p[1] >= '0' && p[1] <= '9') {
            *why = "a value is out of its range";
            return false;
        }
        if (*p < '0' || *p > '9') {
            *why = "it holds something that is no number";
            return false;
        }
        long v = 0;
        // The limit is tested after each digit, so v cannot overflow however long the number is.
        // With a maximum of 250, "2500" passes 2, 25 and 250 and is refused at 2500. Leading zeros
        // do no harm.
        for (; *p >= '0' && *p <= '9'; ++p)
            if ((v = v * 10 + (*p - '0')) > kVoiceMax[k]) {
                *why = "a value is out of its range";
                return false;
            }
        // A number has to end at a blank or at the end of the line, which turns away "50x" and
        // "1.5".
        if (*p != '\0' && *p != ' ' && *p != '\t') {
            *why = "it holds something that is no number";
            return false;
        }
        params[k] = static_cast<int32_t>(v);
    }
    // Points at the blank right after the eighth number, or at the terminator. It is set only on
    // success.
    if (rest != nullptr) *rest = p;
    return true;
}

namespace {

// In the order of the voice numbers: voice n has name n - 1.
const char *const kStandardNames[kStandardVoices] = {"Adult Male 1",
                                                     "Adult Female 1",
                                                     "Child 1",
                                                     "Adult Male 2",
                                                     "Adult Male 3",
                                                     "Adult Female 2",
                                                     "Elderly Female 1",
                                                     "Elderly Male 1"};
// Indexed by the sample rate parameter's value (0, 1, 2); the Hz figure is what stands in a
// dataset's key.
const int kRateHz[kRates] = {8000, 11025, 22050};

// Both tables are indexed by language - 1 and by dialect from 0. They are written only while
// needTables runs its one fill, and the lookups below hand out pointers into them, which therefore
// stay valid.
VoiceSet g_standard[kLanguages][kDialects];
VoiceSet g_concatenative[kLanguages][kDialects][kRates];

// Fills standard voice n from its line, or leaves it undefined and
// records the line that was refused (the log names the file and line).
void fillVoice(VoiceSet *set, int n, const char *key, const char *value, IniFileReader *reader) {
    Voice *voice = &set->voices[n - 1];
    memset(voice, 0, sizeof *voice);
    set->refusedLine[n - 1] = 0;
    const char *why = nullptr;
    if (!parseVoice(value, voice->params, &why)) {
        // Cleared a second time because parseVoice may have stored some numbers before it refused
        // the line.
        memset(voice, 0, sizeof *voice);
        long line = reader->lineOf(value);
        // 0 means that nothing was refused, so a refusal whose line cannot be found is kept as -1.
        set->refusedLine[n - 1] = line > 0 ? static_cast<int32_t>(line) : -1;
        ULX_LOG_WARNING(kComponent,
                        "%s:%ld: %s=%.64s: %s: the voice is refused",
                        reader->getPath(),
                        line,
                        key,
                        value,
                        why);
        return;
    }
    // Derived from params, so it can only follow a successful parse.
    recomputeRealWorld(voice);
    snprintf(voice->name, sizeof voice->name, "%s", kStandardNames[n - 1]);
    voice->defined = 1;
}

bool sectionLanguage(const char *name, int *language, int *dialect) {
    int l = 0, d = 0;
    // The blanks in the format match any white space or none, so "6.0" and "6 . 0" both give 6 and
    // 0. The outputs are written only when the name passes both tests.
    if (sscanf(name, "%d . %d", &l, &d) != 2) return false;
    if (l < 1 || l > kLanguages || d < 0 || d >= kDialects) return false;
    *language = l;
    *dialect = d;
    return true;
}

void loadStandardVoice(const char *name, IniFileReader *reader) {
    int l, d;
    if (!sectionLanguage(name, &l, &d)) return;
    VoiceSet &set = g_standard[l - 1][d];
    // Set for the section itself, before any voice line is read: checklang accepts a language
    // whose section defines no voice.
    set.present = 1;
    for (int n = 1; n <= kStandardVoices; ++n) {
        char key[32];
        snprintf(key, sizeof key, "Voice%u", static_cast<unsigned>(n));
        const char *value = reader->getString(name, key);
        // Without a line the voice keeps the zeros of fillTables, which means undefined.
        if (value) fillVoice(&set, n, key, value, reader);
    }
}

void loadStandardConcatenativeVoice(const char *name, IniFileReader *reader) {
    int l, d;
    if (!sectionLanguage(name, &l, &d)) return;
    for (int n = 1; n <= kStandardVoices; ++n)
        for (int r = 0; r < kRates; ++r) {
            char key[64];
            // Voice 1 of language 6.0 at rate 1 has the key "Voice1Dataset6.0.11025".
            snprintf(key,
                     sizeof key,
                     "Voice%uDataset%u.%u.%u",
                     static_cast<unsigned>(n),
                     static_cast<unsigned>(l),
                     static_cast<unsigned>(d),
                     static_cast<unsigned>(kRateHz[r]));
            const char *value = reader->getString(name, key);
            VoiceSet &set = g_concatenative[l - 1][d][r];
            if (value)
                fillVoice(&set, n, key, value, reader);
            else
                set.voices[n - 1].defined = 0;
        }
}

// The sections are enumerated first and read afterwards: a lookup moves
// the reader's cursor, and enumeration goes on from wherever it is (a name
// standing twice would send it back for ever).
void fillTables() {
    ULX_LOG_DEBUG(kComponent, "executing");
    memset(g_standard, 0, sizeof g_standard);
    memset(g_concatenative, 0, sizeof g_concatenative);
    IniFileReader reader;
    std::vector<std::string> names;
    for (const char *s = reader.getFirstSection(); s != nullptr; s = reader.getNextSection()) {
        if (strcmp(s, "[LanguageIndependent]") == 0) continue;
        std::string name(s);
        // "[6.0]" becomes "6.0", the form that sectionLanguage and the lookups by section take.
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        names.push_back(name);
    }
    // No filtering is needed here: both loaders return at once for a name that is no language and
    // dialect within the tables.
    for (const std::string &name : names) {
        loadStandardVoice(name.c_str(), &reader);
        loadStandardConcatenativeVoice(name.c_str(), &reader);
    }
    ULX_LOG_DEBUG(kComponent, "returning");
}

// Filled once per process, at the first need, from the file located then.
void needTables() {
    static std::once_flag once;
    // Threads that arrive during the fill wait for it to end. The exception is caught inside
    // because one that left the callable would keep the flag unset, and the next caller would fill
    // the tables again while others hold pointers into them.
    std::call_once(once, [] {
        try {
            fillTables();
        } catch (...) {
            // Out of memory: the tables stay as far as they got.
        }
    });
}

bool inTables(int language, int dialect) {
    return language >= 1 && language <= kLanguages && dialect >= 0 && dialect < kDialects;
}

int languageOf(int32_t value) {
    // A byte of 0x80 or more turns negative and so fails inTables. 0x60800 gives 6, and dialectOf
    // gives 0: the code set in the middle byte plays no part in choosing a voice.
    return static_cast<signed char>((value >> 16) & 0xff);
}
int dialectOf(int32_t value) {
    return value & 0xff;
}

}  // namespace

const VoiceSet *standardVoices(int language, int dialect) {
    needTables();
    // A language within the tables but without a section still gets its set, with present at 0;
    // null means only that the numbers lie outside the tables.
    return inTables(language, dialect) ? &g_standard[language - 1][dialect] : nullptr;
}

const VoiceSet *concatenativeVoices(int language, int dialect, int rate) {
    // Tested before the tables are needed, so a bad rate or language does not cause the ini to be
    // read.
    if (!inTables(language, dialect) || rate < 0 || rate >= kRates) return nullptr;
    needTables();
    return &g_concatenative[language - 1][dialect][rate];
}

bool concatenativeDefined(int n, int32_t language, int rate) {
    if (n < 1 || n > kStandardVoices) return false;
    const VoiceSet *c = concatenativeVoices(languageOf(language), dialectOf(language), rate);
    return c && c->voices[n - 1].defined;
}

int32_t refusedVoiceLine(int n, int32_t language, int rate) {
    if (n < 1 || n > kStandardVoices) return 0;
    const VoiceSet *c = concatenativeVoices(languageOf(language), dialectOf(language), rate);
    // A usable dataset voice hides any refusal of the standard line, since chooseStandardVoice
    // would take the dataset's. Otherwise the dataset's refused line is reported before the
    // standard one, even where the standard voice is good.
    if (c && c->voices[n - 1].defined) return 0;
    if (c && c->refusedLine[n - 1] != 0) return c->refusedLine[n - 1];
    const VoiceSet *s = standardVoices(languageOf(language), dialectOf(language));
    return s ? s->refusedLine[n - 1] : 0;
}

const Voice *chooseStandardVoice(int n, int32_t language, int rate) {
    if (n < 1 || n > kStandardVoices) return nullptr;
    const VoiceSet *c = concatenativeVoices(languageOf(language), dialectOf(language), rate);
    // The dataset's voice for this rate wins over the standard one. The standard entry is returned
    // whether or not it is defined, so a caller that cares has to look at defined. The result
    // points into the shared table and is to be copied, not changed.
    if (c && c->voices[n - 1].defined) return &c->voices[n - 1];
    const VoiceSet *s = standardVoices(languageOf(language), dialectOf(language));
    return s ? &s->voices[n - 1] : nullptr;
}

// Must run after each change to one of these three parameters, or realWorld goes stale. The order
// of the slots is pitch, speed, volume.
void recomputeRealWorld(Voice *voice) {
    voice->realWorld[0] = ulx2RealWorld(1, ulxPitchBaseline, voice->params[ulxPitchBaseline]);
    voice->realWorld[1] = ulx2RealWorld(1, ulxSpeed, voice->params[ulxSpeed]);
    voice->realWorld[2] = ulx2RealWorld(1, ulxVolume, voice->params[ulxVolume]);
}

bool checklang(int32_t value) {
    const VoiceSet *s = standardVoices(languageOf(value), dialectOf(value));
    // Goes by the standard set, as the dataset loader does not set present.
    return s && s->present;
}

namespace {

// A number right after an annotation code ("%i" forms, no blanks before
// it): its value (clamped to int) and the characters it covers.
bool readNumber(const char *p, long *value, int *length) {
    // strtol would skip leading blanks by itself; this test makes sure that "`vs 50" is not read
    // as an annotation with a number. A sign counts only with a digit after it.
    if (!((*p >= '0' && *p <= '9') || ((*p == '-' || *p == '+') && p[1] >= '0' && p[1] <= '9')))
        return false;
    char *end = nullptr;
    // Base 0 also reads hexadecimal and octal: "0x32" is 50 with length 4, and "010" is 8.
    long v = strtol(p, &end, 0);
    if (end == p) return false;
    // Matters where long is wider than 32 bits, since callers narrow the value to int32_t.
    if (v > 2147483647L) v = 2147483647L;
    if (v < -2147483647L - 1) v = -2147483647L - 1;
    *value = v;
    *length = static_cast<int>(end - p);
    return true;
}

void setBoth(Environment *e1, Environment *e2, int p, int32_t v) {
    e1->v[p] = v;
    if (e2) e2->v[p] = v;
}

void setVoiceBoth(Voice *v1, Voice *v2, int p, int32_t v) {
    v1->params[p] = v;
    recomputeRealWorld(v1);
    if (v2) {
        v2->params[p] = v;
        recomputeRealWorld(v2);
    }
}

// Reloads the active voice for a new language or rate when a
// concatenative voice is involved on either side.
void reloadVoice(Voice *voice, int n, int32_t oldLanguage, int oldRate, int32_t newLanguage,
                 int newRate) {
    // With no dataset voice before or after the change, the voice keeps its present settings,
    // including those that annotations made. Otherwise the whole voice is replaced from the
    // tables.
    if (!concatenativeDefined(n, oldLanguage, oldRate) &&
        !concatenativeDefined(n, newLanguage, newRate))
        return;
    const Voice *source = chooseStandardVoice(n, newLanguage, newRate);
    if (source) *voice = *source;
}

}  // namespace

// Rewrites text in place while it applies the annotations to the voice and environment; the second
// pair, which may be null, receives the changes too. The write position never passes the read
// position, so each branch may put out at most as many characters as it takes in. An annotation
// that is not recognized stays as plain text.
void processAnnotations(Voice *voice1, Environment *env1, Voice *voice2, Environment *env2,
                        int useRealWorldUnits, char *text) {
    if (!text || !voice1 || !env1) return;
    char *r = text;
    char *w = text;
    while (*r) {
        if (*r != '`') {
            *w++ = *r++;
            continue;
        }
        const char *code = r + 1;
        long n = 0;
        int len = 0;
        // The second character is looked at only if the first matched, so a backquote at the very
        // end of the text is not read past.
        auto two = [&](const char *c) { return code[0] == c[0] && code[1] == c[1]; };
        // Copies the backquote and the code letters, then the number as is.
        auto copyAll = [&](int letters) {
            // For "`da1" this is 1 + 2 + 1 = 4 characters. memmove, because source and target
            // overlap once the text has shrunk.
            int total = 1 + letters + len;
            memmove(w, r, static_cast<size_t>(total));
            w += total;
            r += total;
        };
        if ((two("da") || two("pp") || two("ts") || two("ty")) && readNumber(code + 2, &n, &len)) {
            int p = two("da") ? 3 : two("pp") ? 11 : two("ts") ? 2 : 10;
            // A value outside the range changes no setting, yet the annotation stays in the text:
            // "`ts7" is copied and parameter 2 keeps its value, its maximum being 3.
            if (n >= kParamMin[p] && n <= kParamMax[p])
                setBoth(env1, env2, p, static_cast<int32_t>(n));
            copyAll(2);
            continue;
        }
        // These three may come in real-world units, so unlike the other codes their number is
        // written anew, in the library's own scale.
        if ((two("vb") || two("vs") || two("vv")) && readNumber(code + 2, &n, &len)) {
            // A negative number is passed on as it stands, without a change to the voice here.
            if (n < 0) {
                copyAll(2);
                continue;
            }
            ULXVoiceParam p = two("vb") ? ulxPitchBaseline : two("vs") ? ulxSpeed : ulxVolume;
            int32_t v = static_cast<int32_t>(n);
            // Converted first and limited afterwards, as the limits are in the library's own
            // scale.
            if (useRealWorldUnits == 1) v = realWorld2ulx(1, p, v, 0, 250);
            if (v > kVoiceMax[p]) v = kVoiceMax[p];
            if (v < kVoiceMin[p]) v = kVoiceMin[p];
            setVoiceBoth(voice1, voice2, p, v);
            char digits[16];
            int dn = snprintf(digits, sizeof digits, "%d", static_cast<int>(v));
            // The new number must not be longer than the old one, or it would overwrite text not
            // yet read. Where it would be, the largest number that fits is written: 12 in the room
            // of one digit becomes 9.
            if (dn > len) {
                dn = len;
                memset(digits, '9', static_cast<size_t>(dn));
            }
            memmove(w, r, 3);
            w += 3;
            memcpy(w, digits, static_cast<size_t>(dn));
            w += dn;
            // Skips the old number in full. "`vs0100" takes in seven characters and, if the value
            // is 100, puts out six, so w falls one further behind r.
            r += 3 + len;
            continue;
        }
        if ((two("vh") || two("vf") || two("vr") || two("vy")) && readNumber(code + 2, &n, &len)) {
            int p = two("vh") ? 1 : two("vf") ? 3 : two("vr") ? 4 : 5;
            // Too large a value is limited for the voice, too small a one is ignored, and the text
            // keeps the number as written: "`vh120" sets 100 and is copied unchanged.
            if (n > kVoiceMax[p]) n = kVoiceMax[p];
            if (n >= kVoiceMin[p]) setVoiceBoth(voice1, voice2, p, static_cast<int32_t>(n));
            copyAll(2);
            continue;
        }
        if (two("vg") && readNumber(code + 2, &n, &len)) {
            // A switch, so anything but 0 and 1 is ignored rather than limited.
            if (n == 0 || n == 1) setVoiceBoth(voice1, voice2, 0, static_cast<int32_t>(n));
            copyAll(2);
            continue;
        }
        // The digit test comes first because readNumber alone would also take a sign, as in
        // "`v-1".
        if (code[0] == 'v' && code[1] >= '0' && code[1] <= '9' && readNumber(code + 1, &n, &len)) {
            // Read from the environment at this point, so a language annotation earlier in the
            // same text already counts.
            int32_t language = env1->v[ulxLanguageDialect];
            int rate = env1->v[ulxSampleRate];
            if (n >= 1 && n <= kStandardVoices) {
                int nv = static_cast<int>(n);
                bool concatenative = concatenativeDefined(nv, language, rate);
                const VoiceSet *s = standardVoices(languageOf(language), dialectOf(language));
                bool standard = s && s->voices[nv - 1].defined;
                if (concatenative || standard) {
                    // The settings are loaded from the tables only if the new or the present voice
                    // is a dataset's; between two standard voices just the number changes here.
                    // The present number has to be read before setBoth overwrites it below.
                    if (concatenative ||
                        concatenativeDefined(env1->v[ulxActiveVoiceNumber], language, rate)) {
                        const Voice *source = chooseStandardVoice(nv, language, rate);
                        if (source) *voice1 = *source;
                    }
                    // The second voice receives the whole of the first, even where the first was
                    // not reloaded.
                    if (voice2) *voice2 = *voice1;
                    setBoth(env1, env2, ulxActiveVoiceNumber, nv);
                }
            }
            // Copied even when the voice does not exist; the settings then stay as they were.
            copyAll(1);
            continue;
        }
        if (code[0] == 'l') {
            unsigned char l = 0, d = 0, cs = 0;
            int used = splitLanguageString(code + 1, &l, &d, &cs);
            if (used > 0) {
                // Language 6, dialect 0 and code set 8 pack to 0x60800.
                int32_t value = static_cast<int32_t>(l) << 16 | static_cast<int32_t>(cs) << 8 | d;
                int rate = env1->v[ulxSampleRate];
                const VoiceSet *s = standardVoices(l, d);
                if (s && (concatenativeDefined(env1->v[ulxActiveVoiceNumber], value, rate) ||
                          s->present)) {
                    // Taken before setBoth stores the new value, as reloadVoice needs both to see
                    // whether a dataset voice is being left or entered.
                    int32_t old = env1->v[ulxLanguageDialect];
                    setBoth(env1, env2, ulxLanguageDialect, value);
                    if (value != old)
                        reloadVoice(voice1, env1->v[ulxActiveVoiceNumber], old, rate, value, rate);
                }
                // copyAll counts len characters after the letter, here the language string instead
                // of a number. The annotation stays in the text even if the language is not
                // available.
                len = used;
                copyAll(1);
                continue;
            }
        }
        *w++ = *r++;
    }
    *w = 0;
}

}  // namespace ulxapi
