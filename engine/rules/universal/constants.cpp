// The rule constants, written once per start.
#include "constant_list.h"
#include "rule_support.h"

using namespace univ;

int set_global_constants(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
#define UNIV_SET_SHORT(n, v) setShort(g.n, v);
#define UNIV_SET_DOUBLE(n, v) \
    g.n.kind = VK_DOUBLE;     \
    g.n.value.d = v;
        UNIV_TRACK_CONSTANTS(UNIV_SET_SHORT)
        set_voice_param_constants(self);
        setShort(g.forced_synthesis_limit, 1200);
        setShort(g.input_read_limit, static_cast<int>(g.forced_synthesis_limit.sval * 0.5));
        setShort(g.token_read_limit, 100);
        int half = static_cast<int>(g.input_read_limit.sval * 0.5);
        if (half < g.token_read_limit.sval) setShort(g.token_read_limit, half);
        UNIV_OTHER_CONSTANTS(UNIV_SET_SHORT)
        UNIV_DOUBLE_CONSTANTS(UNIV_SET_DOUBLE)
        g.min_dur_long.kind = VK_LONG;
        g.min_dur_long.value.l = 3;
#undef UNIV_SET_SHORT
#undef UNIV_SET_DOUBLE
        set_lang_global_constants(self);
        setShort(g.min_phrase_tokens, g.min_phrase_tokens_a.sval + g.min_phrase_tokens_b.sval);
        return true;
    });
}

// The Chinese values of universal constants (the module's entry for the
// Chinese constants until that family brings its own).
int set_chi_base_constants(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        setShort(g.pause_sentence, 500);
        setShort(g.pause_phrase, 300);
        setShort(g.pause_short, 100);
        setShort(g.spr_mode_2, 3);
        setShort(g.min_unpunct_phrase, 8);
        setShort(g.min_break_words, 1);
        setShort(g.min_phrase_tokens_a, 1);
        setShort(g.min_phrase_tokens_b, 1);
        setShort(g.chi_dun_class, 50);
        return true;
    });
}

// Chinese as the language in force (the module's entry for the Chinese
// variable set-up until that family brings its own).
int init_chi_base_vars(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        setShort(G(self).current_language, G(self).lang_chinese.sval);
        return true;
    });
}
