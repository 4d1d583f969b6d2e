// The compiled tables, generated into tables_data.cpp by gen_tables.py.
#ifndef ROMTABLES_TABLES_DATA_H
#define ROMTABLES_TABLES_DATA_H

#include <stdint.h>

namespace romtables {

// Declares the constant tables that a generated source file defines: string pairs, packed byte
// arrays, and descriptors that point into byte arrays. Everything is extern const, so including
// the header stores nothing. An array without a bound has no length of its own and must be read
// with the count or size declared next to it.
struct CharPair {
    const char *key;
    const char *value;
};

struct SpecSource {
    const char *name;
    const uint8_t *words;
    const uint8_t *rules;
    uint16_t count;
    uint16_t ruleSize;
    uint8_t keySize;
    uint8_t entrySize;
};

extern const uint8_t Idx_pIndexTB[];
extern const uint32_t Idx_count;
extern const uint8_t Lex_pLexTB[];
extern const uint32_t Lex_size;
extern const uint32_t Lex_words;
extern const uint8_t *const HomoTB[7];
extern const uint16_t HomoCount[7];
extern const uint16_t HomoSize[7];
extern const uint8_t Sym_pSymbTB[];
extern const uint32_t Sym_count;
extern const char *const StressTable[];
extern const int StressCount;
extern const CharPair pSurNamePY[];
extern const uint32_t SurNameCount;
extern const CharPair FanJianMap[];
extern const uint32_t FanJianCount;
extern const char *const NameLists[10];
extern const SpecSource SpecTables[15];

}  // namespace romtables

#endif
