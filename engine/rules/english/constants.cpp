// The English rule constants and the resets of the English rule
// variables: once at start, at every variable set-up (the engine start and
// each emptied chart), and per word (the morph state's reset is the
// morphology's, init_eng_morph_vars).
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>

using namespace rk;

namespace {

// Codes of the English dialects and of where a root's phones came from.
constexpr int kDialectGa = 0;
constexpr int kDialectAlt = 1;
constexpr int kDictSourceRoot = 1;
constexpr int kDictSourceWord = 2;
// The word classes' disambiguation runs twice: the second pass sees the
// first one's choices.
constexpr int kDisambigPasses = 2;
// The disambiguation passes run: a homograph then reads by its class in
// the sentence (I will record it, the record), and more words end with
// the class they have there. 0 leaves the ambiguous classes to the later
// rules.
constexpr int kRunDisambigPasses = 1;

}  // namespace

int set_eng_global_constants(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(action(put_i(&g.dialect_ga, kDialectGa),
                        put_i(&g.dialect_alt, kDialectAlt),
                        put_i(&g.dict_source_root, kDictSourceRoot),
                        put_i(&g.dict_source_word, kDictSourceWord),
                        put_i(&g.disambig_pass_count, kDisambigPasses),
                        put_i(&g.eng_disambig_passes, kRunDisambigPasses),
                        succeed()));
}

int init_eng_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(action(put_i(&g.abbr_block_next, 0),
                        put_i(&g.abbr_block, 0),
                        put_i(&g.gcat_pass, 0),
                        put(&g.current_language, &g.lang_english),
                        put(&g.current_dialect, &g.dialect_ga),
                        succeed()));
}

int init_eng_symbolic_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Short origin(p);
    // Without a word token at the word's start the origin reads as none.
    auto originIs = [&](int value) {
        return seq(field_at(&g.word_start, stm::word, fld::word::origin, origin),
                   is_eq(origin, value));
    };
    return p.run(action(opt(call(init_eng_morph_vars)), put_i(&g.classical_origin, 0)),
                 test(alt(originIs(val::word_origin::grk), originIs(val::word_origin::latin)),
                      put_i(&g.classical_origin, 1)),
                 action(put_i(&g.suffix_stress_code, 0),
                        put_i(&g.prefix_stress_flag, 0),
                        put_l(&g.dict_stress_pattern, 0),
                        put_i(&g.suffix_strip_flag, 0),
                        put_i(&g.final_one_flag, 0),
                        put_i(&g.origin_language, 0)),
                 test(originIs(val::word_origin::spnsh), put(&g.origin_language, &g.lang_code_2)),
                 test(originIs(val::word_origin::frnch), put(&g.origin_language, &g.lang_code_3)),
                 action(succeed()));
}
