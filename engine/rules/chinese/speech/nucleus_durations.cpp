// Chinese nucleus durations: where the nucleus lies, its start value from
// the vowel, the tone and the phones around it, the chain of adjustments
// for tone, weight, phrase position, word stress and grammatical context,
// the general lengthening, and the fixed length of an r that closes it.
// Values in ms; the contexts are the K literals of chinese.lit.
#include <rules_universal/plugins.h>

#include "nucleus_names.h"

using namespace rk;
using namespace chitime;
using namespace chinuc;

// Two passes over the syllable's phones: the first moves x past whatever precedes the first vowel,
// the second moves nucleus_end on, phone by phone, while non-nasal sonorants follow. For a
// consonant, a vowel, a sonorant glide and a nasal, the nucleus runs from the start of the vowel
// to the end of the glide and the nasal stays outside. The procedure succeeds with or without a
// vowel, so a caller has to compare nucleus_start with nucleus_end to tell the two apart.
int find_chi_nucleus(Rulix_This_Struct *self) {
    Proc p(self, {kSyll});
    RuleGlobals &g = G(self);
    Ptr x(p), e(p);
    // Holds while x stands on a phone of this syllable, and binds e to the end of that phone, from
    // which next_start then moves x onward.
    auto inSyllable = [&] {
        // The null check stands first, so the position test and the token read are reached only
        // with x set.
        return seq(not_null(x), left_of(x, &g.syll_end), token_at(x, kPhone, e));
    };
    return p.run(
        action(next_start(&g.syll_start, kPhone, x)),
        while_(seq(inSyllable(), no(phone_is(kClass, cls::vow))), action(next_start(e, kPhone, x))),
        // No vowel: the onset covers the syllable and the nucleus is empty.
        test(no(inSyllable()),
             put(&g.nucleus_start, &g.syll_end),
             put(&g.nucleus_end, &g.syll_end),
             succeed()),
        // The nucleus runs over the vowel and the sonorants after it (not
        // nasals), across the transitions between them; e is read afresh
        // here, a failed loop test having given back its binding.
        action(put(&g.nucleus_start, x),
               token_at(x, kPhone, e),
               put(&g.nucleus_end, e),
               next_start(e, kPhone, x)),
        while_(seq(inSyllable(),
                   phone_is(fld::phone::sonority, val::phone_sonority::son),
                   no(phone_is(kManner, mn::nas))),
               action(put(&g.nucleus_end, e), next_start(e, kPhone, x))),
        action(succeed()));
}

// Succeeds without doing anything unless the nucleus ends in the r of K51. Otherwise l1 is put at
// the start of that r, and insert_dur gets a fixed length for the stretch from l1 to nucleus_end.
// The choices are tried in order: 10 after phone_u__at_u_hash, then 55 when the nucleus also ends
// the syllable, then 45. An r that meets both of the first two conditions gets 10, not 55.
int get_stanchi_non_vowels(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr l1(p);
    Short kind(p);
    // d is the shared seg_duration, not a local, so its previous value is lost whenever an r is
    // found.
    VarStruct *d = &g.seg_duration;
    return p.run(test(no(left_is(&g.nucleus_end, L::phone_u_r_K51)), succeed()),
                 action(put_i(kind, 0), token_left_of(&g.nucleus_end, kPhone, l1)),
                 test(alt(seq(left_is(l1, L::phone_u__at_u_hash), put_d(d, 10)),
                          seq(in_stream(&g.nucleus_end, kSyll), put_d(d, 55)),
                          put_d(d, 45))),
                 action(call_ignoring(insert_dur, d, l1, &g.nucleus_end, kind), succeed()));
}

// ---- the adjustment chain ----------------------------------------------------

