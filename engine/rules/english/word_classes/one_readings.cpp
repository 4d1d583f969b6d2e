// The word one in the second disambiguation pass: no one, the numeral
// or generic pronoun after a determiner or a number, the singular counting
// word before a noun or in arithmetic, else the pronoun; each with its
// stress. And the number tests it asks.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/word_classes.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>

#include "disambig_rules.h"
#include "et_gcat_literals.h"

using namespace rk;
using namespace english_word_classes;

// Succeeds at once in the first pass and changes nothing there. In the second pass the readings
// inside alt are tried in order and the first that holds wins, so the pronoun, which asks for no
// context, has to stay last. The helper rules fail to say that the word is not theirs, which hands
// it to the next reading.
int disambiguate_one(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_one;
    RuleGlobals &g = *ruleGlobals(self);
    Disambig w(g);
    Proc p(self, {kPhrase});
    Ptr t(p), x(p), a(p), b(p);
    // The stress travels through s: the helpers take it as their last argument and write the level
    // of their reading, the other arms put it themselves, and the one mark_word_stress at the end
    // applies it.
    Short s(p);
    // The neighbours sit in the globals because handle_all_ones reads prev2_left from there and
    // not from its arguments. prev1 and next1 are taken as they stand, and the moves that give
    // prev2 and next2_right start from them, each made only when there is a word to start from.
    VarStruct *p1l = &g.prev1_left, *p1r = &g.prev1_right, *n1l = &g.next1_left,
              *n1r = &g.next1_right;
    auto numeral = [&] { return seq(w.category(wc::noun), w.subcat(wsub::num)); };
    // For ones the stress depends on what follows: 1 when the text from next1 matches and_twos and
    // stops exactly at the end of next2 (ones and twos), else 0. The clitic arm puts the stress
    // alone and leaves the class as it was. A one that opens a processed stretch is the bare
    // numeral if it also closes it or a comma follows. noun_vs_adj has to come after the choice,
    // since its guard reads the category just set; its outcome is ignored, so the stress is marked
    // either way.
    return p.run(
        test(w.pass1(), succeed()),
        action(put_i(s, 0)),
        test(not_null(p1l), prevWord(p1l, &g.prev2_left, &g.prev2_right, true)),
        test(not_null(n1l), nextWord(n1r, a, &g.next2_right)),
        action(alt(
            call(no_one_cases, p1l, p1r, w.l, w.r, n1l, n1r, s),
            call(handle_all_ones, p1l, p1r, w.l, w.r, n1l, n1r, s),
            seq(endsWith(w.r, x, t, L::ones),
                numeral(),
                alt(seq(not_null(&g.next2_right),
                        scan_from(n1l, kInp),
                        lit(L::and_twos),
                        scan_position(t),
                        same_place(kInp, t, &g.next2_right),
                        put_i(s, 1)),
                    put_i(s, 0))),
            seq(endsWith(w.r, x, t, L::clitic), put_i(s, 0)),
            seq(w.processedStart(w.l),
                alt(w.processedEnd(w.r), seq(scan_from(w.r, kInp), lit(L::comma))),
                numeral()),
            seq(call(handle_sg_one, w.l, w.r, s), w.category(wc::noun_adj), w.subcat(wsub::num)),
            seq(w.category(wc::pro), put_i(s, 0)))),
        test(w.own(catIn({wc::noun_adj, wc::pro})), call_ignoring(noun_vs_adj)),
        action(call_ignoring(mark_word_stress, w.l, s), succeed()));
}

// Fails unless the word before is exactly no, and disambiguate_one then goes on to
// handle_all_ones. It has to be asked before that rule, which accepts a quantifier before one as a
// counting context and would take no one for a numeral wherever no is classed as a quantifier.
int no_one_cases(Rulix_This_Struct *self, VarStruct *prev_left, VarStruct *prev_right,
                 VarStruct *word_left, VarStruct *word_right, VarStruct *next_left,
                 VarStruct *next_right, VarStruct *stress_arg) {
    namespace L = et_gcat::L::no_one_cases;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, prev_left), pr(p, prev_right), wl(p, word_left), wr(p, word_right), nl(p, next_left),
        nr(p, next_right), t(p), x(p);
    InOutShort s(p, stress_arg);
    Disambig w(g, wl, wr);
    // The last action is the pronoun, reached when neither ones nor a word of no_one_words
    // decided. With the clitic, be_poss_nom replaces quantif and leaves is or possessive open for
    // be_vs_poss. A null end of the next word means that nothing follows: no one at the end gets
    // 0, while no one came gets -1.
    return p.run(
        test(no(exactly(pl, pr, t, L::no)), fail()),
        test(scan_from(wl, kInp),
             lit(L::ones),
             w.category(wc::noun),
             w.subcat(wsub::num),
             put_i(s, 1),
             succeed()),
        test(member(nl, nr, st::no_one_words), w.category(wc::adj), put_i(s, 1), succeed()),
        action(w.category(wc::pro2),
               w.subcat(wsub::quantif),
               opt(endsWith(wr, x, t, L::ones_clitic), w.subcat(wsub::be_poss_nom)),
               alt(seq(is_null(nr), put_i(s, 0)), put_i(s, -1)),
               succeed()));
}

