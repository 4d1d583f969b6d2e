// Across word boundaries, once every word of the range has its phones,
// syllables and stress: a word-final t or d flapped before a vowel-initial
// word (General American), the weak forms of "and", "the" and "to" by what
// follows them, the h of a destressed pronoun dropped after such a t, and
// a glottal onset (creak) on a vowel-initial word.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_dict.h>

#include "post_syll.h"

using namespace rk;
using namespace english_rules;

namespace {

namespace PL = pronunciation::L::phrase_level;
namespace st = dict_no::set;
constexpr int kPhrase = stm::inton_phr;
// A fully reduced function word's stress level (the dictionaries' -2).
constexpr int kReducedStressLevel = -2;

// The word token that begins at w has a stress level below 0.
auto destressed(VarStruct *w, VarStruct *level) {
    return seq(
        token_at(w, kWord), read_field(kWord, fld::word::stress_level, level), is_lt(level, 0));
}

// w is where the sentence begins (its word sync or another at that place).
auto sentenceStart(RuleGlobals &g, VarStruct *w) {
    return alt(equal(w, &g.sentence_start), same_position(w, &g.sentence_start, kPhone));
}

// An intonation-phrase boundary at p.
auto phraseEdge(VarStruct *p) {
    return is_sync(p, kPhrase);
}

// A phrase boundary at either end of the gap from a to b (a comma's place
// before or after its pause): the words either side are not one stretch
// of speech, so nothing flaps across it.
auto phraseBreakIn(VarStruct *a, VarStruct *b) {
    return alt(phraseEdge(a), phraseEdge(b));
}

auto stop() {
    return alt(lit(PRE::T), lit(PRE::D));
}

}  // namespace

int eng_phrase_level_rules(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    // The words' syncs stay local: the driver walks the sentence with
    // word_start and word_end.
    Ptr ws(p, left_arg), lim(p, right_arg), we(p), ns(p), ne(p);
    return p.run(action(opt(settle(ws, kWord)), opt(settle(lim, kWord))),
                 while_moves(not_equal(ws, lim),
                             token_at(ws, kWord, we),
                             // Only across a gap between two word tokens.
                             test(isGA(g),
                                  empty_step(we, kWord, ns),
                                  token_at(ns, kWord, ne),
                                  call_ignoring(word_final_flap, ws, we, ns, ne)),
                             action(call_ignoring(eng_funct_phrs_lvl_rules, ws, we),
                                    call_ignoring(do_word_initial_creak, ws),
                                    set(ws, we),
                                    opt(settle(ws, kWord)))),
                 action(succeed()));
}

int word_final_flap(Rulix_This_Struct *self, VarStruct *wl_arg, VarStruct *wr_arg,
                    VarStruct *nl_arg, VarStruct *nr_arg) {
    Proc p(self, {kPhrase});
    Ptr wl(p, wl_arg), wr(p, wr_arg), nl(p, nl_arg), nr(p, nr_arg), hr(p), ts(p);
    return p.run(
        // Inside one phrase, the next word begins with a vowel, or with h
        // and a vowel; this one ends in t or d after a vowel, r or a glide.
        test(must(no(phraseBreakIn(wr, nl)),
                  phoneAfter(wr),
                  alt(seq(lit(PS::h), scan_position(hr), vowelPhone()), vowelPhone()),
                  phoneBefore(wr),
                  stop(),
                  scan_position(ts),
                  phoneBefore(ts),
                  sonorantPhone())),
        // Before h only when the h goes.
        test(not_null(hr), no(call(delete_h_of_funct_word, nl, hr, nr)), succeed()),
        test(phoneBefore(wr),
             lit(PRE::T),
             flap_phones(ts, wr, val::phone_diaph_ghost::plus_t),
             succeed()),
        test(flap_phones(ts, wr, val::phone_diaph_ghost::plus_d), succeed()));
}

int delete_h_of_funct_word(Rulix_This_Struct *self, VarStruct *nl_arg, VarStruct *hr_arg,
                           VarStruct *nr_arg) {
    Proc p(self, {});
    Ptr nl(p, nl_arg), hr(p, hr_arg), nr(p, nr_arg);
    Short level(p);
    return p.run(test(no(destressed(nl, level)), fail()),
                 test(alt(seq(range(nl, nr), in_set(st::funct_h_delete, kInp)),
                          seq(token_at(nl, kWord),
                              field_is(kWord, fld::word::subcat, val::word_subcat::hav),
                              read_field(kWord, fld::word::stress_level, level),
                              is_eq(level, kReducedStressLevel))),
                      call(delete_phone_from_right, nl, hr),
                      succeed()));
}

