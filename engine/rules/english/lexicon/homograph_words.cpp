// eng_homog_words: whole words whose reading hangs on the dialect, on the
// word's stress in its sentence or on its neighbouring text (either, than,
// the, bass, supposed), beside the ones only their class reads, which
// homographs.cpp keeps. Each action's shape is a kind of
// data/english/homograph_words.tsv; a kind's readings (A, B, and a third)
// and stored pattern come from data/rules/dictionaries/english/lexicon/eng_homog_words.tsv.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include "engdict_actions.h"
#include "engdict_literals.h"
#include "english_literals.h"
#include "homograph_words.h"
#include "word_class_rules.h"

using namespace rk;

namespace homograph_words_impl {

namespace E = engdict::L;
namespace C = english::L::homog_words;
namespace it = val::inton_phr_type;
using namespace english_word_classes;

constexpr int N = ENG_HOMOG_WORDS_ACTIONS;

// By shape, each action's readings (null where the action is of another).
struct Shapes {
    const Lit *gaWord[N];                          // General American only
    const Lit *gaStress[N];                        // any dialect; the pattern under GA
    const Lit *gaPhones[N];                        // GA only; the pattern always
    const Lit *stressOne[N];                       // inserted; stressed 1 when reduced
    const Lit *stressA[N], *stressB[N];            // reduced A, else B
    const Lit *stressGa[N];                        // GA only; 1 reduced, else 21
    const Lit *stress21[N];                        // any dialect; 1 reduced, else 21
    const Lit *category[N];                        // 12 as an adjective, else 21
    const Lit *vowelA[N], *vowelB[N], *vowelC[N];  // the next word's start
    const Lit *nextA[N], *nextB[N];                // the next word in the phrase
    const Lit *prevA[N], *prevB[N];                // the word before in the phrase
    const Lit *before10A[N], *before10B[N];        // the letters before, 10 or 210
    const Lit *before21A[N], *before21B[N];        // the letters before, 21
    const Lit *charA[N], *charB[N];                // the character after
    const Lit *fiveA[N], *fiveB[N];                // five characters after
    const Lit *fiveOnly[N];                        // five after, else no reading
    const Lit *piece1[N], *piece2[N], *piece3[N];  // in pieces
    const Lit *flap1[N], *flap2[N], *flap3[N];     // GA pieces around a flap
    const Lit *ruleA[N], *ruleB[N], *ruleJ[N];     // the rule list's three
    int32_t pattern[N];
};

#define HW_GA_WORD(d, n) t.gaWord[n] = &E::d::A##n;
#define HW_GA_STRESS(d, n) t.gaStress[n] = &E::d::A##n;
#define HW_GA_PHONES(d, n) t.gaPhones[n] = &E::d::A##n;
#define HW_STRESS_ONE(d, n) t.stressOne[n] = &E::d::A##n;
#define HW_STRESS_PAIR(d, n) t.stressA[n] = &E::d::A##n, t.stressB[n] = &E::d::B##n;
#define HW_STRESS_GA(d, n) t.stressGa[n] = &E::d::A##n;
#define HW_STRESS_21(d, n) t.stress21[n] = &E::d::A##n;
#define HW_CATEGORY(d, n) t.category[n] = &E::d::A##n;
#define HW_VOWEL(d, n) \
    t.vowelA[n] = &E::d::A##n, t.vowelB[n] = &E::d::B##n, t.vowelC[n] = &E::d::C##n;
#define HW_NEXT(d, n) t.nextA[n] = &E::d::A##n, t.nextB[n] = &E::d::B##n;
#define HW_PREV(d, n) t.prevA[n] = &E::d::A##n, t.prevB[n] = &E::d::B##n;
#define HW_BEFORE10(d, n) t.before10A[n] = &E::d::A##n, t.before10B[n] = &E::d::B##n;
#define HW_BEFORE21(d, n) t.before21A[n] = &E::d::A##n, t.before21B[n] = &E::d::B##n;
#define HW_CHAR(d, n) t.charA[n] = &E::d::A##n, t.charB[n] = &E::d::B##n;
#define HW_FIVE(d, n) t.fiveA[n] = &E::d::A##n, t.fiveB[n] = &E::d::B##n;
#define HW_FIVE_ONLY(d, n) t.fiveOnly[n] = &E::d::A##n;
#define HW_PIECES(d, n) \
    t.piece1[n] = &E::d::A##n##_1, t.piece2[n] = &E::d::A##n##_2, t.piece3[n] = &E::d::A##n##_3;
#define HW_FLAP(d, n) \
    t.flap1[n] = &E::d::A##n##_1, t.flap2[n] = &E::d::A##n##_2, t.flap3[n] = &E::d::A##n##_3;
#define HW_RULES(d, n) t.ruleA[n] = &E::d::A##n, t.ruleB[n] = &E::d::B##n, t.ruleJ[n] = &E::d::C##n;
#define HW_PATTERN(d, n, v) t.pattern[n] = v;

constexpr Shapes shapesTable() {
    Shapes t{};
    ENG_HOMOG_WORDS_GA_WORD(HW_GA_WORD)
    ENG_HOMOG_WORDS_GA_STRESS(HW_GA_STRESS)
    ENG_HOMOG_WORDS_GA_PHONES(HW_GA_PHONES)
    ENG_HOMOG_WORDS_BY_STRESS_ONE(HW_STRESS_ONE)
    ENG_HOMOG_WORDS_BY_STRESS_PAIR(HW_STRESS_PAIR)
    ENG_HOMOG_WORDS_BY_STRESS_GA(HW_STRESS_GA)
    ENG_HOMOG_WORDS_BY_STRESS_21(HW_STRESS_21)
    ENG_HOMOG_WORDS_BY_CATEGORY(HW_CATEGORY)
    ENG_HOMOG_WORDS_NEXT_VOWEL(HW_VOWEL)
    ENG_HOMOG_WORDS_NEXT_BEGINS(HW_NEXT)
    ENG_HOMOG_WORDS_PREV_EXACT(HW_PREV)
    ENG_HOMOG_WORDS_BEFORE_10(HW_BEFORE10)
    ENG_HOMOG_WORDS_BEFORE_21(HW_BEFORE21)
    ENG_HOMOG_WORDS_CHAR_AFTER(HW_CHAR)
    ENG_HOMOG_WORDS_FIVE_AFTER(HW_FIVE)
    ENG_HOMOG_WORDS_FIVE_ONLY(HW_FIVE_ONLY)
    ENG_HOMOG_WORDS_PIECES(HW_PIECES)
    ENG_HOMOG_WORDS_GA_FLAP(HW_FLAP)
    ENG_HOMOG_WORDS_RULE_LIST(HW_RULES)
    ENG_HOMOG_WORDS_PATTERNS(HW_PATTERN)
    return t;
}

constexpr Shapes kShapes = shapesTable();

struct ByClass {
    bool action[N + 1];
};
#define HW_CLASS(d, n) t.action[n] = true;
constexpr ByClass byClassTable() {
    ByClass t{};
    ENG_HOMOG_WORDS_NOUN_VERB(HW_CLASS)
    ENG_HOMOG_WORDS_VERB_NOUN(HW_CLASS)
    ENG_HOMOG_WORDS_VERB_ADJ(HW_CLASS)
    ENG_HOMOG_WORDS_ADJ_VERB(HW_CLASS)
    ENG_HOMOG_WORDS_NOUN_ADJ(HW_CLASS)
    return t;
}
constexpr ByClass kByClass = byClassTable();

}  // namespace homograph_words_impl

