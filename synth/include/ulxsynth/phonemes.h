// Phoneme tables: the records that an engine's registration wrote into its
// language section of ulx.ini under the keys Phoneme0, Phoneme1, ..., one
// sorted table per language, searched by the four-character phoneme code
// the engine reports. One Phonemes object serves every instance; it is
// built once and only read afterwards.
#ifndef ULXSYNTH_PHONEMES_H
#define ULXSYNTH_PHONEMES_H

#include <stdint.h>

#include <ulxsynth/enginearray.h>

// One configuration entry: fifteen decimal numbers, "%d %d %d %d %hd %hd
// %hd" and eight "%ld".
struct PhonemeRecord {
    char name[4];  // the code, 0 after a shorter name
    int16_t values[3];
    int32_t language;  // packed language of the section, code set 0
    int32_t attributes[8];

    // The name as one signed 32-bit number (its bytes in memory order),
    // which is how records are ordered and how engines report phonemes.
    int32_t key() const;
};

// The sorted records of one language.
class PhonemeData : public EngineListData {
public:
    // Searches index with 16 bits: a table holds at most this many records.
    static constexpr unsigned kMaxRecords = 32767;

    // Reads Phoneme0, Phoneme1, ... of the language's section from config
    // until a key is missing, a growth fails or the bound is reached (what
    // was read is kept), and sorts the records by name. The bound is
    // lowered only by tests.
    PhonemeData(const LangIdentifier *language, IniFileReader &config,
                unsigned bound = kMaxRecords);
    ~PhonemeData() override;

    // The record named name, or null.
    const PhonemeRecord *findPhoneme(int32_t name) const;
    unsigned getCount() const { return m_count; }
    const PhonemeRecord *getRecord(unsigned i) const {
        return i < m_count ? &m_records[i] : nullptr;
    }

    // Orders records by name: -1, 0, 1.
    static int compare(const void *a, const void *b);
    // Parses one entry's value into record; numbers that are missing
    // leave their fields as they are.
    static void parseRecord(const char *text, PhonemeRecord *record);

private:
    int ensureArraySize(unsigned bound);
    const PhonemeRecord *search(int32_t name, int lo, int hi) const;

    PhonemeRecord *m_records;
    uint16_t m_capacity;
    uint16_t m_count;
};

// One PhonemeData per configured language.
class Phonemes : public EngineList {
public:
    Phonemes();
    ~Phonemes() override;

    // The language's record named name (language and dialect decide, the
    // code set does not); null when there is none.
    const PhonemeRecord *getPhoneme(const LangIdentifier *language, int32_t name) const;
};

#endif
