// The morph dictionaries the strippers call. compounds: a listed compound
// split at its entry's point. clitics: a contraction after
// its host, its phones by the host (the short form after a pronoun), a
// clitic morph, and for the word's last clitic the word's contraction and
// subcategory. nonlex_prefixes, lex_prefixes: a prefix's phones and its
// prefix morph, the caller's left position moved past it. suffixes: a
// suffix's phones, its stress code for the stress rules and its suffix
// morph, counted. The readings come from
// data/rules/dictionaries/english/morphology/ (see
// data/english/make_dictionaries.py), generated into engdict.lit and
// engdict_actions.h; the actions of a shape of their own are written here.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "affix_rules.h"
#include "engdict_actions.h"
#include "engdict_literals.h"
#include "english_literals.h"

using namespace rk;
using english_affix::back;
using english_affix::reads;

namespace {

namespace C = engdict::L::clitics;
namespace H = english::L::clitics;
namespace M = english::L::morph_tokens;
namespace sc = val::word_subcat;

constexpr int kInp = stm::inp, kMorph = stm::morph, kWord = stm::word, kPhone = stm::phone;
constexpr int16_t kHostShort = 5, kHostWh = 26;

namespace E = engdict::L;

// An affix dictionary's actions by number: the first (or only) reading and
// the second, per shape, so that one statement serves each shape.
template <int N>
struct Shape {
    const Lit *first[N];
    const Lit *second[N];
};
#define ENG_FIRST(d, n) t.first[n] = &E::d::A##n;
#define ENG_BOTH(d, n) t.first[n] = &E::d::A##n, t.second[n] = &E::d::B##n;
#define ENG_SHAPE(fn, N, LIST, X) \
    constexpr Shape<N> fn() {     \
        Shape<N> t{};             \
        LIST(X) return t;         \
    }
ENG_SHAPE(prefixPlain, NONLEX_PREFIXES_ACTIONS, NONLEX_PREFIXES_PLAIN, ENG_FIRST)
ENG_SHAPE(prefixSplit, NONLEX_PREFIXES_ACTIONS, NONLEX_PREFIXES_SPLIT, ENG_BOTH)
ENG_SHAPE(prefixVowel, NONLEX_PREFIXES_ACTIONS, NONLEX_PREFIXES_VOWEL, ENG_BOTH)
ENG_SHAPE(prefixNotFinal, NONLEX_PREFIXES_ACTIONS, NONLEX_PREFIXES_NOTFINAL, ENG_FIRST)
ENG_SHAPE(prefixDialect, NONLEX_PREFIXES_ACTIONS, NONLEX_PREFIXES_DIALECT, ENG_FIRST)
ENG_SHAPE(lexPlain, LEX_PREFIXES_ACTIONS, LEX_PREFIXES_PLAIN, ENG_FIRST)
ENG_SHAPE(suffixPlain, SUFFIXES_ACTIONS, SUFFIXES_PLAIN, ENG_FIRST)
ENG_SHAPE(suffixCode1, SUFFIXES_ACTIONS, SUFFIXES_CODE1, ENG_FIRST)
ENG_SHAPE(suffixCode2, SUFFIXES_ACTIONS, SUFFIXES_CODE2, ENG_FIRST)
ENG_SHAPE(suffixDialect, SUFFIXES_ACTIONS, SUFFIXES_DIALECT, ENG_FIRST)
ENG_SHAPE(suffixDialect2, SUFFIXES_ACTIONS, SUFFIXES_DIALECT_CODE2, ENG_FIRST)
ENG_SHAPE(suffixLetterBefore, SUFFIXES_ACTIONS, SUFFIXES_LETTER_BEFORE, ENG_BOTH)
ENG_SHAPE(suffixByCode, SUFFIXES_ACTIONS, SUFFIXES_BY_CODE, ENG_BOTH)
ENG_SHAPE(suffixLettersAfter, SUFFIXES_ACTIONS, SUFFIXES_LETTERS_AFTER, ENG_BOTH)
ENG_SHAPE(suffixJoin, SUFFIXES_ACTIONS, SUFFIXES_JOIN, ENG_FIRST)
#undef ENG_SHAPE
#undef ENG_BOTH
#undef ENG_FIRST

constexpr auto kPrefixPlain = prefixPlain();
constexpr auto kPrefixSplit = prefixSplit();
constexpr auto kPrefixVowel = prefixVowel();
constexpr auto kPrefixNotFinal = prefixNotFinal();
constexpr auto kPrefixDialect = prefixDialect();
constexpr auto kLexPlain = lexPlain();
constexpr auto kSuffixPlain = suffixPlain();
constexpr auto kSuffixCode1 = suffixCode1();
constexpr auto kSuffixCode2 = suffixCode2();
constexpr auto kSuffixDialect = suffixDialect();
constexpr auto kSuffixDialect2 = suffixDialect2();
constexpr auto kSuffixLetterBefore = suffixLetterBefore();
constexpr auto kSuffixByCode = suffixByCode();
constexpr auto kSuffixLettersAfter = suffixLettersAfter();
constexpr auto kSuffixJoin = suffixJoin();

// The phones of the matched action from a table over the key's range.
template <int N>
auto phones(VarStruct *a, VarStruct *b, const Lit *const (&table)[N]) {
    return seq(range(a, b), insert_action_literal(table));
}

}  // namespace

