// The compiled CMU lexicon: the blob gen_lexicon.py writes, linked into the
// module's read-only data (so every instance and process maps the same
// pages and nothing is parsed at start), and the chain's procedure over it.
#include <rules_english/cmu_lexicon.h>

#include <cstring>

#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulix_dict.h>

#include "cmu_lexicon_id.h"

using namespace rk;

// The bytes, placed by the assembler; hidden, like every symbol of the
// module but its entry points.
extern "C" const uint8_t ulx_cmu_lexicon[] __attribute__((visibility("hidden")));
asm(".pushsection .rodata.ulx_cmu_lexicon,\"a\"\n"
    ".balign 16\n"
    ".hidden ulx_cmu_lexicon\n"
    ".type ulx_cmu_lexicon, @object\n"
    "ulx_cmu_lexicon:\n"
    ".incbin \"" CMU_LEXICON_BLOB
    "\"\n"
    ".size ulx_cmu_lexicon, . - ulx_cmu_lexicon\n"
    ".popsection\n");

namespace cmu_lexicon {

namespace {

constexpr size_t kHead = 24, kMap = 256, kMaxKey = 255;

uint32_t u32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Table {
    const uint8_t *map, *index, *records;
    uint32_t words, blocks, longest;
};

Table table() {
    const uint8_t *b = ulx_cmu_lexicon;
    Table t;
    t.words = u32(b + 8);
    t.blocks = u32(b + 12);
    t.longest = u32(b + 16);
    t.map = b + kHead;
    t.index = t.map + kMap;
    t.records = t.index + 4 * static_cast<size_t>(t.blocks);
    return t;
}

// Byte order of the key against the given letters.
int compare(const char *key, size_t n, const uint8_t *word, size_t m) {
    int c = std::memcmp(key, word, n < m ? n : m);
    if (c != 0) return c;
    return n < m ? -1 : n > m ? 1 : 0;
}

// Past one record's readings.
const uint8_t *skipReadings(const uint8_t *p) {
    int readings = *p++;
    for (int i = 0; i < readings; i++) p += 1 + *p + 4;
    return p;
}

}  // namespace

int words() {
    return static_cast<int>(table().words);
}
int longestKey() {
    return static_cast<int>(table().longest);
}

char keyCharacter(uint8_t inp) {
    return static_cast<char>(table().map[inp]);
}

int find(const char *key, size_t length, Reading *first) {
    const Table t = table();
    if (!key || length == 0 || length > t.longest || t.blocks == 0) return 0;
    // The last block whose first word is not after the key.
    uint32_t lo = 0, hi = t.blocks;
    while (hi - lo > 1) {
        uint32_t mid = lo + (hi - lo) / 2;
        const uint8_t *r = t.records + u32(t.index + 4 * mid);
        if (compare(key, length, r + 2, r[1]) < 0)
            hi = mid;
        else
            lo = mid;
    }
    const uint8_t *p = t.records + u32(t.index + 4 * lo);
    const uint8_t *end = lo + 1 < t.blocks ? t.records + u32(t.index + 4 * (lo + 1)) : nullptr;
    char word[kMaxKey + 1];
    size_t have = 0;
    for (uint32_t i = lo * 16u; i < t.words && (!end || p < end); i++) {
        size_t shared = p[0], rest = p[1];
        if (shared > have) return 0;
        std::memcpy(word + shared, p + 2, rest);
        have = shared + rest;
        p += 2 + rest;
        int c = compare(key, length, reinterpret_cast<const uint8_t *>(word), have);
        if (c == 0) {
            if (first) {
                first->count = p[1];
                first->phones = p + 2;
                first->pattern = static_cast<int32_t>(u32(p + 2 + p[1]));
            }
            return p[0];
        }
        if (c < 0) return 0;
        p = skipReadings(p);
    }
    return 0;
}

}  // namespace cmu_lexicon

