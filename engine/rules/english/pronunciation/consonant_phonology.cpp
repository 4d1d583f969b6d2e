// Consonants once syllables and stress are known: s voiced between
// voiced neighbours and in ex-, dis-, trans-; an unstressed R before -able
// or -ate back to r; h dropped inside a syllable; and under General
// American an unstressed liquid after a stressed vowel drawn into that
// vowel's syllable, t and d flapped between a stressed and an unstressed
// vowel, and t before a syllabic n a glottal stop.
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>

#include "post_syll.h"

using namespace rk;
using namespace english_rules;

int voice_phone_s(Rulix_This_Struct *self, VarStruct *pl_arg, VarStruct *pr_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pl(p, pl_arg), pr(p, pr_arg), q(p), y(p);
    auto voice = [&] { return seq(replace_phones(pl, pr, PRE::V), succeed()); };
    // After passing the letter at pl, the phone that follows.
    auto phoneAfterLetter = [&] {
        return seq(scan_from(pl, kInp),
                   pass_token(),
                   scan_position(q),
                   sync_at_or_right(q, kPhone, y),
                   phoneAfter(y));
    };
    return p.run(
        test(is_eq(&g.syll_count, 1), fail()),
        // Between voiced phones in a stressed syllable, not before l or w
        // (wisdom; Wesley).
        test(phoneBefore(pl),
             voicedPhone(),
             phoneAfter(pl),
             stressIs(1),
             phoneAfter(pr),
             voicedPhone(),
             no(vowelPhone()),
             no(alt(lit(PS::phone_w_PC9), lit(PS::phone_l))),
             voice()),
        // After a stressed vowel before n, or before m inside the root.
        test(
            phoneBefore(pl),
            vowelPhone(),
            stressed(),
            phoneAfter(pr),
            alt(lit(PS::phone_n_P1),
                seq(lit(PS::phone_m), scan_position(q), no(same_position(q, &g.root_end, kPhone)))),
            voice()),
        // ex- (and exh-) before a stressed vowel: g z.
        test(scan_left_from(pr, kInp),
             lit_back(PS::ex),
             at_end(&g.root_start),
             alt(seq(scan_from(pr, kInp), lit(PS::h_W10), scan_position(q)), set(q, pr)),
             sync_at_or_right(q, kPhone, y),
             phoneAfter(y),
             vowelPhone(),
             stressed(),
             opt(phoneBefore(pl),
                 lit(PRE::phone_k),
                 scan_position(y),
                 replace_phones(y, pl, PRE::phone_g)),
             voice()),
        // dis- before a stressed vowel; trans- before a voiced phone.
        test(scan_left_from(pl, kInp),
             lit_back(PS::di),
             at_end(&g.root_start),
             phoneAfterLetter(),
             vowelPhone(),
             stressIs(1),
             voice()),
        test(scan_left_from(pl, kInp),
             lit_back(PS::tran),
             at_end(&g.root_start),
             phoneAfterLetter(),
             voicedPhone(),
             voice()));
}

int R_to_r(Rulix_This_Struct *self, VarStruct *pl_arg, VarStruct *pr_arg) {
    Proc p(self, {kWord});
    Ptr pl(p, pl_arg), pr(p, pr_arg), s(p);
    return p.run(test(must(phoneAfter(pl),
                           lit(PS::phone_R),
                           scan_position(pr),
                           phoneAfter(pl),
                           stressIs(0),
                           scan_from(pr, kInp),
                           lit(PS::a_W9),
                           alt(lit(PS::ble), lit(PS::te)),
                           replace_phones(pl, pr, PS::r))),
                 // Where the R ends its syllable, that syllable joins the next
                 // one; inside a syllable only the phone changes.
                 test(syllableBoundary(pr),
                      sync_at_or_left(pl, kSyll, s),
                      call_ignoring(delete_syll_from_right, s, pr)),
                 action(succeed()));
}

int delete_h(Rulix_This_Struct *self, VarStruct *pl_arg, VarStruct *pr_arg) {
    Proc p(self, {});
    Ptr pl(p, pl_arg);
    InOut pr(p, pr_arg);
    return p.run(test(phoneAfter(pl),
                      lit(PS::h),
                      syllableBoundary(pr),
                      call(delete_phone_from_left, pl, pr),
                      succeed()),
                 test(call(delete_phone_from_right, pl, pr), set(pr, pl), succeed()),
                 action(succeed()));
}

