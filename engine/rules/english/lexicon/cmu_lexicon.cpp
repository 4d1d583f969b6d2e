// The compiled CMU lexicon: the blob gen_lexicon.py writes, linked into the
// module's read-only data (so every instance and process maps the same
// pages and nothing is parsed at start), and the chain's procedure over it.
#include <rules_english/lexicon.h>

#include <cstring>

#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rulix/chart.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulix_dict.h>

#include "cmu_lexicon_id.h"
#include "homograph_words.h"

using namespace rk;

namespace {
constexpr int kMorph = stm::morph;
}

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

// Past a reading's stress pattern (seven bits a byte, the top bit on all
// but the last; four bytes at most).
const uint8_t *skipPattern(const uint8_t *p) {
    for (int i = 0; i < 3 && (*p & 0x80); i++) p++;
    return p + 1;
}

// The stress pattern's decimal digits from their base-3 number.
int32_t pattern(const uint8_t *p) {
    uint32_t value = 0;
    for (int shift = 0; shift < 28; shift += 7) {
        value |= static_cast<uint32_t>(*p & 0x7F) << shift;
        if (!(*p++ & 0x80)) break;
    }
    // Nine digits at most: 3^9 - 1 is the largest pattern written.
    int64_t digits = 0, scale = 1;
    for (int i = 0; i < 9 && value; value /= 3, scale *= 10, i++)
        digits += static_cast<int64_t>(value % 3) * scale;
    return static_cast<int32_t>(digits);
}

// Past one record's readings.
const uint8_t *skipReadings(const uint8_t *p) {
    int readings = *p++;
    for (int i = 0; i < readings; i++) p = skipPattern(p + 1 + *p);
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

namespace {

// The key's readings (their count byte) in the records, or null.
const uint8_t *locate(const Table &t, const char *key, size_t length) {
    if (!key || length == 0 || length > t.longest || t.blocks == 0) return nullptr;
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
        if (shared > have) return nullptr;
        std::memcpy(word + shared, p + 2, rest);
        have = shared + rest;
        p += 2 + rest;
        int c = compare(key, length, reinterpret_cast<const uint8_t *>(word), have);
        if (c == 0) return p;
        if (c < 0) return nullptr;
        p = skipReadings(p);
    }
    return nullptr;
}

void firstReading(const uint8_t *p, Reading *first) {
    if (!first) return;
    first->count = p[1];
    first->phones = p + 2;
    first->pattern = pattern(p + 2 + p[1]);
}

}  // namespace

int find(const char *key, size_t length, Reading *first) {
    const uint8_t *p = locate(table(), key, length);
    if (!p) return 0;
    firstReading(p, first);
    return p[0];
}

int32_t entry(const char *key, size_t length) {
    const Table t = table();
    const uint8_t *p = locate(t, key, length);
    return p ? static_cast<int32_t>(p - t.records) + 1 : 0;
}

bool readingOf(int32_t entry, Reading *first) {
    const Table t = table();
    const size_t records = CMU_LEXICON_BYTES - static_cast<size_t>(t.records - ulx_cmu_lexicon);
    // Only what entry() gives: the readings of a record, one at least.
    if (entry <= 0 || static_cast<size_t>(entry) > records) return false;
    const uint8_t *p = t.records + (entry - 1);
    if (p[0] == 0) return false;
    firstReading(p, first);
    return true;
}

}  // namespace cmu_lexicon

namespace {

// The registers' letters as a key of the table, lower case; false when one
// is no key character or there are more than the longest key. A hyphen
// the word keeps between its letters ("e-mail") is left out of the key:
// the lexicon writes such words joined.
bool registerKey(Rulix_This_Struct *self, char *key, size_t *length) {
    unsigned char raw[RULIX_DICT_KEY_MAX + 3];
    const int limit = cmu_lexicon::longestKey() + 2;
    if (!self->lpta.sync || !self->rpta.sync ||
        !extract(self, self->lpta.sync, self->rpta.sync, stm::inp, raw, limit, 1))
        return false;
    // A run as long as the limit may have been cut: longer than any key.
    const size_t n = std::strlen(reinterpret_cast<char *>(raw));
    if (n >= static_cast<size_t>(limit)) return false;
    size_t m = 0;
    for (size_t i = 0; i < n; i++) {
        if (raw[i] == val::inp_name::hyphen && m > 0 && i + 1 < n &&
            cmu_lexicon::keyCharacter(raw[i + 1]))
            continue;
        char c = cmu_lexicon::keyCharacter(raw[i]);
        if (!c || m == static_cast<size_t>(cmu_lexicon::longestKey())) return false;
        key[m++] = c;
    }
    if (m == 0) return false;
    *length = m;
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
            // A root, or a whole word read by class, takes -s; a whole word
            // of a shape of its own is its key alone.
            if (plural && len == n) {
                key[len - 1] = 0;
                const unsigned char *hit = actdlookupKey(self, &acts[d], key);
                if (hit && (d == dict_no::action::homog_roots ||
                            eng_homog_word_by_class(hit[2] | hit[3] << 8)))
                    return k();
            }
        }
        return p.back();
    }
};

