// Counters of tokens between two positions and yes-or-no questions about
// positions and stretches of the chart.
#include <mandarin/engine_instance.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/structure_procs.h>
#include "structure_literals.h"

using namespace rk;

namespace {

// N += the tokens of s between A and B (both moved right across empty
// syncs first); a start outside s counts nothing.
template <int S, bool FromZero>
int countTokens(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *n_arg) {
    Proc p(self, {});
    Ptr cur(p, a_arg), q(p, b_arg);
    // The count starts from the caller's N only in the cumulative form, where FromZero is false;
    // otherwise it starts at 0 and whatever N held is ignored.
    GivenBack<Short, !FromZero> n(p, n_arg);
    // The loop ends on equality of positions, so both ends must first settle on the same side of
    // any empty syncs. The cursor is settled the same way after each token; without that it could
    // stand beside B and never compare equal to it.
    return p.run(action(opt(left_at(cur), left_move_r(S), store_left(cur))),
                 action(opt(left_at(q), left_move_r(S), store_left(q))),
                 while_moves(not_equal(cur, q),
                             seq(scan_from(cur, S),
                                 pass_token(),
                                 scan_position(cur),
                                 left_at(cur),
                                 left_move_r(S),
                                 store_left(cur),
                                 run([&] { ++n.v()->sval; }))),
                 action(succeed()));
}

// The names of the tokens of s between A1 and B1 and between A2 and B2
// are the same, in the same order and number; the first not empty.
template <int S>
int sameNames(Rulix_This_Struct *self, SV *a1, SV *b1, SV *a2, SV *b2) {
    Proc p(self, {});
    Ptr cur(p, a1), end1(p, b1), p2(p, a2), end2(p, b2), next2(p);
    // Stays 0 until a name has been read from both stretches, so two empty stretches are not the
    // same.
    Short n1(p), n2(p), seen(p);
    // One name is read from each stretch per turn. Names 5 7 9 against 5 7 fail at the top of the
    // third turn, where p2 has reached end2. Names 5 7 against 5 7 9 leave the loop normally, but
    // next2 then stands before the 9 and the closing test fails. A scan that finds no token leaves
    // the loop, and the closing test decides.
    return p.run(while_(not_equal(cur, end1),
                        // The second stretch is shorter, or a name differs: no.
                        test(equal(p2, end2), fail()),
                        or_break(scan_from(cur, S),
                                 read_field(S, 0, n1),
                                 pass_token(),
                                 scan_position(cur),
                                 scan_from(p2, S),
                                 read_field(S, 0, n2),
                                 pass_token(),
                                 scan_position(next2),
                                 set(p2, next2),
                                 set_i(seen, 1)),
                        test(when([&] { return n1.value() != n2.value(); }), fail())),
                 test(is_eq(seen, 1), equal(next2, end2), succeed()));
}

}  // namespace

int count_chars(Rulix_This_Struct *self, SV *a, SV *b, SV *n) {
    return countTokens<stm::inp, true>(self, a, b, n);
}

// Successive calls add up: with N at 4 and three characters between A and B, N becomes 7, where
// count_chars would give 3. The caller must therefore set N before the first call.
int count_cumulative_chars(Rulix_This_Struct *self, SV *a, SV *b, SV *n) {
    return countTokens<stm::inp, false>(self, a, b, n);
}

int count_sylls(Rulix_This_Struct *self, SV *a, SV *b, SV *n) {
    return countTokens<stm::syllable, true>(self, a, b, n);
}

int num_words_in_range(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *n_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    Short first(p), last(p);
    OutShort n(p, n_arg);
    // A word that cannot be read counts as name 0; the count is never negative.
    return p.run(test(scan_from(a, stm::word), read_field(stm::word, fld::word::name, first)),
                 test(scan_left_from(b, stm::word), read_field(stm::word, fld::word::name, last)),
                 action(run([&] {
                            // Word names serve as running numbers and both end words are counted:
                            // names 3 and 7 give 5. Names 5 and 2 give -2, which is stored as 0.
                            // The result is right only while the names in the range run without
                            // gaps.
                            int v = last.value() - first.value() + 1;
                            n.v()->sval = static_cast<int16_t>(v < 0 ? 0 : v);
                        }),
                        succeed()));
}

// Moves E to the position N characters right of A: with N 3 and A before "abcde", E ends between c
// and d. The countdown runs on a local copy, so the caller's N is unchanged. If the characters run
// out first, E stays after the last one passed.
int reset_endptr(Rulix_This_Struct *self, SV *a_arg, SV *e_arg, SV *n_arg) {
    Proc p(self, {});
    Ptr cur(p, a_arg);
    // Takes the caller's value in as well, so E is left as it was when N is 0 or less and the loop
    // never runs.
    InOut e(p, e_arg);
    Short n(p, n_arg);
    return p.run(
        action(opt(left_at(cur), left_move_r(stm::inp), store_left(cur))),
        while_moves(
            is_gt(n, 0),
            seq(scan_from(cur, stm::inp), pass_token(), scan_position(e), set(cur, e), run([&] {
                    --n.v()->sval;
                }))),
        action(succeed()));
}

