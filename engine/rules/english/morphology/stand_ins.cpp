// What the morph analysis calls before the work it belongs to lands. The
// content-word hook's English target runs only the word-class pass of the analysis,
// until the word classes are written: that pass is what lets the
// pronunciation pass find a word's dictionary hits.
#include <mandarin/engine_instance.h>
#include <rules_english/affixes.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_time.h>

using namespace rk;

int mark_eng_content_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *stem_start,
                          VarStruct *stem_end, VarStruct *word_right) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ws(p, word_left), sa(p, stem_start), sb(p, stem_end), we(p, word_right);
    Ptr w0(p, &g.word_start), w1(p, &g.word_end), r0(p, &g.root_start), r1(p, &g.root_end);
    // The word's category stays for the word classes to give.
    return p.run(action(put(&g.word_start, ws),
                        put(&g.word_end, we),
                        put(&g.root_start, sa),
                        put(&g.root_end, sb),
                        call_ignoring(analyze_morphs1),
                        put(&g.word_start, w0),
                        put(&g.word_end, w1),
                        put(&g.root_start, r0),
                        put(&g.root_end, r1),
                        fail()));
}
