// A stand-in romanizer module for libulx's tests: sentence-wise pass-through
// of the input with its index marks and annotations re-emitted, UCS-2 to
// and from a simple multibyte code (UTF-8 of the basic plane), a volume-3
// user dictionary on the skip-list store, and an errorMessage that appends
// as the real one does. Switches and counters through fakeRomanizerControl;
// README.md beside this file describes it.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include <ulxmodule.h>
#include <vukdev/skiplist.h>
#include <vukdev/vukstring.h>

namespace {

// Feeds text through a pretend romanizer and lets a test steer and count what happens.
// getRomObject hands out reference-counted FakeRomanizer objects; addText, insertIndex and
// addParam gather bytes in m_input, and processSentence cuts one sentence at a time from its
// front. The dictionary methods act on the SkipList the caller passes in, not on the text path.
// The atomics here are shared by all instances in the process: the objects and the factory update
// them, and fakeRomanizerControl reads or sets them by key.
struct Control {
    std::atomic<long> refuse;  // the factory stores nothing
    std::atomic<long> factoryCalls;
    std::atomic<long> objects;
    std::atomic<long> live;
    std::atomic<long> lastError;      // error code for errorMessage
    std::atomic<long> failConvert;    // processSentence answers -1
    std::atomic<long> conversions;    // UCS2ToMBCS and MBCSToUCS2 calls
    std::atomic<long> directoryNull;  // the last factory call had no directory
};
// Static storage starts these at zero, so the refuse and failConvert switches are off until a test
// sets them.
Control g_control;
std::mutex g_directoryLock;
// Guarded by g_directoryLock. No constructor: instances on several threads
// may load the module at once, and a static initializer would race with the
// first calls as ThreadSanitizer sees it (the loader's lock is hidden from it).
char g_lastDirectory[4096];

// Marks in the input: 0x01, the text to re-emit after a space, 0x02.
const char kMarkOpen = '\x01';
const char kMarkClose = '\x02';

// The three marks are ASCII, so no byte of a multibyte UTF-8 character can match one.
inline bool isSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// 0 is accepted as a request for the default; setParam stores it as 0x60000.
bool acceptedCodeSet(long codeSet) {
    return codeSet == 0 || codeSet == 0x60000 || codeSet == 0x60100 || codeSet == 0x60800;
}

// Codes are matched as whole values, not as combined bits: 3 is neither 1 nor 2 here and gives
// nullptr, for which errorMessage appends nothing.
const char *message(long code) {
    switch (code) {
    case 0:
        return "No Error";
    case 1:
        return "Dynamic memory allocation failed.";
    case 2:
        return "Dictionary file not found.";
    case 4:
        return "Error reading dictionary file.";
    case 8:
        return "Incompatible dictionary found.";
    case 32:
        return "Error Unicode conversion.";
    case 64:
        return "Unknown character found.";
    default:
        return nullptr;
    }
}

// Lifetime goes by reference count alone: the count starts at 0, the factory raises it to 1, and
// the private destructor leaves release() as the way to destroy an object.
class FakeRomanizer final : public RomInstance {
public:
    explicit FakeRomanizer(const char *directory)
        : m_refs(0),
          m_stopped(0),
          m_converting(0),
          m_codeSet(0x60000),
          m_textMode(0),
          m_numberMode(1),
          m_annotations(0),
          m_wordIndices(0),
          m_dictionaryOn(1),
          m_retroflex(0),
          m_errors(0),
          m_dict(nullptr),
          m_out(nullptr),
          m_mbcs(nullptr),
          m_ucs2(nullptr),
          m_directory(directory != nullptr ? directory : "") {}

    int queryInterface(unsigned long, void **out) override {
        if (out != nullptr) *out = nullptr;
        return 0;
    }
    int addRef() override { return ++m_refs; }
    // The decremented count is kept in a local, because once this reference is given up another
    // thread's release may delete the object, and m_refs could no longer be read.
    int release() override {
        int left = --m_refs;
        if (left > 0) return left;
        g_control.live--;
        delete this;
        return 0;
    }

