// Letters to diaphones: every root morph no dictionary or notation
// pronounced is sounded out letter by letter. The letter rules come with
// their own work; until then a spelled root gets no phones, and nor
// does the rest of its word.
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "chart_tests.h"

using namespace rk;
using namespace english_rules;

int generate_diaphones(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kWord});
    Ptr left(p, left_arg), right(p, right_arg), a(p), next(p), last(p);
    // Interim, until the letter rules: a root left to them that has no
    // phones silences the whole word, as a word no dictionary knows is
    // silent, so that an ending (the plural s, the past d) is never spoken
    // without its root.
    return p.run(
        test(start_at_or_after(left, kMorph, a),
             sync_at_or_right(right, kMorph, last),
             each_token(
                 a,
                 next,
                 last,
                 tokens_right(kMorph),
                 test(scan_from(a, kMorph),
                      morphName(val::morph_name::root),
                      field_is(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::no),
                      no_token_between(kPhone, a, next),
                      range(left, right),
                      erase(kPhone),
                      succeed()))),
        action(succeed()));
}
