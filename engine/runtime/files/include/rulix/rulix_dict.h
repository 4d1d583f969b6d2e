// Set and action dictionaries: compiled, presorted tables over chart
// symbols, searched by binary search with the text between the pointer
// registers. The descriptors are generated data of the engine (one table of
// each kind, copied into every instance) and are bound to their data blocks
// when the run time starts.
#ifndef RULIX_RULIX_DICT_H
#define RULIX_RULIX_DICT_H

#include <cstdint>

#include <rulix/rulix.h>

// One descriptor layout serves the generated tables and the run time. The
// width and the blank key are written at binding only; everything else is
// generated.
struct SetDictStruct {
    const char *name;            // empty in every entry
    const unsigned char *words;  // the data block; bound per instance
    int32_t stream;              // key stream of the words
    int32_t count;               // words (entries)
    int32_t length;              // symbols of all keys, terminating zeros included
    int32_t data_offset;         // a value of the table generator; not read
    int32_t width;               // bytes per key symbol
    unsigned char blank_key[8];  // the key kind's undefined value
};

// An action dictionary descriptor: the same fields and two generated words
// that no lookup reads, then a 0.
struct ActDictStruct : SetDictStruct {
    int16_t gen_a;
    int16_t gen_b;
    int16_t gen_zero;
};

constexpr int RULIX_DICT_KEY_MAX = 254;

// Bytes of an action dictionary's data block (offset index, entries).
inline int32_t actDictBytes(const SetDictStruct *d) {
    return 6 * d->count + d->length * (d->width ? d->width : 1);
}

inline SetDictStruct *rxSetDicts(Rulix_This_Struct *self) {
    return self->set_dict_table;
}
inline ActDictStruct *rxActDicts(Rulix_This_Struct *self) {
    return self->act_dict_table;
}

int vdictinit(Rulix_This_Struct *self);
int dictinit(Rulix_This_Struct *self, SetDictStruct *d, int action, int number);
int extract(Rulix_This_Struct *self, RObj a, RObj b, int s, unsigned char *key, int limit,
            int width);
int scomp(const unsigned char *key, const unsigned char *word);
int bs(const unsigned char *block, int32_t n, const unsigned char *key);
int bs2(const unsigned char *index, const unsigned char *entries, int32_t count,
        const unsigned char *key, const unsigned char **payload);
int setdlookup(Rulix_This_Struct *self, RObj a, RObj b, const SetDictStruct *d, int s);
const unsigned char *actdlookup(Rulix_This_Struct *self, RObj a, RObj b, const ActDictStruct *d);
// The same for a key already extracted (NUL-ended, the dictionary's
// stream's characters).
const unsigned char *actdlookupKey(Rulix_This_Struct *self, const ActDictStruct *d,
                                   const unsigned char *key);
int setd_lookup(Rulix_This_Struct *self, int16_t s, int n);
int actd_lookup(Rulix_This_Struct *self, int n, VarStruct *p, VarStruct *q);
int actd_goto(Rulix_This_Struct *self);

// The action number of the last successful action lookup.
int16_t rulixMatchedAction(Rulix_This_Struct *self);

// Told of every set look-up this thread makes: the set, the registers it
// read and whether the set holds their tokens. The morph report lists
// with it the set tests a word reached; the engine installs none.
using RulixSetProbe = void (*)(void *context, Rulix_This_Struct *self, int set, RObj from, RObj to,
                               bool found);
void rulixSetProbe(RulixSetProbe probe, void *context);

#endif
