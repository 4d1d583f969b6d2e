// The Chinese pieces of the phonetic notation: the pinyin behind a phone
// (sprout), the phone names of the enhanced text with the six two-phone
// affricates as one name, and the tone after a syllable's last vowel
// (consprout).
#include <mandarin/engine_instance.h>
#include <rules_chinese/notation.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_sprout.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/spr_streams.h>

#include "chinese_literals.h"

using namespace rk;
namespace ct = val::inp_character_type;

namespace {

namespace L = chinese::L::ct_spr;
namespace F = chinese::F::ct_spr;

using spr_streams::kInp;
using spr_streams::kPhone;
using spr_streams::kSprout;
using spr_streams::kSyll;
using spr_streams::kWord;
constexpr int kConsprout = spr_streams::kCon;

// What each row of the pinyin table writes, and the affricates' names: the
// output texts of chinese.lit, by the index each table gives.
constexpr const Lit *kPinyin[] = {
    &L::text_lue, &L::text_nue, &L::text_ue, &L::text_u_x3A, &L::text_a,  &L::text_b, &L::text_c,
    &L::text_d,   &L::text_e,   &L::text_f,  &L::text_g,     &L::text_h,  &L::text_i, &L::text_j,
    &L::text_k,   &L::text_l,   &L::text_m,  &L::text_n,     &L::text_o,  &L::text_p, &L::text_q,
    &L::text_r,   &L::text_s,   &L::text_t,  &L::text_u,     &L::text_v,  &L::text_w, &L::text_x,
    &L::text_y,   &L::text_z,   &L::text_d1, &L::text_d2,    &L::text_d3, &L::text_d4};
constexpr const Lit *kAffricates[] = {&L::text_x5F_ts,
                                      &L::text_x5F_dz,
                                      &L::text_x5F_TS,
                                      &L::text_x5F_DZ,
                                      &L::text_x5F_qx,
                                      &L::text_x5F_jX};

}  // namespace

int insert_chi_spr_phone(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int print_chi_SPR(Rulix_This_Struct *self, VarStruct *p_arg, VarStruct *q_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), l(p), m(p), x(p);
    InOut q(p, q_arg);
    Short k(p);
    return p.run(test(alt(sync_at_or_left(at, kInp, l, true), succeed())),
                 // A character of none of the sequences is not written; the walk
                 // ends where no character follows.
                 repeat(or_break(alt(seq(scan_from(l, kInp),
                                         first_match(F::pinyin, k),
                                         search(m),
                                         print_choice(kSprout, kPinyin, k)),
                                     seq(scan_from(l, kInp), pass_token(), search(m)))),
                        // A tone digit before the er suffix: the syllable break.
                        test(scan_from(l, kInp),
                             char_is(ct::digit),
                             pass_token(),
                             lit(L::er),
                             print_text(kSprout, L::dot)),
                        // The phone ends here: q there, at its phone sync.
                        test(set(x, m), position_sync(x, kInp, kPhone), set(q, x), succeed()),
                        action(set(l, m))),
                 action(succeed()));
}

int print_chi_espr_phone(Rulix_This_Struct *self, VarStruct *p_arg, VarStruct *q_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    InOut q(p, q_arg);
    Short k(p);
    return p.run(test(scan_from(at, kPhone),
                      first_match(F::affricates, k),
                      search(q),
                      print_choice(kConsprout, kAffricates, k),
                      succeed()),
                 test(range(at, q), print_between(kConsprout, kPhone, fld::phone::name)),
                 action(succeed()));
}

int print_chi_espr_tone(Rulix_This_Struct *self, VarStruct *p_arg, VarStruct *q_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), end(p, q_arg), s(p), w(p), x(p);
    Short tone(p);
    return p.run(test(sync_at_or_right(end, kSyll, s),
                      token_left_of(s, kSyll),
                      read_field(kSyll, fld::syllable::tone, tone)),
                 // A foreign word has no Chinese tones.
                 test(sync_at_or_left(at, kWord, w),
                      scan_from(w, kWord),
                      field_is(kWord, fld::word::forgn, val::word_forgn::yes),
                      succeed()),
                 // The last vowel: at most the codas after it before the syllable
                 // ends, an erhua r the last of them.
                 test(token_left_of(end, kPhone),
                      field_is(kPhone, fld::phone::class_, val::phone_class::vow),
                      scan_from(end, kPhone),
                      opt(alt(lit(L::coda_A), lit(L::coda_B))),
                      opt(lit(L::coda_A)),
                      opt(lit(L::coda_r)),
                      search(x),
                      position_sync(x, kPhone, kSyll),
                      print_value(kConsprout, tone)),
                 action(succeed()));
}