int clitics(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg, VarStruct *host_arg,
            VarStruct *end_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg), host(p, host_arg), end(p, end_arg), longHost(p),
        x(p);
    Short hostClass(p), subcat(p);
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2;
    // The host is exactly these letters, from the word's start to the clitic.
    auto hostIs = [&](auto... letters) {
        return seq(scan_from(host, kInp), letters..., search(x), same_place(kInp, x, d1));
    };
    auto phones = [&](const Lit &first, const Lit &second, auto when) {
        return alt(seq(when, range(d1, d2), insert(first)), seq(range(d1, d2), insert(second)));
    };
    // The clitic morph; the word's fields only for its last clitic.
    auto tail = [&] {
        return seq(range(d1, d2),
                   alt(seq(insert(M::suffix),
                           range(d1, d2),
                           mark(kMorph, fld::morph::type, val::morph_type::clitic)),
                       fail()),
                   opt(same_place(kInp, end, d2),
                       range(host, end),
                       mark(kWord, fld::word::contrac, val::word_contrac::auxil),
                       range(host, end),
                       mark_number(kWord, fld::word::subcat, subcat)),
                   succeed());
    };
    auto action_ = [&](int n, auto insertion, int value) {
        return label(n, action(insertion, put_i(subcat, static_cast<int16_t>(value)), tail()));
    };
    return p.run(
        test(range(left, right),
             alt(in_actions(dict_no::action::clitics), fail()),
             put(d1, left),
             put(d2, right),
             put_i(hostClass, 0)),
        test(alt(hostIs(lit(H::host_i)),
                 seq(hostIs(lit(H::host_you)), put(longHost, d1)),
                 hostIs(opt(lit(H::host_s)), lit(H::host_he)),
                 hostIs(lit(H::host_we)),
                 hostIs(lit(H::host_they))),
             put_i(hostClass, kHostShort)),
        test(is_eq(hostClass, 0),
             alt(hostIs(lit(H::host_how)),
                 hostIs(lit(H::host_wh), lit(H::host_y)),
                 hostIs(lit(H::host_wh), lit(H::host_o))),
             put_i(hostClass, kHostWh)),
        dispatch(),
        action_(1, phones(C::phone_d, C::phone_x_d, is_ne(hostClass, 0)), sc::hav_modal),
        action_(2, phones(C::phone_l, C::phone_x_l, is_eq(hostClass, kHostShort)), sc::modal),
        action_(
            3,
            phones(C::phone_r, C::phone_R, seq(is_eq(hostClass, kHostShort), is_null(longHost))),
            sc::be),
        action_(4, phones(C::phone_v, C::phone_x_v, is_eq(hostClass, kHostShort)), sc::hav),
        action(fail()));
}

// A listed compound: split after its first part, as many letters as the
// entry's left count.
int compounds(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kMorph});
    Ptr left(p, left_arg), right(p, right_arg), split(p);
    return p.run(test(range(left, right),
                      alt(in_actions(dict_no::action::compounds, split.v(), nullptr), fail())),
                 action(call_ignoring(insert_compound, split), succeed()));
}

namespace {

namespace NP = english::L::nonlex_prefixes;

// The frame both prefix dictionaries share: look the range up, keep it in
// dict_arg_ptr1/2, run the matched action's shape, then the tail: the
// prefix morph (final as the flag says), the caller's left position at the
// prefix's end. `shapes` are the statements of the dictionary's shapes, the
// first that holds taking the action.
template <class... Shapes>
int prefixDict(Proc &p, RuleGlobals &g, InOut &left, Ptr &right, int dict, Shapes... shapes) {
    return p.run(test(range(left, right),
                      alt(in_actions(dict), fail()),
                      put(&g.dict_arg_ptr1, left),
                      put(&g.dict_arg_ptr2, right)),
                 shapes...,
                 action(fail()));
}

template <class... Es>
auto prefixAction(RuleGlobals &g, InOut &left, Short &final, Es... es) {
    return test(es...,
                call_ignoring(insert_prefix, &g.dict_arg_ptr1, &g.dict_arg_ptr2, final),
                put(left, &g.dict_arg_ptr1),
                succeed());
}

}  // namespace

