// The Chinese rule constants and variables: Chinese is the base language
// of the engine, so these values hold for every sentence, English words
// included.
//
// Names of the shared constants these set: spr_mode_2 is the highest
// stress digit of phonetic input, min_unpunct_phrase the number of break
// levels, min_phrase_tokens_a and _b the fewest tokens before and after an
// unpunctuated break (their sum, min_phrase_tokens, the fewest words of a
// range that is broken), min_break_words the fewest words after a
// potential break, chi_dun_class the code of the enumeration comma.
#include <mandarin/engine_instance.h>
#include <rules_chinese/procedures.h>
#include <rules_universal/plugins.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

#include <rules_universal/structure_procs.h>

using namespace rk;

int set_chi_global_constants(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put_i(&g.spr_mode_2, 3),
                        put_i(&g.spr_max_tone, 4),
                        put_i(&g.min_unpunct_phrase, 8),
                        put_i(&g.min_phrase_tokens_a, 1),
                        put_i(&g.min_phrase_tokens_b, 1),
                        put_i(&g.min_break_words, 1),
                        put_i(&g.pause_sentence, 500),
                        put_i(&g.pause_phrase, 300),
                        put_i(&g.pause_short, 100),
                        put_i(&g.chi_dun_class, 50),
                        put_i(&g.chi_plain_mark_code, 51),
                        put_i(&g.prev_phrase_dunhao, 0),
                        succeed()));
}

int init_chi_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put(&g.current_language, &g.lang_chinese),
                        put_i(&g.pause_phrase, 300),
                        put_i(&g.pause_sentence, 500),
                        succeed()));
}

int init_chi_eng_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(
        opt(call(callServiceProc<svc::init_eng_vars>)), opt(call(init_chi_vars)), succeed()));
}

int reset_chi_sent_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put_i(&g.chi_decimal_point_seen, 0), succeed()));
}