namespace {

// nucleus_dur := nucleus_dur * f, bounded by the bound (a short), as setdur
// scales it but without a frame of its own: the adjusters scale the nucleus
// several times a syllable.
struct Scaler {
    RuleGlobals &g;
    // Builds a step; nothing is scaled until the rule walk reaches it. The lambda holds a
    // reference to the globals and copies of the factor and the bound, not the Scaler. Factors
    // below 1 are paired here with small bounds (5 to 50), factors from 1 up with large ones (200
    // to 300); keep that pairing in new calls.
    auto by(double x, int bound) {
        return run([&g = g, x, bound] { scaleNucleusDur(g, x, bound); });
    }
    // The bound is read when the step runs, so a put_i earlier in the same walk counts.
    // stanchi_phrase_final_dur depends on this: it sets nucleus_dur_limit and then scales against
    // it.
    auto by_var(double x, VarStruct *bound) {
        return run([&g = g, x, bound] { scaleNucleusDur(g, x, bound->sval); });
    }
};

// The current word (right of word_start), the previous one (left of it),
// the next (right of word_end), the one before the previous.
auto cur_word(RuleGlobals &g, int field, int v) {
    return word_has(&g.word_start, field, v);
}
auto next_word(RuleGlobals &g, int field, int v) {
    return word_has(&g.word_end, field, v);
}
auto prev_word(RuleGlobals &g, int field, int v) {
    return seq(scan_left_from(&g.word_start, kWord), field_is(kWord, field, v));
}
namespace sub = val::word_subcat;
namespace cat = val::word_category;
constexpr int kCat = fld::word::category, kSub = fld::word::subcat;

// A word category of those whose words name nothing.
template <class W>
auto excluded(W word) {
    // The argument is a matcher that takes a category, so one list serves the current, the next
    // and the previous word; fname_adjust_dur passes a matcher for each.
    return alt(word(cat::verb),
               word(cat::aux),
               word(cat::par),
               word(cat::adv),
               word(cat::conj),
               word(cat::tense));
}

}  // namespace

// A pitch code above 100 skips the contour comparison: it is scaled by 1.2 if the syllable is
// phrase-final, and the procedure ends there. Other codes are split into levels, and the last is
// compared with the first. Code 3 gives first 0 and last 3, so 120 ms becomes 132. Equal levels
// leave the duration alone.
int stanchi_adjust_for_tone(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    // middle is there because get_tone_level fills three levels; the comparison uses just first
    // and last.
    Short code(p), first(p), middle(p), last(p);
    // The levels of the pitch code come from the tone rules' own reading of
    // it (a code of one digit is its last level, the first 0): a rising
    // contour lengthens the nucleus, a falling one shortens it.
    return p.run(
        action(var_field(g.chi_syll_token.ptr(), kSyll, fld::syllable::f0level, code)),
        test(is_gt(code, 100),
             opt(equal(&g.phrase_final_syll, &g.pf_syll_1), k.by(1.2, 200)),
             succeed()),
        action(must(
            call(callServiceProc<svc::get_tone_level, VarStruct, VarStruct, VarStruct, VarStruct>,
                 code,
                 first,
                 middle,
                 last))),
        test(when([&] { return last.value() > first.value(); }), k.by(1.1, 200)),
        test(when([&] { return last.value() < first.value(); }), k.by(0.9, 40)),
        action(succeed()));
}

// Weight 0 shortens most, by 0.75 before the vowel of K45 and by 0.8 otherwise; weight 3 gives
// 0.85 and weight 2 gives 0.9. Other weights change nothing, so 120 ms stays 120 at weight 1 and
// becomes 96 at weight 0 with another vowel. The tests need no succeed() between them, since the
// weight is not changed here and at most one can hold.
int accent_adjust(Rulix_This_Struct *self, VarStruct *floor_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    Short floor(p, floor_arg);
    return p.run(
        test(weight_is(g, 0),
             alt(seq(right_is(&g.nucleus_start, L::phone_u_c_K45), k.by_var(0.75, floor.v())),
                 k.by_var(0.8, floor.v()))),
        test(weight_is(g, 3), k.by_var(0.85, floor.v())),
        test(weight_is(g, 2), k.by_var(0.9, floor.v())),
        action(succeed()));
}