    // Copying stops at a NUL before length: "ab", NUL, "c" with length 4 appends two bytes. So
    // m_input holds no NUL from here, which the strdup in processSentence relies on. Null or empty
    // text counts as success and leaves the annotation setting alone.
    int addText(const char *text, int length, int annotationsInText) override {
        if (text == nullptr || length == 0) return 1;
        m_annotations = annotationsInText;
        if (!acceptedCodeSet(m_codeSet)) return 0;
        m_input.append(text, strnlen(text, static_cast<size_t>(length)));
        return 1;
    }
    // The index travels inside the text as a marked run, so it keeps its place among the words and
    // comes out as " `ui".
    int insertIndex() override {
        mark("`ui", 3);
        return 1;
    }
    // Bounded like addText, but the text is wrapped in marks, so a full stop inside it does not
    // end a sentence.
    int addParam(const char *text, int length) override {
        if (text == nullptr || length == 0) return 1;
        mark(text, static_cast<int>(strnlen(text, static_cast<size_t>(length))));
        return 1;
    }
    // Answers 3 when stopped, 0 with no input, 1 when the sentence is still incomplete, 2 with a
    // sentence in *out, and -1 on failure. *out is nulled first, so it is set only together with
    // 2.
    int processSentence(char **out, int flush) override {
        if (out != nullptr) *out = nullptr;
        if (m_stopped.load()) return 3;
        if (m_input.empty()) return 0;
        // resume() waits for this to fall back to 0, so each return below has to clear it first; a
        // path that forgot would leave resume() looping.
        m_converting = 1;
        size_t end = sentenceEnd(flush != 0);
        if (end == 0) {
            m_converting = 0;
            return 1;
        }
        // The sentence is consumed even though it fails, so the next call goes on with the
        // following one instead of failing on the same text.
        if (g_control.failConvert.load()) {
            m_input.erase(0, end);
            m_converting = 0;
            return -1;
        }
        std::string piece;
        // An opening mark turns into a space and a closing one vanishes: "Hi", 0x01, "`ui", 0x02,
        // "." becomes "Hi `ui.".
        for (size_t i = 0; i < end; ++i) {
            char c = m_input[i];
            if (c == kMarkOpen) {
                piece.push_back(' ');
            } else if (c != kMarkClose) {
                piece.push_back(c);
            }
        }
        m_input.erase(0, end);
        // This ends the life of the string handed out by the previous successful call; callers
        // that need it longer must copy it. The instance keeps ownership of the new one too.
        free(m_out);
        m_out = strdup(piece.c_str());
        m_converting = 0;
        if (m_out == nullptr) {
            m_errors |= 1;
            return -1;
        }
        if (out != nullptr) *out = m_out;
        return 2;
    }
    // The stop lasts: processSentence answers 3 until resume() is called, and the pending input
    // stays until then.
    int stop() override {
        m_stopped = 1;
        return 1;
    }
    int resume() override {
        while (m_converting.load()) usleep(100000);
        // Emptied before m_stopped is cleared, so that processSentence does not take up text left
        // from before the stop.
        m_input.clear();
        m_stopped = 0;
        return 1;
    }

