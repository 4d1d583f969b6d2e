// Stress in the chart: syllable stress values, digit-coded stress
// patterns and the stress levels of words in their phrase.
#include <mandarin/engine_instance.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/structure_procs.h>

using namespace rk;

namespace {

constexpr int kWord = stm::word;
constexpr int kSyll = stm::syllable;
constexpr int kPhone = stm::phone;

// The word right of the scan carries the user's stress.
auto userStress() {
    // Both values count because mark_word_str_annot writes str_acc instead of str where the first
    // word already had an accent annotation.
    return alt(field_is(kWord, fld::word::annot, val::word_annot::str),
               field_is(kWord, fld::word::annot, val::word_annot::str_acc));
}

// The scan passes the non-vowels up to a vowel and the vowel.
auto toVowel() {
    // The vowel is matched but the scan still stands on its near side. A caller that needs the far
    // side adds pass_token itself, as find_last_syll does; insert_stress_pattern takes the near
    // side.
    return seq(
        many(0,
             -1,
             seq(no(field_is(kPhone, fld::phone::class_, val::phone_class::vow)), pass_token())),
        field_is(kPhone, fld::phone::class_, val::phone_class::vow));
}

// demote_word (lower) and promote_word (raise): nothing changes and the
// procedure fails when the level is already at or past S.
template <bool Lower>
int changeLevel(Rulix_This_Struct *self, SV *p_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    Short s(p, s_arg), level(p);
    // With a level of 3, demoting to 2 writes 2 and demoting to 3 fails; promoting needs 4 or
    // more. Success does not prove a change: mark_word_stress also succeeds when it leaves a
    // user-stressed word alone, or when there is no word at P.
    return p.run(
        test(scan_from(at, kWord),
             read_field(kWord, fld::word::stress_level, level),
             when([&] { return Lower ? s.value() >= level.value() : s.value() <= level.value(); }),
             fail()),
        action(call(mark_word_stress, at, s), succeed()));
}

// One syllable token with stress S between p and q (the registers).
int insertSyllable(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    Token syll(p, kSyll);
    Short s(p, s_arg);
    // The stress is kept in the syllable's name field. A must be the left position and B the right
    // one, so callers that scan leftward pass their later position first.
    return p.run(
        test(set_field(syll, fld::syllable::name, s), range(a, b), insert(kSyll, syll), succeed()));
}

}  // namespace

int mark_word_stress(Rulix_This_Struct *self, SV *p_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), e(p);
    Short s(p, s_arg);
    // The user's stress wins over any computed level: such a word is left as it is and success is
    // answered, so callers need no check of their own.
    return p.run(test(scan_from(at, kWord), userStress(), succeed()),
                 test(scan_from(at, kWord),
                      pass_token(),
                      scan_position(e),
                      range(at, e),
                      mark(kWord, fld::word::stress_level, s.v())),
                 action(succeed()));
}

int demote_word(Rulix_This_Struct *self, SV *p, SV *s) {
    return changeLevel<true>(self, p, s);
}

int promote_word(Rulix_This_Struct *self, SV *p, SV *s) {
    return changeLevel<false>(self, p, s);
}

int mark_word_str_annot(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    // Only the first word's annotation is examined, yet the whole range gets the one value chosen
    // from it. An accent there is kept by writing str_acc; in every other case str replaces what
    // was there.
    return p.run(test(scan_from(a, kWord),
                      field_is(kWord, fld::word::annot, val::word_annot::acc),
                      range(a, b),
                      mark(kWord, fld::word::annot, val::word_annot::str_acc),
                      succeed()),
                 test(range(a, b), mark(kWord, fld::word::annot, val::word_annot::str)),
                 action(succeed()));
}

int test_stress_annot(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), at(p);
    // Success means that no word from A to B is annotated. A single str, acc or str_acc on the way
    // stops the scan short of B and the procedure fails.
    return p.run(test(
        scan_from(a, kWord),
        many(0, -1, seq(field_is(kWord, fld::word::annot, val::word_annot::none), pass_token())),
        search(at),
        equal(at, b),
        succeed()));
}

int find_last_syll(Rulix_This_Struct *self, SV *p_arg, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr from(p, p_arg);
    InOut a(p, a_arg);
    Out b(p, b_arg);
    // The leftward scan puts A just before the last vowel; the second step then widens to the
    // syllable around it, moving A to its start and B to its end. Without a vowel the second step
    // works from the A passed in. Success is answered in either case.
    return p.run(test(scan_left_from(from, kPhone), toVowel(), pass_token(), scan_position(a)),
                 test(left_at(a),
                      left_context_l(kSyll),
                      store_left(a),
                      scan_from(a, kSyll),
                      search(a),
                      pass_token(),
                      scan_position(b)),
                 action(succeed()));
}

int get_numRootSylls(Rulix_This_Struct *self, SV *p1, SV *p2, SV *n_arg, SV *end_arg) {
    Proc p(self, {});
    Ptr cur(p, p1), last(p, p2), start(p);
    Out end(p, end_arg);
    OutShort n(p, n_arg);
    // The count stops at the end of the syllable holding the last vowel before P2, not at P2. With
    // three syllables and the last vowel in the second, N is 2 and END lies after the second.
    return p.run(action(call(find_last_syll, last, start, end)),
                 while_moves(not_equal(cur, end),
                             seq(scan_from(cur, kSyll), pass_token(), scan_position(cur), run([&] {
                                     ++n.v()->sval;
                                 }))),
                 action(succeed()));
}

