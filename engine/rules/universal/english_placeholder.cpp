// What the English rules give the Chinese ones until they arrive: their
// variable set-up (language, dialect and flags) and a word pipeline that
// gives a word nothing, so a foreign word has no phones and no syllables.
#include <mandarin/engine_instance.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

#include <rules_universal/structure_procs.h>

using namespace rk;

int init_eng_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    return p.run(action(put_i(&g->gcat_pass, 0), put_i(&g->abbr_block_next, 0),
                        put_i(&g->abbr_block, 0), put(&g->current_language, &g->lang_english),
                        put(&g->current_dialect, &g->dialect_ga), succeed()));
}

int eng_symbolic_rules(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
