// The module's set and action dictionary tables (generated from
// data/rules/dictionaries.tsv): the descriptors every instance copies and the
// key blobs its key lists point at, both in dictionary order.
#ifndef MANDARIN_DICT_TABLES_H
#define MANDARIN_DICT_TABLES_H

#include <rulix/rulix_dict.h>

constexpr int kSetDictCount = 515;
constexpr int kActDictCount = 28;

extern const SetDictStruct vsetdtbl_glob[kSetDictCount];
extern const ActDictStruct vactdtbl_glob[kActDictCount];
extern const unsigned char *const kSetKeyBlobs[kSetDictCount];
extern const unsigned char *const kActEntryBlobs[kActDictCount];
extern const char *const kSetDictNames[kSetDictCount];
extern const char *const kActDictNames[kActDictCount];

#endif
