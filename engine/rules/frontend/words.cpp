// Apostrophes, the delimiter movers and the word searches around a
// position.
#include <front_literals.h>
#include <mandarin/dict_numbers.h>

#include <rules_universal/front_procs.h>
#include "front_support.h"

using namespace rk;
using namespace univ;

namespace {
namespace ct = val::inp_character_type;
// Languages whose closing characters include Q3.
auto closersWithQ3(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    // Used as the first step of an alternative: in other languages it fails, and the scan falls
    // back to the plain closers.
    return in_language(self, {&g.lang_chinese, &g.lang_code_3, &g.lang_code_7, &g.lang_code_2});
}
}  // namespace

// Decides what an apostrophe at cur stands for: a character to be spelled, the start of a listed
// English word, or a mark that belongs to a neighbouring word. next ends up behind the apostrophe,
// or behind the whole word when a listed one was found.
int apostrophe(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), b(p), l(p);
    Out next(p, next_arg);
    RuleGlobals &g = G(self);
    // The tests go from the narrowest case to the general one. In English a listed word is taken
    // whole, with its letters lowercased and token_kind set. Otherwise, if the run of letters
    // itself ends in an apostrophe, that one is marked undefined as well; this branch has no
    // succeed, so control still reaches the last action, which marks the opening one. A quoted
    // word thus has both of its apostrophes marked.
    return p.run(
        action(must(scan_from(cur, stm::inp), is_char(n::apostrophe), scan_position(next))),
        // Alone between spaces (or the chart's start and the input end): spelled.
        test(scan_left_from(cur, stm::inp),
             char_or_end(n::separator, &g.chart_start),
             scan_from(next, stm::inp),
             char_or_end(n::separator, &g.input_end_ptr),
             opt(call(single_chars, cur, next)),
             succeed()),
        // English: a word written with a leading apostrophe.
        test(equal(&g.current_language, &g.lang_english),
             scan_from(next, stm::inp),
             many(1, -1, pass_char(ct::letter)),
             scan_position(b),
             call(end_of_word, b),
             alt(seq(range(cur, b),
                     in_set(dict_no::set::apostrophe_initial_words, stm::inp),
                     opt(call(convert_to_lowercase, next, b)),
                     set(&g.token_kind, &g.tok_letters),
                     set(next, b),
                     succeed()),
                 opt(scan_left_from(b, stm::inp),
                     is_char(n::apostrophe),
                     scan_position(l),
                     range(l, b),
                     mark(stm::inp, fld::inp::character_type, ct::undefined)))),
        // Read as part of the neighbouring word, not as punctuation.
        action(
            range(cur, next), mark(stm::inp, fld::inp::character_type, ct::undefined), succeed()));
}

// Takes closing apostrophes off the end of a word, moving the caller's end left past them. It
// fails when no word ends at end, and succeeds otherwise, even if there was no apostrophe.
int process_final_apostrophe(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), a(p);
    InOut end(p, end_arg);
    RuleGlobals &g = G(self);
    // Each pass handles one apostrophe. With two at the end in a language other than English, the
    // outer one is marked and end moves to its left, then the inner one, and the loop stops at the
    // next character. In English, succeed inside the loop leaves the whole procedure with the
    // apostrophe kept. The listed word is looked up from start to end, apostrophe included.
    return p.run(
        test(no(call(end_of_word, end)), fail()),
        while_(seq(scan_left_from(end, stm::inp), is_char(n::apostrophe), scan_position(a)),
               // English keeps it after L1 or L2 and in a listed word.
               test(equal(&g.current_language, &g.lang_english),
                    alt(seq(scan_left_from(a, stm::inp), one_of({n::L1, n::L2})),
                        seq(range(start, end),
                            in_set(dict_no::set::apostrophe_final_words, stm::inp))),
                    succeed()),
               action(range(a, end),
                      mark(stm::inp, fld::inp::character_type, ct::undefined),
                      set(end, a))),
        succeed());
}