// The three cases are independent and none ends the walk, so a later one scales what an earlier
// one left.
int specialword_adjust(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    Ptr tmp(p);
    // In the second case boundary_here looks where the match before it stopped. The first call
    // wants a phrase to begin where the leftward match ended, the second wants a word to end after
    // the phones matched to the right of the syllable.
    return p.run(test(left_is(&g.syll_end, L::phone_u_r_K51), k.by(1.3, 250)),
                 test(left_is(&g.syll_end, L::phone_u_e_u_w),
                      boundary_here(tmp, kPhr),
                      right_is(&g.syll_end, L::phone_u_l_u_V),
                      boundary_here(tmp, kWord),
                      cur_word(g, kCat, cat::prep),
                      k.by(1.2, 250)),
                 // A verb before a particle, a word two or more syllables on.
                 test(cur_word(g, kCat, cat::verb),
                      next_word(g, kCat, cat::par),
                      scan_from(&g.word_end, kSyll),
                      pass_token(),
                      pass_token(),
                      boundary_later(tmp, kWord),
                      k.by(0.9, 40)),
                 action(succeed()));
}

// The limit and the floor are set for every syllable, phrase-final or not. The floor goes up from
// 30, which accent_adjust was given, to 50, which multisyllword_adjust reads later, so moving this
// call within the chain changes their bounds. The question and single-syllable factors can both
// apply: 100 ms in tone 3 becomes 115 and then 149.5.
int stanchi_phrase_final_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    VarStruct *lim = &g.nucleus_dur_limit;
    return p.run(action(put_i(lim, 250), put_i(&g.nucleus_dur_floor, 50)),
                 test(equal(&g.phrase_final_syll, &g.pf_syll_1),
                      equal(&g.phrase_inton_class, &g.phr_interrogative),
                      alt(seq(tone_is(g, 3), k.by_var(1.15, lim)), k.by_var(1.05, lim))),
                 test(is_eq(&g.chi_single_syll_sentence, 1), k.by_var(1.3, lim)),
                 action(succeed()));
}

// Each level ends the walk, so just one factor is applied. 120 ms becomes 60 below level 0, 90 at
// level 0, 102 at level 1, stays 120 at level 2, and becomes 156 above level 4, where the last
// action takes whatever the tests let through.
int word_stress_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    VarStruct *level = &g.word_stress_level;
    return p.run(test(is_lt(level, 0), k.by(0.5, 20), succeed()),
                 test(is_eq(level, 0), k.by(0.75, 30), succeed()),
                 test(is_eq(level, 1), k.by(0.85, 30), succeed()),
                 test(is_eq(level, 2), k.by(1.0, 250), succeed()),
                 test(is_eq(level, 3), k.by(1.1, 250), succeed()),
                 test(is_eq(level, 4), k.by(1.2, 300), succeed()),
                 action(k.by(1.3, 300), succeed()));
}

// The aspiration is read from the phone before the nucleus, not from the nucleus. 120 ms becomes
// 102; the bound of 5 is the lowest in the chain, so this step can still shorten a nucleus that
// other floors would hold.
int stanchi_shorten_after_asp(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    return p.run(test(left_has(&g.nucleus_start, kTrans, tr::asp), k.by(0.85, 5)),
                 action(succeed()));
}

