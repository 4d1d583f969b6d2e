// Chinese phrase breaks: at a word boundary inside the current phrase, an
// obligatory break or the level of a potential one, from patterns over the
// categories (word.category) and subcategories (word.subcat) of the words
// before the position (W-1, W-2, ...) and after it (W+1, W+2, ...).
//
// A rule is an ordered list of alternatives (alt: the first that matches
// gives the level); a finder is an ordered list of rules. The words are
// read in the word stream with inton_phr in the scope, so that after its
// first step a scan stays in the phrase; the "fenced" rules check the
// phrase boundary from the first step on.
#include <mandarin/engine_instance.h>
#include <rules_chinese/phrasing.h>
#include <rules_chinese/pronunciation.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "chinese_literals.h"

using namespace rk;

namespace {

constexpr int kWord = stm::word;
namespace C = val::word_category;
namespace S = val::word_subcat;

// Word classes: one category or one subcategory; a set of them is alt().
auto cat(int v) {
    return field_is(kWord, fld::word::category, v);
}
// Category and subcategory are separate fields and a rule may need either one. In the tests de0
// has category undef and subcategory de, so cat() could not pick it out.
auto sub(int v) {
    return field_is(kWord, fld::word::subcat, v);
}
// One word along the scan (the empty syncs before it passed) that has the
// class.
template <class E>
auto word(E cls) {
    // Since a token must be passed, word(no(c)) needs a word that lacks the class, while
    // no(word(c)) also holds where the phrase has no further word. The rules below rely on this
    // difference.
    return seq(greedy(0, advance()), cls, pass_token());
}
// The words before (leftward) and after the position; the fenced forms
// do not leave the phrase even on their first step.
auto before(VarStruct *pos) {
    // The scan runs leftward, so the first word() after it reads W-1, the next W-2: patterns list
    // the nearest word first, in reverse of the text. For "mai3 shu1 de0 | zou3" the order is de,
    // noun, verb.
    return scan_left_from(pos, kWord);
}
auto after(VarStruct *pos) {
    return scan_from(pos, kWord);
}
auto beforeFenced(VarStruct *pos) {
    return seq(left_at(pos), scan_left_fenced(kWord));
}
auto afterFenced(VarStruct *pos) {
    return seq(left_at(pos), scan_right_fenced(kWord));
}
// Any number of words of the class rep, then the closing part: at each
// word the closing part is tried first (so the run stops at the first
// word where it matches).
template <class R, class E>
auto closing_first(R rep, E close) {
    // The run may be empty. In "ye3 shi4 ren2", with adverbs as rep and the be-word plus one more
    // word as close, ye3 does not start the close and is taken by the run; at shi4 the close
    // matches, so the run stops there. A word that fits both parts therefore goes to the close.
    return seq(greedy(0, seq(not_ahead(close), word(rep))), close);
}
// Placed after the conditions of a pattern, so that a pattern that breaks off half way leaves the
// caller's level as it was.
auto level(VarStruct *v, int l) {
    return put_i(v, l);
}

// Takes conjunctions, prepositions, adverbs and auxiliaries as well as verbs, so a rule that asks
// for word(verbs()) after the position also matches when a function word stands there.
auto verbs() {
    return alt(cat(C::conj), cat(C::prep), cat(C::adv), cat(C::aux), cat(C::verb));
}

}  // namespace

// Succeeds only if the short-phrase rule matches, and the level is then 1. With no match there is
// no closing succeed(), so the caller sees a failure and not a level of 0.
int find_chi_obligatory_phrase(Rulix_This_Struct *self, CV *pos_arg, CV *end_arg, CV *level_arg) {
    Proc p(self, {});
    Ptr pos(p, pos_arg), end(p, end_arg);
    InOutShort lv(p, level_arg);
    return p.run(test(call(phrase_break_on_shortphrase, pos, end, lv), succeed()));
}

