// The element handlers the token loop drives: structure, text, language,
// say-as, voice and prosody elements turned into the engine's annotations.
// Everything they keep lives in the SSMLState of the running call.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <ssmlcore/ipaconv.h>
#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlhandlers.h>
#include <ssmlcore/ssmlmap.h>
#include <ssmlcore/ssmlstate.h>
#include <ssmlcore/ssmltok.h>
#include <vukdev/ulxlog.h>

namespace {

const char kComponent[] = "ssmlfilter";

// The level is tested before the arguments are evaluated, so an argument with a side effect would
// run only at some log levels. The do/while form makes a call one statement, which the unbraced
// if/else pairs below depend on.
#define HLOG(level, function, ...)                                                           \
    do {                                                                                     \
        if (ulxLog.enabledLevel() >= (level))                                                \
            ulxLog.log((level), kComponent, (function), __FILE__, __LINE__, 1, __VA_ARGS__); \
    } while (0)
#define HDEBUG(function, ...) HLOG(UlxLog::LOG_DEBUG, function, __VA_ARGS__)
#define HWARN(function, ...) HLOG(UlxLog::LOG_WARNING, function, __VA_ARGS__)
#define HERROR(function, ...) HLOG(UlxLog::LOG_ERROR, function, __VA_ARGS__)

const char kStart[] = "startElement";
const char kEnd[] = "endElement";
const char kCharData[] = "charData";
const char kLangOpen[] = "ssmlprocessor:xmllangOpen";
const char kIpa[] = "ssmlprocessor::ipaPhonemeConvert";
const char kAudioOpen[] = "ssmlprocessor::audioOpen";
const char kAudioClose[] = "ssmlprocessor::audioClose";
const char kMarkOpen[] = "ssmlprocessor::markOpen";
const char kOpenSayAs[] = "ssmlprocessor::openSayAs";
const char kCloseSayAs[] = "ssmlprocessor::closeSayAs";
const char kOpenVoice[] = "ssmlprocessor::openVoice";
const char kCloseVoice[] = "ssmlprocessor::closeVoice";
const char kOpenProsody[] = "ssmlprocessor::openProsody";
const char kCloseProsody[] = "ssmlprocessor::closeProsody";

// These sets hold language and dialect with the code set bits at zero. inSet clears those bits in
// the language but not in the entries, so an entry with a code set in it would never match.
const ULXLanguageDialect kIpaLanguages[] = {0x10000, 0x10001, 0x30000, 0x40000, 0x80000, 0xA0000};
const ULXLanguageDialect kSayAsLanguages[] = {
    0x10000, 0x10001, 0x30000, 0x40000, 0xA0000, 0x80000, 0x60000};
const ULXLanguageDialect kProsodyLanguages[] = {0x10000, 0x10001, 0x30000, 0x40000};
const ULXLanguageDialect kEmphasisLanguages[] = {
    0x10000, 0x10001, 0x30000, 0x40000, 0x20000, 0x50000, 0x70000, 0x90000, 0x20001, 0x30001};

// Language and dialect: the code set says how the application's text is
// written, not what the language can do. Compared whole, a UCS-2 instance
// (every UTF-8 application's) would be in no set.
const ULXLanguageDialect kCodeSetBits = 0xFF00;

// The array is taken by reference so that N follows its length and a set can grow without another
// edit. A language packed as 0x10101 is compared as 0x10001 and found in the sets that hold that
// dialect.
template <size_t N>
bool inSet(const ULXLanguageDialect (&set)[N], const LanguageId &language) {
    const ULXLanguageDialect packed = language.getPackedInt() & ~kCodeSetBits;
    for (ULXLanguageDialect value : set)
        if (value == packed) return true;
    return false;
}

// The Mandarin engine reads English words itself: English in a Chinese
// instance is read in the instance's language, and that is no repair.
bool readByCurrentEngine(const LanguageId &wanted, const LanguageId &current) {
    // The test works in one direction only: language 1 wanted inside language 6 passes, the
    // reverse does not.
    return wanted.getLanguage() == 1 && current.getLanguage() == 6;
}

// A null name simply matches nothing, so a getAttributeValue result can be passed in unchecked.
// The second argument has no such guard and must be a string.
bool named(const char *name, const char *wanted) {
    return name && strcasecmp(name, wanted) == 0;
}

// The result of addToFilteredText is dropped here, so code that appends in a loop has to look at
// getErrorSet to notice that it should stop.
void append(SSMLState *s, const char *text) {
    s->addToFilteredText(text, static_cast<int>(strnlen(text, INT_MAX)));
}

// Copies n bytes of a document's text with every backquote made a blank,
// also one written as a reference (escaped as BEL 96 BEL): a document's text
// never issues an annotation of its own. Returns the bytes written (at most
// n).
size_t blankBackquotes(const char *in, size_t n, char *out) {
    // Each branch writes at most as many bytes as it reads, so o never passes i and an output of n
    // bytes is enough. No terminator is written; the caller works with the returned count.
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        if (in[i] == '`') {
            out[o++] = ' ';
        } else if (in[i] == '\a') {
            // A whole escape (the empty one too): only one of "96" is a backquote.
            const void *close = memchr(in + i + 1, '\a', n - i - 1);
            // With no closing BEL the escape is taken to reach the last byte, n - 1, which keeps
            // the copy below inside the input.
            const size_t end =
                close ? static_cast<size_t>(static_cast<const char *>(close) - in) : n - 1;
            // For BEL 9 6 BEL at i = 0, end is 3 and the four bytes become one blank. Other
            // escapes are copied with both BELs, so a later decoder still finds them whole.
            if (end - i == 3 && memcmp(in + i, "\a96", 3) == 0) {
                out[o++] = ' ';
            } else {
                memcpy(out + o, in + i, end - i + 1);
                o += end - i + 1;
            }
            // The loop's own increment then steps past the closing BEL; otherwise that byte would
            // be read as the start of another escape.
            i = end;
        } else {
            out[o++] = in[i];
        }
    }
    return o;
}

// Adds document text after blanking a copy of it, since the input is const and may be an attribute
// value that is still needed. Unlike append, it goes by the given length and handles texts longer
// than an int can count.
void appendAsText(SSMLState *s, const char *text, size_t length) {
    char *clean = static_cast<char *>(malloc(length));
    if (!clean) {
        HERROR(kCharData, "Error allocating memory of size %zu", length);
        s->setErrorMalloc();
        return;
    }
    const size_t n = blankBackquotes(text, length, clean);
    // addToFilteredText takes an int length, so a longer text goes out in parts of at most INT_MAX
    // bytes. A return below the part's size means it was not taken in full, and the rest is given
    // up instead of being retried.
    for (size_t at = 0; at < n && !s->getErrorSet();) {
        const size_t part = n - at < INT_MAX ? n - at : INT_MAX;
        if (s->addToFilteredText(clean + at, static_cast<int>(part)) < static_cast<int>(part))
            break;
        at += part;
    }
    free(clean);
}