int same_inp(Rulix_This_Struct *self, SV *a1, SV *b1, SV *a2, SV *b2) {
    return sameNames<stm::inp>(self, a1, b1, a2, b2);
}

int same_phones(Rulix_This_Struct *self, SV *a1, SV *b1, SV *a2, SV *b2) {
    return sameNames<stm::phone>(self, a1, b1, a2, b2);
}

// Compares each syllable with its right neighbour only, which is enough since equality carries
// along the chain. For three syllables the pairs 1-2 and 2-3 are compared, then the third is found
// to end at B and the answer is yes. The first pair that differs breaks the loop, and with no
// success reached the procedure fails.
int all_identical_syllables(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr s(p, a_arg), b(p, b_arg), mid(p), next(p);
    return p.run(
        // One syllable alone: no.
        test(scan_from(s, stm::syllable), pass_token(), search(mid), equal(mid, b), fail()),
        repeat(
            test(scan_from(s, stm::syllable), pass_token(), search(mid), equal(mid, b), succeed()),
            or_break(scan_from(s, stm::syllable),
                     pass_token(),
                     scan_position(mid),
                     pass_token(),
                     scan_position(next),
                     call(same_phones, s, mid, mid, next),
                     set(s, mid))));
}

// Both edges count as inside. E is answered first, without a search; any other position is inside
// when the syllable boundary found to its left is S.
int in_syllable(Rulix_This_Struct *self, SV *p_arg, SV *s_arg, SV *e_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), s(p, s_arg), e(p, e_arg), q(p);
    return p.run(
        test(equal(at, e), succeed()),
        test(left_at(at), left_context_l(stm::syllable), store_left(q), equal(q, s), succeed()));
}

// Only the token right of P is looked at; a success does not promise that a closing token follows.
int is_spr(Rulix_This_Struct *self, SV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    return p.run(test(scan_from(at, stm::inp), lit(structure::L::is_spr::open), succeed()));
}

int is_proper_name(Rulix_This_Struct *self, SV *p_arg) {
    namespace L = structure::L::is_proper_name;
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg), x(p);
    Short lang(p);
    // The capital must be followed by a lower-case character, so a word written all in capitals,
    // or a single capital before a space, is not taken for a name.
    return p.run(test(no(seq(scan_from(at, stm::inp),
                             field_is(stm::inp, fld::inp::letcase, val::inp_letcase::upper),
                             pass_token(),
                             field_is(stm::inp, fld::inp::letcase, val::inp_letcase::lower))),
                      fail()),
                 test(scan_left_from(at, stm::inp), search(x), equal(x, &g.sentence_start), fail()),
                 test(scan_left_from(at, stm::inp), alt(lit(L::x22), lit(L::x28)), fail()),
                 test(scan_left_from(at, stm::inp),
                      lit(L::x3A),
                      set(lang, &g.current_language),
                      when([&] {
                          // This test must stay ahead of the next one, which refuses the same left
                          // neighbour for all other languages.
                          return lang.value() == g.lang_code_3.sval ||
                                 lang.value() == g.lang_code_5.sval;
                      }),
                      succeed()),
                 test(scan_left_from(at, stm::inp), lit(L::x3A), fail()),
                 action(succeed()));
}

int is_in_parentheses(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    namespace L = structure::L::is_in_parentheses;
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    // Only the direct neighbours of the stretch are tested. In "(b c)" the stretch from b to c is
    // in parentheses, but b alone is not, since no closing token stands right of it.
    return p.run(test(scan_left_from(a, stm::inp),
                      lit(L::open),
                      scan_from(b, stm::inp),
                      lit(L::close),
                      succeed()));
}

int first_root_vow(Rulix_This_Struct *self, SV *p_arg) {
    Proc p(self, {stm::morph});
    Ptr at(p, p_arg);
    // No phone context to the left of P means no earlier vowel, so the answer is yes at once.
    // Otherwise the scan runs left over the non-vowels, and reaching a vowel makes the answer no:
    // before the second vowel of "bana" it passes n, meets a and fails. The phone right of P is
    // not checked.
    return p.run(test(no(seq(left_at(at), left_context_l(stm::phone))), succeed()),
                 test(left_at(at),
                      left_context_l(stm::phone),
                      scan_left(stm::phone),
                      many(0,
                           -1,
                           seq(no(field_is(stm::phone, fld::phone::class_, val::phone_class::vow)),
                               pass_token())),
                      field_is(stm::phone, fld::phone::class_, val::phone_class::vow),
                      pass_token(),
                      fail()),
                 action(succeed()));
}

int is_after_h(Rulix_This_Struct *self, SV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    // The answer is read from a mark on the phone, not from its left neighbour, so the mark has to
    // be set before this is called.
    return p.run(test(scan_from(at, stm::phone),
                      field_is(stm::phone, fld::phone::after, val::phone_after::h),
                      pass_token(),
                      succeed()));
}