int mark_syll_stress(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    Short s(p, s_arg);
    // One range serves both marks, so the syllables and the phones beneath them get the same
    // stress. A range the chart refuses fails before either is written.
    return p.run(test(range(a, b),
                      mark(kSyll, fld::syllable::name, s.v()),
                      mark(kPhone, fld::phone::stress, s.v()),
                      succeed()));
}

int insert_stress(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    Token syll(p, kSyll);
    Short s(p, s_arg);
    // A and B may lie inside a syllable, for example around its vowel: the range is widened to the
    // syllable boundaries on both sides before the insertion. The token put in is new, with only
    // its stress set here, so other fields such as tone are not carried over from an old one.
    return p.run(test(range(a, b),
                      left_context_l(kSyll),
                      right_context_r(kSyll),
                      set_field(syll, fld::syllable::name, s),
                      insert(kSyll, syll),
                      succeed()));
}

int insert_stress_pattern(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg), cur(p), s(p);
    Long digit(p);
    // Digits are taken from the right while the cursor walks left, so the last digit belongs to
    // the last syllable. Pattern 102 gives 2 to the last syllable, 0 to the middle one and 1 to
    // the first. The test for 0 comes after the digit is applied, or the leading 1 would be lost.
    // Pattern 2 marks the last syllable and stops, leaving earlier ones unchanged. The final reset
    // drops digits left over when the syllables run out, so they cannot reach the next word.
    return p.run(
        // The end: the word end in Chinese, else the end of the syllable
        // holding the word's last vowel.
        test(is_eq(&g.current_language, g.lang_chinese.sval), set(cur, b)),
        test(no(is_eq(&g.current_language, g.lang_chinese.sval)),
             scan_left_from(b, kPhone),
             toVowel(),
             scan_position(cur),
             left_at(cur),
             left_context_r(kSyll),
             store_left(cur)),
        while_moves(not_equal(cur, a),
                    seq(scan_left_from(cur, kSyll),
                        pass_token(),
                        scan_position(s),
                        call(strip_last_digit, &g.dict_stress_pattern, digit),
                        opt(call(apply_stressVal, s, cur, digit)),
                        no(is_eq(&g.dict_stress_pattern, 0)),
                        set(cur, s))),
        action(run([&] { g.dict_stress_pattern.value.l = 0; }), succeed()));
}

int apply_stressVal(Rulix_This_Struct *self, SV *s_arg, SV *e_arg, SV *v_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr s(p, s_arg), e(p, e_arg);
    Short v(p, v_arg), tone(p);
    // A Chinese syllable of neutral tone keeps its value.
    return p.run(test(is_eq(&g.current_language, g.lang_chinese.sval),
                      scan_left_from(e, kSyll),
                      read_field(kSyll, fld::syllable::tone, tone),
                      is_eq(tone, 0),
                      succeed()),
                 test(range(s, e), mark(kSyll, fld::syllable::name, v.v()), succeed()),
                 action(succeed()));
}

int insert_zero_sylls(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr cur(p, a_arg), b(p, b_arg), next(p);
    // Never assigned: it supplies the stress 0 of each inserted syllable.
    Short zero(p);
    // A failed insertion does not end the loop. The second step moves the cursor on by itself,
    // across a stretch or over a token, so syllables already present are passed and kept. The walk
    // ends at B or where the cursor can go no further.
    return p.run(
        while_(not_equal(cur, b),
               test(scan_from(cur, kSyll),
                    advance(),
                    scan_position(next),
                    call(insertSyllable, cur, next, zero)),
               or_break(scan_from(cur, kSyll), alt(advance(), pass_token()), scan_position(cur))),
        action(succeed()));
}

int insert_penult_stress(Rulix_This_Struct *self, SV *p_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), q(p), r(p);
    Short s(p, s_arg);
    // The scan runs left from the end of the word: the first advance crosses the last syllable's
    // stretch, the second the one before. With boundaries 1, 2 and 3 and P at 3, q is 2 and r is
    // 1, so the token goes between 1 and 2. With fewer than two stretches it fails and inserts
    // nothing.
    return p.run(test(scan_left_from(at, kSyll),
                      advance(),
                      scan_position(q),
                      advance(),
                      scan_position(r),
                      call(insertSyllable, r, q, s),
                      succeed()));
}

int insert_final_stress(Rulix_This_Struct *self, SV *p_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), q(p);
    Short s(p, s_arg);
    // Here P is the right edge of the new syllable, so q, found to its left, comes first in the
    // call.
    return p.run(test(scan_left_from(at, kSyll),
                      advance(),
                      scan_position(q),
                      call(insertSyllable, q, at, s),
                      succeed()));
}

int insert_initial_stress(Rulix_This_Struct *self, SV *p_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), q(p);
    Short s(p, s_arg);
    // P is the left edge this time and the scan runs right, so the order of the positions is the
    // reverse of insert_final_stress.
    return p.run(test(scan_from(at, kSyll),
                      advance(),
                      scan_position(q),
                      call(insertSyllable, at, q, s),
                      succeed()));
}

int insert_root_final_stress(Rulix_This_Struct *self, SV *p_arg, SV *s_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), a(p), b(p);
    Short s(p, s_arg);
    // The two positions enclose only the last vowel, b on its right and a on its left, so
    // insert_stress is called for its widening to the whole syllable; insertSyllable would use
    // them as they are. Without a vowel left of P the procedure fails.
    return p.run(test(scan_left_from(at, kPhone),
                      toVowel(),
                      scan_position(b),
                      pass_token(),
                      scan_position(a),
                      call(insert_stress, a, b, s),
                      succeed()));
}