// Writes prefix, the value with its backquotes blanked, and suffix.
void appendQuoted(SSMLState *s, const char *function, const char *prefix, const char *value,
                  const char *suffix) {
    // Only the value is blanked, as the prefix holds the backquote that makes this an annotation.
    // With the prefix and suffix used by markOpen, the value a`b is written as `ui"a b" with a
    // blank on either side. The value must not be null.
    const size_t length = strlen(value);
    const size_t size = strlen(prefix) + length + strlen(suffix) + 1;
    char *buffer = static_cast<char *>(malloc(size));
    if (!buffer) {
        HERROR(function, "Error allocating memory");
        s->setErrorMalloc();
        return;
    }
    const size_t head = strlen(prefix);
    memcpy(buffer, prefix, head);
    const size_t w = blankBackquotes(value, length, buffer + head);
    // w is at most length, so the space left always holds the suffix and its terminator.
    // blankBackquotes leaves the buffer unterminated, and this call ends the string that append
    // measures.
    snprintf(buffer + head + w, size - head - w, "%s", suffix);
    HDEBUG(function, "Adding %s annotation", buffer);
    append(s, buffer);
    free(buffer);
}

// Opening a language passes false and closing it passes true, so only the switch back is followed
// by a blank of its own. A name too long for the buffer would be cut by snprintf, not written past
// the end.
void languageSwitch(SSMLState *s, const LanguageId &language, bool trailingSpace) {
    char annotation[32];
    snprintf(
        annotation, sizeof annotation, " `l%s%s", language.getString(), trailingSpace ? " " : "");
    append(s, annotation);
}

// Doubles the top entry for an element that changes no language. Its end can then pop one entry
// like the others, and as the popped and the uncovered entry are equal, xmllangClose writes no
// switch.
void pushCurrentLanguage(SSMLState *s) {
    s->pushLang(s->peekLang());
}

// speak, prompt, p, paragraph, s, sentence: one language entry each.
void languagePush(SSMLState *s, const char *name, const char **atts) {
    // Both branches add exactly one entry, because xmllangOpen pushes on each of its ways out,
    // including those where it rejects the value.
    if (char *lang = const_cast<char *>(getAttributeValue(atts, "XML:LANG"))) {
        HDEBUG(kStart, "%s tag with xml:lang=%s", name, lang);
        xmllangOpen(s, lang);
    } else {
        pushCurrentLanguage(s);
    }
}

void writePhoneme(SSMLState *s, const char *name, const char **atts);

// Writes one pause annotation, using Medium when the element gives no time. Nothing is kept for
// the end tag, which endElement ignores.
void pause(SSMLState *s, const char *name, const char **atts) {
    const char *time = getAttributeValue(atts, "TIME");
    if (time)
        HDEBUG(kStart, "%s tag with time=%s", name, time);
    else
        HDEBUG(kStart, "%s tag with no time specified", name);
    char annotation[16];
    // A nonzero result is taken to mean the time was clipped. It is only noted as a repair, with
    // at most 24 characters of the value quoted; the annotation is appended in both cases.
    if (mapToNUVtime(time ? time : "Medium", annotation, sizeof annotation))
        s->repairs().note(s->tokenAt(), "break time %.24s clipped to %d ms", time, kSSMLMaxPause);
    append(s, annotation);
    // Digits that come next must not be read as part of the pause's length; structureEnd sets the
    // same flag after its own pause.
    s->setSpellAddSpace(true);
}

// The element's content is dropped: without a notation in its place the
// call must not answer success (the phoneme flag: status 3, text kept).
void phoneme(SSMLState *s, const char *name, const char **atts) {
    // Comparing the length before and after covers all the ways writePhoneme can write nothing,
    // such as a missing ph, an unsupported language or a failed conversion, without a result code
    // for each of them.
    const size_t before = s->getFilteredTextLength();
    writePhoneme(s, name, atts);
    if (s->getFilteredTextLength() == before) {
        s->setErrorPhoneme();
        s->repairs().note(s->tokenAt(), "phoneme without notation, its text dropped");
    }
}

// Picks the notation by alphabet and writes it. Most failures just return without output and leave
// it to phoneme to raise the flag, so a call that bypasses phoneme would lose them unnoticed.
void writePhoneme(SSMLState *s, const char *name, const char **atts) {
    const LanguageId language = s->peekLang();
    const bool ipaLanguage = inSet(kIpaLanguages, language);
    const char *alphabet = getAttributeValue(atts, "ALPHABET");
    if (!alphabet) {
        HDEBUG(kStart, "No phoneme alphabet given, assuming default");
        // Without an alphabet the default depends on the active language: IPA for those in
        // kIpaLanguages and NUV for the rest, so the default itself never leads to the
        // unsupported-language warning below.
        alphabet = ipaLanguage ? "IPA" : "NUV";
        HDEBUG(kStart, "Default phoneme alphabet for current active language:%s", alphabet);
    }
    HDEBUG(kStart, "%s tag with alphabet=%s", name, alphabet);
    const char *ph = getAttributeValue(atts, "PH");
    if (named(alphabet, "NUV")) {
        if (!ph) {
            HDEBUG(kStart, "No SPR given, this tag will be ignored");
            return;
        }
        HDEBUG(kStart, "%s tag with alphabet=nuv ph=%s", name, ph);
        // Engine notation is the point of this alphabet: the value goes out
        // exactly as written.
        const size_t size = strlen(ph) + 6;
        char *annotation = static_cast<char *>(malloc(size));
        if (!annotation) {
            s->setErrorMalloc();
            return;
        }
        mapToNUVph(ph, annotation, size);
        append(s, annotation);
        free(annotation);
    } else if (named(alphabet, "IPA")) {
        // This can fail only when the document asks for IPA by name, since the default was chosen
        // by the same test.
        if (!ipaLanguage)
            HWARN(kStart,
                  "IPA phoneme alphabet not supported for current active language %s",
                  language.getString());
        else if (ph)
            ipaPhonemeConvert(s, const_cast<char *>(ph));
        else
            HDEBUG(kStart, "No IPA phoneme given, this tag will be ignored");
    } else {
        // A wrong alphabet sets the phoneme flag here already; phoneme then sets it again and adds
        // the note, because no text was written.
        HWARN(kStart, "Unknown or unsupported phoneme alphabet:%s", alphabet);
        s->setErrorPhoneme();
    }
}

// Writes one annotation in front of the element's content. Nothing is pushed on the state, so
// there is nothing for the end tag to pop, and endElement has no branch for it.
void emphasis(SSMLState *s, const char *name, const char **atts) {
    const LanguageId language = s->peekLang();
    if (!inSet(kEmphasisLanguages, language)) {
        HDEBUG(kStart, "<emphasis> tag not supported by current language %s", language.getString());
        return;
    }
    char annotation[16];
    if (const char *level = getAttributeValue(atts, "LEVEL")) {
        HDEBUG(kStart, "<emphasis> tag with level=%s", level);
        // On -1 the buffer is not used, and the content follows as ordinary text with no
        // annotation.
        if (mapToNUVlevel(level, annotation, sizeof annotation) == -1)
            HWARN(kStart, "unsupported level: %s", level);
        else
            append(s, annotation);
    } else {
        HDEBUG(kStart, "%s tag with no level specified, will use default", name);
        // An element without a level is treated as if it said moderate.
        if (mapToNUVlevel("moderate", annotation, sizeof annotation) == 0) append(s, annotation);
    }
}