bool eng_homog_word_by_class(int action) {
    using homograph_words_impl::kByClass;
    return action > 0 && action <= homograph_words_impl::N && kByClass.action[action];
}

namespace homograph_words_impl {
namespace {
// The frame: look up, answer in the category pass, then the action's shape
// (a class-read word goes to its class test); an action is entered once
// more before the procedure fails, as every action dictionary does.
auto homogWordsStatements(RuleGlobals &g, KeptLocals<7, 1> &f) {
    KeptPtr &l = f.ptr[0], &r = f.ptr[1], &nl = f.ptr[2], &nr = f.ptr[3], &pl = f.ptr[4],
            &pr = f.ptr[5], &t = f.ptr[6];
    KeptShort &level = f.num[0];
    const Shapes &k = kShapes;
    using Readings = const Lit *const(&)[N];
    auto say = [&](Readings readings) { return seq(range(l, r), insert_action_literal(readings)); };
    auto store = [&](int pattern) { return put_i(&g.dict_stress_pattern, pattern); };
    auto pattern = [&] { return put_action_number(k.pattern, &g.dict_stress_pattern); };
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    // The word's own token: reduced (a level below 0), an adjective.
    auto own = [&](auto test) { return seq(scan_from(l, kWord), test); };
    auto reduced = [&] {
        return own(seq(read_field(kWord, fld::word::stress_level, level), is_lt(level, 0)));
    };
    // The next word (within the phrase when strict) and where it begins;
    // the word before, within the phrase.
    auto next = [&](bool strict) { return nextWord(r, nl, nr, strict); };
    auto nextStarts = [&](bool strict, auto test) {
        return seq(next(strict), scan_from(nl, kInp), test);
    };
    auto nextIs = [&](auto test) { return seq(next(true), scan_from(nl, kWord), test); };
    auto prevIs = [&](const Lit &text) {
        return seq(prevWord(l, pl, pr, true), exactly(pl, pr, t, text));
    };
    // The word before is st (its full stop, if any, stands between the
    // words), or saint as the text forms spell St. out.
    auto lettersBefore = [&] {
        return seq(prevWord(l, pl, pr),
                   alt(exactly(pl, pr, t, C::saint_st), exactly(pl, pr, t, C::saint)));
    };
    auto charsAfter = [&](const Lit &text) { return seq(scan_from(r, kInp), lit(text)); };
    // One of the two words before, within the phrase, speaks of its catch
    // (fished for bass, caught a bass, sea bass).
    auto catchWord = [&] {
        return seq(scan_from(pl, kInp),
                   alt(lit(C::bass_fish),
                       lit(C::bass_caught),
                       lit(C::bass_catch),
                       seq(lit(C::bass_sea), scan_position(t), same_place(kInp, t, pr))));
    };
    // Past an adjective before the word the catch may stand three words
    // back (caught a large bass).
    auto caughtBefore = [&] {
        return seq(prevWord(l, pl, pr, true),
                   alt(catchWord(),
                       seq(scan_from(pl, kWord),
                           catIn({wc::adj, wc::noun_adj}),
                           prevWord(pl, pl, pr, true),
                           scan_from(pl, kWord),
                           cat(wc::det),
                           prevWord(pl, pl, pr, true),
                           catchWord()),
                       seq(prevWord(pl, pl, pr, true), catchWord())));
    };
    // The characters past the blank after the word: the next word's first.
    auto charsAfterNext = [&](const Lit &text) { return nextStarts(false, lit(text)); };
    // The first intonation phrase of the sentence asks.
    auto question = [&] {
        return seq(
            sync_at_or_left(&g.sentence_start, kPhrase, t),
            scan_from(t, kPhrase),
            field_in(
                kPhrase, fld::inton_phr::type, {it::u_qm, it::u_qm_qm, it::wh_qm, it::alt_qm}));
    };
    // Each reading with its stress: A and B the word's pattern (supposed:
    // its last syllable), J, whose -ed is a syllable of its own, the one
    // before its last (s x p o z I d).
    auto ruleList = [&] {
        return alt(seq(alt(prevIs(C::supposed_be),
                           seq(prevWord(l, pl, pr, true),
                               scan_from(pl, kInp),
                               lit(C::supposed_be),
                               lit(C::supposed_en),
                               scan_position(t),
                               same_place(kInp, t, pr))),
                       say(k.ruleA),
                       pattern()),
                   seq(toPrev(l, true),
                       skipAdvNot(),
                       sub(wsub::be),
                       nextIs(sub(wsub::inf)),
                       say(k.ruleB),
                       pattern()),
                   seq(nextIs(sub(wsub::inf)), question(), say(k.ruleB), pattern()),
                   seq(own(cat(wc::adj)), nextIs(cat(wc::noun)), say(k.ruleJ), store(10)),
                   seq(say(k.ruleA), pattern()));
    };
    auto has = [&](Readings readings) { return has_action_literal(readings); };
    auto shapes = [&] {
        return alt(
            seq(has(k.gaWord), opt(seq(ga(), say(k.gaWord), pattern()))),
            seq(has(k.gaStress), say(k.gaStress), opt(seq(ga(), pattern()))),
            seq(has(k.gaPhones), opt(seq(ga(), say(k.gaPhones))), pattern()),
            // The reading whatever the level; the last syllable's stress
            // when reduced, else the word's pattern where it has one (a
            // stressed whereas keeps its second syllable's).
            seq(has(k.stressOne), say(k.stressOne), alt(seq(reduced(), store(1)), pattern())),
            seq(has(k.stressA), alt(seq(reduced(), say(k.stressA), store(1)), say(k.stressB))),
            seq(has(k.stressGa),
                opt(seq(ga(), say(k.stressGa))),
                alt(seq(reduced(), store(1)), store(21))),
            seq(has(k.stress21), say(k.stress21), alt(seq(reduced(), store(1)), store(21))),
            seq(has(k.category),
                say(k.category),
                alt(seq(own(cat(wc::adj)), store(12)), store(21))),
            seq(has(k.vowelA),
                alt(seq(nextStarts(false, lit(C::the_europe)), say(k.vowelA)),
                    seq(nextStarts(
                            false,
                            field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow)),
                        say(k.vowelC)),
                    say(k.vowelB))),
            seq(has(k.nextA),
                alt(seq(nextStarts(true,
                                   seq(alt(lit(C::sow_ther), lit(C::sow_thes), lit(C::sow_thos)),
                                       lit(C::sow_e))),
                        say(k.nextA)),
                    say(k.nextB))),
            seq(has(k.prevA), alt(seq(prevIs(C::resume_your), say(k.prevA)), say(k.prevB))),
            seq(has(k.before10A),
                alt(seq(lettersBefore(), store(10), say(k.before10A)),
                    seq(store(210), say(k.before10B)))),
            seq(has(k.before21A),
                alt(seq(lettersBefore(), say(k.before21A), store(21)), say(k.before21B))),
            seq(has(k.charA), alt(seq(charsAfter(C::re_colon), say(k.charA)), say(k.charB))),
            seq(has(k.fiveA),
                alt(seq(alt(charsAfterNext(C::bass_fish), caughtBefore()), say(k.fiveA)),
                    say(k.fiveB))),
            seq(has(k.fiveOnly), charsAfterNext(C::los_ange), say(k.fiveOnly)),
            seq(has(k.piece1),
                say(k.piece1),
                insert_before_action_literal(k.piece2),
                insert_before_action_literal(k.piece3),
                pattern()),
            // The flap stands for a t: a t-flap the later rules know.
            seq(has(k.flap1),
                opt(seq(ga(),
                        say(k.flap1),
                        insert_before(C::flap),
                        mark(stm::phone, fld::phone::diaph_ghost, val::phone_diaph_ghost::plus_t),
                        insert_before_action_literal(k.flap2),
                        insert_before_action_literal(k.flap3),
                        // The letters would stress its second syllable.
                        pattern()))),
            seq(has(k.ruleA), ruleList()),
            call(eng_homog_class_words, l, r));
    };
    return std::make_tuple(
        test(range(l, r), alt(in_actions(dict_no::action::eng_homog_words), fail())),
        test(is_eq(&g.gcat_pass, 1), succeed()),
        action(put(&g.dict_arg_ptr1, l), put(&g.dict_arg_ptr2, r)),
        test(shapes(), succeed()),
        test(shapes(), succeed()),
        action(fail()));
}
}  // namespace
}  // namespace homograph_words_impl

// A long list: its statements are kept with the instance.
int eng_homog_words(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {stm::inton_phr});
    return run_kept<7, 1>(p, {left, right}, [&g = *ruleGlobals(self)](KeptLocals<7, 1> &f) {
        return homograph_words_impl::homogWordsStatements(g, f);
    });
}