// The first rule that matches decides, even if a later one would give a higher level. For "de0
// zhong1guo2ren2 | hui4" phrase_break_on_AP answers 5 before phrase_break_on_aux could answer 7,
// so reordering the list changes results.
int find_chi_potential_phrase(Rulix_This_Struct *self, CV *pos_arg, CV *end_arg, CV *level_arg) {
    Proc p(self, {});
    Ptr pos(p, pos_arg), end(p, end_arg);
    InOutShort lv(p, level_arg);
    Short n(p);
    // Estimates the syllables from the position to end once, for the two rules that take n. A
    // failed estimate is ignored, because the other rules can still match without it.
    return p.run(action(call_ignoring(estimate_numsylls, pos, end, n)),
                 test(alt(call(phrase_break_on_de0, pos, end, lv),
                          call(phrase_break_on_le0, pos, end, lv),
                          call(phrase_break_on_phrase, pos, end, n, lv),
                          call(phrase_break_after_name, pos, end, lv),
                          call(phrase_break_before_shi4, pos, end, lv),
                          call(phrase_break_on_AP, pos, end, lv),
                          call(phrase_break_on_conj_prep, pos, end, n, lv),
                          call(phrase_break_on_aux, pos, end, lv),
                          call(phrase_break_after_time, pos, end, lv)),
                      succeed()));
}

// Levels outside 2 to 7 match no row and still succeed with both values untouched, so the caller
// must set its own defaults first: with 9 and 9 passed in, level 1 or 8 leaves 9 and 9.
int set_chi_min_syll_vals(Rulix_This_Struct *self, CV *level_arg, CV *before_arg, CV *after_arg) {
    Proc p(self, {});
    Short lv(p, level_arg);
    InOutShort fewest_before(p, before_arg), fewest_after(p, after_arg);
    // Level 2 to 7: the fewest syllables before and after a break.
    auto row = [&](int l, int b, int a) {
        return test(is_eq(lv, l), put_i(fewest_before, b), put_i(fewest_after, a), succeed());
    };
    // Higher levels ask for longer stretches. Level 7 wants 7 syllables before and 5 after: a
    // seven-syllable noun before hui4 and a four-syllable verb has 7 and 1 + 4 = 5, which is just
    // enough, while a three-syllable noun there is too short.
    return p.run(row(2, 2, 2),
                 row(3, 3, 3),
                 row(4, 4, 4),
                 row(5, 5, 5),
                 row(6, 6, 5),
                 row(7, 7, 5),
                 action(succeed()));
}

// Chinese commas are all phrase breaks: the comma hooks decline.
int chi_non_phrasal_comma(Rulix_This_Struct *self, CV *) {
    Proc p(self, {});
    // The failure is itself the answer: the caller gets the nonzero code 94, not 0.
    return p.run(action(fail()));
}

int chi_post_comma_phrase(Rulix_This_Struct *self, CV *, CV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}

int apply_chi_comma_rules(Rulix_This_Struct *self, CV *, CV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}

// W-1 must have subcategory ip, and W+1 must not be a "de". The negative test also holds at the
// end of the phrase, so "hao3" alone gives level 1, as does "hao3 | ma1", but "hao3 | de0" does
// not match.
int phrase_break_on_shortphrase(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    InOutShort lv(p, level_arg);
    return p.run(test(
        before(pos), word(sub(S::ip)), after(pos), no(word(sub(S::de))), level(lv, 1), succeed()));
}

// Covers a "de" at W-1 or W-2, with the level depending on what stands around it. Each alternative
// starts its own scan from pos and writes its own level.
int phrase_break_on_de0(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    InOutShort lv(p, level_arg);
    // The first and last patterns both want "de" at W-1 and can overlap, when W-2 has category
    // noun and subcategory nv and a verb stands at W-3. The first then wins with 4, so the longer
    // pattern must stay ahead of the shorter one that gives 6.
    return p.run(test(alt(seq(before(pos),
                              word(sub(S::de)),
                              word(alt(cat(C::phrase), sub(S::nobjw), sub(S::nobjs), cat(C::noun))),
                              word(alt(cat(C::verb), sub(S::nv))),
                              after(pos),
                              word(verbs()),
                              level(lv, 4)),
                          seq(before(pos),
                              word(sub(S::nv)),
                              word(sub(S::de)),
                              after(pos),
                              word(verbs()),
                              level(lv, 6)),
                          seq(before(pos),
                              word(alt(cat(C::noun), cat(C::phrase))),
                              word(sub(S::de)),
                              after(pos),
                              word(cat(C::adj)),
                              word(cat(C::verb)),
                              level(lv, 5)),
                          seq(before(pos),
                              word(sub(S::de)),
                              word(alt(cat(C::verb), sub(S::nv))),
                              after(pos),
                              word(verbs()),
                              level(lv, 6))),
                      succeed()));
}

