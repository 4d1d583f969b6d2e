// Unstressed vowels once stress is known. General American reduces the
// unstressed vowels of a letter-sounded root to the schwa or the reduced
// i by the letters and phones around them, joins the reduced i and a
// following r into R and drops a reduced vowel before r and a vowel
// after a labial (camera); a vowel before another vowel keeps a full
// form in every dialect; a function word read at its reduced level gets
// reduced vowels throughout.
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>

#include "letter_rules.h"
#include "post_syll.h"

using namespace rk;
using namespace english_rules;

namespace {

// From x, the phone stream reaches a syllable sync over empty links only.
auto syllBoundaryAt(VarStruct *x, VarStruct *tmp) {
    return seq(sync_at_or_right(x, kSyll, tmp), no_token_between(kPhone, x, tmp));
}

}  // namespace

int reduce_vowel(Rulix_This_Struct *self, VarStruct *vl_arg, VarStruct *vr_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    InOut vl(p, vl_arg), vr(p, vr_arg);
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    return p.run(test(is_eq(&g.syll_count, 1), fail()),
                 test(phoneAfter(vl),
                      alt(manner(val::phone_manner_of_artic::red), lit(PS::phone_n_PC1)),
                      succeed()),
                 test(ga(), phoneAfter(vl), lit(PS::R), succeed()),
                 test(call(no_reduce_vowel, vl, vr), fail()),
                 // Only General American reduces.
                 test(ga(), call_ignoring(reduce_GA_vowels, vl, vr)),
                 action(succeed()));
}

int no_reduce_vowel(Rulix_This_Struct *self, VarStruct *vl_arg, VarStruct *vr_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr vl(p, vl_arg), vr(p, vr_arg), x(p), s(p);
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    auto notAtRootEnd = [&] {
        return seq(scan_position(x), no(same_position(x, &g.root_end, kPhone)));
    };
    return p.run(
        // A tense vowel that ends the root stays (menu's u, happy's i).
        test(ga(),
             phoneAfter(vl),
             manner(val::phone_manner_of_artic::tense),
             same_position(vr, &g.root_end, kPhone),
             succeed()),
        // Before another vowel: kept, in its full form.
        test(scan_from(vr, kPhone),
             vowelPhone(),
             alt(seq(phoneAfter(vl),
                     alt(lit(PS::phone_I), lit(PS::phone_E_O2)),
                     replace_phones(vl, vr, PRE::YP)),
                 seq(phoneAfter(vl), lit(PS::phone_U), replace_phones(vl, vr, PS::phone_u_H2)),
                 seq(phoneAfter(vl),
                     alt(seq(lit(PS::phone_o_O4), notAtRootEnd()), lit(PS::phone_c)),
                     replace_phones(vl, vr, PS::phone_o_H3)),
                 no(phoneBefore(vl)),
                 // u before an unstressed schwa and l glides (actual).
                 seq(phoneBefore(vl),
                     no(lit(PS::r)),
                     phoneAfter(vl),
                     lit(PS::phone_u_H2),
                     lit(PS::phone_A),
                     stressIs(0),
                     lit(PS::l),
                     replace_phones(vl, vr, PS::phone_w_H4),
                     sync_at_or_left(vl, kSyll, s),
                     call(delete_syll_from_right, s, vr)),
                 seq()),
             succeed()),
        test(phoneAfter(vl), lit(PS::phone_I_G), succeed()));
}

int reduce_GA_vowels(Rulix_This_Struct *self, VarStruct *vl_arg, VarStruct *vr_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    InOut vl(p, vl_arg), vr(p, vr_arg);
    Ptr x(p), y(p);
    Short f(p);
    VarStruct *rs = &g.root_start, *re = &g.root_end;
    auto letters = [&] { return scan_from(vl, kInp); };
    auto endsRoot = [&] { return at_end(re); };
    auto atRootStart = [&] { return same_position(vl, rs, kPhone); };
    auto schwa = [&] { return set_i(f, 0); };
    auto high = [&] { return set_i(f, 1); };
    auto next = [&] { return scan_from_fenced(vr, kPhone); };
    auto alvOrPal = [] {
        return alt(placeIs(val::phone_place_of_artic::alv),
                   placeIs(val::phone_place_of_artic::pal));
    };
    return p.run(
        test(once(alt(
            // 1-3: -ain, -nate, -ace (captain, senate, palace).
            seq(letters(), lit(PS::ain), endsRoot(), schwa()),
            seq(scan_left_from(vl, kInp), lit(PS::n), letters(), lit(PS::ate), schwa()),
            seq(letters(), lit(PS::ace), endsRoot(), schwa()),
            // 4: e before a phone neither alveolar nor palatal, or ending its
            // syllable (because).
            seq(letters(),
                lit(PS::e_W2),
                scan_position(x),
                alt(seq(sync_at_or_right(x, kPhone, y), phoneAfter(y), no(alvOrPal())),
                    syllBoundaryAt(x, y)),
                high()),
            // 5, 6: a, e or i that begins the root before n, m, l, r
            // (another, enough, illegal, irregular).
            seq(atRootStart(),
                letters(),
                alt(lit(PS::a_W5), lit(PS::i_LS1)),
                alt(lit(PS::n), lit(PS::m)),
                schwa()),
            seq(atRootStart(),
                letters(),
                lit(PS::i_LS1),
                alt(lit(PS::l_W7), lit(PS::r_W8)),
                schwa()),
            // 7-9: a after a morph boundary, at the root's end (dogma), in
            // -ah, -able, or ending its syllable.
            seq(morphBoundary(vl), letters(), lit(PS::a_W9), high()),
            seq(letters(),
                lit(PS::a_W9),
                alt(seq(), lit(PS::h_W10), seq(lit(PS::a_W11), lit(PS::h_W10)), lit(PS::ble)),
                endsRoot(),
                high()),
            seq(letters(),
                lit(PS::a_W9),
                alt(lit(PS::h_W10), seq()),
                scan_position(x),
                syllBoundaryAt(x, y),
                high()),
            // 10: before l or r closing the syllable (alter, builder).
            seq(is_sync(vr, kInp),
                phoneAfter(vr),
                alt(lit(PS::l), lit(PS::r)),
                many(0, -1, seq(consonantPhone(), pass_token())),
                scan_position(x),
                syllBoundaryAt(x, y),
                high()),
            // 11: -un, -us (virus).
            seq(letters(), lit(PS::u), alt(lit(PS::n), lit(PS::s)), endsRoot(), high()),
            // 12: before an r that ends the syllable.
            seq(next(), lit(PS::phone_r), scan_position(x), syllBoundaryAt(x, y), high()),
            // 13-17: by the phone after it.
            seq(scan_from(vr, kPhone), alvOrPal(), schwa()),
            seq(syllBoundaryAt(vr, y), next(), no(lit(PS::r)), schwa()),
            seq(no(next()), high()),
            seq(next(), placeIs(val::phone_place_of_artic::vel), schwa()),
            high()))),
        // The schwa where it can be written, else the reduced i.
        test(alt(seq(is_eq(f, 0), replace_phones(vl, vr, RV::A)), replace_phones(vl, vr, RV::B))),
        test(call(schwa_r_to_R, vl, vr), succeed()),
        action(call_ignoring(delete_schwa_r_syll, vl), succeed()));
}