// Works by exclusion: after the demonstratives, one negated test lists the left and right contexts
// that make one a numeral, and the rule fails when none of them holds. What passes is then split
// by its ending into the possessive determiner, the plural noun and the noun or adjective. With no
// word before, it fails at once.
int handle_all_ones(Rulix_This_Struct *self, VarStruct *prev_left, VarStruct *prev_right,
                    VarStruct *word_left, VarStruct *word_right, VarStruct *next_left,
                    VarStruct *next_right, VarStruct *stress_arg) {
    namespace L = et_gcat::L::handle_all_ones;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, prev_left), pr(p, prev_right), wl(p, word_left), wr(p, word_right), nl(p, next_left),
        nr(p, next_right), t(p), x(p), a(p), b(p);
    InOutShort s(p, stress_arg);
    // Holds the constant 1 for mark_word_stress, which takes its level through a pointer like the
    // other rules. It stresses same in the same one.
    Short one(p);
    Disambig w(g, wl, wr);
    // Read from the globals, so the caller has to refresh prev2 before the call, as
    // disambiguate_one does.
    VarStruct *p2l = &g.prev2_left;
    // Looks leftward from the word before one: a definite word directly (the big one), or only and
    // then a definite word (the only big one).
    auto beforeDef = [&] {
        return seq(toPrev(pl),
                   alt(sub(wsub::def), seq(sub(wsub::only), pass_token(), sub(wsub::def))));
    };
    // The stress is put to 1 before the contexts are tried, and just the adjective context lowers
    // it: the big one at the end gets 0, the big one here gets -1. For the other, the scan goes
    // back from the end of prev1 by the length of that text, and the start it finds must be the
    // start of prev1 or of prev2, so a longer word that merely ends that way does not match.
    return p.run(
        test(is_null(pl), fail()),
        // After a demonstrative or which, one stands for a noun and the
        // word before it takes the stress (I want this one): it stays the
        // unstressed word of subcategory one that the phrase stress reads.
        test(alt(exactly(pl, pr, t, L::this_),
                 exactly(pl, pr, t, L::that),
                 exactly(pl, pr, t, L::which)),
             put_i(s, 0),
             succeed()),
        action(put_i(s, 1), put_i(one, 1)),
        test(no(alt(wordAt(pl, cat(wc::quant)),
                    seq(scan_left_from(pr, kInp),
                        many(L::the_other.count, L::the_other.count, pass_token()),
                        scan_position(x),
                        exactly(x, pr, t, L::the_other),
                        alt(same_position(x, pl, kWord), same_position(x, p2l, kWord))),
                    seq(wordAt(p2l, sub(wsub::def)),
                        exactly(pl, pr, t, L::same),
                        call_ignoring(mark_word_stress, pl, one)),
                    call(isit_number, pl, pr),
                    seq(no(wordAt(pl, alt(cat(wc::verb), sub(wsub::hav)))),
                        w.own(sub(wsub::one)),
                        alt(exactly(nl, nr, t, L::other),
                            seq(scan_from(nl, kInp),
                                lit(L::other),
                                lit(L::plural),
                                scan_position(x),
                                same_place(kInp, x, nr)),
                            exactly(nl, nr, t, L::another),
                            exactly(nl, nr, t, L::after))),
                    seq(wordAt(pl, catIn({wc::undef, wc::adj})),
                        beforeDef(),
                        alt(seq(is_null(nr), put_i(s, 0)), put_i(s, -1))))),
             fail()),
        test(exactly(wl, wr, t, L::one_s), w.category(wc::det), w.subcat(wsub::poss), succeed()),
        test(endsWith(wr, x, t, L::plural), w.category(wc::noun), w.subcat(wsub::num), succeed()),
        action(w.category(wc::noun_adj), w.subcat(wsub::num), succeed()));
}