int phrase_break_on_le0(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    // Going leftward, w1 is taken once the aspect mark is passed and w2 once the verb is passed,
    // so w2 to w1 spans just the verb, in text order for the estimate. "xue2xi2 le0 | shu1" counts
    // 2 and gives 7; "xue2 le0 | shu1" counts 1 and gives nothing.
    Ptr pos(p, pos_arg), w1(p), w2(p);
    InOutShort lv(p, level_arg);
    Short n(p);
    // The verb before the aspect particle has more than one syllable.
    return p.run(test(before(pos),
                      word(cat(C::tense)),
                      scan_position(w1),
                      word(alt(cat(C::verb), sub(S::nv))),
                      scan_position(w2),
                      call(estimate_numsylls, w2, w1, n),
                      is_gt(n, 1),
                      after(pos),
                      no(word(cat(C::verb))),
                      level(lv, 7),
                      succeed()));
}

// Here n is the caller's estimate for the stretch after the position, not for the phrase word
// before it. It must be above 3: after "zhe4ge4" a three-syllable verb gives no break, a
// four-syllable one gives level 5.
int phrase_break_on_phrase(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *n_arg, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    Short n(p, n_arg);
    InOutShort lv(p, level_arg);
    return p.run(
        test(before(pos),
             word(alt(cat(C::phrase), sub(S::nobjw), sub(S::vobjw), sub(S::nobjs), sub(S::vobjs))),
             after(pos),
             no(word(alt(
                 cat(C::par), sub(S::dee), sub(S::de), sub(S::objc), cat(C::intj), cat(C::tense)))),
             is_gt(n, 3),
             level(lv, 5),
             succeed()));
}

int phrase_break_after_name(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    InOutShort lv(p, level_arg);
    // Matches W-1 as the name and W-2 as the title or noun before it, then turns to the right of
    // pos, so that the next word() in the caller's seq reads W+1. For "lao3shi1 wang2 | shuo1" the
    // words tested are wang2, lao3shi1, shuo1.
    auto name = [&](auto title) {
        return seq(beforeFenced(pos), word(sub(S::fname)), word(title), afterFenced(pos));
    };
    return p.run(test(alt(seq(name(sub(S::title)), word(cat(C::verb))),
                          seq(name(alt(cat(C::noun), sub(S::title))),
                              word(alt(sub(S::fname), cat(C::noun), cat(C::pro)))),
                          seq(name(alt(cat(C::noun), sub(S::title), cat(C::phrase))),
                              word(alt(cat(C::conj), cat(C::prep), cat(C::aux))))),
                      level(lv, 6),
                      succeed()));
}

// The break goes in front of the whole run of function words that leads to the be-word. In "ta1
// ye3 shi4 ren2" the position before ye3 gives 5, but the one before shi4 is refused because W-1
// is then an adverb.
int phrase_break_before_shi4(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    InOutShort lv(p, level_arg);
    auto functionWord = alt(cat(C::prep), cat(C::adv), cat(C::aux), cat(C::conj));
    // The be-word needs one more word after it, and not a "de".
    return p.run(test(no(seq(beforeFenced(pos), word(alt(functionWord, cat(C::pro))))),
                      afterFenced(pos),
                      closing_first(functionWord, seq(word(sub(S::be)), word(no(sub(S::de))))),
                      level(lv, 5),
                      succeed()));
}

