// The English pronunciation dictionaries: roots, names, places and whole
// words read from a list instead of from the letters. Each procedure looks
// the letters between its two positions up in its own dictionary; a hit
// puts the entry's phones in their place and leaves its stress pattern for
// the stress rules. While the word classes are marked a hit only answers.
// The readings, patterns and shapes are generated from the data files
// (data/rules/dictionaries/english/lexicon/NAME.tsv) into engdict.lit and
// engdict_actions.h; only the actions of another shape are written here.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>

#include "engdict_actions.h"
#include "engdict_literals.h"
#include "english_literals.h"

using namespace rk;

namespace {

namespace E = engdict::L;
namespace R2 = english::L::roots2;

// A dictionary's actions by number: the phones of a one-reading action,
// the two readings of an action that chooses, and the stress pattern (0
// none).
template <int N>
struct Readings {
    const Lit *one[N];
    const Lit *first[N];
    const Lit *second[N];
    const Lit *origin[N];
    int32_t pattern[N];
};

#define ENG_ONE(d, n) t.one[n] = &E::d::A##n;
#define ENG_ORIGIN(d, n) t.one[n] = t.origin[n] = &E::d::A##n;
#define ENG_TWO(d, n) t.first[n] = &E::d::A##n, t.second[n] = &E::d::B##n;
#define ENG_PATTERN(d, n, v) t.pattern[n] = v;

template <int N>
constexpr Readings<N> noReadings() {
    return Readings<N>{};
}

#define ENG_PLAIN_TABLE(fn, D)                                 \
    constexpr Readings<D##_ACTIONS> fn() {                     \
        auto t = noReadings<D##_ACTIONS>();                    \
        D##_PLAIN(ENG_ONE) D##_PATTERNS(ENG_PATTERN) return t; \
    }
ENG_PLAIN_TABLE(roots1aTable, ROOTS1A)
ENG_PLAIN_TABLE(roots1bTable, ROOTS1B)
ENG_PLAIN_TABLE(roots3Table, ROOTS3)
ENG_PLAIN_TABLE(roots4Table, ROOTS4)
ENG_PLAIN_TABLE(roots5Table, ROOTS5)
ENG_PLAIN_TABLE(engWordsTable, ENG_WORDS)
ENG_PLAIN_TABLE(gaRootsTable, GAROOTS)
#undef ENG_PLAIN_TABLE

constexpr Readings<ROOTS2_ACTIONS> roots2Table() {
    auto t = noReadings<ROOTS2_ACTIONS>();
    ROOTS2_PLAIN(ENG_ONE)
    ROOTS2_SUFFIX(ENG_TWO)
    ROOTS2_PATTERNS(ENG_PATTERN)
    return t;
}
constexpr Readings<PNAMES_ACTIONS> pnamesTable() {
    auto t = noReadings<PNAMES_ACTIONS>();
    PNAMES_PLAIN(ENG_ONE)
    PNAMES_ORIGIN(ENG_ORIGIN)
    PNAMES_PATTERNS(ENG_PATTERN)
    return t;
}
constexpr Readings<PLACES_ACTIONS> placesTable() {
    auto t = noReadings<PLACES_ACTIONS>();
    PLACES_PLAIN(ENG_ONE)
    PLACES_ORIGIN(ENG_ORIGIN)
    PLACES_PATTERNS(ENG_PATTERN)
    return t;
}
#undef ENG_ONE
#undef ENG_ORIGIN
#undef ENG_TWO
#undef ENG_PATTERN

constexpr auto kRoots1a = roots1aTable();
constexpr auto kRoots1b = roots1bTable();
constexpr auto kRoots2 = roots2Table();
constexpr auto kRoots3 = roots3Table();
constexpr auto kRoots4 = roots4Table();
constexpr auto kRoots5 = roots5Table();
constexpr auto kEngWords = engWordsTable();
constexpr auto kGaRoots = gaRootsTable();
constexpr auto kPnames = pnamesTable();
constexpr auto kPlaces = placesTable();

// The common form of a pronunciation dictionary. Its action, when the
// phones cannot go in (the positions make no range of phone), is entered
// once more before the procedure fails, as every action dictionary does;
// the pattern stored before stays. `before` are statements of the
// dictionary's own shapes, tried before the plain action.
template <int N, class... Before>
int pronounce(Proc &p, Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *e_arg, int dict,
              const Readings<N> &t, Before... before) {
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), e(p, e_arg);
    auto plain = [&] {
        return test(has_action_literal(t.one),
                    put_action_number(t.pattern, &g.dict_stress_pattern),
                    opt(has_action_literal(t.origin), put(&g.origin_language, &g.lang_code_3)),
                    range(a, e),
                    insert_action_literal(t.one),
                    succeed());
    };
    return p.run(test(range(a, e), alt(in_actions(dict), fail())),
                 // Word classes: a membership test that writes nothing.
                 test(is_eq(&g.gcat_pass, 1), succeed()),
                 before(a, e)...,
                 plain(),
                 before(a, e)...,
                 plain(),
                 action(fail()));
}

// The procedures whose scope is the intonational phrase (the roots) and
// those without one (names, places, words).
template <int N, class... Before>
int rootDict(Rulix_This_Struct *self, VarStruct *a, VarStruct *e, int dict, const Readings<N> &t,
             Before... before) {
    Proc p(self, {stm::inton_phr});
    return pronounce(p, self, a, e, dict, t, before...);
}
template <int N>
int wordDict(Rulix_This_Struct *self, VarStruct *a, VarStruct *e, int dict, const Readings<N> &t) {
    Proc p(self, {});
    return pronounce(p, self, a, e, dict, t);
}

}  // namespace

int roots1a(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return rootDict(self, a, e, dict_no::action::roots1a, kRoots1a);
}
int roots1b(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return rootDict(self, a, e, dict_no::action::roots1b, kRoots1b);
}
int roots3(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return rootDict(self, a, e, dict_no::action::roots3, kRoots3);
}
int roots4(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return rootDict(self, a, e, dict_no::action::roots4, kRoots4);
}
int roots5(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return rootDict(self, a, e, dict_no::action::roots5, kRoots5);
}
int GAroots(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return rootDict(self, a, e, dict_no::action::GAroots, kGaRoots);
}
int eng_words(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return wordDict(self, a, e, dict_no::action::eng_words, kEngWords);
}
int pnames(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return wordDict(self, a, e, dict_no::action::pnames, kPnames);
}
int places(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    return wordDict(self, a, e, dict_no::action::places, kPlaces);
}

// The root whose vowel is laxed before a suffix (sane, sanity) takes its
// first reading when a suffix morph follows it and begins with one of the
// laxing suffixes' letters, its second otherwise.
int roots2(Rulix_This_Struct *self, VarStruct *a, VarStruct *e) {
    auto bySuffix = [](Ptr &from, Ptr &to) {
        return test(has_action_literal(kRoots2.first),
                    alt(seq(scan_from(to, stm::morph),
                            pass_with(stm::morph, fld::morph::name, val::morph_name::suf),
                            scan_from(to, stm::inp),
                            alt(seq(lit(R2::i), lit(R2::t)),
                                seq(lit(R2::i), lit(R2::c)),
                                lit(R2::a),
                                lit(R2::ify)),
                            range(from, to),
                            insert_action_literal(kRoots2.first)),
                        seq(range(from, to), insert_action_literal(kRoots2.second))),
                    succeed());
    };
    return rootDict(self, a, e, dict_no::action::roots2, kRoots2, bySuffix);
}