// A list of independent contexts, each of which accepts the word by itself; the closing fail makes
// disambiguate_one fall through to the pronoun. The word is stored in the globals first and
// set_adjacent_word_ptrs called next, because the tests below read the neighbours from the
// globals. If that call fails, so does the rule.
int handle_sg_one(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right,
                  VarStruct *stress_arg) {
    namespace L = et_gcat::L::handle_sg_one;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), t(p), x(p), a(p), b(p), stop(p);
    OutShort s(p, stress_arg);
    // one and three are constants to pass by pointer; found ends the walk in the last test. There
    // x starts at prev2 and steps left while it stands on number expressions. In "from ten to
    // one", with ten a number, x moves from ten to from, which is no number, so found becomes 1
    // and the word is held. If the walk reaches word_scan_start on numbers alone, x becomes null,
    // found stays 0 and the rule fails.
    Short one(p), three(p), found(p);
    // Near the edge of a phrase there may be fewer than three words on a side, so the tests that
    // scan from prev2 or depend on prev3 ask not_null first.
    VarStruct *p1l = &g.prev1_left, *p1r = &g.prev1_right, *p2l = &g.prev2_left,
              *p2r = &g.prev2_right, *p3l = &g.prev3_left, *p3r = &g.prev3_right,
              *n1l = &g.next1_left, *n1r = &g.next1_right, *n2l = &g.next2_left,
              *n2r = &g.next2_right, *n3l = &g.next3_left, *n3r = &g.next3_right;
    auto is = [&](VarStruct *l, VarStruct *r, const Lit &lit) { return exactly(l, r, t, lit); };
    // Serves both directions of arithmetic: six divided by one has it at prev1 with the number at
    // prev3, and one divided by six has it at next2 with the number at next3.
    auto byWord = [&](VarStruct *l, VarStruct *r) {
        return alt(is(l, r, L::by), is(l, r, L::to), is(l, r, L::from), is(l, r, L::into));
    };
    auto held = [&] { return seq(put_i(s, 1), succeed()); };
    // The word, or the word up to its root's end (divided, raised: the
    // analysis reads an -ed form as its lemma).
    auto lemmaIn = [&](VarStruct *l, VarStruct *r, int set) {
        return alt(member(l, r, set), seq(call(find_root, x, r), member(l, x, set)));
    };
    // The order matters at the test for ittle: after little the rule fails and the tests below it
    // are not asked, while a context above it, such as a measure word next, still wins. A new
    // context therefore belongs above or below that line according to whether it should hold after
    // little.
    return p.run(
        action(put(&g.word_left, wl), put(&g.word_right, wr), put_i(one, 1), put_i(three, 3)),
        test(no(call(set_adjacent_word_ptrs, three, three)), fail()),
        test(call(is_proper_name, wl), held()),
        test(call(isit_num_expr, n1l, n1r), held()),
        test(wordAt(p1l, sub(wsub::only)), no(wordAt(p2l, sub(wsub::def))), held()),
        test(alt(is(p1l, p1r, L::at), is(p1l, p1r, L::in)), is(n1l, n1r, L::go), held()),
        test(wordAt(p2l, sub(wsub::one)),
             scan_from(p1l, kInp),
             alt(lit(L::by), lit(L::after), lit(L::to), lit(L::on), lit(L::upon), lit(L::for_)),
             call_ignoring(mark_word_stress, p2l, one),
             held()),
        test(wordAt(n1l, sub(wsub::of)),
             wordAt(n2l, cat(wc::pro), sub(wsub::obj), alt(num(wn::pl), num(wn::ambig))),
             held()),
        test(wordAt(p1l, sub(wsub::coord)), held()),
        test(is(n1l, n1r, L::or_),
             alt(is(n2l, n2r, L::two),
                 is(n2l, n2r, L::three),
                 is(n2l, n2r, L::more),
                 is(n2l, n2r, L::other)),
             held()),
        test(not_null(p2l),
             no(is(n1l, n1r, L::of)),
             alt(seq(scan_from(p2l, kInp),
                     alt(lit(L::all), lit(L::two)),
                     no(alt(lit(L::ow), lit(L::ey), lit(L::ure))),
                     alt(is(p1l, p1r, L::in), is(p1l, p1r, L::at), is(p1l, p1r, L::by))),
                 seq(scan_from(p2l, kInp),
                     lit(L::up_to),
                     scan_position(x),
                     same_place(kInp, x, p1r)),
                 member(p1l, p1r, st::math_words1)),
             held()),
        test(not_null(p3l),
             lemmaIn(p2l, p2r, st::math_words2),
             byWord(p1l, p1r),
             call(isit_num_expr, p3l, p3r),
             held()),
        test(alt(member(n1l, n1r, st::measure_words),
                 seq(member(n1l, n1r, st::quantity_words),
                     no(seq(scan_from(n1l, kInp), lit(L::hal))))),
             held()),
        test(is(n1l, n1r, L::point), held()),
        test(atBoundary(wl, x),
             scan_from(wl, kInp),
             lit(L::one_and_only),
             scan_position(x),
             alt(same_place(kInp, x, n2r), position_sync(x, kInp, kWord)),
             held()),
        test(not_null(p1r), endsWith(p1r, x, t, L::ittle), fail()),
        test(alt(is(n1l, n1r, L::or_), is(n1l, n1r, L::to), is(n1l, n1r, L::and_)),
             alt(wordAt(n2l, sub(wsub::num)), member(n2l, n2r, st::one_words)),
             held()),
        test(member(n1l, n1r, st::math_words1), call(isit_number, n2l, n2r), held()),
        test(lemmaIn(n1l, n1r, st::math_words2),
             byWord(n2l, n2r),
             call(isit_number, n3l, n3r),
             held()),
        test(member(p1l, p1r, st::math_words1),
             alt(is(n1l, n1r, L::is),
                 is(n1l, n1r, L::equals),
                 is(n1l, n1r, L::makes),
                 is(n1l, n1r, L::gives),
                 is(n1l, n1r, L::and_)),
             call(isit_number, n2l, n2r),
             held()),
        // After "and" (or the like) in a run of number words: a counted one
        // when a word that is no number stands before the run in the phrase.
        test(not_null(p3l),
             alt(is(p1l, p1r, L::and_),
                 is(p1l, p1r, L::or_),
                 is(p1l, p1r, L::to),
                 is(p1l, p1r, L::plus),
                 is(p1l, p1r, L::minus)),
             put(x, p2l),
             put(stop, p2r),
             put_i(found, 0),
             until_(alt(is_eq(found, 1), is_null(x)),
                    test(no(call(isit_num_expr, x, stop)), put_i(found, 1)),
                    test(is_eq(found, 0),
                         alt(seq(same_position(x, &g.word_scan_start, kWord), put_null(x)),
                             seq(prevWord(x, a, b, true), put(x, a), put(stop, b)),
                             put_null(x)))),
             is_eq(found, 1),
             held()),
        action(fail()));
}

