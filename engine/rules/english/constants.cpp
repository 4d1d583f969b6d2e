// The English rule constants and the resets of the English rule variables.
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

using namespace rk;

int init_eng_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals *g = ruleGlobals(self);
    return p.run(action(put_i(&g->gcat_pass, 0), put_i(&g->abbr_block_next, 0),
                        put_i(&g->abbr_block, 0), put(&g->current_language, &g->lang_english),
                        put(&g->current_dialect, &g->dialect_ga), succeed()));
}