// The end of p, paragraph, s and sentence: a medium pause unless the text
// already ends in punctuation or a structure end just wrote one.
void structureEnd(SSMLState *s, const char *name) {
    // startElement makes this same test before it pushes the language entry. The two must stay
    // alike, or an end could pop an entry that its own start never pushed.
    if (!s->canAddTextBlock()) return;
    if (s->canAddText()) {
        if (s->getEndStruct()) {
            // With </s></p> the first end writes the pause and sets the flag; the second finds it
            // set, clears it and adds nothing, so the two ends give one pause and not two.
            s->relEndStruct();
        } else if (s->getFilteredTextLength() > 1) {
            const char *text = s->getFilteredText();
            // Steps back over trailing blanks to the last real character: text ending in a full
            // stop and a newline gets no pause, text ending in a letter does. A null text counts
            // as length 0, which also leads to the pause.
            size_t i = text ? s->getFilteredTextLength() : 0;
            while (i > 0 && strchr(" \n\r\t", text[i - 1]) && text[i - 1] != '\0') --i;
            // strchr also finds the terminating NUL of its set, so a NUL byte in the text would
            // pass for punctuation without the separate test. The loop above guards itself in the
            // same way.
            if (i == 0 || !strchr(".,;!?:", text[i - 1]) || text[i - 1] == '\0') {
                s->setEndStruct();
                HDEBUG(kEnd, "closing tag %s and no punctuation found, adding a pause", name);
                char annotation[16];
                mapToNUVtime("Medium", annotation, sizeof annotation);
                append(s, annotation);
                // As after a break: digits that follow are text, not the
                // pause's length.
                s->setSpellAddSpace(true);
            }
        }
    }
    // Closed last, so the pause is written before a switch back to the enclosing language. It runs
    // even when no text may be added, because the entry pushed at the start still has to go.
    xmllangClose(s);
}

// Voice choice: a variant already in use stays the starting point.
int variantBase(int current, int candidate) {
    // Current voice 5 with candidate 1 stays 5, and current 6 with candidate 2 stays 6, so a
    // variant is counted on from the voice in use. Current 4 with candidate 2 gives 2.
    if (((current == 4 || current == 5) && candidate == 1) || (current == 6 && candidate == 2))
        return current;
    return candidate;
}

// Turns an unknown gender into the gender of the current voice, so an age given beside it still
// takes effect. The branches of openVoice that go through mapGenderToVoice do not use this
// fallback.
int genderOf(const char *gender, int current) {
    int number = mapToNUVgender(gender);
    if (number == -1) {
        HWARN(kOpenVoice, "Unknown or unsupported gender=%s, attribute will be ignored.", gender);
        number = getVoiceGender(current);
    }
    return number;
}

// The trailing blank ends the number; without it, digits at the start of the following text would
// join it. The buffer holds the longest int: 3 characters before it, up to 11 for the number, a
// blank and the terminator make 16 of 24.
void voiceChange(SSMLState *s, int voice) {
    char annotation[24];
    snprintf(annotation, sizeof annotation, " `v%d ", voice);
    append(s, annotation);
}

// Takes the attribute's value, the annotation buffer and the buffer's size. A return of -1 means
// the buffer must not be used.
typedef int (*ProsodyMapping)(const char *, char *, size_t);

// One prosody attribute whose changes are kept as annotation strings. The log texts are used as
// format strings: present and failed take the value, unsupported takes the value and then the
// language, so a new row must keep to those conversions.
struct ProsodyQuantity {
    const char *attribute;
    ProsodyMapping map;
    const char *present;
    const char *failed;
    const char *unsupported;
    void (SSMLState::*push)(const char *);
};

// Volume is missing here because its mapping needs the level in force and its stack holds numbers;
// openProsody treats it separately. A row added here needs its partner in kRestores, otherwise
// what it pushes is never popped.
const ProsodyQuantity kQuantities[] = {
    {"PITCH",
     mapToNUVvukPitch,
     "<prosody> tag with pitch=%s",
     "<prosody> tag with pitch=%s may be unsuported, pitch change ignored",
     "<prosody pitch=%s> not supported by current language %s",
     &SSMLState::pushVoicePitch},
    {"RANGE",
     mapToNUVvukRange,
     "<prosody> tag with range=%s",
     "<prosody> tag with range=%s may be unsuported, range change ignored",
     "<prosody range=%s> not supported by current language %s",
     &SSMLState::pushVoiceRange},
    {"RATE",
     mapToNUVvukSpeed,
     "<prosody> tag with rate=%s",
     "<prosody> tag with rate=%s may be unsuported, rate change ignored",
     "<prosody rate=%s> not supported by current language %s",
     &SSMLState::pushVoiceSpeed},
};

// How one of those attributes is undone at the end tag. pop hands over a string that closeProsody
// frees, while the result of peek is only read. peek is called with positions from 1 to size, not
// from 0.
struct ProsodyRestore {
    const char *reset;
    const char *resetLog;
    const char *reapplyLog;
    const char *missing;
    bool (SSMLState::*isEmpty)() const;
    char *(SSMLState::*pop)();
    int (SSMLState::*size)() const;
    char *(SSMLState::*peek)(int) const;
};

// resetLog and reapplyLog are format strings with one string argument each; missing is printed as
// plain data. The reset annotations end in a blank so that they stay apart from the text after
// them.
const ProsodyRestore kRestores[] = {
    {" `vbmed ",
     "Reseting pitch prosody with annotation %s",
     "Adding previous pitch change %s",
     "Unable to obtain previous prosody pitch value",
     &SSMLState::isEmptyVoicePitch,
     &SSMLState::popVoicePitch,
     &SSMLState::sizeVoicePitch,
     &SSMLState::peekVoicePitch},
    {" `vfmed ",
     "Reseting pitch fluctuation range with annotation %s",
     "Adding previous range change %s",
     "Unable to obtain previous prosody range value",
     &SSMLState::isEmptyVoiceRange,
     &SSMLState::popVoiceRange,
     &SSMLState::sizeVoiceRange,
     &SSMLState::peekVoiceRange},
    {" `vsmed ",
     "Reseting rate with annotation %s",
     "Adding previous rate change %s",
     "Unable to obtain previous prosody rate value",
     &SSMLState::isEmptyVoiceSpeed,
     &SSMLState::popVoiceSpeed,
     &SSMLState::sizeVoiceSpeed,
     &SSMLState::peekVoiceSpeed},
};