// The order of the tests decides: a numeral of seven syllables takes 0.9 from the second test and
// does not reach the 0.85 meant for seven or eight. Words of three syllables are left alone, and
// those of four or of nine and more are shortened only if they are numerals. With two syllables,
// just the first one is shortened, and only before a toneless second.
int multisyllword_adjust(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    VarStruct *n = &g.word_syll_total, *fl = &g.nucleus_dur_floor;
    return p.run(
        test(is_eq(n, 2),
             opt(no(in_stream(&g.syll_end, kWord)),
                 seq(scan_from(&g.syll_end, kSyll), field_is(kSyll, fld::syllable::tone, 0)),
                 no(right_is(&g.syll_end, L::phone_u_m_u__at_u_n)),
                 k.by_var(0.9, fl)),
             succeed()),
        test(is_gt(n, 3), cur_word(g, kCat, cat::numb), k.by_var(0.9, fl), succeed()),
        test(alt(is_eq(n, 5), is_eq(n, 6)), k.by_var(0.9, fl), succeed()),
        test(alt(is_eq(n, 7), is_eq(n, 8)), k.by_var(0.85, fl)),
        action(succeed()));
}

// Applies to words of one syllable. The two opt steps for a family name add up: before a title of
// one syllable, 100 ms becomes 70 and then 56. The later tests cover the word right after the
// family name and the one after that, each by 0.8.
int fname_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    Short sylls(p);
    auto cur = [&](int c) { return cur_word(g, kCat, c); };
    auto nxt = [&](int c) { return next_word(g, kCat, c); };
    auto prv = [&](int c) { return prev_word(g, kCat, c); };
    // The word before the previous one.
    auto prev2 = [&](int f, int v) {
        // pass_token steps over the previous word, so the field is read from the word to its left.
        return seq(scan_left_from(&g.word_start, kWord), pass_token(), field_is(kWord, f, v));
    };
    return p.run(test(is_ne(&g.word_syll_total, 1), succeed()),
                 // A family name before its given name or title.
                 test(cur_word(g, kSub, sub::fname),
                      no(excluded(nxt)),
                      opt(next_word(g, kSub, sub::title), k.by(0.7, 30)),
                      opt(scan_from(&g.word_end, kWord),
                          read_field(kWord, fld::word::sylls, sylls),
                          is_eq(sylls, 1),
                          k.by(0.8, 30)),
                      succeed()),
                 test(prev_word(g, kSub, sub::fname), no(excluded(cur)), k.by(0.8, 30), succeed()),
                 test(scan_left_from(&g.word_start, kWord),
                      read_field(kWord, fld::word::sylls, sylls),
                      is_eq(sylls, 1),
                      no(excluded(prv)),
                      prev2(kSub, sub::fname),
                      no(excluded(cur)),
                      k.by(0.8, 30)),
                 action(succeed()));
}

// None of the cases ends the walk, so several may scale the same syllable. The first asks for a
// word of one syllable; the others go by endsWord and touch just the last syllable of a word. An
// interjection takes 1.2 when it is a phrase of one syllable, otherwise 0.8.
int stanchi_gram_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    auto endsWord = [&] { return in_stream(&g.syll_end, kWord); };
    return p.run(test(is_eq(&g.word_syll_total, 1),
                      cur_word(g, kSub, sub::act),
                      alt(next_word(g, kSub, sub::de),
                          prev_word(g, kCat, cat::verb),
                          prev_word(g, kCat, cat::aux),
                          next_word(g, kSub, sub::act)),
                      k.by(0.9, 50)),
                 test(endsWord(),
                      cur_word(g, kCat, cat::numb),
                      next_word(g, kCat, cat::quant),
                      k.by(0.9, 50)),
                 test(endsWord(),
                      cur_word(g, kCat, cat::intj),
                      alt(seq(is_eq(&g.chi_phrase_sylls, 1), k.by(1.2, 300)), k.by(0.8, 50))),
                 test(endsWord(),
                      cur_word(g, kSub, sub::nobjs),
                      no(alt(next_word(g, kSub, sub::de), next_word(g, kSub, sub::dee))),
                      k.by(1.1, 300)),
                 test(endsWord(),
                      cur_word(g, kSub, sub::vobjs),
                      no(next_word(g, kCat, cat::tense)),
                      no(right_is(&g.syll_end, L::phone_u_l_u_V)),
                      k.by(1.1, 300)),
                 action(succeed()));
}