// The word token that begins at the sync p holds, or null.
RObj wordTokenAt(Rulix_This_Struct *self, VarStruct *p) {
    RObj x = p && p->kind == VK_POINTER ? reinterpret_cast<RObj>(p->value.p) : nullptr;
    if (!x) return nullptr;
    rxRequireLive(self, x);
    if (!rxMember(self, x, stm::word)) return nullptr;
    RObj t = rxRightOf(self, x, stm::word);
    return t && !rxIsSync(t) ? t : nullptr;
}

// The word's lexicon field, 0 when there is no word token at p.
int32_t notedEntry(Rulix_This_Struct *self, VarStruct *p) {
    RObj w = wordTokenAt(self, p);
    return w ? rulixGetField(stm::word, fld::word::lexicon, TFLDS(w)) : 0;
}

// The word token at the left register := the lexicon's entry for the
// letters between the registers, or -1 (a homograph's key, or none); a
// direct write, kept whatever later backtracks. A word noted once keeps
// its note: a second analysis sees letters already rewritten.
struct NoteEntry : Elem {
    VarStruct *at;
    bool homograph;
    template <class K>
    Res run(Proc &p, K &k) const {
        Rulix_This_Struct *self = p.self();
        RObj w = wordTokenAt(self, at);
        if (!w || rulixGetField(stm::word, fld::word::lexicon, TFLDS(w)) != 0) return k();
        char key[RULIX_DICT_KEY_MAX + 1];
        size_t n = 0;
        int32_t entry = !homograph && registerKey(self, key, &n) ? cmu_lexicon::entry(key, n) : 0;
        rulixPutField(stm::word, fld::word::lexicon, TFLDS(w), entry > 0 ? entry : -1);
        return k();
    }
};

// The range between the registers := the phones of the noted entry, its
// pattern in dict_stress_pattern.
struct InsertNoted : Elem {
    VarStruct *at;
    template <class K>
    Res run(Proc &p, K &k) const {
        Rulix_This_Struct *self = p.self();
        cmu_lexicon::Reading found;
        if (!cmu_lexicon::readingOf(notedEntry(self, at), &found)) return p.back();
        if (found.pattern != 0)
            move_lng(self, &ruleGlobals(self)->dict_stress_pattern, found.pattern);
        return T(insert_2pt_s, stm::phone, found.count, found.phones, 0).run(p, k);
    }
};

bool lexiconOn(Rulix_This_Struct *self) {
    return reinterpret_cast<EngineInstance *>(self)->english_lexicon != 0;
}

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

int eng_lexicon_note(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    const bool on = lexiconOn(self);
    return p.run(
        test(alt(when([on] { return !on; }), no(equal(&g.current_dialect, &g.dialect_ga))), fail()),
        test(range(a, e), HomographKey{}, NoteEntry{{}, a, true}, succeed()),
        action(range(a, e), NoteEntry{{}, a, false}, succeed()));
}

int eng_lexicon_word(Rulix_This_Struct *self, VarStruct *ws_arg, VarStruct *whole_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ws(p, ws_arg);
    InOut whole(p, whole_arg);
    const int32_t noted = notedEntry(self, ws_arg);
    const bool on = lexiconOn(self);
    auto lettersAsTheyStand = [&] {
        return seq(call(eng_lexicon_holds, ws, whole),
                   range(ws, whole),
                   erase(kMorph),
                   call(eng_lexicon, ws, whole),
                   succeed());
    };
    return p.run(
        // Never noted (the word-class pass did not analyse it): its letters
        // are still the word's own.
        test(when([noted] { return noted == 0; }), lettersAsTheyStand()),
        test(alt(when([on] { return !on; }), no(equal(&g.current_dialect, &g.dialect_ga))), fail()),
        // The word-class pass noted the word less its clitics (the base
        // it analyses), which keep their own readings.
        test(when([noted] { return noted > 0; }),
             range(ws, whole),
             erase(kMorph),
             range(ws, whole),
             InsertNoted{{}, ws},
             succeed()),
        action(fail()));
}