namespace {

// The alternatives of phrase_break_on_AP, each a procedure of its own
// (position, level): a noun phrase opened by "de" (or an adjectival
// object) before the position.
auto nominal() {
    return alt(cat(C::noun), cat(C::adj), cat(C::numb), cat(C::quant));
}
// These patterns are scanned leftward, so the word that opens the noun phrase in the text is the
// last one the scan reaches.
auto opener() {
    return word(alt(sub(S::de), sub(S::aobjc)));
}
auto deNoun(VarStruct *pos) {
    return seq(before(pos), word(cat(C::noun)), word(sub(S::de)));
}
// W-1 must be a noun, a par word or a phrase; the run beyond it is optional and admits more
// classes than nominal(). As closing_first tries the opener at each word, the nearest "de" or
// aobjc word ends the phrase, even if its category would also fit the run.
auto widerPhrase(VarStruct *pos) {
    auto wider = alt(cat(C::noun),
                     cat(C::adj),
                     cat(C::conj),
                     cat(C::par),
                     cat(C::numb),
                     cat(C::quant),
                     sub(S::nv));
    return seq(before(pos),
               word(alt(cat(C::noun), cat(C::par), cat(C::phrase))),
               closing_first(wider, opener()));
}

int apDeNounPronoun(Rulix_This_Struct *self, CV *pos_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    return p.run(
        test(deNoun(pos), after(pos), word(alt(cat(C::pro), cat(C::aux), cat(C::adv))), succeed()));
}
// The verb must not be followed by a noun or pronoun. A verb that ends the phrase passes, since
// no(word(...)) holds without a word.
int apDeNounVerb(Rulix_This_Struct *self, CV *pos_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    return p.run(test(deNoun(pos),
                      after(pos),
                      word(cat(C::verb)),
                      no(word(alt(cat(C::noun), cat(C::pro)))),
                      succeed()));
}
// At least one noun must stand between the opener and the position, and W+1 and W+2 must be an nv
// word and a preposition.
int apNounsBeforeNv(Rulix_This_Struct *self, CV *pos_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    return p.run(test(before(pos),
                      word(cat(C::noun)),
                      closing_first(nominal(), opener()),
                      after(pos),
                      word(sub(S::nv)),
                      word(cat(C::prep)),
                      succeed()));
}
// The nominal run may be empty here, so the opener itself can be W-1, unlike in apNounsBeforeNv,
// where W-1 has to be a noun.
int apBeforeAux(Rulix_This_Struct *self, CV *pos_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    // The variant without the verb before the position is tried first.
    return p.run(
        test(before(pos),
             alt(closing_first(nominal(), opener()),
                 seq(word(alt(cat(C::verb), sub(S::nv))), closing_first(nominal(), opener()))),
             after(pos),
             word(alt(cat(C::aux), sub(S::be))),
             succeed()));
}
// An adjective at W+2 blocks the match, so an adverb that leads straight into an adjective gets no
// break from this pattern.
int apWiderBeforeAdverb(Rulix_This_Struct *self, CV *pos_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    return p.run(test(widerPhrase(pos),
                      after(pos),
                      word(alt(cat(C::adv), cat(C::aux), sub(S::be))),
                      no(word(cat(C::adj))),
                      succeed()));
}
int apWiderBeforeVerb(Rulix_This_Struct *self, CV *pos_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    return p.run(test(widerPhrase(pos),
                      after(pos),
                      word(cat(C::verb)),
                      no(word(alt(cat(C::noun), cat(C::pro)))),
                      succeed()));
}

}  // namespace

// The scope is empty because this procedure scans nothing itself; each helper opens inton_phr for
// its own scan. The helpers only report a match, and the shared level 5 is written once after
// whichever succeeds, so their order does not affect the result.
int phrase_break_on_AP(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {});
    Ptr pos(p, pos_arg);
    InOutShort lv(p, level_arg);
    return p.run(test(alt(call(apDeNounPronoun, pos),
                          call(apDeNounVerb, pos),
                          call(apNounsBeforeNv, pos),
                          call(apBeforeAux, pos),
                          call(apWiderBeforeAdverb, pos),
                          call(apWiderBeforeVerb, pos)),
                      level(lv, 5),
                      succeed()));
}

// The length test uses the caller's n, the syllables after the position: a noun before
// "yin1wei4ru2guo3" has n = 4 and gives 7, while n = 3 would not.
int phrase_break_on_conj_prep(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *n_arg,
                              CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg);
    Short n(p, n_arg);
    InOutShort lv(p, level_arg);
    return p.run(test(before(pos),
                      word(alt(cat(C::phrase), cat(C::noun))),
                      after(pos),
                      word(alt(cat(C::conj), cat(C::prep))),
                      is_gt(n, 3),
                      level(lv, 7),
                      succeed()));
}

