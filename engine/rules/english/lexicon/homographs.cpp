// The homograph dictionaries: roots and whole words spelled alike whose
// readings part by word class (record, lead, lives). An entry holds the
// class readings in the order its kind names them (noun then verb, verb
// then adjective, or all three); the class tests of the grammar choose
// one, and an undecided test takes the first. While the word classes are
// marked a hit only answers. The readings are generated from
// data/rules/dictionaries/homog_roots.tsv and eng_homog_words.tsv.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/grammar.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>

#include "engdict_actions.h"
#include "engdict_literals.h"

using namespace rk;

namespace {

namespace E = engdict::L;

// By kind, each action's readings in the kind's order.
template <int N>
struct ClassReadings {
    const Lit *noun[N];
    const Lit *verb[N];
    const Lit *adj[N];
    const Lit *nounVerb[N];  // the first reading of a noun-verb entry
    const Lit *verbAdj[N];   // the first reading of a verb-adjective entry
    const Lit *triple[N];    // the first reading of an entry of all three
    const Lit *nounAdj[N];   // the first reading of a noun-adjective entry
};

#define HOMOG_NV(d, n) t.nounVerb[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n;
#define HOMOG_VA(d, n) t.verbAdj[n] = t.verb[n] = &E::d::A##n, t.adj[n] = &E::d::B##n;
#define HOMOG_NA(d, n) t.nounAdj[n] = t.noun[n] = &E::d::A##n, t.adj[n] = &E::d::B##n;
#define HOMOG_NVA(d, n) \
    t.triple[n] = t.noun[n] = &E::d::A##n, t.verb[n] = &E::d::B##n, t.adj[n] = &E::d::C##n;

constexpr ClassReadings<HOMOG_ROOTS_ACTIONS> rootsTable() {
    ClassReadings<HOMOG_ROOTS_ACTIONS> t{};
    HOMOG_ROOTS_NOUN_VERB(HOMOG_NV)
    HOMOG_ROOTS_VERB_ADJ(HOMOG_VA)
    HOMOG_ROOTS_NOUN_VERB_ADJ(HOMOG_NVA)
    return t;
}
constexpr ClassReadings<ENG_HOMOG_WORDS_ACTIONS> wordsTable() {
    ClassReadings<ENG_HOMOG_WORDS_ACTIONS> t{};
    ENG_HOMOG_WORDS_NOUN_VERB(HOMOG_NV)
    ENG_HOMOG_WORDS_VERB_ADJ(HOMOG_VA)
    ENG_HOMOG_WORDS_NOUN_ADJ(HOMOG_NA)
    return t;
}
#undef HOMOG_NV
#undef HOMOG_VA
#undef HOMOG_NA
#undef HOMOG_NVA

constexpr auto kRoots = rootsTable();
constexpr auto kWords = wordsTable();

// The common form: look up, answer in the category pass, then the reading
// the class test gives (the root's own range, rl..rr). A noun-verb entry
// asks test_noun_verb, a verb-adjective one test_verb_adj, a
// noun-adjective one test_noun_adj, one of all three test_nva; the action is entered once more before the procedure
// fails, as every action dictionary does.
template <int N>
int chooseReading(Proc &p, RuleGlobals &g, Ptr &rl, Ptr &rr, int dict,
                  const ClassReadings<N> &t) {
    auto reading = [&](const Lit *const(&readings)[N]) {
        return seq(range(rl, rr), insert_action_literal(readings));
    };
    auto is = [&](VarStruct *pos) { return equal(&g.homog_pos, pos); };
    auto choose = [&] {
        return alt(seq(has_action_literal(t.nounVerb),
                       call_ignoring(test_noun_verb, rl, rr),
                       alt(seq(is(&g.pos_verb), reading(t.verb)), reading(t.noun))),
                   seq(has_action_literal(t.verbAdj),
                       call_ignoring(test_verb_adj, rl, rr),
                       alt(seq(is(&g.pos_adj), reading(t.adj)), reading(t.verb))),
                   seq(has_action_literal(t.nounAdj),
                       call_ignoring(test_noun_adj, rl, rr),
                       alt(seq(is(&g.pos_adj), reading(t.adj)), reading(t.noun))),
                   seq(has_action_literal(t.triple),
                       call_ignoring(test_nva, rl, rr),
                       alt(seq(is(&g.pos_verb), reading(t.verb)),
                           seq(is(&g.pos_adj), reading(t.adj)),
                           reading(t.noun))));
    };
    return p.run(test(range(rl, rr), alt(in_actions(dict), fail())),
                 test(is_eq(&g.gcat_pass, 1), succeed()),
                 action(put(&g.dict_arg_ptr1, rl), put(&g.dict_arg_ptr2, rr)),
                 test(choose(), succeed()),
                 test(choose(), succeed()),
                 action(fail()));
}

}  // namespace

int homog_roots(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right,
                VarStruct *word_left, VarStruct *word_right) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr rl(p, root_left), rr(p, root_right), wl(p, word_left), wr(p, word_right);
    (void)wl;
    (void)wr;
    return chooseReading(p, g, rl, rr, dict_no::action::homog_roots, kRoots);
}

int eng_homog_words(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr l(p, left), r(p, right);
    return chooseReading(p, g, l, r, dict_no::action::eng_homog_words, kWords);
}
