// Homograph stress by word class: a root of the homograph stress sets takes
// the stress its class calls for (record as a noun on its first syllable,
// as a verb on its second), the class from the word classes' homograph tests;
// an undecided test takes the set's default. Some roots are named alone,
// with their neighbours deciding before the class where a phrase calls for
// it (record player, he is invalid, to his heart's content, escort out).
// The codes of insert_eng_stress: 1 primary on the first syllable, 2 on
// the second, 3 primary then secondary, 4 secondary then primary.
#include <mandarin/dict_numbers.h>
#include <rules_english/lexicon.h>
#include <rules_english/stress.h>
#include <rulix/rulekit_scan.h>

#include "stress_rules.h"
#include "word_class_rules.h"

using namespace rk;
using namespace english_stress;

namespace {

namespace L = pronunciation::L::homog_stress;

// The right syncs of the root's first two syllables.
auto firstTwo(VarStruct *a1, VarStruct *e1, VarStruct *e2) {
    return seq(syllable_end(a1, e1), syllable_end(e1, e2));
}

}  // namespace

int insert_eng_stress(Rulix_This_Struct *self, SV *, SV *code_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    VarStruct *rs = &g->root_start;
    Short code(p, code_arg), one(p), two(p);
    Ptr e1(p), e2(p);
    auto direct = [](VarStruct *a, VarStruct *b, VarStruct *v) {
        return call(insert_stress, a, b, v);
    };
    return p.run(action(set_i(one, 1), set_i(two, 2)),
                 test(is_eq(code, 1), opt(syllable_end(rs, e1), store(rs, e1, one)), succeed()),
                 test(is_eq(code, 2), opt(firstTwo(rs, e1, e2), store(e1, e2, one)), succeed()),
                 // A refused direct store of 2 fails the procedure.
                 test(is_eq(code, 3),
                      firstTwo(rs, e1, e2),
                      store(rs, e1, one),
                      direct(e1, e2, two),
                      succeed()),
                 test(is_eq(code, 3), fail()),
                 // A refused direct store ends it without the second.
                 test(is_eq(code, 4),
                      firstTwo(rs, e1, e2),
                      opt(direct(rs, e1, two), store(e1, e2, one)),
                      succeed()),
                 action(succeed()));
}

int insert_adj_stress(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a(p), b(p);
    Short one(p), two(p);
    return p.run(test(scan_left_from(&g->root_end, kPhone),
                      pass_token(),
                      scan_position(b),
                      lit_back(L::FULL),
                      scan_position(a),
                      range(a, b),
                      insert(L::WEAK),
                      set_i(one, 1),
                      set_i(two, 2),
                      call_ignoring(apply_strong_alternation, one, two),
                      succeed()),
                 action(fail()));
}