int GA_liquid_resyll(Rulix_This_Struct *self, VarStruct *pl_arg, VarStruct *pr_arg) {
    Proc p(self, {kMorph});
    InOut pl(p, pl_arg), pr(p, pr_arg);
    Ptr s0(p), s2(p);
    Token before(p, kSyll), rest(p, kSyll);
    Short stress(p);
    return p.run(test(is_sync(pl, kWord), fail()),
                 test(must(phoneAfter(pl),
                           manner(val::phone_manner_of_artic::liq),
                           stressIs(0),
                           phoneBefore(pl),
                           vowelPhone(),
                           stressed(),
                           no(manner(val::phone_manner_of_artic::red)),
                           // The liquid begins its syllable: the syllable before it (its
                           // stress kept) and the one it begins.
                           copy_token_ending_at(pl, kSyll, s0, before),
                           scan_from(pl, kSyll),
                           pass_token(),
                           scan_position(s2))),
                 // l before a tense vowel begins its syllable still (ballet keeps
                 // b A . l e).
                 test(phoneAfter(pl),
                      lit(PS::l),
                      phoneAfter(pr),
                      manner(val::phone_manner_of_artic::tense),
                      fail()),
                 test(range(s0, s2),
                      erase(kSyll),
                      left_at(pl),
                      delete_sync(kSyll),
                      project_into(pr, {kSyll}),
                      range(s0, pr),
                      insert(kSyll, before),
                      range(pr, s2),
                      insert(kSyll, rest),
                      var_field(before, kSyll, fld::syllable::name, stress),
                      range(pl, pr),
                      mark(kPhone, fld::phone::stress, stress),
                      succeed()));
}

namespace {
auto flapOrGlotStop(KeptLocals<4> &f) {
    KeptPtr &pl = f.ptr[0], &pr = f.ptr[1], &y = f.ptr[2], &z = f.ptr[3];
    auto td = [] { return alt(lit(PRE::T), lit(PRE::D)); };
    return std::make_tuple(
        // t or d after a vowel, a glide or r of its own word (the word
        // fence holds the step onto the word before); after a pause, as
        // at a comma, never.
        test(no(seq(phoneAfter(pl), td(), phoneBefore(pl), sonorantPhone())), fail()),
        // Beginning an unstressed syllable, or between roots stressed 1
        // then 2.
        test(no(alt(syllableFrom(pl, 0),
                    seq(morphBoundary(pr),
                        scan_left_from(pr, kMorph),
                        morphName(val::morph_name::root),
                        scan_from(pr, kMorph),
                        morphName(val::morph_name::root),
                        syllableTo(pr, 1),
                        syllableFrom(pr, 2)))),
             fail()),
        // t before n (through one phone but R, E, u, inside the morph):
        // a glottal stop, and the n a syllable of its own.
        test(
            phoneAfter(pl),
            lit(PS::phone_t),
            phoneAfter(pl),
            stressIs(0),
            alt(seq(phoneAfter(pr),
                    no(alt(lit(PS::phone_R), lit(PS::phone_E_PC5), lit(PS::phone_u_PC6))),
                    pass_token(),
                    scan_position(y),
                    no(morphBoundary(y))),
                seq(no(morphBoundary(pr)), set(y, pr))),
            phoneAfter(y),
            lit(PS::phone_n_P1),
            scan_position(z),
            // After an unstressed phone neither.
            alt(seq(phoneBefore(pl), stressIs(0), fail()), seq()),
            replace_phones(pl, pr, PS::Q),
            // Across a syllable boundary the reduced vowel becomes the
            // syllabic n, and the next syllable's n is that n (detonator:
            // d E ? N . e): it goes, the boundary staying.
            alt(seq(syllableBoundary(y),
                    no(same_sync(pr, y)),
                    replace_phones(pr, y, PS::phone_n_PC1),
                    call(delete_phone_from_right, y, z),
                    range(pr, y)),
                seq(opt(no(same_sync(pr, y)), call(delete_phone_from_right, pr, y)), range(pr, z))),
            mark(kPhone, fld::phone::class_, val::phone_class::vow),
            mark(kPhone, fld::phone::sonority, val::phone_sonority::son),
            // The stop closes the syllable before, as the syllables of a
            // syllabic n are cut (b H ? . N).
            opt(syllableBoundary(pl),
                project_into(pr, {kSyll}),
                call(delete_syll_from_left, pl, pr)),
            succeed()),
        // The flap wants a vowel after it, not a syllabic n.
        test(no(seq(phoneAfter(pr), vowelPhone(), no(lit(PS::phone_n_PC1)))), succeed()),
        test(phoneAfter(pl),
             lit(PRE::T),
             no(seq(phoneAfter(pr), lit(PS::phone_X_d))),
             flap_phones(pl, pr, val::phone_diaph_ghost::plus_t),
             succeed()),
        test(flap_phones(pl, pr, val::phone_diaph_ghost::plus_d), succeed()));
}
}  // namespace

int flap_or_glot_stop(Rulix_This_Struct *self, VarStruct *pl_arg, VarStruct *pr_arg) {
    Proc p(self, {kWord});
    return run_shared<4>(p, {pl_arg, pr_arg}, flapOrGlotStop);
}