int eng_funct_phrs_lvl_rules(Rulix_This_Struct *self, VarStruct *wl_arg, VarStruct *wr_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, wl_arg), wr(p, wr_arg), mid(p), q(p), nl(p), pr(p);
    Short level(p), reduced(p);
    auto phraseEnd = [&] { return phraseEdge(wr); };
    auto vowelNext = [&] { return seq(phoneAfter(wr), vowelPhone()); };
    return p.run(
        test(no(destressed(wl, level)), fail()),
        // "and" keeps its d only at the sentence's start or a phrase's end.
        test(no(sentenceStart(g, wl)),
             phoneAfter(wl),
             lit(PL::phone_X_n),
             scan_position(mid),
             lit(PRE::D),
             at_end(wr),
             no(phraseEnd()),
             call(delete_phone_from_left, mid, wr),
             succeed()),
        // "the": i before a vowel, the schwa before a consonant (General
        // American); nothing at a phrase's end.
        test(phoneAfter(wl),
             lit(PL::phone_D),
             scan_position(mid),
             alt(lit(PL::phone_i), seq(manner(val::phone_manner_of_artic::red), pass_token())),
             at_end(wr),
             alt(seq(phraseEnd(), fail()),
                 seq(vowelNext(), replace_phones(mid, wr, PRE::YP), succeed()),
                 seq(isGA(g), replace_phones(mid, wr, RV::A), succeed()),
                 succeed())),
        // "to", "into", "onto"; the rest of the procedure is theirs, and
        // General American's only.
        test(no(seq(scan_from(wl, kInp),
                    opt(alt(lit(PS::i_LS1), lit(PL::o)), lit(PS::n)),
                    lit(PL::to),
                    at_end(wr))),
             succeed()),
        test(no(isGA(g)), succeed()),
        test(phoneBefore(wr), pass_token(), scan_position(q)),
        test(alt(is_null(q), phraseEnd()), succeed()),
        // Before a consonant the vowel is the schwa; before a vowel it
        // stays before "a", "an" and an unstressed syllable.
        test(phoneAfter(wr), no(vowelPhone()), replace_phones(q, wr, RV::A), put_i(reduced, 1)),
        test(is_eq(reduced, 0),
             next_token(wr, kWord, nl, nullptr),
             token_at(nl, kWord),
             field_is(kWord, fld::word::subcat, val::word_subcat::indef),
             succeed()),
        test(is_eq(reduced, 0), syllableFrom(wr, 0), succeed()),
        test(is_eq(reduced, 0), replace_phones(q, wr, RV::A)),
        // Its t flapped after a stressed vowel or glide in the same phrase.
        test(prev_token(wl, kPhone, nullptr, pr),
             no(phraseBreakIn(pr, wl)),
             phoneAfter(wl),
             lit(PRE::T),
             phoneBefore(wl),
             alt(vowelPhone(), phoneClass(val::phone_class::glide)),
             stressIs(1),
             flap_phones(wl, q, val::phone_diaph_ghost::plus_t)),
        action(succeed()));
}

int do_word_initial_creak(Rulix_This_Struct *self, VarStruct *wl_arg) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, wl_arg), e(p);
    Short before(p), first(p), level(p);
    auto creak = [&] {
        return seq(phoneAfter(wl),
                   pass_token(),
                   scan_position(e),
                   range(wl, e),
                   mark(kPhone, fld::phone::after, val::phone_after::glot),
                   succeed());
    };
    return p.run(
        test(no(seq(phoneAfter(wl), vowelPhone())), fail()),
        // The same vowel across the boundary (a syllabic n is no vowel here).
        test(phoneAfter(wl),
             read_field(kPhone, fld::phone::name, first),
             phoneBefore(wl),
             vowelPhone(),
             no(lit(PS::phone_n_PC1)),
             phoneBefore(wl),
             read_field(kPhone, fld::phone::name, before),
             equal(before, first),
             creak()),
        test(alt(seq(phoneBefore(wl), lit(PL::phone_u_hash)), sentenceStart(g, wl)), creak()),
        test(no(phoneBefore(wl)), fail()),
        // A stressed vowel after a reduced one, in a word not destressed.
        test(syllableBoundary(wl),
             phoneBefore(wl),
             alt(lit(RV::B), lit(RV::A)),
             phoneAfter(wl),
             stressIs(1),
             no(destressed(wl, level)),
             creak()));
}
