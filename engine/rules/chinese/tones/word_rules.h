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

// For each syllable token from s up to end: s and e its syncs while the
// body's statements run (each a list of elements, run as a test).
template <class... Body>
auto eachSyllable(VarStruct *s, VarStruct *e, VarStruct *end, Body... body) {
    using namespace rk;
    return each_token(s, e, end, tokens_right(stm::syllable), test(body)...);
}

}  // namespace chinese_rules

#endif