int skip_delimiters(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    InOut at(p, p_arg);
    // At least one closer is required, so with none at this place the caller's position does not
    // move.
    return p.run_through(test(scan_from(at, stm::inp),
                              alt(seq(closersWithQ3(self), many(1, -1, one_of(kClosersQ3))),
                                  many(1, -1, one_of(kClosers))),
                              scan_position(at)));
}

int skip_punct_and_delimiters(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    InOut at(p, p_arg);
    auto punct = pass_char(ct::punct);
    // Punctuation and closers may be mixed in any order, since each step of the repetition takes
    // either.
    return p.run_through(
        test(scan_from(at, stm::inp),
             alt(seq(closersWithQ3(self), many(1, -1, alt(one_of(kClosersQ3), punct))),
                 many(1, -1, alt(one_of(kClosers), punct))),
             scan_position(at)));
}

// Tests whether a token of the original input ends at the position, once closing characters and
// punctuation are passed. It is a pure question: the skip moves the local pointer, not the
// caller's.
int end_of_token(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    RuleGlobals &g = G(self);
    // Inside a replacement still being read only its end counts.
    return p.run(
        test(not_equal(&g.reproc_end_ptr, &g.null_ptr), not_equal(&g.reproc_end_ptr, at), fail()),
        action(opt(call(skip_punct_and_delimiters, at))),
        // A character boundary of the input as it came in.
        test(position_sync(at, stm::inp, stm::char_count), succeed()));
}

// Joins a short English ending in parentheses to its word: L1 alone, or L3 followed by L4 or L1.
// The parentheses must stand directly at end, with no space before them.
int process_final_parenthetical(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), a(p), b(p), k(p);
    InOut end(p, end_arg);
    RuleGlobals &g = G(self);
    // All positions are collected before anything is deleted. If no word ends behind the closing
    // parenthesis, the rule succeeds with the text and end unchanged. Otherwise the two
    // parentheses go, the letters between them stay, and end moves behind them and past an
    // apostrophe if one follows.
    return p.run(action(must(equal(&g.current_language, &g.lang_english),
                             scan_from(end, stm::inp),
                             is_char(n::open_paren),
                             scan_position(a),
                             alt(is_char(n::L1), seq(is_char(n::L3), one_of({n::L4, n::L1}))),
                             scan_position(b),
                             is_char(n::close_paren),
                             scan_position(k))),
                 test(no(call(end_of_word, k)), succeed()),
                 action(opt(service(svc::delete_inp_from_right, end, a)),
                        opt(service(svc::delete_inp_from_left, b, k)),
                        set(end, k),
                        opt(scan_from(end, stm::inp), is_char(n::apostrophe), scan_position(end)),
                        succeed()));
}

int reset_right_endptr(Rulix_This_Struct *self, FV *p_arg, FV *old_arg, FV *new_arg) {
    Proc p(self, {});
    InOut at(p, p_arg);
    Ptr old(p, old_arg), nw(p, new_arg);
    // The position moves when it stood exactly at the old end and the new one has a sync; in other
    // cases it is left alone, so this can be called for a pointer that may lie elsewhere.
    return p.run_through(test(has_sync(nw), equal(at, old), set(at, nw)));
}

namespace {
// Right of the scan, past all spaces (never given back).
auto pastSpaces() {
    return greedy(0, is_char(n::separator));
}
}  // namespace

// Finds the next stretch without spaces, whatever characters it holds. For two spaces, "ab", a
// space and "cd", ws is before the a and we behind the b.
int find_next_token(Rulix_This_Struct *self, FV *p_arg, FV *ws_arg, FV *we_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    Out ws(p, ws_arg), we(p, we_arg);
    RuleGlobals &g = G(self);
    // The input end is checked before every character, so the token never runs past what has been
    // read. With nothing but spaces left the rule fails.
    return p.run(test(scan_from(at, stm::inp),
                      pastSpaces(),
                      scan_position(ws),
                      no(at_end(&g.input_end_ptr)),
                      none_of(kSpace),
                      greedy(0, seq(no(at_end(&g.input_end_ptr)), none_of(kSpace))),
                      scan_position(we),
                      succeed()));
}