int phrase_break_on_aux(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    // After W-1 is passed leftward, w1 lies at its left side, so the estimate from w1 to pos
    // counts that one word and nothing before it. "zhong1guo2" has 2 syllables and fails;
    // "zhong1guo2ren2" has 3 and gives 7.
    Ptr pos(p, pos_arg), w1(p);
    InOutShort lv(p, level_arg);
    Short n(p);
    return p.run(test(before(pos),
                      word(alt(cat(C::phrase), cat(C::noun))),
                      scan_position(w1),
                      call(estimate_numsylls, w1, pos, n),
                      is_gt(n, 2),
                      after(pos),
                      alt(word(cat(C::aux)), seq(word(cat(C::adv)), word(cat(C::aux)))),
                      level(lv, 7),
                      succeed()));
}

int phrase_break_after_time(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    namespace L = chinese::L::phrase_break_after_time;
    Proc p(self, {});
    Ptr pos(p, pos_arg), l1(p), e1(p), l2(p), e2(p);
    InOutShort lv(p, level_arg);
    // Holds the category of W-1 and then that of W-2, so the first must be tested before the
    // second read overwrites it.
    Short c(p);
    // W-2 reads the number, W-1 the measure word of one time expression.
    auto reads = [&](const Lit &number, const Lit &measure) {
        // Compares the input text of both words, not only their classes. The at_end checks make
        // each literal reach the end of its word, so a longer word that merely begins the same way
        // does not match.
        return seq(scan_from(l2, stm::inp),
                   lit(number),
                   at_end(e2),
                   scan_from(l1, stm::inp),
                   lit(measure),
                   at_end(e1));
    };
    // Only the listed pairs of number and measure count: "ji3 tian1 | wo3" gives 5, "wu3 tian1 |
    // wo3" gives nothing. A number after the position also blocks it, as in "ji3 tian1 | san1".
    return p.run(
        test(prev_token(pos, kWord, l1, e1),
             field_at(l1, kWord, fld::word::category, c),
             is_eq(c, C::quant),
             prev_token(l1, kWord, l2, e2),
             field_at(l2, kWord, fld::word::category, c),
             is_eq(c, C::numb),
             alt(reads(L::ji3_N1, L::tian1_M1),
                 reads(L::ban4, L::tian1_M2),
                 reads(L::ji3_N3, L::nian2),
                 reads(L::liang3, L::tian1_M4),
                 reads(L::yi1, L::hui4r)),
             after(pos),
             no(word(alt(cat(C::numb), cat(C::quant), sub(S::de), cat(C::par), sub(S::dee)))),
             level(lv, 5),
             succeed()));
}

int phrase_break_before_dun(Rulix_This_Struct *self, CV *pos_arg, CV *, CV *level_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr pos(p, pos_arg), start(p);
    InOutShort lv(p, level_arg);
    Short type(p);
    // Looks at the phrase to the left of the current one and fails unless its type is dun, which
    // includes the case of no such phrase. Past this guard the procedure succeeds whether or not
    // the words match, and only a match writes level 1, so success alone does not mean a break.
    return p.run(test(no(seq(sync_at_or_left(pos, stm::inton_phr, start),
                             token_left_of(start, stm::inton_phr),
                             read_field(stm::inton_phr, fld::inton_phr::type, type),
                             is_eq(type, val::inton_phr_type::dun))),
                      fail()),
                 test(before(pos),
                      word(alt(cat(C::noun), cat(C::adj))),
                      after(pos),
                      word(verbs()),
                      level(lv, 1)),
                 action(succeed()));
}

// Marks the current phrase as dun while the pending break is of that class, and fails otherwise.
// phrase_break_before_dun reads this mark from the preceding phrase, so it must be set before the
// next phrase is examined.
int dunhao_phrase(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_break_pending, &g.chi_dun_class),
                      put_var_field(g.cur_phrase_token.ptr(),
                                    stm::inton_phr,
                                    fld::inton_phr::type,
                                    val::inton_phr_type::dun),
                      succeed()));
}
