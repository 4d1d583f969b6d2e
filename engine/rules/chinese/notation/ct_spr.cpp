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
constexpr const Lit *kPinyin[] = {&L::W1,  &L::W2,  &L::W3,  &L::W4,  &L::W5,  &L::W6,  &L::W7,
                                  &L::W8,  &L::W9,  &L::W10, &L::W11, &L::W12, &L::W13, &L::W14,
                                  &L::W15, &L::W16, &L::W17, &L::W18, &L::W19, &L::W20, &L::W21,
                                  &L::W22, &L::W23, &L::W24, &L::W25, &L::W26, &L::W27, &L::W28,
                                  &L::W29, &L::W30, &L::W31, &L::W32, &L::W33, &L::W34};
constexpr const Lit *kAffricates[] = {&L::N1, &L::N2, &L::N3, &L::N4, &L::N5, &L::N6};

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
