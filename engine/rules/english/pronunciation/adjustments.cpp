// The phone adjustments of the English word before and after its
// syllables. Before them (pass 4) the endings a morph's phones stand for
// are sounded by what precedes them: the plural and possessive s (cats,
// dogs, buses, and the possessive after a plural dropped: boys'), the
// past d (walked, played, wanted), a root's final y before -ly, -ful and
// -ment (happily), and the k of Mc and Mac before k or g (McKay). What
// changes after them is in post_syllable.cpp.
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "chart_tests.h"
#include "english_literals.h"

using namespace rk;
using namespace english_rules;

namespace {

namespace P = english::L::presyll;
namespace PF = english::F::presyll;
namespace R = english::L::reduced_vowels;

// The morph between a and b holds exactly the one phone of `ending` (x
// the scan's place after it).
auto onlyPhone(VarStruct *a, VarStruct *b, VarStruct *x, const Lit &ending) {
    return seq(scan_from(a, kPhone), lit(ending), scan_position(x), same_place(kPhone, x, b));
}

// The phone left of a: voiced.
auto voicedBefore(VarStruct *a) {
    return seq(scan_left_from(a, kPhone),
               field_is(kPhone, fld::phone::voicing, val::phone_voicing::voic));
}

// The phones between a and b := the literal.
auto replace(VarStruct *a, VarStruct *b, const Lit &with) {
    return seq(range(a, b), insert(with));
}

}  // namespace

int pre_syll_phone_adjustments(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {});
    Ptr left(p, left_arg), right(p, right_arg), pos(p, left_arg), ml(p), mr(p), x(p);
    return p.run(repeat(or_break(next_token(pos, kMorph, ml, mr)),
                        // At most one kind acts on a morph.
                        test(alt(call(adjust_plur_poss_pronunc, ml, mr),
                                 call(adjust_past_tense_pronunc, ml, mr),
                                 call(adjust_final_y, mr),
                                 call_ignoring(adjust_mc_prefix, mr))),
                        test(same_sync(mr, right), succeed()),
                        // On from the morph's left sync, which a dropped possessive moved
                        // to its right one; never past the word.
                        or_break(next_token(ml, kMorph, x, pos), no(left_of(right, pos, kMorph))),
                        test(same_sync(pos, right), succeed())));
}

int adjust_plur_poss_pronunc(Rulix_This_Struct *self, VarStruct *ml_arg, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    InOut ml(p, ml_arg);
    Ptr mr(p, mr_arg), x(p);
    return p.run(test(no(onlyPhone(ml, mr, x, P::E)), fail()),
                 // A possessive after a plural (boys'): the plural's sound is the
                 // word's; the possessive morph and its phone go.
                 test(scan_left_from(ml, kMorph),
                      field_is(kMorph, fld::morph::type, val::morph_type::s),
                      call(delete_morph_from_left, ml, mr),
                      call(delete_phone_from_left, ml, mr),
                      set(ml, mr),
                      succeed()),
                 test(scan_left_from(ml, kPhone),
                      first_match(PF::sibilants),
                      replace(ml, mr, P::phone_X_z),
                      succeed()),
                 test(voicedBefore(ml), replace(ml, mr, P::V), succeed()),
                 // Word-initial, or after a voiceless phone: s as it stands.
                 action(succeed()));
}

int adjust_past_tense_pronunc(Rulix_This_Struct *self, VarStruct *ml_arg, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    Ptr ml(p, ml_arg), mr(p, mr_arg), x(p);
    return p.run(test(no(onlyPhone(ml, mr, x, P::D)), fail()),
                 test(scan_left_from(ml, kPhone),
                      alt(lit(P::T), lit(P::D)),
                      replace(ml, mr, P::phone_X_d),
                      succeed()),
                 // After a voiceless phone t; after a voiced one, or with
                 // no phone before, d as it stands.
                 test(scan_left_from(ml, kPhone),
                      pass_token(),
                      no(voicedBefore(ml)),
                      replace(ml, mr, P::T),
                      succeed()),
                 action(succeed()));
}

int adjust_final_y(Rulix_This_Struct *self, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    Ptr mr(p, mr_arg), yl(p);
    return p.run(test(no(seq(scan_left_from(mr, kInp), lit(P::y))), fail()),
                 // Read i, and followed by a whole suffix of the three.
                 test(scan_left_from(mr, kPhone),
                      lit(P::YP),
                      scan_position(yl),
                      scan_from(mr, kInp),
                      alt(lit(P::ly), lit(P::ful), lit(P::ment)),
                      synch({kMorph}),
                      alt(seq(scan_left_from(yl, kPhone),
                              first_match(PF::before_high),
                              replace(yl, mr, R::B)),
                          replace(yl, mr, R::A)),
                      succeed()),
                 action(succeed()));
}

int adjust_mc_prefix(Rulix_This_Struct *self, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    Ptr mr(p, mr_arg), y(p);
    return p.run(
        // The word begins Mc or Mac and this morph ends there.
        test(no(seq(scan_left_from(mr, kInp),
                    lit(P::c),
                    alt(seq(), lit(P::a)),
                    lit(P::m),
                    synch({kWord}))),
             fail()),
        test(scan_left_from(mr, kPhone),
             pass_token(),
             scan_position(y),
             scan_from(mr, kPhone),
             alt(lit(P::phone_k), lit(P::phone_g)),
             call(delete_phone_from_left, y, mr)),
        action(succeed()));
}
