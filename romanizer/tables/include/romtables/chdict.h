// The romanizer's built-in dictionaries and tables: character index, lexicon,
// homograph tables, symbols, categories, stress patterns, surnames, the
// traditional-to-simplified map, name lists and the fifteen special-rule tables.
// All text is GB18030.  The tables are constant and compiled in; the
// special-rule records are process-wide, set up by the first CHDict and freed
// with the last.
#ifndef ROMTABLES_CHDICT_H
#define ROMTABLES_CHDICT_H

#include <stdint.h>

class RomInstParam;

// Dictionary types of wordLookup.
enum ChiDictType { CHIDICT_LEXICON = 1, CHIDICT_HOMOGRAPH = 2, CHIDICT_SYMBOL = 3 };

// The fifteen special-rule tables, in their fixed order.
enum ChiSpecTable {
    ChiSpec10,
    ChiSpec11,
    ChiSpec12,
    ChiSpec21,
    ChiSpec31,
    ChiSpec41,
    ChiSpec51,
    ChiSpec52,
    ChiSpec61,
    ChiSpec62,
    ChiSpec63,
    ChiSpec70,
    ChiSpec71,
    ChiSpec72,
    ChiSpec81,
    ChiSpecTableCount
};

// Name lists (each one string of concatenated two-byte characters; the
// double-surname list has a weight digit after each surname).
enum ChiNameList {
    NameSurname3,
    NameSurname2,
    NameSurname1,
    NameDoubleSurname,
    NameMiddle3,
    NameMiddle2,
    NameMiddle1,
    NameFinal3,
    NameFinal2,
    NameFinal1,
    NameListCount
};

// One special-rule table: word entries (key, then a 16-bit little-endian rule
// offset when the entry is two bytes longer than the key) and the rule area
// of NUL-terminated rule texts.
struct CHSpecDictStruct {
    const uint8_t *m_pWords;
    const char *m_pRules;
    uint16_t m_nWords;
    uint16_t m_nRuleSize;
    uint8_t m_nKeySize;
    uint8_t m_nEntrySize;

    // The rule of an entry of this table, or null when the table has no rules
    // or the offset lies outside the rule area.
    const char *getRule(const uint8_t *entry) const;
    const uint8_t *entryAt(int i) const;
    // Binary search over the key bytes; key holds m_nKeySize bytes.
    const uint8_t *find(const void *key) const;
};

// Shared-table header.
struct CHDictData {
    int indexKeySize;
    int indexCount;
    int indexEntrySize;
    uint32_t lexSize;
    int lexCountBlockSize;
    int symbolCount;
    int symbolEntrySize;
    int homoEntrySize[7];  // word lengths 2 to 8
    int homoCount[7];
};

// Pinyin codes: two bytes a syllable, {initial index or 255, tone * 50 + final}.
class PinYin {
public:
    static const char *const consonantTB[24];
    static const char *const vowelTB[36];

    // Writes the syllables of codes into out (NUL-terminated) and returns the
    // bytes written.  n = 0: the whole string up to a zero first byte; n > 0:
    // at most n syllables.  An invalid code ends the conversion.  out needs
    // 8 bytes a syllable.
    static int Code2Pinyin(const uint8_t *codes, char *out, int n);
    // Offset of the tone digit of a syllable text: its last character, or the
    // one before when that is a digit (a category character follows the
    // tone).  -1 for a null or empty text.
    static int getToneFromPinyin(const char *syllable);
};

class CHDict {
public:
    // Sets up the shared records under m_protectTBs when this is the first
    // instance.  The second argument has no effect.
    CHDict(RomInstParam *param, int unused);
    ~CHDict();

    // The index entry (16 bytes) of the character at text, or null.
    const uint8_t *getIndexEntryFromKey(const char *text) const;
    // Writes the character's default reading (NUL-terminated, at most 7
    // characters) and returns its length; 0 with out untouched when the
    // character has no entry or its entry holds no reading.
    int getPinyinFromKey(const char *text, char *out) const;
    // Category of the n-character word at text, and its stress code through
    // stress when not null; 0 when the word is unknown.
    uint8_t getWordGcat(const char *text, int n, uint8_t *stress) const;
    // Type 1: index entry (n = 1) or lexicon entry (characters 2 to n, category,
    // stress); type 2: homograph entry of an n-character word; type 3: symbol
    // entry.  Null when absent or for another type.
    const uint8_t *wordLookup(int type, const char *text, int n) const;
    // Binary search comparing the first keyBytes bytes; null when an argument
    // is 0 or nothing matches.
    static const uint8_t *binaryLookupWord(const void *key, const uint8_t *table, int keyBytes,
                                           int count, int entrySize);

    static uint8_t getGCat(const char *name);
    // Writes the first name of code into out (3 bytes), empty for an unknown code.
    static void recoverGCat(char *out, uint8_t code);
    static bool IsChildGC(uint8_t a, uint8_t b);
    static uint8_t GetCombinedGCat(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4);
    // StressTable index of pattern, or of the n-syllable default when the pattern
    // is null or empty; stressTableSize() when not in the table.
    static int getStress(const char *pattern, int n);
    // Writes the pattern of code for an n-syllable word into out (9 bytes).
    static void recoverStress(char *out, int code, int n);
    // Writes the pattern of a group read as tones (one digit per syllable, 0 neutral)
    // into out (9 bytes): code's pattern when it fits (recoverStress otherwise but
    // for more syllables than the pattern has); a word with neutral syllables
    // joined to it at run time keeps its own pattern with 0 for them (相处得 230);
    // any other group takes the default for its length with 0 for each neutral
    // syllable and its strongest other then 3, as the tables give a lexicon word.
    static void groupStress(char *out, int code, const char *tones);
    static int stressTableSize();
    // The default pattern for n syllables (1 to 8), else null.
    static const char *defaultStress(int n);
    static const char *stressPattern(int code);

    // Maps traditional characters of the NUL-terminated text to simplified ones
    // in place; returns the number of replacements.
    static int FanJianConvert(char *text);
    // The reading (capitalised, tone digit) of a one-character surname, or null.
    static const char *GetSurNamePY(const char *text, int bytes);
    static const char *nameList(ChiNameList which);
    static int surnameCount();
    static int fanJianCount();
    static int lexiconWordCount();

    // The fixed reading of the word of the given bytes (at most 12) in
    // ChiSpec81, or null.
    const char *getFixedReading(const char *text, int bytes) const;

    // The special-rule records; valid while any CHDict lives.
    const CHSpecDictStruct *spec(ChiSpecTable table) const;
    static const char *specName(ChiSpecTable table);
    const CHDictData &data() const;
    static int instanceCount();

    // Byte length of the GB18030 character at text: 0 at the end, else 1, 2 or 4
    // (a truncated character counts as the bytes that remain).
    static int charBytes(const char *text);

private:
    CHDict(const CHDict &) = delete;
    CHDict &operator=(const CHDict &) = delete;

    RomInstParam *m_param;
};

#endif
