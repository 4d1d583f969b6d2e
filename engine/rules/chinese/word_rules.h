// Pieces the Chinese word rules share: where syllables begin and end, a
// walk over the syllables of a word.
#ifndef RULES_CHINESE_WORD_RULES_H
#define RULES_CHINESE_WORD_RULES_H

#include <mandarin/engine_instance.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

namespace chinese_rules {

// The scan stands where a syllable begins or ends (tmp: scratch, then that
// syllable sync).
inline auto syllableSync(VarStruct *tmp) {
    return rk::seq(rk::scan_position(tmp), rk::position_sync(tmp, stm::inp, stm::syllable));
}

// p stands where an intonation phrase begins or ends (tmp: scratch).
inline auto phraseBoundary(VarStruct *p, VarStruct *tmp) {
    return rk::seq(rk::set(tmp, p), rk::position_sync(tmp, stm::inp, stm::inton_phr));
}

// For each syllable token from cur up to end: s and e its syncs while the
// body's statements run (each a list of elements, run as a test); stuck is
// scratch.
template <class... Body>
auto eachSyllable(VarStruct *s, VarStruct *e, VarStruct *end, VarStruct *stuck, Body... body) {
    using namespace rk;
    return while_(
        seq(not_equal(s, end), is_eq(stuck, 0)), action(set_i(stuck, 1)),
        test(scan_from(s, stm::syllable), pass_token(), scan_position(e), set_i(stuck, 0)),
        test(is_eq(stuck, 0), body)..., test(is_eq(stuck, 0), set(s, e)));
}

}  // namespace chinese_rules

#endif
