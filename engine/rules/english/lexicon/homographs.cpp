// The homograph dictionaries: roots and whole words spelled alike whose
// readings part by word class (record, lead, lives). An entry holds the
// class readings in the order its kind names them (two of noun, verb and
// adjective, the class WordNet counts commoner first, or all three); the
// word classes' homograph tests choose one, and an undecided test takes the
// first. While the word classes are
// marked a hit only answers. The readings are generated from
// data/rules/dictionaries/english/lexicon/homog_roots.tsv and eng_homog_words.tsv.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>

#include "engdict_actions.h"
#include "engdict_literals.h"
#include "english_literals.h"
#include "homograph_rules_a.h"
#include "homograph_rules_b.h"
#include "homograph_rules_c.h"
#include "homograph_rules_d.h"
#include "homograph_rules_e.h"
#include "homograph_words.h"
#include "word_class_rules.h"

using namespace rk;

namespace {

namespace E = engdict::L;

// By kind, each action's readings in the kind's order.
template <int N>
struct ClassReadings {
    const Lit *noun[N];
    const Lit *verb[N];
    const Lit *adj[N];
    const Lit *nounVerb[N];  // the first reading of a noun-verb entry
    const Lit *verbAdj[N];   // the first reading of a verb-adjective entry
    const Lit *triple[N];    // the first reading of an entry of all three
    const Lit *nounAdj[N];   // the first reading of a noun-adjective entry
    const Lit *verbNoun[N];  // the first reading of a verb-noun entry
    const Lit *adjVerb[N];   // the first reading of an adjective-verb entry
    // The roots whose action reads its neighbours' sets (their noun reading).
    const Lit *wind[N];
    const Lit *lead[N];
    const Lit *ally[N];
    const Lit *close[N];
    const Lit *tear[N];
    const Lit *use[N];
    const Lit *desert[N];
    const Lit *read[N], *readPast[N];       // the present, the past
    const Lit *wound[N], *woundPast[N];     // the injury, wind's past
    const Lit *polish[N], *polishShine[N];  // the nation's, the shine's
    const Lit *mainland[N], *mainlandAdj[N];
    const Lit *buffet[N], *buffetMeal[N];  // the striking, the meal
    // The adjective under the other dialect and in General American.
    const Lit *invalidOther[N], *invalid[N];
    // A reading in pieces: the shared phones (a first phone, a second, the
    // rest), then the noun's last phones or the verb's.
    const Lit *piece1[N], *piece2[N], *piece3[N], *nounEnd[N], *verbEnd[N];
    homograph_c::MarkedReadings<N> marked;  // read by capital, dialect, letters, alone
    int32_t pattern[N];                     // readings stressed alike: CMU's pattern (0 none)
    int32_t adjPattern[N];  // a noun-adjective word's pattern: its adjective's (minute)
};

#define HOMOG_NV(d, n) t.nounVerb[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_VA(d, n) t.verbAdj[n] = t.verb[n] = &E::d::A##n, t.adj[n] = &E::d::B##n;
#define HOMOG_WIND(d, n) t.wind[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_LEAD(d, n) t.lead[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_ALLY(d, n) t.ally[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_CLOSE(d, n) t.close[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_TEAR(d, n) t.tear[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_USE(d, n) t.use[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_DESERT(d, n) t.desert[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_READ(d, n) t.read[n] = &E::d::A##n, t.readPast[n] = &E::d::B##n;
#define HOMOG_WOUND(d, n) t.wound[n] = &E::d::A##n, t.woundPast[n] = &E::d::B##n;
#define HOMOG_POLISH(d, n) t.polish[n] = &E::d::A##n, t.polishShine[n] = &E::d::B##n;
#define HOMOG_MAINLAND(d, n) t.mainland[n] = &E::d::A##n, t.mainlandAdj[n] = &E::d::B##n;
#define HOMOG_BUFFET(d, n) t.buffet[n] = &E::d::A##n, t.buffetMeal[n] = &E::d::B##n;
#define HOMOG_INVALID(d, n) \
    t.invalidOther[n] = &E::d::A##n, t.invalid[n] = t.adj[n] = &E::d::B##n, t.noun[n] = &E::d::C##n;
#define HOMOG_PIECES(d, n)                                                                       \
    t.piece1[n] = &E::d::A##n##_1, t.piece2[n] = &E::d::A##n##_2, t.piece3[n] = &E::d::A##n##_3, \
    t.nounEnd[n] = &E::d::A##n##_4, t.verbEnd[n] = &E::d::B##n;
#define HOMOG_PATTERN(d, n, v) t.pattern[n] = v;
// The pattern of a noun-adjective word is its adjective's alone: the
// noun's stress is left to the rules.
#define HOMOG_ADJ_PATTERN(d, n) t.adjPattern[n] = t.pattern[n], t.pattern[n] = 0;
#define HOMOG_CAPITAL(d, n) t.marked.capital[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_DIALECT(d, n) HOMOG_NV(d, n) t.marked.dialect[n] = &E::d::A##n;
// separate undecided keeps the verb's reading, as its class order had it.
#define HOMOG_LETTER(d, n) \
    t.marked.letter[n] = t.noun[n] = &E::d::A##n, t.verbNoun[n] = t.verb[n] = &E::d::B##n;
#define HOMOG_INTERJ(d, n) \
    t.marked.interj[n] = t.adjVerb[n] = t.adj[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_VN(d, n) t.verbNoun[n] = t.verb[n] = &E::d::A##n, t.noun[n] = &E::d::B##n;
#define HOMOG_AV(d, n) t.adjVerb[n] = t.adj[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_NA(d, n) t.nounAdj[n] = t.noun[n] = &E::d::A##n, t.adj[n] = &E::d::B##n;
#define HOMOG_NVA(d, n) \
    t.triple[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n, t.adj[n] = &E::d::C##n;

constexpr ClassReadings<HOMOG_ROOTS_ACTIONS> rootsTable() {
    ClassReadings<HOMOG_ROOTS_ACTIONS> t{};
    HOMOG_ROOTS_NOUN_VERB(HOMOG_NV)
    HOMOG_ROOTS_VERB_ADJ(HOMOG_VA)
    HOMOG_ROOTS_VERB_NOUN(HOMOG_VN)
    HOMOG_ROOTS_ADJ_VERB(HOMOG_AV)
    HOMOG_ROOTS_NOUN_VERB_ADJ(HOMOG_NVA)
    HOMOG_ROOTS_WIND(HOMOG_WIND)
    HOMOG_ROOTS_LEAD(HOMOG_LEAD)
    HOMOG_ROOTS_ALLY(HOMOG_ALLY)
    HOMOG_ROOTS_CLOSE(HOMOG_CLOSE)
    HOMOG_ROOTS_TEAR(HOMOG_TEAR)
    HOMOG_ROOTS_CAPITAL(HOMOG_CAPITAL)
    HOMOG_ROOTS_DIALECT(HOMOG_DIALECT)
    HOMOG_ROOTS_LETTER(HOMOG_LETTER)
    HOMOG_ROOTS_INTERJ(HOMOG_INTERJ)
    HOMOG_ROOTS_USE(HOMOG_USE)
    HOMOG_ROOTS_DESERT(HOMOG_DESERT)
    HOMOG_ROOTS_READ(HOMOG_READ)
    HOMOG_ROOTS_WOUND(HOMOG_WOUND)
    HOMOG_ROOTS_POLISH(HOMOG_POLISH)
    HOMOG_ROOTS_MAINLAND(HOMOG_MAINLAND)
    HOMOG_ROOTS_BUFFET(HOMOG_BUFFET)
    HOMOG_ROOTS_INVALID(HOMOG_INVALID)
    HOMOG_ROOTS_PIECES4(HOMOG_PIECES)
    HOMOG_ROOTS_PATTERNS(HOMOG_PATTERN)
    return t;
}
constexpr ClassReadings<ENG_HOMOG_WORDS_ACTIONS> wordsTable() {
    ClassReadings<ENG_HOMOG_WORDS_ACTIONS> t{};
    ENG_HOMOG_WORDS_NOUN_VERB(HOMOG_NV)
    ENG_HOMOG_WORDS_VERB_ADJ(HOMOG_VA)
    ENG_HOMOG_WORDS_VERB_NOUN(HOMOG_VN)
    ENG_HOMOG_WORDS_ADJ_VERB(HOMOG_AV)
    ENG_HOMOG_WORDS_NOUN_ADJ(HOMOG_NA)
    ENG_HOMOG_WORDS_PATTERNS(HOMOG_PATTERN)
    ENG_HOMOG_WORDS_NOUN_ADJ(HOMOG_ADJ_PATTERN)
    return t;
}
#undef HOMOG_NV
#undef HOMOG_VA
#undef HOMOG_NA
#undef HOMOG_VN
#undef HOMOG_AV
#undef HOMOG_PATTERN
#undef HOMOG_ADJ_PATTERN
#undef HOMOG_WIND
#undef HOMOG_LEAD
#undef HOMOG_ALLY
#undef HOMOG_CLOSE
#undef HOMOG_TEAR
#undef HOMOG_USE
#undef HOMOG_DESERT
#undef HOMOG_READ
#undef HOMOG_WOUND
#undef HOMOG_POLISH
#undef HOMOG_MAINLAND
#undef HOMOG_BUFFET
#undef HOMOG_INVALID
#undef HOMOG_PIECES
#undef HOMOG_NVA
#undef HOMOG_CAPITAL
#undef HOMOG_DIALECT
#undef HOMOG_LETTER
#undef HOMOG_INTERJ

constexpr auto kRoots = rootsTable();
constexpr auto kWords = wordsTable();

// The common form: look up, answer in the category pass, then the reading
// the class test gives (the root's own range, rl..rr). A noun-verb entry
// asks test_noun_verb, a verb-adjective one test_verb_adj, a
// noun-adjective one test_noun_adj, one of all three test_nva; `named` are
// the actions of a root of its own kind, tried first. The action is
// entered once more before the procedure fails, as every action
// dictionary does.
template <int N, class Named>
auto readingStatements(RuleGlobals &g, VarStruct *rl, VarStruct *rr, int dict,
                       const ClassReadings<N> &t, Named named) {
    // The class whose reading went in, for the stress rules: a root read
    // by its own rules (they desert it) is stressed as its phones were
    // chosen, not by asking the class tests again.
    auto classOf = [&](const Lit *const(&readings)[N]) {
        auto was = [&](const Lit *const(&cls)[N], VarStruct *pos) {
            return seq(same_action_literal(readings, cls), put(&g.homog_read_pos, pos));
        };
        return alt(was(t.verb, &g.pos_verb),
                   was(t.noun, &g.pos_noun),
                   was(t.adj, &g.pos_adj),
                   put_i(&g.homog_read_pos, 0));
    };
    auto reading = [&](const Lit *const(&readings)[N]) {
        return seq(range(rl, rr),
                   insert_action_literal(readings),
                   put(&g.homog_read_root, rl),
                   classOf(readings));
    };
    auto is = [&](VarStruct *pos) { return equal(&g.homog_pos, pos); };
    auto choose = [&] {
        return alt(named(reading),
                   seq(has_action_literal(t.nounVerb),
                       call_ignoring(test_noun_verb, rl, rr),
                       alt(seq(is(&g.pos_verb), reading(t.verb)), reading(t.noun))),
                   seq(has_action_literal(t.verbNoun),
                       call_ignoring(test_noun_verb, rl, rr),
                       alt(seq(is(&g.pos_noun), reading(t.noun)), reading(t.verb))),
                   seq(has_action_literal(t.adjVerb),
                       call_ignoring(test_verb_adj, rl, rr),
                       alt(seq(is(&g.pos_verb), reading(t.verb)), reading(t.adj))),
                   seq(has_action_literal(t.verbAdj),
                       call_ignoring(test_verb_adj, rl, rr),
                       alt(seq(is(&g.pos_adj), reading(t.adj)), reading(t.verb))),
                   seq(has_action_literal(t.nounAdj),
                       call_ignoring(test_noun_adj, rl, rr),
                       // Not before a noun in the singular: that is a
                       // compound of the noun's (the minute hand).
                       alt(seq(is(&g.pos_adj),
                               no(seq(english_word_classes::toNext(rr, true),
                                      english_word_classes::cat(val::word_category::noun),
                                      field_in(stm::word,
                                               fld::word::number,
                                               {val::word_number::sg, val::word_number::nonapp}))),
                               reading(t.adj),
                               put_action_number(t.adjPattern, &g.dict_stress_pattern)),
                           reading(t.noun))),
                   seq(has_action_literal(t.triple),
                       call_ignoring(test_nva, rl, rr),
                       alt(seq(is(&g.pos_verb), reading(t.verb)),
                           seq(is(&g.pos_adj), reading(t.adj)),
                           reading(t.noun))));
    };
    return std::make_tuple(
        test(range(rl, rr), alt(in_actions(dict), fail())),
        test(is_eq(&g.gcat_pass, 1), succeed()),
        action(put(&g.dict_arg_ptr1, rl), put(&g.dict_arg_ptr2, rr), put_null(&g.homog_read_root)),
        // Readings stressed alike carry the pattern; the others are
        // stressed by class (multi_stress).
        action(put_action_number(t.pattern, &g.dict_stress_pattern)),
        test(choose(), succeed()),
        test(choose(), succeed()),
        action(fail()));
}

template <int N, class Named>
int chooseReading(Proc &p, RuleGlobals &g, Ptr &rl, Ptr &rr, int dict, const ClassReadings<N> &t,
                  Named named) {
    return std::apply([&p](const auto &...st) { return p.run(st...); },
                      readingStatements(g, rl, rr, dict, t, named));
}

// homog_roots' pointers, kept with its statements: the root rl..rr in its
// word wl..wr, the words before (pl..pr) and after (nl..nr), the one
// after that (ql..qr), scratch places.
struct RootsLocals {
    KeptPtr rl, rr, wl, wr, pl, pr, nl, nr, ql, qr, t1, x, y, z;
};
auto rootsStatements(RuleGlobals &g, RootsLocals &f);

}  // namespace

// The roots of their own kind, each by its neighbours first:
// - wind: a past form keeps the noun's vowel (winded), and so do windy,
//   window, windbreak, upwind, headwind; unwind, rewind, winding, winder
//   the verb's; the word before or
//   after (past a definite determiner) in wind_words makes the verb (wind
//   the clock, wind up); a noun or adjective the noun; else the class test,
//   the noun by default;
// - lead: its list in order, the guide's l i d (A) against the metal's
//   l E d (B): -ing A, -ed B; the word after in leading_words A (lead
//   singer); after ultimately A; after the, behind a word that begins
//   increased or hold, A; the team's lead A; lead on A; an adjective B; the
//   word after in Pb_words B (lead pipe); before a determiner or a
//   possessive A; after pours, pouring, molten B; inside a longer word A;
//   the lead after follow, took, tak-, in A; after of B; after than behind a
//   comparative, heavier, more or less B; then the word's own class, the
//   class test's noun B, else A;
// - ally: inside a longer word the verb's reading, stress on its last
//   syllable (allied); after an, or before a word of ally_words, the
//   noun's, marked an adjective (an ally, ally forces); else the verb's,
//   marked a verb (they ally with);
// - close: the adjective's s before -r, -st, -ly, -ness, -fist (closely),
//   the verb's z before -d, -s; z before of (the close of day), before
//   deal(s), and at an ending (came to a close, and); z before a
//   determiner (please close the door); s after a verb or an
//   -ing word (stay close, coming close) and before the words it is said
//   of (close to, close friends); then the class test's adjective, else z;
// - tear: the verb before a word of ter_words (tear up) and after wear and,
//   the rip before in with no eye in the two words after (a tear in the
//   sleeve, not in her eye), or as
//   the class test reads it; else the drop's reading.
//
// The list is long: its statements are built once per instance and kept.
namespace {
auto rootsStatements(RuleGlobals &g, RootsLocals &f) {
    using namespace english_word_classes;
    KeptPtr &rl = f.rl, &rr = f.rr, &wl = f.wl, &wr = f.wr;
    KeptPtr &pl = f.pl, &pr = f.pr, &nl = f.nl, &nr = f.nr;
    const auto &t = kRoots;
    auto is = [&](VarStruct *pos) { return equal(&g.homog_pos, pos); };
    auto own = [&](std::initializer_list<int> cats) {
        return seq(scan_from(wl, kWord), catIn(cats));
    };
    auto next = [&] { return nextWord(wr, nl, nr, true); };
    auto prevIn = [&](int set) { return seq(prevWord(wl, pl, pr, true), member(pl, pr, set)); };
    // The word after, past a definite determiner.
    auto afterDet = [&](int set) {
        return seq(next(),
                   opt(scan_from(nl, kWord), sub(wsub::def), nextWord(nr, nl, nr, true)),
                   member(nl, nr, set));
    };
    namespace C = english::L::homog_roots;
    KeptPtr &ql = f.ql, &qr = f.qr, &t1 = f.t1;
    // The next word is exactly one of the spellings, an s after it or not.
    auto nextReads = [&](auto spellings) {
        return seq(next(),
                   scan_from(nl, kInp),
                   spellings,
                   opt(lit(C::plural_s)),
                   scan_position(t1),
                   same_place(kInp, t1, nr));
    };
    auto close = [&](auto reading) {
        const auto &adj = t.noun;  // the adjective's s is the noun's
        // The letters after the root, inside its word.
        auto then = [&](auto letters) {
            return seq(no(same_place(kInp, rr, wr)), scan_from(rr, kInp), letters);
        };
        return alt(seq(then(alt(lit(C::close_er),
                                lit(C::close_est),
                                lit(C::close_ly),
                                lit(C::close_ness),
                                lit(C::close_fist))),
                       reading(adj)),
                   seq(then(alt(lit(C::close_ed), lit(C::plural_s))), reading(t.verb)),
                   seq(next(), scan_from(nl, kWord), sub(wsub::of), reading(t.verb)),
                   seq(nextReads(lit(C::close_deal)), reading(t.verb)),
                   seq(prevWord(wl, pl, pr, true),
                       scan_from(pl, kWord),
                       sub(wsub::indef),
                       prevWord(pl, ql, qr, true),
                       exactly(ql, qr, t1, C::close_to),
                       alt(atBoundary(wr, t1),
                           seq(toNext(wr, true), catIn({wc::conj, wc::adv, wc::prep}))),
                       reading(t.verb)),
                   // A determiner after it makes the verb, whatever stands
                   // before (please close the door).
                   seq(toNext(wr, true), cat(wc::det), reading(t.verb)),
                   seq(prevWord(wl, pl, pr, true),
                       scan_from(pl, kWord),
                       alt(cat(wc::verb), sub(wsub::ing)),
                       reading(adj)),
                   seq(nextReads(alt(lit(C::close_tog),
                                     lit(C::close_to),
                                     lit(C::close_by),
                                     lit(C::close_enuf),
                                     lit(C::close_call),
                                     lit(C::close_frnd),
                                     lit(C::close_rel),
                                     lit(C::close_cont),
                                     lit(C::close_att),
                                     lit(C::close_rng))),
                       reading(adj)),
                   seq(call_ignoring(test_verb_adj, rl, rr), is(&g.pos_adj), reading(adj)),
                   reading(t.verb));
    };
    // The root with an s ends the word (leads).
    auto rootAndS = [&] {
        return seq(
            scan_from(rr, kInp), lit(C::plural_s), scan_position(t1), same_place(kInp, t1, wr));
    };
    auto phonesBegin = [&](const Lit &l) { return seq(scan_from(rl, stm::phone), lit(l)); };
    auto number = [&](int v) { return markOn(wl, wr, fld::word::number, v); };
    // lead's marks by the reading chosen: the metal a noun, singular or
    // plural; the guide a verb, singular with an s, undecided without one
    // unless it follows to.
    auto leadMarks = [&] {
        return opt(alt(
            seq(no(own({wc::adj})),
                phonesBegin(C::lead_metal),
                markOn(wl, wr, fld::word::category, wc::noun),
                alt(seq(rootAndS(), number(wn::pl)), number(wn::sg))),
            seq(no(own({wc::noun})),
                phonesBegin(C::lead_guide),
                markOn(wl, wr, fld::word::category, wc::verb),
                opt(alt(
                    seq(rootAndS(), number(wn::sg)),
                    seq(same_place(kInp, rr, wr),
                        no(seq(prevWord(wl, pl, pr, true), scan_from(pl, kWord), sub(wsub::inf))),
                        number(wn::ambig)))))));
    };
    auto tear = [&](auto reading) {
        return seq(
            call_ignoring(test_noun_verb, rl, rr),
            alt(seq(nextWord(rr, nl, nr, true), member(nl, nr, st::ter_words), reading(t.verb)),
                seq(prevWord(wl, pl, pr, true),
                    exactly(pl, pr, t1, C::tear_and),
                    prevWord(pl, ql, qr, true),
                    exactly(ql, qr, t1, C::tear_wear),
                    reading(t.verb)),
                // The rip before in, no eye after it (a tear in the sleeve).
                seq(nextWord(rr, nl, nr, true),
                    exactly(nl, nr, t1, C::tear_in),
                    nextWord(nr, ql, qr, true),
                    no(alt(seq(scan_from(ql, kInp), lit(C::tear_eye)),
                           seq(nextWord(qr, nl, nr, true), scan_from(nl, kInp), lit(C::tear_eye)))),
                    reading(t.verb)),
                seq(is(&g.pos_verb), reading(t.verb)),
                reading(t.noun)));
    };
    // The letters after the root reach the word's end; the word's first
    // letters reach the root.
    auto toEnd = [&](auto letters) {
        return seq(scan_from(rr, kInp), letters, scan_position(t1), same_place(kInp, t1, wr));
    };
    auto begins = [&](const Lit &l) {
        return seq(scan_from(wl, kInp), lit(l), scan_position(t1), same_place(kInp, t1, rl));
    };
    auto windLetters = [&](auto reading) {
        return alt(seq(alt(toEnd(lit(C::wind_y)),
                           toEnd(seq(lit(C::wind_ow), lit(C::plural_s))),
                           toEnd(lit(C::wind_ow)),
                           toEnd(lit(C::wind_break))),
                       reading(t.noun)),
                   seq(alt(begins(C::wind_un), begins(C::wind_re)), reading(t.verb)),
                   seq(alt(toEnd(seq(lit(C::wind_ing), opt(lit(C::plural_s)))),
                           toEnd(seq(lit(C::wind_er), opt(lit(C::plural_s))))),
                       reading(t.verb)),
                   seq(alt(begins(C::wind_up), begins(C::wind_head)), reading(t.noun)));
    };
    // A reading in pieces: the shared phones piece by piece, then the verb's
    // last phones before -ation (implementation) or for the verb, else the
    // noun's; the class they give is the stress rules'.
    auto pieces = [&] {
        auto end = [&](const Lit *const(&last)[HOMOG_ROOTS_ACTIONS], VarStruct *pos) {
            return seq(insert_before_action_literal(last),
                       put(&g.homog_read_root, rl),
                       put(&g.homog_read_pos, pos));
        };
        return seq(range(rl, rr),
                   insert_action_literal(t.piece1),
                   insert_before_action_literal(t.piece2),
                   insert_before_action_literal(t.piece3),
                   alt(seq(alt(seq(scan_from(rr, kInp), lit(C::pieces_ation)),
                               seq(call_ignoring(test_noun_verb, rl, rr), is(&g.pos_verb))),
                           end(t.verbEnd, &g.pos_verb)),
                       end(t.nounEnd, &g.pos_noun)));
    };
    KeptPtr &x = f.x, &y = f.y, &z = f.z;
    // The word that begins at l (none when l is null) passes the test;
    // begins with the letters.
    auto wordIs = [&](VarStruct *l, auto test) {
        return seq(not_null(l), scan_from(l, kWord), test);
    };
    auto prevBegins = [&](VarStruct *l, auto letters) {
        return seq(not_null(l), scan_from(l, kInp), letters);
    };
    // lead, first rule that holds: the guide's l i d (A) or the metal's
    // l E d (B). The neighbours first: the words before (pl .. pr, ql .. qr)
    // and after (nl .. nr), the one after ending before an apostrophe
    // (singer's: singer).
    auto leadRules = [&](auto reading) {
        auto &guide = t.verb;
        auto &metal = t.noun;
        auto exact = [&](VarStruct *l, VarStruct *r, const Lit &w) {
            return seq(not_null(l), exactly(l, r, t1, w));
        };
        return seq(
            opt(prevWord(wl, pl, pr, true)),
            opt(not_null(pl), prevWord(pl, ql, qr, true)),
            opt(next()),
            opt(not_null(nl),
                scan_from(nl, kInp),
                greedy(1, english_affix::letter()),
                scan_position(x),
                lit(C::lead_mark),
                greedy(1, english_affix::letter()),
                scan_position(y),
                same_place(kInp, y, nr),
                put(nr, x)),
            alt(seq(morphAfter(rr, mt::ing), reading(guide)),
                seq(morphAfter(rr, mt::ed), reading(metal)),
                seq(not_null(nl), member(nl, nr, st::leading_words), reading(guide)),
                seq(exact(pl, pr, C::lead_ultimately), reading(guide)),
                seq(wordIs(pl, sub(wsub::def)),
                    alt(prevBegins(ql, lit(C::lead_increased)), prevBegins(ql, lit(C::lead_hold))),
                    reading(guide)),
                // the team's lead: a definite determiner some words back, the
                // word after it in 's, the determiner the second word before.
                seq(toPrev(wl, true),
                    many(0, 254, pass_token()),
                    scan_position(x),
                    sub(wsub::def),
                    next_token(x, kWord, nullptr, y),
                    endsWith(y, z, t1, C::lead_poss),
                    prevBegins(ql,
                               seq(lit(C::lead_t),
                                   alt(lit(C::lead_he), lit(C::lead_his), lit(C::lead_hat)))),
                    reading(guide)),
                seq(not_null(nl),
                    scan_from(wl, kInp),
                    lit(C::lead_on),
                    scan_position(x),
                    same_place(kInp, x, nr),
                    reading(guide)),
                seq(own({wc::adj}), reading(metal)),
                seq(not_null(nl), member(nl, nr, st::Pb_words), reading(metal)),
                seq(alt(no(own({wc::noun})), own({wc::adj})),
                    not_null(nl),
                    scan_from(nl, kWord),
                    alt(cat(wc::det), sub(wsub::poss)),
                    reading(guide)),
                seq(alt(exact(pl, pr, C::lead_pours),
                        exact(pl, pr, C::lead_pouring),
                        exact(pl, pr, C::lead_molten)),
                    reading(metal)),
                seq(alt(no(same_place(kInp, rl, wl)), no(same_place(kInp, rr, wr))),
                    reading(guide)),
                seq(wordIs(pl, subIn({wsub::def, wsub::poss})),
                    prevBegins(ql,
                               alt(lit(C::lead_follow),
                                   lit(C::lead_took),
                                   lit(C::lead_tak),
                                   lit(C::lead_in))),
                    reading(guide)),
                seq(wordIs(pl, sub(wsub::of)), reading(metal)),
                seq(wordIs(pl, sub(wsub::than)),
                    alt(seq(not_null(ql), call(is_comparative_adj, ql, qr)),
                        exact(ql, qr, C::lead_heavier),
                        seq(not_null(ql),
                            prevWord(ql, x, y, true),
                            alt(exactly(x, y, t1, C::lead_more), exactly(x, y, t1, C::lead_less)))),
                    reading(metal)),
                seq(own({wc::verb}), reading(guide)),
                seq(own({wc::noun}), reading(metal)),
                seq(call_ignoring(test_noun_verb, rl, rr), is(&g.pos_noun), reading(metal)),
                reading(guide)));
    };
    // ally: the verb's x l Y (A) or the noun's A l Y (B). Inside a longer
    // word the verb's, stressed on its last syllable (allied); after an, or
    // before a word of ally_words (ally forces), the noun's, an adjective;
    // else the verb's.
    auto allyRules = [&](auto reading) {
        return seq(opt(nextWord(rr, nl, nr, true)),
                   alt(seq(alt(no(same_place(kInp, rl, wl)), no(same_place(kInp, rr, wr))),
                           reading(t.verb),
                           put_i(&g.dict_stress_pattern, 1)),
                       seq(endsWith(wl, x, t1, C::ally_an),
                           alt(atBoundary(x, y), position_sync(x, kInp, kWord)),
                           reading(t.noun),
                           markOn(wl, wr, fld::word::category, wc::adj)),
                       seq(not_null(nl),
                           member(nl, nr, st::ally_words),
                           reading(t.noun),
                           markOn(wl, wr, fld::word::category, wc::adj)),
                       seq(reading(t.verb), markOn(wl, wr, fld::word::category, wc::verb))));
    };
    const homog_rules_a::Places placesA{g, rl, rr, wl, wr, pl, pr, nl, nr, ql, qr, x, y, z, t1};
    const homograph_rules_b::Place place{g, rl, rr, wl, wr, nl, nr, pl, pr, ql, qr, t1};
    auto named = [&](auto reading) {
        return alt(
            homog_rules_a::named(placesA, reading),
            homograph_c::markedKinds({g, rl, rr, wl, wr, t1}, t.marked, t.verb, reading),
            seq(has_action_literal(t.use),
                homograph_rules_b::useRules(place, reading, t.verb, t.noun)),
            seq(has_action_literal(t.desert),
                homograph_rules_b::desertRules(place, reading, t.noun, t.verb)),
            seq(has_action_literal(t.read),
                homograph_rules_d::readRules(place, reading, t.read, t.readPast)),
            seq(has_action_literal(t.wound),
                homograph_rules_d::woundRules(place, reading, t.wound, t.woundPast)),
            seq(has_action_literal(t.polish),
                homograph_rules_d::polishRules(place, reading, t.polish, t.polishShine)),
            seq(has_action_literal(t.mainland),
                homograph_rules_d::mainlandRules(place, reading, t.mainland, t.mainlandAdj)),
            seq(has_action_literal(t.buffet),
                homograph_rules_e::buffetRules(place, reading, t.buffet, t.buffetMeal)),
            seq(has_action_literal(t.invalid),
                homograph_rules_e::invalidRules(place, reading, t.invalidOther, t.invalid, t.noun)),
            seq(has_action_literal(t.piece1), pieces()),
            seq(has_action_literal(t.tear), tear(reading)),
            seq(has_action_literal(t.close), close(reading)),
            seq(has_action_literal(t.wind),
                alt(seq(scan_from(wl, kWord), sub(wsub::ed), reading(t.noun)),
                    windLetters(reading),
                    seq(prevIn(st::wind_words), reading(t.verb)),
                    seq(afterDet(st::wind_words), reading(t.verb)),
                    seq(own({wc::noun, wc::adj}), reading(t.noun)),
                    seq(call_ignoring(test_noun_verb, rl, rr), is(&g.pos_verb), reading(t.verb)),
                    reading(t.noun))),
            // content after be or before with or to is the adjective,
            // which sounds as the verb (he was content, content with it).
            seq(exactly(rl, rr, t1, C::content),
                same_place(kInp, rl, wl),
                same_place(kInp, rr, wr),
                alt(seq(toPrev(wl, true), skipAdvNot(), sub(wsub::be)),
                    seq(next(),
                        alt(exactly(nl, nr, t1, C::content_with),
                            seq(scan_from(nl, kWord), sub(wsub::inf))))),
                reading(t.verb)),
            seq(has_action_literal(t.lead), leadRules(reading), leadMarks()),
            seq(has_action_literal(t.ally), allyRules(reading)));
    };
    return readingStatements(g, rl, rr, dict_no::action::homog_roots, kRoots, named);
}
}  // namespace

int homog_roots(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right,
                VarStruct *word_left, VarStruct *word_right) {
    Proc p(self, {stm::inton_phr});
    return run_shared<RootsLocals>(
        p,
        [&](RootsLocals &f) {
            f.rl.enter(p, root_left), f.rr.enter(p, root_right);
            f.wl.enter(p, word_left), f.wr.enter(p, word_right);
            for (KeptPtr *local :
                 {&f.pl, &f.pr, &f.nl, &f.nr, &f.ql, &f.qr, &f.t1, &f.x, &f.y, &f.z})
                local->enter(p);
        },
        [](Rulix_This_Struct *proto, RootsLocals &f) {
            return rootsStatements(*ruleGlobals(proto), f);
        });
}

// The whole words of eng_homog_words that only their class reads; the
// others are homograph_words.cpp's.
int eng_homog_class_words(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr l(p, left), r(p, right);
    // No word is of a kind of its own: the test never holds.
    return chooseReading(p, g, l, r, dict_no::action::eng_homog_words, kWords, [](auto) {
        return has_action_literal(kWords.wind);
    });
}
