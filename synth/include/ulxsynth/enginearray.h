// The engine registry: one record per language and dialect that ulx.ini
// names, each holding the engine module loaded for it on first use.
//
// EngineList is the table (sized from the configuration's language
// sections) that also carries the phoneme tables; EngineArray is the
// registry built on it, which loads a language's module (key Path), gets
// its engine through the module's getObject and starts it. EngineData is
// one loaded engine.
#ifndef ULXSYNTH_ENGINEARRAY_H
#define ULXSYNTH_ENGINEARRAY_H

#include <stdint.h>

#include <ulxmodule.h>
#include <ulxsynth/langidentifier.h>
#include <vukdev/inifile.h>
#include <vukdev/libloader.h>
#include <vukdev/vukthread.h>

// Callback mask of a language without a CallbackFlag key (or without a
// record): characters processed, no word or user indices.
const uint32_t kDefaultCallbackFlag = 0x3f;
// Callback mask bits the synthesis thread tests.
const uint32_t kCallbackWord = 0x001;
const uint32_t kCallbackWordIndex = 0x100;
const uint32_t kCallbackUserIndex = 0x200;

// Base of every table entry.
class EngineListData {
public:
    EngineListData() : m_callbackFlag(kDefaultCallbackFlag) {}
    virtual ~EngineListData() {}

    uint32_t getCallbackFlag() const { return m_callbackFlag; }
    void setCallbackFlag(uint32_t flag) { m_callbackFlag = flag; }

private:
    EngineListData(const EngineListData &) = delete;
    EngineListData &operator=(const EngineListData &) = delete;

    uint32_t m_callbackFlag;
};

// Table of language L, dialect D at dialects * (L - 1) + D. Takes no lock:
// EngineArray locks around it, the phoneme tables are read-only once
// built.
class EngineList {
public:
    // Reads ulx.ini (ULXINI, ./ulx.ini, the system directory) and sizes
    // the table from its language sections.
    EngineList();
    // Destroys every entry.
    virtual ~EngineList();

    // The entry, or null when out of range or empty.
    EngineListData *getData(const LangIdentifier *language) const;
    // Stores the entry with its callback flag read from the language's
    // section: 1, or 0 when out of range (the entry is then not stored and
    // stays the caller's). An entry stored there before is destroyed.
    int setData(const LangIdentifier *language, EngineListData *data);
    // Sets the entry's callback flag from CallbackFlag of the language's
    // section. 1.
    int setCallbackFnFlag(const LangIdentifier *language, EngineListData *data);
    // Destroys the language's entry and clears its slot.
    void removeData(const LangIdentifier *language);

    // Walk the configuration's sections in file order (the first skips
    // sections whose name does not start with a digit): 1 with the
    // identifier set from the section name, 0 at the end.
    int getFirstLanguage(LangIdentifier *language);
    int getNextLanguage(LangIdentifier *language);

    // 1 when 1 <= language <= maxLanguage and dialect < dialects.
    int rangeCheck(const LangIdentifier *language) const;
    unsigned getMaxLanguage() const { return m_maxLanguage; }
    unsigned getDialects() const { return m_dialects; }

    // CallbackFlag text as read with "%10x": kDefaultCallbackFlag for null,
    // all bits for text that is not hexadecimal.
    static uint32_t callbackFlagFromText(const char *text);
    // Corpora text "a.b.c.d" as a << 24 | b << 16 | c << 8 | d; missing
    // numbers count 0, null gives 0.
    static uint32_t corporaFromText(const char *text);

protected:
    // Key lookups; the section walk has a reader of its own, so that
    // lookups never move it.
    IniFileReader &config() { return m_config; }

private:
    EngineList(const EngineList &) = delete;
    EngineList &operator=(const EngineList &) = delete;

    void setMaxLangAndDialect();
    int languageFromHeader(const char *header, LangIdentifier *language);
    long slot(const LangIdentifier *language) const;

    EngineListData **m_table;  // m_maxLanguage * m_dialects entries, or null
    // Wider than a byte, so that dialect 255 still gives 256 dialects.
    unsigned m_maxLanguage;
    unsigned m_dialects;
    IniFileReader m_sections;
    IniFileReader m_config;
};

// One language's engine: the module, its factory and the started engine.
class EngineData : public EngineListData {
public:
    // Loads the module, gets an engine (interface 2) and starts it. When
    // start fails the engine is closed and released and the module
    // unloaded at once; a module without getObject, or whose factory gives
    // no engine, stays loaded with a null engine.
    explicit EngineData(const char *path);
    // Closes and releases the engine, then unloads the module.
    ~EngineData() override;

    EngineWrapper *getEngine() const { return m_engine; }
    // Null once the module was unloaded after a failed start.
    const LibraryLoader *getLibrary() const { return m_library; }
    // The user dictionary active on this engine; not owned.
    void *getDictData() const { return m_dictData; }
    void setDictData(void *data) { m_dictData = data; }

private:
    LibraryLoader *m_library;
    EngineWrapper *m_engine;  // one reference held
    EngineGetObjectFn m_entry;
    void *m_dictData;
};

// The registry of one synthesis thread. Its lock is held across lookup,
// load and start, so that one registry loads and starts each language once
// whichever threads ask. A caller may hold the synthesis thread's mutex
// when it calls in here; the registry never calls out while holding its
// lock except into the engine's getObject, start, close and release.
class EngineArray : protected EngineList {
public:
    EngineArray();
    // Closes, releases and unloads every engine.
    ~EngineArray() override;

    // The record, loading the engine on first use; null when the language
    // is out of range or has no Path. A language whose engine failed keeps
    // its record (with a null engine) until removeEngine.
    EngineData *getEngineData(const LangIdentifier *language);
    // The record's engine (loading it as getEngineData), or null.
    EngineWrapper *getEngine(const LangIdentifier *language);
    // The loaded record's callback flag; kDefaultCallbackFlag without one.
    uint32_t getCallbackFnFlag(const LangIdentifier *language);
    // Packed Corpora of the language's section, 0 when missing.
    uint32_t getCorporaVersion(const LangIdentifier *language);
    // Concatenative and Path of the language's section, or null. The text
    // lives as long as the registry.
    const char *getConcatenativeVersion(const LangIdentifier *language);
    const char *getLibraryName(const LangIdentifier *language);
    // Closes, releases and unloads the language's engine.
    void removeEngine(const LangIdentifier *language);

    using EngineList::getDialects;
    using EngineList::getMaxLanguage;
    using EngineList::rangeCheck;

private:
    const char *keyText(const LangIdentifier *language, const char *key);

    Mutex m_lock;
};

#endif
