// The Chinese action dictionaries: abbreviations, special tokens and the
// words the syllable builder replaces. Each looks the text between its two
// positions up, jumps to the entry's action and puts the action's pinyin
// in its place. Plain actions insert their expansion, a literal generated
// from the dictionary's data file beside its keys
// (data/rules/dictionaries/chinese/chi_*.tsv); the others choose by context
// here. The character names, which the number readers speak with, are the
// front end's (frontend/char_names.cpp).
#include <mandarin/dict_numbers.h>
#include <rules_chinese/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "dictionary_actions.h"

using namespace rk;
using namespace cf;

namespace {

constexpr int kAbbrDict = dict_no::action::chi_abbr, kWordsDict = dict_no::action::chi_words;

#define CHI_TOK_DICT_ENTRY(n) CHI_DICT_ENTRY(chi_tok_dict, n)
#define CHI_WORDS_ENTRY(n) CHI_DICT_ENTRY(chi_words, n)
constexpr ActionLiterals<CHI_TOK_DICT_ACTIONS> tokens() {
    ActionLiterals<CHI_TOK_DICT_ACTIONS> t{};
    CHI_TOK_DICT_PLAIN(CHI_TOK_DICT_ENTRY)
    return t;
}
constexpr ActionLiterals<CHI_WORDS_ACTIONS> words() {
    ActionLiterals<CHI_WORDS_ACTIONS> t{};
    CHI_WORDS_PLAIN(CHI_WORDS_ENTRY)
    return t;
}
#define CHI_ABBR_ENTRY(n) CHI_DICT_ENTRY(chi_abbr, n)
constexpr ActionLiterals<CHI_ABBR_ACTIONS> abbreviations(bool title, bool state) {
    ActionLiterals<CHI_ABBR_ACTIONS> t{};
    if (title) {
        CHI_ABBR_TITLE(CHI_ABBR_ENTRY)
    } else if (state) {
        CHI_ABBR_STATE(CHI_ABBR_ENTRY)
    } else {
        CHI_ABBR_PLAIN(CHI_ABBR_ENTRY)
    }
    return t;
}
#undef CHI_ABBR_ENTRY
#undef CHI_TOK_DICT_ENTRY
#undef CHI_WORDS_ENTRY
constexpr auto kTokens = tokens();
constexpr auto kWords = words();
constexpr auto kAbbrPlain = abbreviations(false, false);
constexpr auto kAbbrTitles = abbreviations(true, false);
constexpr auto kAbbrStates = abbreviations(false, true);

}  // namespace

int chi_tok_dict(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p, p_arg);
    return p.run(test(alt(text(a, e), fail()),
                      range(a, e),
                      alt(in_actions(kTokDict), fail()),
                      alt(seq(range(a, e), insert_action_literal(kTokens.at)), fail()),
                      succeed()));
}

int chi_words(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p, p_arg);
    // The replacement's words are Chinese.
    return p.run(test(alt(text(a, e), fail()),
                      range(a, e),
                      alt(in_actions(kWordsDict), fail()),
                      alt(seq(range(a, e), insert_action_literal(kWords.at)), fail()),
                      range(a, e),
                      opt(mark(kWord, fld::word::forgn, val::word_forgn::not_yes)),
                      succeed()));
}

int chi_abbr(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg);
    InOut e(p, p_arg);
    Short upper(p);
    namespace B = chiforms::L::abbr;
    VarStruct *kind = &g.abbr_type;
    auto expand = [&](auto lit) { return alt(seq(range(a, e), lit), fail()); };
    // A capital opening the abbreviation opens its expansion; a state's
    // postal code may have its ZIP code after it.
    auto close = [&] {
        return seq(call_ignoring(mark_uppercase, a, upper),
                   opt(equal(kind, &g.abbr_state), call_ignoring(process_amer_zip_code, e, e)),
                   succeed());
    };
    // A unit before the noun it measures (its period and a space between):
    // its expansion, and the period ends no sentence; else no abbreviation.
    auto follower = [&](const Lit &expansion, const Lit &longer, const Lit &shorter) {
        return action(alt(seq(scan_from(e, kInp),
                              opt(lit(B::x2E)),
                              lit(B::empty),
                              alt(lit(longer), lit(shorter)),
                              expand(insert(expansion)),
                              put(kind, &g.abbr_title)),
                          fail()),
                      close());
    };
    auto table = [&](const auto &t) {
        return seq(has_action_literal(t.at), expand(insert_action_literal(t.at)));
    };
    return p.run(test(alt(text(a, e), fail()), range(a, e), alt(in_actions(kAbbrDict), fail())),
                 test(scan_from(a, kInp),
                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                      put_i(upper, 1)),
                 test(table(kAbbrPlain), close()),
                 test(table(kAbbrTitles), put(kind, &g.abbr_title), close()),
                 test(table(kAbbrStates), put(kind, &g.abbr_state), close()),
                 dispatch(),
                 label(1,
                       action(alt(equal(&g.prev_token_kind, &g.tok_slash), fail()),
                              expand(insert(B::per_second)),
                              close())),
                 label(2,
                       action(alt(seq(scan_from(e, kInp),
                                      opt(lit(B::x2E)),
                                      greedy(1, lit(B::empty)),
                                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                                      expand(insert(B::saint)),
                                      put(kind, &g.abbr_title)),
                                  expand(insert(B::street))),
                              close())),
                 label(246, follower(B::inch, B::diameter, B::across)),
                 label(247, follower(B::pair, B::earrings, B::gloves)),
                 action(fail()));
}