    // The instance's buffer, reused by the next call (as the real one).
    int UCS2ToMBCS(const unsigned short *text, char **out, int) override {
        // Counted ahead of the argument checks, so calls with null arguments show in the counter
        // as well.
        g_control.conversions++;
        if (out == nullptr) return 1;
        *out = nullptr;
        if (text == nullptr) return 0;
        size_t n = 0;
        while (text[n] != 0) ++n;
        // A 16-bit unit needs at most three bytes, plus the terminator: 2 units reserve 7 bytes.
        // m_mbcs is replaced only on success, since a failed realloc leaves the old block
        // allocated and still owned.
        char *buffer = static_cast<char *>(realloc(m_mbcs, n * 3 + 1));
        if (buffer == nullptr) return 32;
        m_mbcs = buffer;
        char *w = buffer;
        for (size_t i = 0; i < n; ++i) {
            // U+00E9 falls in the two-byte range: 0xc0 | 3 and 0x80 | 0x29 give c3 a9. Surrogates
            // are not paired up; each half becomes its own '?'.
            unsigned c = text[i];
            if (c < 0x80) {
                *w++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *w++ = static_cast<char>(0xc0 | c >> 6);
                *w++ = static_cast<char>(0x80 | (c & 0x3f));
            } else if (c >= 0xd800 && c <= 0xdfff) {
                *w++ = '?';
            } else {
                *w++ = static_cast<char>(0xe0 | c >> 12);
                *w++ = static_cast<char>(0x80 | (c >> 6 & 0x3f));
                *w++ = static_cast<char>(0x80 | (c & 0x3f));
            }
        }
        *w = 0;
        *out = buffer;
        return 0;
    }
    int MBCSToUCS2(const char *text, unsigned short **out) override {
        g_control.conversions++;
        if (out == nullptr) return 1;
        *out = nullptr;
        if (text == nullptr) return 0;
        size_t n = strlen(text);
        // No sequence yields more units than it has bytes, so n + 1 units are enough for the text
        // and its terminator.
        unsigned short *buffer =
            static_cast<unsigned short *>(realloc(m_ucs2, (n + 1) * sizeof(unsigned short)));
        if (buffer == nullptr) return 32;
        m_ucs2 = buffer;
        const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
        unsigned short *w = buffer;
        while (*p != 0) {
            // c3 a9 gives 3 << 6 | 0x29, that is 0xe9. The terminating NUL fails the continuation
            // test and && stops there, so a cut-off sequence is not read past its end. A byte that
            // fits no form gives '?' and moves on by one; a four-byte character therefore becomes
            // four of them.
            unsigned c = *p;
            if (c < 0x80) {
                *w++ = static_cast<unsigned short>(c);
                p += 1;
            } else if ((c & 0xe0) == 0xc0 && (p[1] & 0xc0) == 0x80) {
                *w++ = static_cast<unsigned short>((c & 0x1f) << 6 | (p[1] & 0x3f));
                p += 2;
            } else if ((c & 0xf0) == 0xe0 && (p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80) {
                *w++ = static_cast<unsigned short>((c & 0x0f) << 12 | (p[1] & 0x3f) << 6 |
                                                   (p[2] & 0x3f));
                p += 3;
            } else {
                *w++ = '?';
                p += 1;
            }
        }
        *w = 0;
        *out = buffer;
        return 0;
    }

    // Most ids answer with the previous value, but id 3 answers 0 or -6, and an unknown id or a
    // refused code set answers 0.
    int setParam(int32_t id, int value) override {
        int previous;
        switch (id) {
        case 0:
            previous = m_textMode;
            // Out-of-range values are replaced, not refused: 7 stores 0.
            m_textMode = value >= 0 && value <= 3 ? value : 0;
            return previous;
        case 1:
            previous = m_numberMode;
            m_numberMode = value == 0 || value == 1 ? value : 1;
            return previous;
        case 2:
            // A refused code set leaves the current one in force, so m_codeSet always holds an
            // accepted, nonzero value.
            if (!acceptedCodeSet(value)) return 0;
            previous = m_codeSet;
            m_codeSet = value == 0 ? 0x60000 : value;
            return previous;
        case 3:
            if (value != 0 && value != 1) return -6;
            m_dictionaryOn = value;
            return 0;
        case 14:
            previous = m_wordIndices;
            m_wordIndices = value;
            return previous;
        case 15:
            previous = m_retroflex;
            m_retroflex = value;
            return previous;
        default:
            return 0;
        }
    }
    int getParam(int32_t id) override {
        switch (id) {
        // Reads what addText last recorded, not the text mode that setParam stores under the same
        // id.
        case 0:
            return m_annotations;
        case 2:
            return m_codeSet;
        case 3:
            return m_dictionaryOn;
        case 14:
            return m_wordIndices;
        case 15:
            return m_retroflex;
        default:
            // Also the answer for id 1: the number mode can be set, and its old value seen through
            // setParam, but it is not readable here.
            return -1;
        }
    }
    int reset() override { return 1; }
    int clearInput() override { return 1; }
    int pause(int) override { return 1; }
    // lastError is shared, so this also resets the message that other instances would report.
    void clearErrors() override {
        m_errors = 0;
        g_control.lastError = 0;
    }
    int progStatus() override { return m_errors; }
    // The buffer must already hold a terminated string with room for the text after it. The code
    // comes from the shared lastError switch, not from this instance's m_errors.
    void errorMessage(char *buffer) override {
        if (buffer == nullptr) return;
        const char *text = message(g_control.lastError.load());
        if (text != nullptr) strcat(buffer, text);  // appends, as the real one does
    }

    // Null when memory runs out. The object does not track what it creates: its destructor frees
    // no dictionary, so the caller has to pass each one to deleteDict.
    void *newDict() override { return new (std::nothrow) SkipList(); }
    void deleteDict(void *dict) override {
        delete static_cast<SkipList *>(dict);
        m_dict = nullptr;
    }
    void setDict(void *dict) override { m_dict = static_cast<SkipList *>(dict); }
    // Answers -3 when the file is missing or empty; otherwise the store's -2 becomes -1 and its
    // other negative results become -2.
    int loadDict(void *dict, int32_t, const char *fileName) override {
        if (dict == nullptr || fileName == nullptr) return -3;
        char found[4096];
        const char *path = fileName;
        if (!fileExists(fileName)) {
            // The search is tried only when the name does not exist as given, and names of 1024
            // bytes or more are turned away before it.
            if (strlen(fileName) >= 1024 || !fileFindInPath(fileName, found)) return -3;
            path = found;
        }
        struct stat st;
        if (stat(path, &st) != 0 || st.st_size == 0) return -3;
        int r = static_cast<SkipList *>(dict)->load(path);
        if (r == -2) return -1;
        return r < 0 ? -2 : 0;
    }
    // Maps the store's results as loadDict does, but null arguments give -1 here, not -3.
    int saveDict(void *dict, int32_t, const char *fileName) override {
        if (dict == nullptr || fileName == nullptr) return -1;
        int r = static_cast<SkipList *>(dict)->save(fileName);
        if (r == -2) return -1;
        return r < 0 ? -2 : 0;
    }
    // 5 means no entry, and the outputs are then left untouched, unlike in walk(). On success
    // *translation is the entry's own pointer, not a copy, so the caller must not free it.
    int lookupDictExt(void *dict, int32_t, void *key, int32_t keyLength, void **translation,
                      int32_t *translationLength, ULXPartOfSpeech *partOfSpeech,
                      ULXLanguageDialect) override {
        if (dict == nullptr) return 5;
        Key k(static_cast<char *>(key), keyLength);
        Translation *t = static_cast<SkipList *>(dict)->search(&k);
        if (t == nullptr) return 5;
        if (translation != nullptr) *translation = t->first;
        if (translationLength != nullptr) *translationLength = t->firstLength;
        if (partOfSpeech != nullptr) *partOfSpeech = t->partOfSpeech;
        return 0;
    }
    int updateDictExt(void *dict, int32_t, void *key, int32_t keyLength, void *translation,
                      int32_t translationLength, ULXPartOfSpeech partOfSpeech,
                      ULXLanguageDialect) override {
        if (dict == nullptr) return -2;
        SkipList *list = static_cast<SkipList *>(dict);
        Key k(static_cast<char *>(key), keyLength);
        // A null translation means delete, and the answer is 0 whether or not the key was there.
        if (translation == nullptr) {
            list->remove(&k);
            return 0;
        }
        const char *text = static_cast<const char *>(translation);
        Translation t(text, translationLength, text, text, partOfSpeech);
        return list->insert(&k, &t) == 0 ? 0 : -2;
    }
    int findFirstDictEntryExt(void *dict, int32_t, void **key, int32_t *keyLength,
                              void **translation, int32_t *translationLength,
                              ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect) override {
        return walk(dict, true, key, keyLength, translation, translationLength, partOfSpeech);
    }
    int findNextDictEntryExt(void *dict, int32_t, void **key, int32_t *keyLength,
                             void **translation, int32_t *translationLength,
                             ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect) override {
        return walk(dict, false, key, keyLength, translation, translationLength, partOfSpeech);
    }
    int isValidUserDictEntry(const char *, int32_t, int32_t) override { return 1; }
    int mbcs2Rom(const char *, char **out) override {
        if (out != nullptr) *out = nullptr;
        return 1;
    }
    int rom2Mbcs(const char *, char **out) override {
        if (out != nullptr) *out = nullptr;
        return 1;
    }

private:
    ~FakeRomanizer() {
        free(m_out);
        free(m_mbcs);
        free(m_ucs2);
    }

    // length is taken on trust, so callers bound it first. The two mark bytes are reserved: inside
    // the text they would confuse sentenceEnd.
    void mark(const char *text, int length) {
        m_input.push_back(kMarkOpen);
        m_input.append(text, static_cast<size_t>(length));
        m_input.push_back(kMarkClose);
    }

    // Bytes of the input that make up the next sentence (through its end
    // mark, the blanks after it and the marks among them); 0 when it is not
    // complete (with flush: everything).
    size_t sentenceEnd(bool flush) const {
        // For "Hi. ", 0x01, "`ui", 0x02, "Yes." the scan completes at the first full stop, passes
        // the blank and the mark, and returns 9, the offset of "Y"; the index thus leaves with the
        // sentence before it.
        bool inMark = false;
        bool complete = false;
        for (size_t i = 0; i < m_input.size(); ++i) {
            char c = m_input[i];
            if (c == kMarkOpen) {
                inMark = true;
                continue;
            }
            if (c == kMarkClose) {
                inMark = false;
                continue;
            }
            if (inMark) continue;
            // Tested before the end-mark check, so any nonblank right after an end mark starts a
            // new sentence: "3.14" is cut after "3.", and a second '.' in "..." begins its own
            // piece.
            if (complete && !isBlank(c)) return i;
            if (isSentenceEnd(c)) complete = true;
        }
        // An end mark as the last character is enough: "Hi." gives 3, while "Hi" gives 0 unless
        // flushing.
        return complete || flush ? m_input.size() : 0;
    }

    // Shared by the first and next calls. No position is kept in this object; getNext goes on from
    // the dictionary's own, so a walk has to begin with findFirstDictEntryExt.
    int walk(void *dict, bool first, void **key, int32_t *keyLength, void **translation,
             int32_t *translationLength, ULXPartOfSpeech *partOfSpeech) {
        Key *k = nullptr;
        Translation *t = nullptr;
        int r = dict == nullptr ? 0
                : first         ? static_cast<SkipList *>(dict)->getFirst(&k, &t)
                                : static_cast<SkipList *>(dict)->getNext(&k, &t);
        // A null dictionary ends up here too, as r is 0. The translation outputs are cleared, but
        // key and keyLength keep what the caller had in them.
        if (r == 0 || k == nullptr || t == nullptr) {
            if (translation != nullptr) *translation = nullptr;
            if (translationLength != nullptr) *translationLength = 0;
            if (partOfSpeech != nullptr) *partOfSpeech = 0;
            return 5;
        }
        if (key != nullptr) *key = k->bytes;
        if (keyLength != nullptr) *keyLength = k->length;
        if (translation != nullptr) *translation = t->first;
        if (translationLength != nullptr) *translationLength = t->firstLength;
        if (partOfSpeech != nullptr) *partOfSpeech = t->partOfSpeech;
        return 0;
    }

    // These three are atomic because stop(), resume() and the reference calls may come from a
    // thread other than the converting one.
    std::atomic<int> m_refs;
    std::atomic<int> m_stopped;
    std::atomic<int> m_converting;
    int m_codeSet;
    int m_textMode;
    int m_numberMode;
    int m_annotations;
    int m_wordIndices;
    int m_dictionaryOn;
    int m_retroflex;
    int m_errors;
    SkipList *m_dict;
    // These three come from strdup or realloc, so they are released with free; each is null until
    // its first use.
    char *m_out;
    char *m_mbcs;
    unsigned short *m_ucs2;
    // Pending text with the mark bytes inline; sentences leave from the front.
    std::string m_input;
    std::string m_directory;
};

// The key must not be null. Unknown keys give nullptr; a new switch needs a row here and, if
// "reset" should clear it, an entry in that list too.
std::atomic<long> *counter(const char *key) {
    struct Named {
        const char *key;
        std::atomic<long> *value;
    };
    const Named named[] = {
        {"refuse", &g_control.refuse},           {"factoryCalls", &g_control.factoryCalls},
        {"objects", &g_control.objects},         {"live", &g_control.live},
        {"lastError", &g_control.lastError},     {"failConvert", &g_control.failConvert},
        {"conversions", &g_control.conversions}, {"directoryNull", &g_control.directoryNull},
    };
    for (const Named &n : named)
        if (strcmp(key, n.key) == 0) return n.value;
    return nullptr;
}

}  // namespace

// Answers 1 with an object holding one reference that the caller must release, or 0 with *out
// nulled if out was given. Refused calls are counted as well.
ULX_MODULE_ENTRY int getRomObject(unsigned long kind, RomInstance **out, void *,
                                  const char *moduleDirectory) {
    g_control.factoryCalls++;
    if (out == nullptr) return 0;
    *out = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_directoryLock);
        snprintf(g_lastDirectory, sizeof g_lastDirectory, "%s",
                 moduleDirectory != nullptr ? moduleDirectory : "");
        // The buffer reads "" for a null directory and for an empty one; this flag tells them
        // apart.
        g_control.directoryNull = moduleDirectory == nullptr;
    }
    if ((kind != 1 && kind != 2) || g_control.refuse.load()) return 0;
    FakeRomanizer *rom = new (std::nothrow) FakeRomanizer(moduleDirectory);
    if (rom == nullptr) return 0;
    // Without this the count would still be 0, and the caller would hold no reference of its own.
    rom->addRef();
    g_control.objects++;
    g_control.live++;
    *out = rom;
    return 1;
}