// The sections by set and by named root, in order; the first whose
// selection matches decides. A root the morph analysis split from its
// prefixes (com + pact) is looked up with them, and its stress then counts
// from the word's start, undemoted, the prefix's own stress taken back:
// the noun's first syllable is the prefix's. The stress driver asks for
// such a root before it stresses a root of one syllable alone. The
// neighbours are read within the phrase.
int multi_stress(Rulix_This_Struct *self, SV *a1_arg, SV *a2_arg) {
    using english_word_classes::atBoundary;
    using english_word_classes::cat;
    using english_word_classes::catIn;
    using english_word_classes::endsWith;
    using english_word_classes::kPhrase;
    using english_word_classes::member;
    using english_word_classes::nextWord;
    using english_word_classes::prevWord;
    using english_word_classes::sub;
    namespace wc = english_word_classes::wc;
    namespace wsub = english_word_classes::wsub;
    namespace S = dict_no::set;
    Proc p(self, {kPhrase});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a1(p, a1_arg), a2(p, a2_arg), e1(p), e2(p), driverRoot(p, &g->root_start);
    Ptr pl(p), pr(p), ql(p), qr(p), t1(p), t2(p);
    VarStruct *nl = &g->next1_left, *nr = &g->next1_right;
    VarStruct *ws = &g->word_start, *we = &g->word_end;
    Short code(p), zero(p), one(p), two(p);
    auto in = [&](int n) {
        return alt(in_set_between(a1, a2, n),
                   seq(is_ne(&g->prefix_count, 0),
                       in_set_between(ws, a2, n),
                       call_ignoring(insert_stress, ws, a1, zero),
                       put(&g->root_start, ws),
                       put(a1, ws),
                       put_i(&g->root_stress_demoted, 0)));
    };
    // The root's start as the driver set it, given back on success.
    auto done = [&] { return seq(put(&g->root_start, driverRoot), succeed()); };
    auto is = [&](VarStruct *pos) { return equal(&g->homog_pos, pos); };
    auto stressBy = [&](int c) {
        return seq(set_i(code, c), call_ignoring(insert_eng_stress, a1, code));
    };
    auto codeIf = [&](VarStruct *pos, int yes, int otherwise) {
        return alt(seq(is(pos), set_i(code, yes)), set_i(code, otherwise));
    };
    // The root is exactly the letters.
    auto rootIs = [&](auto letters) { return seq(scan_from(a1, kInp), letters, at_end(a2)); };
    auto root = [&](const Lit &l) { return rootIs(lit(l)); };
    auto strongBy = [&](VarStruct *v) { return call_ignoring(apply_strong_alternation, v, zero); };
    auto strong = [&] { return strongBy(two); };
    auto adjective = [&] { return call_ignoring(insert_adj_stress, a1, a2); };
    // A root a homograph dictionary read takes the class of the reading it
    // inserted; any other root asks the class test.
    auto ask = [&](auto test) {
        return alt(seq(not_null(&g->homog_read_root),
                       is_ne(&g->homog_read_pos, 0),
                       same_place(kInp, a1, &g->homog_read_root),
                       put(&g->homog_pos, &g->homog_read_pos)),
                   call_ignoring(test, a1, a2));
    };
    // The next test only while the ones before left the class undecided.
    auto undecided = [&](auto test) { return opt(seq(is_eq(&g->homog_pos, 0), ask(test))); };
    auto wholeWord = [&] { return seq(same_place(kInp, a1, ws), same_place(kInp, a2, we)); };
    auto own = [&](std::initializer_list<int> cats) {
        return seq(scan_from(ws, kWord), catIn(cats));
    };
    auto next = [&] { return nextWord(we, nl, nr); };
    auto nextCat = [&](std::initializer_list<int> cats) {
        return seq(next(), scan_from(nl, kWord), catIn(cats));
    };
    // The root's last phone replaced by the one-phone literal.
    auto lastPhone = [&](const Lit &l) {
        return seq(
            scan_left_from(a2, kPhone), pass_token(), scan_position(t1), range(t1, a2), insert(l));
    };
    // The next word is exactly the particle and ends the phrase, or is
    // followed by a conjunction.
    auto particleEnds = [&](const Lit &l) {
        return seq(next(),
                   scan_from(nl, kInp),
                   lit(l),
                   scan_position(t1),
                   same_place(kInp, t1, nr),
                   alt(atBoundary(nr, t2),
                       seq(nextWord(nr, ql, qr), scan_from(ql, kWord), cat(wc::conj))));
    };
    auto detOrPoss = [&](VarStruct *l) {
        return seq(scan_from(l, kWord), alt(cat(wc::det), sub(wsub::poss)));
    };
    // Set, the class that decides, the codes with it and without.
    struct ByCode {
        int set;
        VarStruct *pos;
        int yes, otherwise;
    };
    const ByCode byCode[] = {
        {S::noun_verb_12, &g->pos_verb, 2, 3},
        {S::noun_verb_10, &g->pos_verb, 2, 1},
        {S::noun_verb_01, &g->pos_noun, 3, 2},
        {S::noun_verb_21, &g->pos_noun, 3, 4},
    };
    auto section = [&](const ByCode &c) {
        return test(in(c.set),
                    ask(test_noun_verb),
                    codeIf(c.pos, c.yes, c.otherwise),
                    call_ignoring(insert_eng_stress, a1, code),
                    done());
    };
    // The named root, the class tests in order, the class that decides
    // and the codes with it and without.
    auto named = [&](auto select, auto tests, VarStruct *pos, int yes, int otherwise) {
        return test(select,
                    tests,
                    codeIf(pos, yes, otherwise),
                    call_ignoring(insert_eng_stress, a1, code),
                    done());
    };
    return p.run(  // A derivation's class is not the root's (director, selective):
                   // only a root alone or inflected is read by its class.
        test(field_at(a2, kMorph, fld::morph::name, code),
             is_eq(code, val::morph_name::suf),
             field_at(a2, kMorph, fld::morph::type, code),
             is_eq(code, val::morph_type::undef),
             fail()),
        action(set_i(zero, 0), set_i(one, 1), set_i(two, 2)),
        section(byCode[0]),
        // record before a word of record_words (past an is or was): the
        // attributive noun, first-stressed in General American and left to
        // the alternate dialect's own stress otherwise.
        test(in(S::noun_verb_10),
             scan_from(ws, kInp),
             lit(L::RECORD),
             scan_position(t1),
             same_place(kInp, t1, we),
             next(),
             opt(seq(scan_from(nl, kWord), cat(wc::aux), sub(wsub::be), nextWord(nr, nl, nr))),
             member(nl, nr, S::record_words),
             opt(seq(equal(&g->current_dialect, &g->dialect_ga), stressBy(1))),
             done()),
        section(byCode[1]),
        // noun_verb_01 after the amount's word (a ten percent discount):
        // the noun though the class test says otherwise.
        test(in(S::noun_verb_01),
             ask(test_noun_verb),
             alt(seq(is(&g->pos_noun), stressBy(3)),
                 seq(scan_left_from(ws, kInp),
                     lit_back(L::S3A),
                     alt(lit_back(L::S3B), seq(opt(lit_back(L::S3C)), lit_back(L::S3D))),
                     scan_from(ws, kInp),
                     alt(lit(L::S3E), lit(L::S3F)),
                     lit(L::S3G),
                     at_end(we),
                     stressBy(3)),
                 stressBy(2)),
             done()),
        section(byCode[3]),
        named(root(L::torment), ask(test_noun_verb), &g->pos_verb, 4, 3),
        named(root(L::august), ask(test_noun_adj), &g->pos_adj, 4, 1),
        test(rootIs(seq(lit(L::S7A), alt(lit(L::S7B), lit(L::S7C)))),
             alt(seq(wholeWord(),
                     prevWord(ws, pl, pr),
                     alt(detOrPoss(pl),
                         seq(scan_from(pl, kWord),
                             cat(wc::adv),
                             prevWord(pl, ql, qr),
                             detOrPoss(ql))),
                     stressBy(3)),
                 seq(wholeWord(), nextCat({wc::noun, wc::adj}), stressBy(3)),
                 seq(ask(test_noun_adj),
                     codeIf(&g->pos_adj, 2, 3),
                     call_ignoring(insert_eng_stress, a1, code))),
             done()),
        test(root(L::invalid),
             alt(seq(own({wc::verb}), stressBy(1)),
                 seq(wholeWord(),
                     atBoundary(we, t1),
                     prevWord(ws, pl, pr),
                     alt(seq(scan_from(pl, kWord), sub(wsub::be)), call(is_copula_verb, pl, pr)),
                     stressBy(4)),
                 seq(wholeWord(), next(), member(nl, nr, S::not_valid_words), stressBy(4)),
                 seq(wholeWord(),
                     next(),
                     alt(member(nl, nr, S::animal1), member(nl, nr, S::person2)),
                     stressBy(1)),
                 seq(ask(test_noun_adj),
                     codeIf(&g->pos_noun, 1, 4),
                     call_ignoring(insert_eng_stress, a1, code))),
             done()),
        named(root(L::perfect), ask(test_verb_adj), &g->pos_verb, 2, 1),
        test(in(S::noun_verb_100),
             ask(test_noun_verb),
             alt(seq(is(&g->pos_verb), strong()),
                 opt(syllable_end(a1, e1), call_ignoring(insert_stress, a1, e1, one))),
             done()),
        test(root(L::attribute),
             ask(test_noun_verb),
             alt(seq(is(&g->pos_noun), strong()),
                 opt(syllable_end(a1, e1),
                     syllable_end(e1, e2),
                     call_ignoring(insert_stress, e1, e2, one))),
             done()),
        test(in(S::verb_adj_100),
             ask(test_verb_adj),
             alt(seq(is(&g->pos_verb), strong()), adjective()),
             done()),
        // The adjective, or a noun of the roots that begin so (an
        // associate, an advocate, a duplicate); the verb otherwise.
        test(in(S::verb_adj_102),
             ask(test_verb_adj),
             alt(seq(is(&g->pos_adj), adjective()),
                 seq(scan_from(a1, kInp),
                     alt(seq(lit(L::S13A), alt(lit(L::S13B), lit(L::S13C))),
                         seq(lit(L::S13D), alt(lit(L::S13E), lit(L::S13F))),
                         lit(L::S13G)),
                     ask(test_noun_verb),
                     is(&g->pos_noun),
                     adjective()),
                 strong()),
             done()),
        test(rootIs(seq(alt(lit(L::S14A), lit(L::S14B)), lit(L::ATE))),
             ask(test_noun_verb),
             alt(seq(is(&g->pos_noun), adjective()), strong()),
             done()),
        test(rootIs(seq(alt(lit(L::S15A), lit(L::S15B), lit(L::S15C)), lit(L::USE))),
             ask(test_noun_verb),
             opt(is(&g->pos_noun), lastPhone(L::PA)),
             stressBy(2),
             done()),
        test(root(L::recess),
             ask(test_noun_verb),
             alt(seq(is(&g->pos_noun), opt(lastPhone(L::PA)), stressBy(3)), stressBy(2)),
             done()),
        test(rootIs(seq(alt(lit(L::S17A), lit(L::S17B)), lit(L::S17C))),
             ask(test_verb_adj),
             opt(alt(seq(is(&g->pos_adj), alt(lastPhone(L::PA), lastPhone(L::PB))),
                     lastPhone(L::PB))),
             stressBy(2),
             done()),
        named(rootIs(alt(lit(L::S18A), lit(L::S18B))),
              seq(ask(test_nva), undecided(test_noun_verb)),
              &g->pos_verb,
              2,
              1),
        test(root(L::suspect),
             ask(test_nva),
             undecided(test_noun_verb),
             alt(seq(alt(is(&g->pos_noun), is(&g->pos_adj)), stressBy(3)), stressBy(2)),
             done()),
        // to his heart's content: the adjective's stress.
        test(root(L::content),
             alt(seq(same_place(kInp, a2, we),
                     prevWord(ws, pl, pr),
                     // hearts': the apostrophe stands after the word.
                     alt(endsWith(pr, t1, t2, L::S20A),
                         seq(scan_from(pr, kInp),
                             is_char('\''),
                             scan_position(t1),
                             endsWith(t1, t1, t2, L::S20B))),
                     endsWith(t1, ql, t2, L::S20C),
                     same_place(kInp, ql, pl),
                     scan_left_from(pl, kWord),
                     cat(wc::det),
                     sub(wsub::poss),
                     stressBy(2)),
                 seq(ask(test_nva),
                     undecided(test_noun_verb),
                     undecided(test_noun_adj),
                     alt(seq(alt(is(&g->pos_verb), is(&g->pos_adj)), stressBy(2)), stressBy(3)))),
             done()),
        // Written with its capital inside a sentence: the name.
        test(root(L::concord),
             alt(seq(no(same_place(kInp, a1, &g->sentence_start)),
                     scan_from(a1, kInp),
                     field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                     pass_token(),
                     field_is(kInp, fld::inp::letcase, val::inp_letcase::lower),
                     stressBy(3)),
                 seq(ask(test_nva),
                     undecided(test_noun_adj),
                     codeIf(&g->pos_adj, 3, 2),
                     call_ignoring(insert_eng_stress, a1, code))),
             done()),
        named(root(L::upset),
              seq(ask(test_nva), undecided(test_noun_verb), undecided(test_noun_adj)),
              &g->pos_noun,
              3,
              2),
        test(scan_from(a1, kInp),
             lit(L::S23A),
             alt(seq(lit(L::S23B), alt(lit(L::S23C), lit(L::S23D))), lit(L::S23E)),
             alt(seq(own({wc::adj, wc::noun}), stressBy(3)), stressBy(2)),
             done()),
        test(root(L::escort),
             alt(seq(own({wc::adj, wc::noun}), stressBy(3)),
                 seq(particleEnds(L::S24B), stressBy(3)),
                 stressBy(4)),
             done()),
        test(root(L::convert),
             alt(seq(own({wc::adj, wc::noun}), stressBy(3)),
                 seq(particleEnds(L::S25B), stressBy(3)),
                 stressBy(4)),
             done()),
        test(root(L::dictate),
             alt(seq(scan_from(a2, kInp),
                     lit(L::S26B),
                     scan_position(t1),
                     position_sync(t1, kInp, kWord),
                     strong()),
                 strongBy(one)),
             done()),
        test(root(L::separate),
             ask(test_verb_adj),
             alt(seq(is(&g->pos_verb), strong()), stressBy(1)),
             done()),
        action(fail()));
}