int find_next_word(Rulix_This_Struct *self, FV *p_arg, FV *ws_arg, FV *we_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    Out ws(p, ws_arg), we(p, we_arg);
    RuleGlobals &g = G(self);
    // A letter before the input end.
    auto inputLetter = seq(no(at_end(&g.input_end_ptr)), pass_char(ct::letter));
    // The run gives back letters until the last one is no soft hyphen: for "ab" plus a soft
    // hyphen, we lands behind the b. once then settles that choice, so if end_of_word fails there,
    // no shorter run is tried and the search fails.
    return p.run(
        // The longest run of letters from ws whose first and last letter
        // are no soft hyphen; then a word must end there.
        test(scan_from(at, stm::inp),
             pastSpaces(),
             scan_position(ws),
             no(is_char(n::soft_hyphen)),
             once(many(1, -1, inputLetter),
                  scan_position(we),
                  scan_left_from(we, stm::inp),
                  none_of({n::soft_hyphen})),
             call(end_of_word, we),
             succeed()));
}

// Steps back over one word token from the word edge at or left of the position. The results come
// first in the argument list and the position last, the reverse of find_next_word.
int find_previous_word(Rulix_This_Struct *self, FV *ws_arg, FV *we_arg, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), b(p);
    Out ws(p, ws_arg), we(p, we_arg);
    // A phrase boundary at the word's right edge stops it.
    return p.run(test(sync_at_or_left(at, stm::word, b, true),
                      no(is_sync(b, stm::inton_phr)),
                      scan_left_from(b, stm::word),
                      pass_token(),
                      scan_position(ws),
                      set(we, b),
                      succeed()));
}

// Like find_previous_word, but a phrase sync at the edge is not enough to stop it. The phrase
// check comes after ws and we are set, so callers should go by the result, not by those two.
int find_prev_word_optional_comma(Rulix_This_Struct *self, FV *ws_arg, FV *we_arg, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), b(p);
    Out ws(p, ws_arg), we(p, we_arg);
    // Only a phrase token ending at the edge stops it.
    return p.run(test(sync_at_or_left(at, stm::word, b, true),
                      scan_left_from(b, stm::word),
                      pass_token(),
                      scan_position(ws),
                      set(we, b),
                      no(seq(is_sync(b, stm::inton_phr),
                             scan_left_from(b, stm::inton_phr),
                             no(advance()),
                             pass_token())),
                      succeed()));
}

// Outside English any preceding word is enough; in English it must be in eng_disk_words. With no
// previous word in reach it fails in every language.
int preceding_disk_word(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), ws(p), we(p);
    RuleGlobals &g = G(self);
    return p.run(action(must(call(find_previous_word, ws, we, at))),
                 test(not_equal(&g.current_language, &g.lang_english), succeed()),
                 test(range(ws, we), in_set(dict_no::set::eng_disk_words, stm::inp), succeed()));
}

// The period and the spaces are both optional, so "No. 5" and "No 5" match alike. q is set in
// front of the digit, ready for reading the number.
int precedes_number(Rulix_This_Struct *self, FV *p_arg, FV *q_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    Out q(p, q_arg);
    return p.run(test(scan_from(at, stm::inp),
                      opt(is_char(n::period)),
                      pastSpaces(),
                      scan_position(q),
                      pass_char(ct::digit),
                      succeed()));
}

// Stricter than precedes_number: the period is required, so "No 5" fails here, and no position is
// given back.
int abbr_before_num(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    return p.run(test(scan_from(at, stm::inp),
                      is_char(n::period),
                      pastSpaces(),
                      pass_char(ct::digit),
                      succeed()));
}

// Succeeds when there is no period, when the period begins an ellipsis, or when a sentence ends
// here. It fails for a single period inside a sentence. The last two tests matter just when a
// period is present, since the first has already left otherwise.
int ambig_abbr(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    return p.run(test(scan_from(at, stm::inp), no(is_char(n::period)), succeed()),
                 test(scan_from(at, stm::inp),
                      is_char(n::period),
                      lit(front::L::boundaries::ellipsis_tail),
                      succeed()),
                 test(call(end_of_sentence, at), succeed()));
}