// The narrow number test: the subcategory num, or by spelling a letter used as a number name, zero
// or dozen. handle_sg_one asks it where an operand is wanted, so ordinals do not count there.
int isit_number(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    namespace L = et_gcat::L::isit_number;
    Proc p(self, {kWord});
    Ptr l(p, left), r(p, right), t(p);
    return p.run(test(alt(wordAt(l, sub(wsub::num)),
                          member(l, r, st::letters_as_number_var_names),
                          exactly(l, r, t, L::zero),
                          exactly(l, r, t, L::dozen)),
                      succeed()));
}

// The wider test, which takes what isit_number takes and adds ordinals, tens, tenth and umpteen.
// Words that begin with first or second are kept out of the ordinals, so they do not make a
// following one a counted one by this test.
int isit_num_expr(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    namespace L = et_gcat::L::isit_num_expr;
    Proc p(self, {kWord});
    Ptr l(p, left), r(p, right), e(p), t(p);
    // e starts as the word's own end, so the lookups still have a range when find_root gives
    // nothing. The spelled forms must stop at the root's end or the word's end: tens stops at the
    // word's end and passes, while in tense the match stops before the last letter and is refused
    // unless the root ends there.
    return p.run(test(call(isit_number, l, r), succeed()),
                 // Without a morph analysis the root is the word.
                 action(put(e, r)),
                 test(not_null(l), call(find_root, e, r)),
                 test(member(l, e, st::ordinals),
                      no(seq(scan_from(l, kInp), alt(lit(L::second), lit(L::first)))),
                      succeed()),
                 test(alt(seq(scan_from(l, kInp), lit(L::ten), alt(lit(L::s), lit(L::th))),
                          seq(scan_from(l, kInp), lit(L::umpteen))),
                      scan_position(t),
                      alt(same_place(kInp, t, e), same_place(kInp, t, r)),
                      succeed()));
}