int schwa_r_to_R(Rulix_This_Struct *self, VarStruct *vl_arg, VarStruct *vr_arg) {
    Proc p(self, {kWord});
    Ptr vl(p, vl_arg), m(p), after(p);
    InOut vr(p, vr_arg);
    return p.run(
        test(must(phoneAfter(vl), lit(RV::B), scan_position(m), lit(PS::r), scan_position(after))),
        // Across a syllable boundary only where the r ends a morph; the r
        // then joins the vowel's syllable (the boundary moves after it).
        test(syllableBoundary(m), no(morphBoundary(after)), fail()),
        test(syllableBoundary(m),
             project_into(after, {kSyll}),
             call(delete_syll_from_left, m, after)),
        test(replace_phones(vl, after, PS::R), set(vr, after), succeed()));
}

int delete_schwa_r_syll(Rulix_This_Struct *self, VarStruct *vl_arg) {
    using english_letters::consonant;
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    InOut vl(p, vl_arg);
    Ptr x(p), y(p), s(p);
    Short eral(p);
    VarStruct *re = &g.root_end;
    return p.run(
        // Never in the root's first syllable.
        test(scan_left_from(vl, kInp), many(0, -1, consonant()), at_end(&g.root_start), fail()),
        test(must(phoneAfter(vl),
                  manner(val::phone_manner_of_artic::red),
                  pass_token(),
                  scan_position(x),
                  lit(PS::r),
                  vowelPhone(),
                  stressIs(0),
                  pass_token(),
                  scan_position(y))),
        // -eral after m or t goes whatever stands before (numeral, literal).
        test(scan_from(vl, kInp),
             lit(PS::eral),
             at_end(re),
             scan_left_from(vl, kInp),
             alt(lit(PS::m), lit(PS::t)),
             set_i(eral, 1)),
        test(is_eq(eral, 0),
             no(seq(phoneBefore(vl),
                    consonantPhone(),
                    placeIs(val::phone_place_of_artic::lab),
                    pass_token(),
                    no(manner(val::phone_manner_of_artic::stop)))),
             fail()),
        test(is_eq(eral, 0), scan_left_from(y, kPhone), lit(PRE::YP), fail()),
        test(is_eq(eral, 0), phoneAfter(y), lit(PS::r), fail()),
        test(
            is_eq(eral, 0),
            scan_left_from(re, kInp),
            alt(lit_back(PS::ous), seq(lit_back(PS::ary), no(lit_back(PS::br))), lit_back(PS::ism)),
            fail()),
        test(syllableBoundary(x),
             sync_at_or_left(vl, kSyll, s),
             call(delete_syll_from_left, s, x),
             call(delete_phone_from_left, vl, x),
             set(vl, x),
             succeed()));
}

int reduce_funct_vowel(Rulix_This_Struct *self, VarStruct *pl_arg, VarStruct *pr_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, pl_arg), pr(p, pr_arg);
    Short level(p);
    return p.run(
        test(no(seq(scan_from(&g.word_start, kWord),
                    read_field(kWord, fld::word::stress_level, level),
                    is_eq(level, -2))),
             fail()),
        test(scan_from(&g.word_start, kInp),
             alt(lit(PS::at_F2a),
                 seq(lit(PS::th), lit(PS::at_F2a)),
                 seq(lit(PS::wh), lit(PS::at_F2a)),
                 lit(PS::who)),
             at_end(&g.word_end),
             fail()),
        test(phoneAfter(pl), no(vowelPhone()), succeed()),
        test(phoneAfter(pl), lit(PS::phone_E_O2), replace_phones(pl, pr, RV::A), succeed()),
        test(scan_from(pl, kInp), lit(PS::our), replace_phones(pl, pr, PS::phone_o_O4), succeed()),
        test(replace_phones(pl, pr, RV::B), succeed()));
}