namespace {

// The registers' letters as a key of the table, lower case; false when one
// is no key character or there are more than the longest key.
bool registerKey(Rulix_This_Struct *self, char *key, size_t *length) {
    unsigned char raw[RULIX_DICT_KEY_MAX + 1];
    const int limit = cmu_lexicon::longestKey() + 1;
    if (!self->lpta.sync || !self->rpta.sync ||
        !extract(self, self->lpta.sync, self->rpta.sync, stm::inp, raw, limit, 1))
        return false;
    size_t n = std::strlen(reinterpret_cast<char *>(raw));
    if (n == 0 || n > static_cast<size_t>(cmu_lexicon::longestKey())) return false;
    for (size_t i = 0; i < n; i++) {
        char c = cmu_lexicon::keyCharacter(raw[i]);
        if (!c) return false;
        key[i] = c;
    }
    *length = n;
    return true;
}

// The letters between the registers are a word of the lexicon: its first
// reading in *found.
struct InLexicon : Elem {
    cmu_lexicon::Reading *found;
    template <class K>
    Res run(Proc &p, K &k) const {
        char key[RULIX_DICT_KEY_MAX + 1];
        size_t n = 0;
        if (!registerKey(p.self(), key, &n) || cmu_lexicon::find(key, n, found) == 0)
            return p.back();
        return k();
    }
};

// The range between the registers := the reading's phones.
struct InsertReading : Elem {
    const cmu_lexicon::Reading *reading;
    template <class K>
    Res run(Proc &p, K &k) const {
        return T(insert_2pt_s, stm::phone, reading->count, reading->phones, 0).run(p, k);
    }
};

// The letters between the registers, or they less a final s (records,
// lives), are a key of a homograph dictionary: the homograph rules choose
// the reading by the word's class, which one lexicon reading cannot.
struct HomographKey : Elem {
    template <class K>
    Res run(Proc &p, K &k) const {
        Rulix_This_Struct *self = p.self();
        ActDictStruct *acts = rxActDicts(self);
        char plain[RULIX_DICT_KEY_MAX + 1];
        size_t n = 0;
        if (!acts || !registerKey(self, plain, &n)) return p.back();
        const bool plural = n > 3 && plain[n - 1] == 's';
        for (int d : {dict_no::action::homog_roots, dict_no::action::eng_homog_words}) {
            if (d >= self->act_dict_count) continue;
            // The key as the dictionary's stream codes it, one byte a letter.
            unsigned char key[RULIX_DICT_KEY_MAX + 1];
            if (!extract(self,
                         self->lpta.sync,
                         self->rpta.sync,
                         acts[d].stream,
                         key,
                         RULIX_DICT_KEY_MAX,
                         1))
                continue;
            if (actdlookupKey(self, &acts[d], key)) return k();
            const size_t len = std::strlen(reinterpret_cast<char *>(key));
            if (plural && len == n) {
                key[len - 1] = 0;
                if (actdlookupKey(self, &acts[d], key)) return k();
            }
        }
        return p.back();
    }
};

}  // namespace

int eng_lexicon_holds(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    cmu_lexicon::Reading found;
    const bool on = reinterpret_cast<EngineInstance *>(self)->english_lexicon != 0;
    return p.run(
        // The table is General American: another dialect reads by its rules.
        test(alt(when([on] { return !on; }), no(equal(&g.current_dialect, &g.dialect_ga))), fail()),
        // The word classes come from the rules' own analysis of the word.
        test(is_eq(&g.gcat_pass, 1), fail()),
        test(range(a, e), HomographKey{}, fail()),
        test(range(a, e), InLexicon{{}, &found}, succeed()),
        action(fail()));
}

int eng_lexicon(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    cmu_lexicon::Reading found;
    return p.run(test(no(call(eng_lexicon_holds, a, e)), fail()),
                 test(range(a, e), alt(InLexicon{{}, &found}, fail())),
                 action(run([&] {
                            if (found.pattern != 0)
                                move_lng(self, &g.dict_stress_pattern, found.pattern);
                        }),
                        range(a, e),
                        InsertReading{{}, &found},
                        succeed()));
}