int title_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    return p.run(test(no(cur_word(g, kSub, sub::title)), succeed()),
                 test(prev_word(g, kSub, sub::fname), no(tone_is(g, 0)), k.by(0.65, 30), succeed()),
                 test(is_eq(&g.phrase_word_flag, 1), in_stream(&g.syll_end, kPhr), k.by(1.4, 300)),
                 action(succeed()));
}

int stanchi_obj_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    return p.run(test(alt(next_word(g, kSub, sub::obj), next_word(g, kSub, sub::de)),
                      scan_left_from(&g.syll_end, kSyll),
                      lit(kSyll, L::int_1_2),
                      k.by(0.9, 50)),
                 action(succeed()));
}

// Partly undoes multisyllword_adjust, which shortens the same first syllable before a toneless
// one. For a noun, 100 ms becomes 90 there and 99 here.
int stanchi_beforezerotone_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    RuleGlobals &g = G(self);
    Scaler k{g};
    return p.run(test(is_eq(&g.word_syll_total, 2),
                      in_stream(&g.syll_start, kWord),
                      cur_word(g, kCat, cat::noun),
                      scan_from(&g.syll_end, kSyll),
                      field_is(kSyll, fld::syllable::tone, 0),
                      k.by(1.1, 300)),
                 action(succeed()));
}

// exclaim_stretch_done lets one syllable through: the first adverb-initial one that qualifies is
// stretched and sets the flag, which keeps later ones at their length until something clears it.
int stanchi_exclaim_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    return p.run(test(equal(&g.phrase_inton_class, &g.phr_exclamative),
                      is_eq(&g.exclaim_stretch_done, 0),
                      in_stream(&g.syll_start, kWord),
                      cur_word(g, kCat, cat::adv),
                      k.by(1.2, 300),
                      put_i(&g.exclaim_stretch_done, 1)),
                 action(succeed()));
}

// Needs the bounds left by find_chi_nucleus. The start value has to come first because the
// adjusters scale nucleus_dur in place, and distribute_nucdur last because it works on the
// finished value. With a start of 120, a rising tone (1.1), weight 2 (0.9), stress level 3 (1.1)
// and no other rule, the result is 120, 132, 118.8, about 130.7, and about 157 after the general
// 1.2.
int assign_chi_nuc_durs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Scaler k{g};
    // The floor of 30 is for accent_adjust; stanchi_phrase_final_dur replaces it further down the
    // chain.
    return p.run(action(put_i(&g.nucleus_dur_limit, 250), put_i(&g.nucleus_dur_floor, 30)),
                 // A syllable without a vowel: its phones are all onset, nothing to
                 // spread (it would land on the next syllable's first phone).
                 test(alt(is_null(&g.nucleus_start), same_sync(&g.nucleus_start, &g.nucleus_end)),
                      succeed()),
                 action(call_ignoring(assign_stanchi_start_dur),
                        call_ignoring(stanchi_adjust_for_tone),
                        call_ignoring(accent_adjust, &g.nucleus_dur_floor),
                        call_ignoring(specialword_adjust),
                        call_ignoring(stanchi_phrase_final_dur),
                        call_ignoring(word_stress_adjust_dur),
                        call_ignoring(stanchi_shorten_after_asp),
                        call_ignoring(multisyllword_adjust),
                        call_ignoring(fname_adjust_dur),
                        call_ignoring(stanchi_gram_adjust_dur),
                        call_ignoring(title_adjust_dur),
                        call_ignoring(stanchi_obj_adjust_dur),
                        call_ignoring(stanchi_beforezerotone_adjust_dur),
                        call_ignoring(stanchi_exclaim_adjust_dur),
                        k.by(1.2, 300),
                        call_ignoring(distribute_nucdur),
                        succeed()));
}
