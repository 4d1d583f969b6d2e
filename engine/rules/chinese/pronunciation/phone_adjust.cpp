// Phone adjustments of the Chinese word and phrase passes: an unaspirated
// stop between two sonorants is voiced.
#include <mandarin/engine_instance.h>
#include <rules_chinese/pronunciation.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

using namespace rk;

namespace {
constexpr int kPhone = stm::phone;

auto sonorant() {
    return field_is(kPhone, fld::phone::sonority, val::phone_sonority::son);
}
}  // namespace

int adjust_phones(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    Ptr v(p, w_arg), end(p, w2_arg), l(p);
    // v stops after each phone; the neighbours may be the last phone of
    // the word before or the first of the word after.
    return p.run(
        test(in_stream(v, kPhone),
             forall_to(
                 v,
                 end,
                 rightward_over(kPhone),
                 test(scan_left_from(v, kPhone),
                      field_is(
                          kPhone, fld::phone::manner_of_artic, val::phone_manner_of_artic::stop),
                      no(field_is(kPhone, fld::phone::transition, val::phone_transition::asp)),
                      pass_token(),
                      scan_position(l),
                      sonorant(),
                      scan_from(v, kPhone),
                      sonorant(),
                      range(l, v),
                      mark(kPhone, fld::phone::voicing, val::phone_voicing::voic)))),
        action(succeed()));
}

// The Chinese phrase-level rules: none; the hook needs a target that holds.
int chi_phrase_level_rules(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