// A non-null value sets the switch; the answer is its value afterwards,
// -1 for an unknown key. "reset" zeroes everything but "live".
ULX_MODULE_ENTRY long fakeRomanizerControl(const char *key, const char *value) {
    if (key == nullptr) return -1;
    if (strcmp(key, "reset") == 0) {
        // With a null value this is only a query, so nothing is cleared.
        if (value == nullptr) return 0;
        // "live" stays out because objects may still exist: zeroed with one alive, it would drop
        // to -1 at that object's release. Each key listed must be known to counter(), whose result
        // is used unchecked.
        for (const char *k : {"refuse", "factoryCalls", "objects", "lastError", "failConvert",
                              "conversions", "directoryNull"})
            counter(k)->store(0);
        return 0;
    }
    std::atomic<long> *c = counter(key);
    if (c == nullptr) return -1;
    // Text that is not a number parses as 0 and so switches off.
    if (value != nullptr) c->store(strtol(value, nullptr, 10));
    return c->load();
}

// The directory the factory was given last ("" for none) into buffer.
ULX_MODULE_ENTRY int fakeRomanizerDirectory(char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::lock_guard<std::mutex> lock(g_directoryLock);
    // Cuts a longer path to size - 1 characters and still terminates it.
    snprintf(buffer, static_cast<size_t>(size), "%s", g_lastDirectory);
    return 1;
}