// Say-as text modes: the transformed text of one run, written into out
// (2 * length + 64 bytes); its length.
size_t sayAsText(SSMLState *s, char *text, int length, char *out, size_t outSize) {
    // The language is looked up anew for each run. Where it is not in the set, the boolean,
    // currency and both date modes are passed over, and their text goes out as it came unless
    // spell-out is on.
    const bool sayAsLanguage = inSet(kSayAsLanguages, s->peekLang());
    int n = length;
    if (s->isSayAsNumber()) {
        HDEBUG(kCharData, "unmarked text is expected to be a number");
        mapToNUVroman(text, out, length, outSize);
    } else if (s->isSayAsVXMLdate() && sayAsLanguage) {
        if (mapToNUVvxmldate(text, out, length, outSize) == -1) {
            // A date the mapping rejects is still spoken: the run is copied over whatever the
            // mapping may have left in out.
            memcpy(out, text, static_cast<size_t>(length));
            out[length] = '\0';
            HWARN(kCharData,
                  "Unknown or unexpect <say-as> interpret-as vxml:date format %s, tag will be "
                  "ignored",
                  out);
        } else {
            HDEBUG(kCharData, "input expected to be vxml:date");
        }
        // This mode lasts for a single run. It is released here, whether or not the mapping
        // succeeded, because closeSayAs has no branch for it and no bracket was opened.
        s->relSayAsVXMLdate();
    } else if (s->isSayAsBoolean() && sayAsLanguage) {
        HDEBUG(kCharData, "All vxml:bool input must be lower case and spaces stripped");
        // stripspaces gets the address of n and returns where the kept text starts, so from here
        // on n counts and length no longer does.
        const char *kept = stripspaces(text, &n);
        tolowerstr(kept, out, n, outSize);
    } else if ((s->isSayAsVXMLcurrency() || s->isSayAsDate()) && sayAsLanguage) {
        HDEBUG(kCharData, "All vxml:currency and date inputs must have spaces stripped");
        const char *kept = stripspaces(text, &n);
        memcpy(out, kept, static_cast<size_t>(n));
        out[n] = '\0';
    } else if (s->isSpellOut()) {
        HDEBUG(kCharData, "Asked to spell out all incoming input.");
        const char *kept = stripspaces(text, &n);
        // A BEL means the run holds escaped characters. Putting a blank before each byte would
        // tear an escape apart, so such a run is wrapped in `ts2 and `ts0 as a whole. The wrapping
        // adds 12 bytes with the terminator, within the 64 spare ones.
        if (memchr(kept, '\a', static_cast<size_t>(n))) {
            snprintf(out, outSize, " `ts2 %.*s `ts0", n, kept);
        } else {
            // A1 becomes blank, A, blank, 1. Two bytes for each character plus the terminator is
            // the reason out has to be twice the length of the run.
            size_t o = 0;
            for (int i = 0; i < n; ++i) {
                out[o++] = ' ';
                out[o++] = kept[i];
            }
            out[o] = '\0';
        }
    } else {
        memcpy(out, text, static_cast<size_t>(length));
        out[length] = '\0';
    }
    // The branches change the length in different ways, so it is measured from the terminated
    // string instead of being tracked, and never read past outSize.
    return strnlen(out, outSize);
}

}  // namespace

// Reads an array of alternating names and values that ends in a null. Case and blanks around a
// name are ignored and the first match wins. The result points into the array; null means the
// attribute is absent, while an empty value comes back as an empty string, a difference openSayAs
// and startElement rely on.
const char *getAttributeValue(const char **atts, const char *name) {
    if (!atts || !name) return nullptr;
    // Testing both halves of the pair ends the search at a name without a value, so a null value
    // is never returned as a match.
    for (size_t i = 0; atts[i] && atts[i + 1]; i += 2) {
        const char *a = atts[i];
        size_t length = strlen(a);
        while (length > 0 && strchr(" \t\r\n", *a)) {
            ++a;
            --length;
        }
        while (length > 0 && strchr(" \t\r\n", a[length - 1])) --length;
        // The lengths must agree first, or a name that merely starts with the wanted one would
        // match. The comparison is bounded because a trimmed name has no terminator at its new
        // end: xml:lang with a blank after it is compared over 8 characters.
        if (length == strlen(name) && strncasecmp(a, name, length) == 0) return atts[i + 1];
    }
    return nullptr;
}

// openProsody asks this same question, so an answer given here agrees with what the handler will
// do with pitch, range and rate. Volume is handled without it.
bool langSupportProsody(LanguageId language) {
    return inSet(kProsodyLanguages, language);
}

// Tests the set that the emphasis handler uses, so the two cannot drift apart.
bool langSupportEmphasis(LanguageId language) {
    return inSet(kEmphasisLanguages, language);
}

// A language the filter cannot speak: its content is read in the current one.
static void keepCurrentLanguage(SSMLState *s, const char *value) {
    // At most 16 characters of the value are quoted, which keeps an overlong attribute from
    // filling the note.
    s->repairs().note(
        s->tokenAt(), "xml:lang=\"%.16s\" has no engine, read in the current language", value);
    pushCurrentLanguage(s);
}

// Pushes exactly one language on each way out, as the end of the element pops one whatever the
// value was. A switch is written only if the new language is known, available and different from
// the current one. The value must not be null.
void xmllangOpen(SSMLState *s, char *value) {
    const size_t length = strlen(value);
    // Values of 2 to 5 characters, such as en and en-us, go on to the mapping; en-usa, with 6, is
    // turned away here.
    if (length < 2 || length > 5) {
        HWARN(kLangOpen,
              "Unknown or unsupported xml:lang value of %s, read in the current language",
              value);
        keepCurrentLanguage(s, value);
        return;
    }
    LanguageId language(
        static_cast<ULXLanguageDialect>(mapToNUVlang(value, static_cast<int>(length))));
    // This must come before the general availability test below, which would record a repair for
    // English that the current engine can read. A packed value of 0 marks a language the mapping
    // did not know.
    if (language.getPackedInt() != 0 && !s->isLanguageAvailable(language) &&
        readByCurrentEngine(language, s->peekLang())) {
        HDEBUG(kLangOpen, "xml:lang value of %s read by the current language's engine", value);
        pushCurrentLanguage(s);
        return;
    }
    if (language.getPackedInt() == 0 || !s->isLanguageAvailable(language)) {
        HWARN(kLangOpen,
              "Unknown or unavailable xml:lang value of %s, read in the current language",
              value);
        keepCurrentLanguage(s, value);
        return;
    }
    // xmllangClose writes the switch back only if both entries are marked available, so without
    // this mark the enclosing language would not return at the end tag.
    language.setIsLanguageAvailable(1);
    const LanguageId current = s->peekLang();
    // Language and dialect only: xml:lang carries code set 0, the
    // instance's own language its code set.  Switching to the same
    // language in code set 0 would turn a UCS-2 instance's phoneme text
    // into bytes.
    if (language.equals(&current)) {
        HDEBUG(kLangOpen, "Language the same as current language.");
    } else {
        HDEBUG(kLangOpen, "Adding annotation, %s, switching to new language", language.getString());
        languageSwitch(s, language, false);
    }
    // Pushed even when it equals the current language, so the depth of the stack follows the
    // elements and not the switches.
    s->pushLang(language);
}

