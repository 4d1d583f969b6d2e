// The romanizer manager of a synthesis thread: everything that concerns
// text before the engine.  For a language without a romanizer it prepares
// the text itself (PlainTextPath): bytes mapped through ConversionTable,
// line feeds folded, and the characters the engine would read as commands
// escaped.  For a language with a romanizer it loads the module named by
// the language section's Path_Rom (once; the instance is kept for every
// later switch back) and routes text, marks and parameters to it.
#ifndef ULXSYNTH_ROMANIZERMANAGER_H
#define ULXSYNTH_ROMANIZERMANAGER_H

#include <stdint.h>

#include <atomic>

#include <ulxmodule.h>
#include <vukdev/inifile.h>
#include <vukdev/libloader.h>
#include <vukdev/vukthread.h>

class SynthThread;

// The path without a romanizer, as functions of the text alone (the
// manager and the fuzz target share them).
struct PlainTextPath {
    // Byte map: control characters and the unassigned or quote-like bytes
    // of 0x80-0x9f become a space or an apostrophe; line feed stays.
    static const unsigned char ConversionTable[256];
    static const char backSlash[];
    static const char doubleBackSlash[];
    static const char quadBackSlash[];

    // Maps every byte up to the NUL in place, unless a corpora version is
    // configured (the engine then reads the bytes as they are).
    static void convertText(unsigned char *text, uint32_t corporaVersion);
    // Characters the walk adds to the converted text: its escapes, less one
    // for every line feed it drops.  The walk's output is exactly
    // strlen(text) + this long.
    static int countAdditionSpace(const unsigned char *text, int annotations);
    // Asked before each character; nonzero ends the walk with an empty text.
    typedef int (*StopProbe)(void *data, int position);
    // Escapes length characters of text (already converted; line feeds are
    // rewritten in place) into out, which has room for
    // length + countAdditionSpace + 1 bytes.  The characters written, or -1
    // when the probe stopped the walk (out is then "").
    static int walk(char *text, int length, int annotations, char *out, StopProbe probe,
                    void *data);
};

class RomanizerManager {
public:
    explicit RomanizerManager(SynthThread *owner);
    ~RomanizerManager();

    // Romanizer parameter id: 0 text mode, 2 language, 3, 14, 15 and the
    // notices 1000-1003.  Without a romanizer the result is 0 (language:
    // the previous language, -1 for a language that has a romanizer slot).
    int setParam(int32_t id, int value);
    // Keeps a writable text that stays valid until the next processSentence.
    int addText(char *text, int length, int annotations);
    // The next piece for the engine in *out and its length; 0 when none.
    int processSentence(char **out, int flush);
    int processRemaining(char **out);
    int insertIndex();
    int addParam(const char *text, int length);
    // Application thread: only raises the stop flag, so that a walk on the
    // synthesis thread ends at its next character.
    int stop();
    // Called once the synthesis thread is idle: drops the pending text and
    // lowers the flag.
    int resume();
    // Code-set conversion through the language's romanizer (loaded when
    // needed, not made active), from any thread: serialised per instance,
    // and *out is a malloc'd copy that the caller frees (the instance's own
    // buffer is reused by its next call). -1 when the language has no
    // romanizer or it cannot be loaded; code sets other than 8: 0 and
    // *out untouched; else the romanizer's answer (*out null unless 0).
    int UnicodeToMBCS(uint32_t packedLanguage, const unsigned short *text, char **out, int flag);
    int MBCSToUnicode(uint32_t packedLanguage, const char *text, unsigned short **out);
    // The active romanizer's message of its last error, written into a
    // buffer of at least 100 bytes (emptied first: the romanizer appends);
    // "No Romanizer Error" (19 bytes) without a romanizer.
    void romErrorMessage(char *buffer);
    void romClearErrors();
    int romProgStatus();
    RomInstance *getRom(uint32_t packedLanguage);

    // Language 6 and 11 dialects 0-1, 8, 10 and 16 dialect 0.
    static int isRomExist(int language, int dialect);
    int isStopped() const { return m_stopped.load(); }

private:
    RomanizerManager(const RomanizerManager &) = delete;
    RomanizerManager &operator=(const RomanizerManager &) = delete;

    int setActiveLanguage(unsigned char language, unsigned char dialect, RomInstance **out);
    // The instance of the pair, loading its module when needed; null when
    // the pair has no romanizer or it cannot be made.
    RomInstance *getRomanizerInst(unsigned char language, unsigned char dialect);
    // The instance of the packed value's language (loading it) and its
    // conversion lock; null when there is none.
    RomInstance *conversionInstance(uint32_t packedLanguage, Mutex **lock);
    // The Path_Rom value of the section, or null.
    const char *getLibraryName(const char *section);
    // -2 when the escaped copy cannot be made (*text then stays converted
    // but unescaped), else 0.
    int processText(char **text, unsigned long length, int annotations);
    static int stopProbe(void *self, int position);

    Mutex m_lock;
    IniFileReader m_config;
    LibraryLoader *m_loaders[18][2];
    RomGetObjectFn m_factory;
    Mutex m_convertLocks[18][2];  // one conversion at a time per instance
    RomInstance *m_active;
    int m_annotations;
    std::atomic<int> m_stopped;
    RomInstance *m_instances[18][2];
    SynthThread *m_owner;
    int m_language;
    int m_dialect;
    char *m_pendingText;
    char *m_processedText;
    int m_pendingLength;
};

#endif