int nonlex_prefixes(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg,
                    VarStruct *final_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    InOut left(p, left_arg);
    Ptr right(p, right_arg), x(p);
    Short final(p, final_arg);
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2;
    auto act = [&](auto... es) { return prefixAction(g, left, final, es...); };
    return prefixDict(
        p,
        g,
        left,
        right,
        dict_no::action::nonlex_prefixes,
        act(phones(d1, d2, kPrefixPlain.first)),
        // Two runs of phones, a new sync between them: the first phone over
        // the whole prefix, a placeholder before its end that makes the
        // sync, and the rest over the placeholder.
        act(has_action_literal(kPrefixSplit.first),
            phones(d1, d2, kPrefixSplit.first),
            range(d1, d2),
            insert_before(NP::placeholder),
            store_left(x),
            range(x, d2),
            insert_action_literal(kPrefixSplit.second)),
        // Before a vowel (or the glide letter) the longer reading.
        act(has_action_literal(kPrefixVowel.first),
            alt(seq(scan_from(d2, kInp),
                    alt(field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow),
                        lit(NP::glide_letter)),
                    phones(d1, d2, kPrefixVowel.first)),
                phones(d1, d2, kPrefixVowel.second))),
        act(phones(d1, d2, kPrefixNotFinal.first), put_i(final, 0)),
        // General American's reading; another dialect records the prefix
        // without phones.
        act(has_action_literal(kPrefixDialect.first),
            opt(equal(&g.current_dialect, &g.dialect_ga), phones(d1, d2, kPrefixDialect.first))));
}

int lex_prefixes(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    InOut left(p, left_arg);
    Ptr right(p, right_arg);
    // Never final, whatever the caller wants.
    Short final(p);
    return prefixDict(
        p,
        g,
        left,
        right,
        dict_no::action::lex_prefixes,
        prefixAction(g, left, final, phones(&g.dict_arg_ptr1, &g.dict_arg_ptr2, kLexPlain.first)));
}

int suffixes(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    namespace S = english::L::suffixes;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg), x(p), y(p), t(p);
    VarStruct *d1 = &g.dict_arg_ptr1, *d2 = &g.dict_arg_ptr2, *code = &g.suffix_stress_code;
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    // Every action's tail: the suffix morph, counted.
    auto act = [&](auto... es) {
        return test(es..., range(d1, d2), insert(M::suffix), add_i(&g.suffix_count, 1), succeed());
    };
    return p.run(
        test(range(left, right),
             alt(in_actions(dict_no::action::suffixes), fail()),
             put(d1, left),
             put(d2, right)),
        act(phones(d1, d2, kSuffixPlain.first)),
        act(phones(d1, d2, kSuffixCode1.first), set_i(code, 1)),
        act(phones(d1, d2, kSuffixCode2.first), set_i(code, 2)),
        // General American's reading (another dialect: the suffix without
        // phones), with or without its secondary stress.
        act(has_action_literal(kSuffixDialect.first),
            opt(ga(), phones(d1, d2, kSuffixDialect.first))),
        act(has_action_literal(kSuffixDialect2.first),
            opt(ga(), phones(d1, d2, kSuffixDialect2.first), set_i(code, 2))),
        // By the letter before the suffix.
        act(has_action_literal(kSuffixLetterBefore.first),
            alt(seq(back(d1, 1, x),
                    reads(x, d1, t, S::t),
                    phones(d1, d2, kSuffixLetterBefore.first)),
                phones(d1, d2, kSuffixLetterBefore.second))),
        // Reduced when a suffix after it already has the secondary stress.
        act(has_action_literal(kSuffixByCode.first),
            alt(seq(is_eq(code, 2), phones(d1, d2, kSuffixByCode.first)),
                phones(d1, d2, kSuffixByCode.second))),
        // By the letters after it: reduced before one ending; else full,
        // primary before another, secondary elsewhere.
        act(has_action_literal(kSuffixLettersAfter.first),
            alt(seq(scan_from(d2, kInp), lit(S::ation), phones(d1, d2, kSuffixLettersAfter.first)),
                seq(phones(d1, d2, kSuffixLettersAfter.second),
                    alt(seq(scan_from(d2, kInp), lit(S::able), set_i(code, 1)), set_i(code, 2))))),
        // The join: behind one ending and before a suffix morph of another,
        // the suffix joins that morph and its phones (no morph, no count);
        // elsewhere its own phones.
        test(has_action_literal(kSuffixJoin.first),
             back(d2, 2, x),
             back(x, 2, y),
             reads(y, x, t, S::ic),
             scan_from(d2, kInp),
             lit(S::ly),
             scan_position(t),
             synch({kMorph}),
             left_at(d1),
             project(kMorph),
             left_at(d1),
             project(kPhone),
             left_at(d2),
             delete_sync(kMorph),
             left_at(d2),
             delete_sync(kPhone),
             succeed()),
        act(phones(d1, d2, kSuffixJoin.first)),
        action(fail()));
}