// The bottom entries are the environment's: an end whose start was never
// handled (the unfinished tag closed after an error in it) restores nothing.
bool unmatchedEnd(int size) {
    // At size 1 only the environment's entry is left and must stay. At size 2 the top one belongs
    // to an open element and may be popped.
    return size <= 1;
}

// Pops the element's language and announces the one uncovered beneath it. Nothing is written when
// the two are equal, which is the case after pushCurrentLanguage.
void xmllangClose(SSMLState *s) {
    if (unmatchedEnd(s->sizeLang())) return;
    const LanguageId popped = s->popLang();
    // popLang may itself have failed, and then its result must not be acted on.
    if (s->getErrorSet()) return;
    const LanguageId top = s->peekLang();
    if (!popped.equals(&top) && popped.getIsLanguageAvailable() && top.getIsLanguageAvailable())
        languageSwitch(s, top, true);
}

// Converts the value piece by piece: it is turned back into UTF-8, split at blanks, mapped for the
// current language, escaped again and written in brackets. A piece that fails is skipped and the
// others still go out; if none succeeds, phoneme notices that no text was added.
void ipaPhonemeConvert(SSMLState *s, char *ph) {
    HDEBUG(kIpa, "<phoneme> tag with alphabet=ipa ph=%s", ph);
    const size_t size = strlen(ph) + 6;
    char *spr = static_cast<char *>(malloc(size));
    char *utf8 = static_cast<char *>(malloc(size));
    // Escaping can make the text longer, so this buffer gets its own size while the other two
    // share one.
    char *escaped = static_cast<char *>(malloc(SSMLEscapedSize(size)));
    // The three allocations are tested together because the frees at the end accept null. The size
    // test is there because the mapping function takes its buffer size as an unsigned int; a
    // larger value is reported as a memory error.
    if (!spr || !utf8 || !escaped || size > UINT_MAX) {
        HERROR(kIpa, "Error allocating memory");
        s->setErrorMalloc();
    } else {
        size_t utf8Length = 0;
        if (Sbcs2Mbcs(ph, utf8, &utf8Length) != 0) {
            HWARN(kIpa, "Error converting back the input Phoneme");
        } else {
            HDEBUG(kIpa, "UTF-8 Phoneme = %s", utf8);
            const int language = static_cast<int>(s->peekLang().getPackedInt());
            size_t i = 0;
            // Blanks and tabs before a piece are skipped, but only a blank ends it. An error from
            // an append stops the loop before the next piece is converted.
            while (i < utf8Length && !s->getErrorSet()) {
                while (i < utf8Length && (utf8[i] == ' ' || utf8[i] == '\t')) ++i;
                size_t end = i;
                while (end < utf8Length && utf8[end] != ' ') ++end;
                // Only trailing blanks were left, so there is no further piece.
                if (end == i) break;
                // Cleared for each piece, so a call that writes nothing cannot pass off the
                // previous piece's notation as its own.
                spr[0] = '\0';
                // Set again for each piece, because the call gets its address and the value is
                // read afterwards as the length of the result.
                unsigned int available = static_cast<unsigned int>(size);
                const int result =
                    IPAToSPR(utf8 + i, static_cast<int>(end - i), spr, &available, language);
                HDEBUG(kIpa,
                       "IPA mapping function sent in ph=%.*s, returned SPR = %s, retval=%d, and "
                       "SPR length=%d",
                       static_cast<int>(end - i),
                       utf8 + i,
                       spr,
                       result,
                       static_cast<int>(available));
                switch (result) {
                case 0: {
                    size_t escapedLength = 0;
                    // A result of 0 can still come with no notation. That is tested first, so no
                    // empty pair of brackets is written.
                    if (available == 0 || spr[0] == '\0')
                        HWARN(kIpa,
                              "IPA input %.*s cannot be converted to NUV SPR",
                              static_cast<int>(end - i),
                              utf8 + i);
                    else if (Mbcs2Sbcs(spr, escaped, &escapedLength) != kEscapeDone)
                        HWARN(kIpa, "Error converting the returned string from SPR mapping");
                    else {
                        append(s, " `[");
                        append(s, escaped);
                        append(s, "]");
                    }
                    break;
                }
                // The negative results differ only in what is logged. None sets an error, and the
                // loop goes on with the next piece.
                case -1:
                    HDEBUG(kIpa, "Unsupported IPA characters for the language, tag ignored");
                    break;
                case -2:
                    HDEBUG(kIpa, "Partial UTF8 char found in phoneme, tag ignored");
                    break;
                case -3:
                    HDEBUG(kIpa, "Internal filter did not allocate enough memmory");
                    break;
                case -4:
                    HDEBUG(kIpa, "Invalid UTF8 leading byte found, tag ignored");
                    break;
                case -5:
                    HDEBUG(kIpa, "Illegal or malformed UTF8 input");
                    break;
                case -6:
                    HDEBUG(kIpa, "Invalid phoneme given, tag ignored");
                    break;
                default:
                    HDEBUG(kIpa, "Unknown return code returned by IPAtoSpr function:%d", result);
                    break;
                }
                // Reached after success and failure alike; this is what moves the loop past a
                // piece that could not be converted.
                i = end;
            }
        }
    }
    free(spr);
    free(utf8);
    free(escaped);
}

// The source is pushed even when it is empty, so each audio end finds the entry of its own start.
// An empty one writes nothing here and, for the same reason, nothing in audioClose. The argument
// may be empty but not null.
void audioOpen(SSMLState *s, char *src) {
    if (src[0] != '\0') appendQuoted(s, kAudioOpen, " `aud\"BEGIN_AUDIO:", src, "\" ");
    s->pushAudio(src);
}

void audioClose(SSMLState *s) {
    // An end with no open audio element is ignored and not treated as a syntax error.
    if (s->isEmptyAudio()) return;
    // The popped string belongs to this function and is freed below on both paths.
    char *src = s->popAudio();
    if (src && src[0] != '\0') appendQuoted(s, kAudioClose, " `aud\"CLOSE_AUDIO:", src, "\" ");
    free(src);
}

void markOpen(SSMLState *s, char *name) {
    appendQuoted(s, kMarkOpen, " `ui\"", name, "\" ");
}

// Sets the mode that sayAsText applies to the following runs and closeSayAs ends. Where an
// annotation with an open bracket is written, its flag is set in the same branch; the two belong
// together, because the flag is what makes closeSayAs write the closing bracket.
void openSayAs(SSMLState *s, const char **atts) {
    const char *as = getAttributeValue(atts, "INTERPRET-AS");
    if (!as) return;
    HDEBUG(kOpenSayAs, "<say-as> tag with interpret-as=%s", as);
    // Handled before the language test, so spelling out works in each language. It opens no
    // bracket, as the work is done on the text itself.
    if (named(as, "LETTERS") || named(as, "DIGITS") || named(as, "VXML:DIGITS")) {
        s->setSpellOut();
        return;
    }
    // A value missing here is reported as unknown; a listed one in an unsupported language is only
    // logged at debug level. A new value needs an entry here and a branch of its own below, since
    // the last else takes whatever is left.
    static const char *const kKnown[] = {"DATE",
                                         "ORDINAL",
                                         "CARDINAL",
                                         "NUMBER",
                                         "VXML:BOOLEAN",
                                         "VXML:DATE",
                                         "VXML:CURRENCY",
                                         "VXML:PHONE",
                                         "VXML:TIME",
                                         "VXML:NUMBER"};
    bool known = false;
    for (const char *k : kKnown) known = known || named(as, k);
    if (!known) {
        HWARN(kOpenSayAs, "Unknown or unsupported format for <say-as> tag interpret-as=%s", as);
        return;
    }
    const LanguageId language = s->peekLang();
    if (!inSet(kSayAsLanguages, language)) {
        HDEBUG(kOpenSayAs,
               "<say-as interpret-as=%s> not supported by current language %s",
               as,
               language.getString());
        return;
    }
    if (named(as, "DATE")) {
        const char *format = getAttributeValue(atts, "FORMAT");
        if (!format) {
            HDEBUG(kOpenSayAs, "No format given for interpret-as=date, tag ignored");
            return;
        }
        HDEBUG(kOpenSayAs, "<say-as> tag with interpret-as=date and format=%s", format);
        char annotation[128];
        // A format that cannot be mapped sets neither annotation nor flag, so the content is read
        // as plain text and the end tag writes no stray bracket.
        if (mapToNUVdate(format, annotation, sizeof annotation) == -1) return;
        append(s, annotation);
        s->setSayAsDate();
    } else if (named(as, "ORDINAL") || named(as, "CARDINAL")) {
        HDEBUG(kOpenSayAs, "<say-as> tag with interpret-as=number and format=%s", as);
        append(s, named(as, "ORDINAL") ? " `ord[" : " `card[");
        s->setSayAsNumber();
    } else if (named(as, "NUMBER")) {
        const char *format = getAttributeValue(atts, "FORMAT");
        if (!format) {
            HWARN(kOpenSayAs, "No format given for <say-as> interpret-as=number, tag ignored");
        } else if (named(format, "ORDINAL") || named(format, "CARDINAL")) {
            HDEBUG(kOpenSayAs, "<say-as> tag with interpret-as=number, format=%s", format);
            append(s, named(format, "ORDINAL") ? " `ord[" : " `card[");
            s->setSayAsNumber();
        } else if (named(format, "TELEPHONE")) {
            const char *detail = getAttributeValue(atts, "DETAIL");
            // detail may be null here; named then answers false and the plain telephone form is
            // used.
            if (named(detail, "PUNCTUATION")) {
                HDEBUG(kOpenSayAs,
                       "<say-as> tag with interpret-as=number, format=telephone, "
                       "detail=puntuation");
                append(s, " `telpunc[");
            } else {
                if (detail)
                    HDEBUG(kOpenSayAs,
                           "<say-as> tag with interpret-as=number, format=telephone, detail=%s, "
                           "detail unsupported",
                           detail);
                else
                    HDEBUG(kOpenSayAs, "<say-as> tag with interpret-as=number, format=telephone");
                append(s, " `tel[");
            }
            s->setSayAsNumber();
        } else {
            HWARN(kOpenSayAs, "Unknown or unsupported say-as attribute %s, tag ignored", format);
        }
    } else if (named(as, "VXML:BOOLEAN")) {
        append(s, " `bool[");
        s->setSayAsBoolean();
    } else if (named(as, "VXML:DATE")) {
        // No bracket is opened: sayAsText turns the date into its final form when the text
        // arrives.
        s->setSayAsVXMLdate();
    } else if (named(as, "VXML:CURRENCY")) {
        HDEBUG(kOpenSayAs, "Starting a currency annotation");
        append(s, " `cur[");
        s->setSayAsVXMLcurrency();
    } else {
        // VXML:NUMBER is the one value that reaches the last choice here. All three forms share
        // the number mode, since they end with the same bracket: a time is written as `time[, the
        // text and ].
        append(s,
               named(as, "VXML:PHONE")  ? " `telpunc["
               : named(as, "VXML:TIME") ? " `time["
                                        : " `card[");
        s->setSayAsNumber();
    }
}

// Ends the one mode that openSayAs set. Spell-out comes first and writes nothing, having opened no
// bracket; the bracketed modes write one. With no flag set, as after an unknown interpret-as,
// nothing happens.
void closeSayAs(SSMLState *s) {
    HDEBUG(kCloseSayAs, "Closing <say-as>");
    const bool sayAsLanguage = inSet(kSayAsLanguages, s->peekLang());
    if (s->isSpellOut()) {
        HDEBUG(kCloseSayAs, "Closing say-as with digits or letters attribute");
        s->relSpellOut();
    } else if (s->isSayAsDate() && sayAsLanguage) {
        HDEBUG(kCloseSayAs, "Closing say-as with date attribute");
        append(s, "]");
        s->relSayAsDate();
    } else if (s->isSayAsNumber() && sayAsLanguage) {
        HDEBUG(kCloseSayAs,
               "Closing say-as with number, ordinal, cardinal, time, or telephone attribute");
        append(s, "]");
        s->relSayAsNumber();
    } else if (s->isSayAsBoolean() && sayAsLanguage) {
        HDEBUG(kCloseSayAs, "Closing say-as with boolean attribute");
        append(s, "]");
        s->relSayAsBoolean();
    } else if (s->isSayAsVXMLcurrency() && sayAsLanguage) {
        HDEBUG(kCloseSayAs, "Closing say-as with currency");
        append(s, "]");
        s->relSayAsVXMLcurrency();
    }
}

// Pushes one language and one voice number on each path, also when the attributes are missing or
// useless, because closeVoice pops both. The language comes first, so its switch precedes the
// voice change in the text.
void openVoice(SSMLState *s, const char **atts) {
    if (char *lang = const_cast<char *>(getAttributeValue(atts, "XML:LANG"))) {
        HDEBUG(kOpenVoice, "<voice> tag with xml:lang=%s", lang);
        xmllangOpen(s, lang);
    } else {
        pushCurrentLanguage(s);
    }
    const char *gender = getAttributeValue(atts, "GENDER");
    const char *age = getAttributeValue(atts, "AGE");
    const char *variant = getAttributeValue(atts, "VARIANT");
    const int current = s->peekVoiceNumber();
    // -1 stands for no usable answer throughout this function, both before a branch runs and as a
    // mapping's failure.
    int result = -1;
    // The combinations are tested from three attributes down to one, so an element is handled by
    // the branch that uses all it gives. Putting a single-attribute test earlier would hide the
    // others.
    if (gender && age && variant) {
        HDEBUG(kOpenVoice, "<voice> tag with age=%s, gender=%s, variant=%s ", age, gender, variant);
        const int ageVoice = mapToNUVage(age, genderOf(gender, current));
        // Age and gender pick a base voice and the variant counts on from it: with voice 5 in use
        // and an age voice of 1, variantBase gives 5 as the starting point.
        result = mapToNUVvariant(variant, variantBase(current, ageVoice));
        if (result == -1)
            HDEBUG(kOpenVoice, "invalid parameter encountered, attributes will be ignored");
    } else if (age && variant) {
        HDEBUG(kOpenVoice, "<voice> tag with age=%s and variant=%s", age, variant);
        const int ageVoice = mapToNUVage(age, getVoiceGender(current));
        result = mapToNUVvariant(variant, variantBase(current, ageVoice));
    } else if (gender && variant) {
        HDEBUG(kOpenVoice, "<voice> tag with gender=%s and variant=%s", gender, variant);
        const int genderVoice = mapGenderToVoice(current, mapToNUVgender(gender));
        result = mapToNUVvariant(variant, variantBase(current, genderVoice));
    } else if (gender && age) {
        HDEBUG(kOpenVoice, "<voice> tag with age=%s and gender=%s", age, gender);
        result = mapToNUVage(age, genderOf(gender, current));
    } else if (age) {
        HDEBUG(kOpenVoice, "<voice> tag with age=%s", age);
        result = mapToNUVage(age, getVoiceGender(current));
        if (result == -1)
            HDEBUG(kOpenVoice, "Unknown or unsupported age value.  Attribute ignored");
    } else if (gender) {
        HDEBUG(kOpenVoice, "<voice> tag with gender=%s", gender);
        result = mapGenderToVoice(current, mapToNUVgender(gender));
        if (result == -1)
            HDEBUG(kOpenVoice, "Unknown or unsupported gender value.  Attribute ignored");
    } else if (variant) {
        HDEBUG(kOpenVoice, "<voice> tag with variant=%s", variant);
        result = mapToNUVvariant(variant, current);
        if (result == -1)
            HDEBUG(kOpenVoice, "Unknown or unsupported variant value.  Attribute ignored");
    }
    // Unusable attributes leave the voice as it is. The number is pushed all the same, and as it
    // equals the one below, neither this function nor closeVoice writes a change.
    if (result == -1) result = current;
    if (result != current) {
        HDEBUG(kOpenVoice, "Adding annotation change to voice number:%d", result);
        voiceChange(s, result);
    }
    s->pushVoiceNumber(result);
}

void closeVoice(SSMLState *s) {
    // Tested before the language is touched, so an unmatched end leaves both stacks alone.
    if (unmatchedEnd(s->sizeVoiceNumber())) return;
    xmllangClose(s);
    if (s->getErrorSet()) return;
    const int popped = s->popVoiceNumber();
    // Read after the pop, so this is the voice of the enclosing element, which has to be announced
    // again if the inner one differed.
    const int current = s->isEmptyVoiceNumber() ? -1 : s->peekVoiceNumber();
    if (popped == -1 || current == -1) {
        HWARN(kCloseVoice, "Error, closing voice tag may be unmatched");
        s->setErrorSyntax();
    } else if (popped != current) {
        voiceChange(s, current);
    }
}

// Pushes one entry per quantity and writes an annotation only where something changes. An empty
// string stands for no change, whether the attribute is absent, unsupported or not understood, and
// tells closeProsody to leave that quantity alone.
void openProsody(SSMLState *s, const char **atts) {
    const LanguageId language = s->peekLang();
    const bool supported = langSupportProsody(language);
    for (const ProsodyQuantity &q : kQuantities) {
        const char *value = getAttributeValue(atts, q.attribute);
        if (!value) {
            (s->*q.push)("");
        } else if (!supported) {
            HDEBUG(kOpenProsody, q.unsupported, value, language.getString());
            (s->*q.push)("");
        } else {
            HDEBUG(kOpenProsody, q.present, value);
            const size_t size = strlen(value) + 50;
            char *annotation = static_cast<char *>(malloc(size));
            if (!annotation) {
                s->setErrorMalloc();
                return;
            }
            // The annotation itself is kept on the stack, not the attribute's value, so
            // closeProsody can write it again later without mapping it a second time.
            if (q.map(value, annotation, size) == -1) {
                HWARN(kOpenProsody, q.failed, value);
                (s->*q.push)("");
            } else {
                HDEBUG(kOpenProsody, "Adding annotation %s", annotation);
                (s->*q.push)(annotation);
                append(s, annotation);
            }
            free(annotation);
        }
    }
    // The level in force is passed to the mapping, which returns the new level as a number or -1.
    // Volume is not subject to the language test made for the other three.
    const int current = s->peekVoiceVolume();
    if (const char *volume = getAttributeValue(atts, "VOLUME")) {
        HDEBUG(kOpenProsody, "<prosody> tag with volume=%s", volume);
        const size_t size = strlen(volume) + 50;
        char *annotation = static_cast<char *>(malloc(size));
        if (!annotation) {
            s->setErrorMalloc();
            return;
        }
        const int next = mapToNUVvukVolume(volume, annotation, size, current);
        if (next == -1) {
            HWARN(kOpenProsody,
                  "<prosody> tag with volume=%s may be unsuported, volume change ignored",
                  volume);
            s->pushVoiceVolume(current);
        } else {
            // An unchanged level writes nothing but is still pushed, and closeProsody compares the
            // two numbers in the same way.
            if (next != current) {
                HDEBUG(kOpenProsody, "Adding annotation %s", annotation);
                append(s, annotation);
            }
            s->pushVoiceVolume(next);
        }
        free(annotation);
    } else {
        s->pushVoiceVolume(current);
    }
    if (getAttributeValue(atts, "DURATION"))
        HWARN(kOpenProsody, "<prosody> tag with attribute duration not supported");
    if (getAttributeValue(atts, "CONTOUR"))
        HWARN(kOpenProsody, "<prosody> tag with attribute contour not supported");
}

// Each quantity the element changed goes back to medium and then to the
// changes of the enclosing elements. That is quadratic in the nesting; the
// nesting limit and the filtered text's ceiling bound it, and the loop stops
// at the first refused append.
void closeProsody(SSMLState *s) {
    for (const ProsodyRestore &r : kRestores) {
        // An empty stack means there is no change of this kind to undo; the other quantities are
        // still looked at.
        if ((s->*r.isEmpty)()) continue;
        char *popped = (s->*r.pop)();
        if (!popped) {
            HWARN(kCloseProsody, "%s", r.missing);
            s->setErrorSyntax();
            return;
        }
        // For a pitch change inside one outer change this writes `vbmed and then the outer
        // annotation again. An empty entry skips both steps, so an element that set only the rate
        // does not disturb the pitch.
        if (popped[0] != '\0') {
            HDEBUG(kCloseProsody, r.resetLog, r.reset);
            append(s, r.reset);
            // Taken after the pop, so only the entries of enclosing elements are counted.
            const int size = (s->*r.size)();
            for (int i = 1; i <= size && !s->getErrorSet(); ++i) {
                const char *entry = (s->*r.peek)(i);
                if (entry && entry[0] != '\0') {
                    HDEBUG(kCloseProsody, r.reapplyLog, entry);
                    append(s, entry);
                }
            }
        }
        free(popped);
    }
    if (s->isEmptyVoiceVolume()) return;
    // Volume is kept as an absolute number, so one annotation restores it and nothing has to be
    // replayed: popping 80 with 50 beneath it writes `vv50.
    const int popped = s->popVoiceVolume();
    const int current = s->isEmptyVoiceVolume() ? -1 : s->peekVoiceVolume();
    if (popped != current && popped != -1 && current != -1) {
        char annotation[24];
        snprintf(annotation, sizeof annotation, " `vv%d ", current);
        HDEBUG(kCloseProsody, "Adding the change volume annotation %s", annotation);
        append(s, annotation);
    }
}

// Sorts a start tag by name, ignoring case, and hands it to its handler. The tests for blocked
// text are made here, mostly not in the handlers, and have to match those in endElement for
// elements that push something. An unknown element is logged and its content is still read.
void startElement(void *state, const char *name, const char **atts) {
    SSMLState *s = static_cast<SSMLState *>(state);
    if (!s || !name) return;
    if (named(name, "speak") || named(name, "prompt")) {
        languagePush(s, name, atts);
    } else if (named(name, "p") || named(name, "paragraph") || named(name, "s") ||
               named(name, "sentence")) {
        if (!s->canAddTextBlock()) {
            HDEBUG(kStart, "Add text blocked, tag ignored");
            return;
        }
        // A new structure begins, so a flag left by the previous end must not suppress the pause
        // at this one's end.
        if (s->getEndStruct()) s->relEndStruct();
        languagePush(s, name, atts);
    } else if (named(name, "break")) {
        if (s->canAddText()) pause(s, name, atts);
    } else if (named(name, "audio")) {
        if (s->canAddText()) {
            const char *src = getAttributeValue(atts, "SRC");
            // A missing src becomes an empty string, which audioOpen can still push to keep starts
            // and ends paired.
            audioOpen(s, const_cast<char *>(src ? src : ""));
        }
    } else if (named(name, "mark")) {
        const char *mark = getAttributeValue(atts, "NAME");
        if (mark && s->canAddText()) {
            HDEBUG(kStart, "<mark> tag with name=%s", mark);
            markOpen(s, const_cast<char *>(mark));
        }
    } else if (named(name, "desc")) {
    } else if (named(name, "say-as")) {
        if (s->canAddText()) openSayAs(s, atts);
    } else if (named(name, "sub")) {
        const char *alias = getAttributeValue(atts, "ALIAS");
        if (alias && s->canAddText()) {
            HDEBUG(kStart, "%s tag with alias=%s", name, alias);
            // The alias takes the place of the content and counts as document text, so it goes
            // through the same blanking as a text run.
            appendAsText(s, alias, strlen(alias));
        }
        // Set after the alias is written, because the test above would otherwise refuse it. It
        // does not depend on that test, just as endElement releases the block without one.
        s->setBlockAddText();
    } else if (named(name, "phoneme")) {
        if (s->canAddText()) phoneme(s, name, atts);
        // The notation replaces the content, so the text inside the element is held back until its
        // end tag.
        s->setBlockAddText();
    } else if (named(name, "metadata")) {
        s->setBlockAddText();
    } else if (named(name, "voice")) {
        if (!s->canAddTextBlock()) {
            HDEBUG(kStart, "Add text blocked, tag ignored");
            return;
        }
        openVoice(s, atts);
    } else if (named(name, "emphasis")) {
        if (s->canAddText()) emphasis(s, name, atts);
    } else if (named(name, "prosody")) {
        if (s->canAddText()) openProsody(s, atts);
    } else {
        HDEBUG(kStart, "Unknown or supported tag:%s, it will be ignored ", name);
    }
}

// Undoes what the start tag left on the state: pops stacks, ends modes and releases blocks.
// Elements that keep nothing need no work here.
void endElement(void *state, const char *name) {
    SSMLState *s = static_cast<SSMLState *>(state);
    if (!s || !name) return;
    // Released without asking canAddText, which these very elements have made refuse.
    if (named(name, "sub") || named(name, "phoneme") || named(name, "metadata")) {
        s->relBlockAddText();
    } else if (named(name, "paragraph") || named(name, "p") || named(name, "sentence") ||
               named(name, "s")) {
        structureEnd(s, name);
    } else if (named(name, "say-as")) {
        if (s->canAddText()) closeSayAs(s);
    } else if (named(name, "voice")) {
        if (s->canAddTextBlock()) closeVoice(s);
    } else if (named(name, "prosody")) {
        if (s->canAddText()) closeProsody(s);
    } else if (named(name, "audio")) {
        if (s->canAddText()) audioClose(s);
    } else if (named(name, "mark") || named(name, "break")) {
    } else if (named(name, "speak") || named(name, "prompt")) {
        if (s->canAddText()) xmllangClose(s);
    } else {
        HDEBUG(kEnd, "Unknown closing tag %s", name);
    }
}

// Takes one run of text, either straight to the filtered text or through the say-as mode in force.
// Text under a block, such as the content of sub or phoneme, is dropped.
void charData(void *state, char *text, size_t length) {
    SSMLState *s = static_cast<SSMLState *>(state);
    if (!s || !text || length == 0) return;
    // A run right after a tag may hold only the tag's stored strings: it
    // starts with NUL and has no characters.
    length = strnlen(text, length);
    if (length == 0 || !s->canAddText()) return;
    // Each mode that sayAsText knows must be listed here, or its text would take the plain path
    // and never be transformed.
    const bool modes = s->isSpellOut() || s->isSayAsNumber() || s->isSayAsVXMLdate() ||
                       s->isSayAsBoolean() || s->isSayAsVXMLcurrency() || s->isSayAsDate();
    if (!modes) {
        HDEBUG(kCharData,
               "Adding unmarked text: %.*s",
               static_cast<int>(length > INT_MAX ? INT_MAX : length),
               text);
        appendAsText(s, text, length);
        return;
    }
    // Say-as runs are single values: one bounded by the int lengths the
    // mapping functions take.
    if (length > INT_MAX / 4) {
        s->setErrorMalloc();
        return;
    }
    // A run of 10 bytes gives 84 for the output, and the allocation is 94 bytes: the output first,
    // then the cleaned copy at offset 84. One block means one check and one free.
    const size_t size = 2 * length + 64;
    char *work = static_cast<char *>(malloc(size + length));
    if (!work) {
        HERROR(kCharData, "Error allocating memory of size %zu", size);
        s->setErrorMalloc();
        return;
    }
    char *clean = work + size;
    // Blanked before the transformation and not after it, since sayAsText adds annotations whose
    // own backquotes have to survive.
    const size_t cleaned = blankBackquotes(text, length, clean);
    const size_t n = sayAsText(s, clean, static_cast<int>(cleaned), work, size);
    HDEBUG(kCharData, "Adding unmarked text: %s", work);
    s->addToFilteredText(work, static_cast<int>(n));
    // What follows spelled-out text has to be kept apart from it; the same flag is used after a
    // pause.
    if (s->isSpellOut()) s->setSpellAddSpace(true);
    free(work);
}

// The table through which these three functions are reached from outside. The values are
// positional, so their order has to follow the fields of SSMLHandlers.
const SSMLHandlers kSSMLElementHandlers = {startElement, endElement, charData};
