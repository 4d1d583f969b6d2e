// The normalisation driver: walks the inp tokens of a stretch and offers
// each to the token classes in a fixed order; the first that accepts it
// rewrites it and says how far it read. Then word building, forced
// synthesis, phrase building and the end of the sentence.
#include <iterator>

#include <front_literals.h>
#include <mandarin/user_dict.h>
#include <rulix/rulekit_anno.h>

#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include "front2_procs.h"
#include "front_support.h"

using namespace rk;
using namespace univ;

namespace {

namespace ct = val::inp_character_type;

// The class list in its order, one row each: a class of (cur, next), or
// one of (cur) alone that rewrites the input and sends the driver back to
// the same cur.
const ProcRow kClasses[] = {
    {"space", space, nullptr},
    {"process_annotation", process_annotation_entry, nullptr},
    {"ellipsis", ellipsis, nullptr},
    // Not among the rule program's classes: e-mail addresses (addresses.cpp).
    {"address", nullptr, address},
    {"three_letter_extension", nullptr, three_letter_extension},
    {"interpret_single_char_modes", interpret_single_char_modes, nullptr},
    // Pinyin in phonetic notation, rewritten in place: read again from cur.
    {"spr_pinyin_input", nullptr, spr_pinyin_input},
    {"backquote", backquote, nullptr},
    {"tok_lookup", nullptr, tok_lookup},
    {"punctuation", punctuation, nullptr},
    {"parenthesis", parenthesis, nullptr},
    {"apostrophe", apostrophe, nullptr},
    {"letter_sequence", letter_sequence, nullptr},
    {"convert_digits_to_words", convert_digits_to_words, nullptr},
    {"hyphen", hyphen, nullptr},
    {"slash", slash, nullptr},
    {"quote_mark", quote_mark, nullptr},
    {"span_inverted_punct", span_inverted_punct, nullptr},
    {"bracket", bracket, nullptr},
    {"misc_chars", misc_chars, nullptr},
};
constexpr int kMiscRow = static_cast<int>(std::size(kClasses)) - 1;

// A rewrite that sends the driver back to the same token cannot do so for
// ever: each one shortens what is left to rewrite, and a bound keeps a
// faulty one from looping.
constexpr int kMaxRetries = 64;

// Offers the token right of cur to the classes. A class that succeeds
// without moving next right of cur would stall the loop: misc_chars takes
// the token instead, and it always moves on.
int offer_token(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    InOut next(p, next_arg);
    Short row(p);
    return p.run_through(action(opt(first_proc(kClasses, kMaxRetries, cur, next, row))),
                         test(is_ne(row, kMiscRow),
                              no(left_of(cur, next, stm::inp)),
                              opt(call(misc_chars, cur, next))));
}

// The blanks of a replacement become token separators, as the input
// reader makes them of the blanks it reads: the words of "ni3 hao3" are
// words of their own.
int replacement_blanks(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr x(p, start_arg), y(p), end(p, end_arg);
    return p.run(while_(left_of(x, end, stm::inp),
                        test(scan_from(x, stm::inp),
                             is_char(n::blank),
                             scan_position(y),
                             range(x, y),
                             erase(stm::inp),
                             right_at(y),
                             insert_before(front::L::separate_tokens::space)),
                        action(scan_from(x, stm::inp), pass_token(), scan_position(x))),
                 action(succeed()));
}

}  // namespace

int normalize_text(Rulix_This_Struct *self, FV *start, FV *end) {
    Proc p(self, {});
    Ptr cur(p, start), next(p), stop(p, end);
    RuleGlobals &g = G(self);
    return p.run(
        action(must(settle(cur, stm::inp))),
        // After the end of the input, an empty stretch ends the text.
        test(is_eq(&g.input_exhausted, 1),
             scan_from(cur, stm::inp),
             at_end(stop),
             opt(call(handle_end_of_rulix, stop)),
             succeed()),
        action(put_i(&g.at_input_end, 0), opt(settle(stop, stm::inp))),
        while_(no(same_position(cur, stop, stm::inp)),
               test(scan_from(cur, stm::inp), no(pass_token()), succeed()),
               action(opt(call(reset_token_vars, cur)),
                      opt(call(merge_adjacent_spaces, cur)),
                      call(offer_token, cur, next),
                      opt(call(init_ptr_end_reproc_string, cur, next))),
               test(is_ge(&g.token_kind, 1),
                    is_le(&g.token_kind, 9),
                    opt(service(svc::build_words, cur, next))),
               action(put(&g.normalized_end_ptr, next)),
               // The count is kept at char_count positions: the position's
               // sync of that stream; at the input end that is the input
               // end itself (chart_last shares its position, and a sentence
               // cut there would clear the input end away).
               test(same_position(next, &g.input_end_ptr, stm::inp),
                    put_i(&g.at_input_end, 1),
                    set(next, &g.input_end_ptr)),
               test(is_eq(&g.at_input_end, 0), position_sync(next, stm::inp, stm::char_count)),
               test(call(forced_synthesis, next), succeed()),
               test(is_ne(&g.phrase_break_pending, 0), opt(service(svc::build_phrases, cur, next))),
               // More input may follow: the next call goes on from here.
               test(is_eq(&g.at_input_end, 1),
                    is_eq(&g.input_exhausted, 0),
                    opt(call(create_final_sync, &g.normalized_end_ptr, next)),
                    succeed()),
               test(is_eq(&g.at_input_end, 1),
                    is_eq(&g.sentence_end_found, 0),
                    opt(call(handle_end_of_rulix, next)),
                    succeed()),
               test(is_eq(&g.at_input_end, 1), succeed()),
               test(is_eq(&g.sentence_end_found, 1), succeed()),
               // A class that consumed nothing (misc_chars at the chart's
               // end) leaves the stretch: nothing right of cur remains.
               test(no(left_of(cur, next, stm::inp)), succeed()),
               action(set(cur, next), settle(cur, stm::inp))),
        succeed());
}

int reset_token_vars(Rulix_This_Struct *self, FV *cur_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    RuleGlobals &g = G(self);
    return p.run_through(action(put_i(&g.single_digit_number, 0)),
                         test(is_ne(&g.token_kind, 0), put(&g.prev_token_kind, &g.token_kind)),
                         action(put_i(&g.token_kind, 0),
                                put_i(&g.letter_token_type, 0),
                                put_i(&g.abbr_type, 0),
                                put_i(&g.digit_count, 0),
                                put_i(&g.number_format, 0),
                                put_i(&g.phrase_break_pending, 0),
                                put_i(&g.hyphen_number_reading, 0),
                                put_i(&g.user_dict_undone, 0),
                                put_i(&g.abbr_char_count, 0),
                                // The language of the token's own word.
                                opt(service(svc::set_foreign_word_vals, cur))));
}

int merge_adjacent_spaces(Rulix_This_Struct *self, FV *cur_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), a(p), c(p);
    // Two spaces left of cur shrink to one; spaces that different input
    // characters made (a char_count position between them) both stay.
    return p.run_through(test(scan_left_from(cur, stm::inp),
                              is_char(n::separator),
                              scan_position(a),
                              is_char(n::separator),
                              set(c, a),
                              no(position_sync(c, stm::inp, stm::char_count)),
                              range(a, cur),
                              erase(stm::inp)));
}

int space(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    Out next(p, next_arg);
    // The separator, or the blank the input reader writes after it for a
    // run of blanks (the wide gap): a space too, or spelling would start
    // at it and run into the next word (an escaped blank is a character of
    // the text, read by its name).
    return p.run(
        test(scan_from(cur, stm::inp), is_char(n::separator), scan_position(next), succeed()),
        test(scan_from(cur, stm::inp),
             no(field_is(stm::inp, fld::inp::afterslash, val::inp_afterslash::yes)),
             is_char(n::blank),
             scan_position(next),
             succeed()));
}

int backquote(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), x(p);
    Out next(p, next_arg);
    RuleGlobals &g = G(self);
    return p.run(
        action(must(scan_from(cur, stm::inp), is_char(n::backquote), scan_position(next))),
        // Escaped: read by its punctuation name.
        test(call(afterslash_char, cur, next), succeed()),
        // Doubled: consumed without output.
        test(scan_from(next, stm::inp), is_char(n::backquote), scan_position(next), succeed()),
        // Before the bracket: phonetic input up to its closing bracket.
        test(scan_from(next, stm::inp),
             is_char(n::spr_open),
             scan_position(x),
             service(svc::handle_SPR, cur, x, &g.misc_code_0),
             set(next, x),
             set(&g.token_kind, &g.tok_letters),
             succeed()),
        action(opt(call(spell_out_token, cur, next)), succeed()));
}

int afterslash_char(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    InOut next(p, next_arg);
    return p.run(test(scan_from(cur, stm::inp),
                      pass_with(stm::inp, fld::inp::afterslash, val::inp_afterslash::yes),
                      opt(call(single_chars_to_punct, cur, next)),
                      succeed()));
}

int interpret_single_char_modes(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    Out next(p, next_arg);
    RuleGlobals &g = G(self);
    VarStruct *mode = &g.spellout_mode;
    return p.run(
        test(is_eq(mode, 2), set(next, cur), opt(call(single_chars_token, cur, next)), succeed()),
        // Modes 1 and 3: the run up to a space, a punctuation mark or the
        // input end; a space or a mark itself is left to its class.
        test(alt(is_eq(mode, 1), is_eq(mode, 3)),
             scan_from(cur, stm::inp),
             greedy(0,
                    seq(no(at_end(&g.input_end_ptr)),
                        no(is_char(n::separator)),
                        pass_without(stm::inp, fld::inp::character_type, ct::punct))),
             scan_position(next),
             left_of(cur, next, stm::inp),
             opt(call(single_chars, cur, next)),
             succeed()));
}

int init_ptr_end_reproc_string(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr cur(p, cur_arg), next(p, next_arg), x(p);
    RuleGlobals &g = G(self);
    VarStruct *r = &g.reproc_end_ptr;
    // Passed once the steps from next back to cur meet its sync. A walk,
    // not a comparison of positions: the replacement moved and deleted
    // syncs round the token, and a position compared with a deleted one
    // is a rule error.
    return p.run(test(equal(r, &g.null_ptr), fail()),
                 action(left_at(cur), add_fence(stm::inton_phr)),
                 test(scan_left_from(next, stm::inp),
                      many(0, -1, advance()),
                      scan_position(x),
                      same_sync(x, r),
                      put(r, &g.null_ptr)),
                 action(left_at(cur), remove_fence(stm::inton_phr), succeed()));
}

int misc_chars(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    Out next(p, next_arg);
    RuleGlobals &g = G(self);
    // A currency character: the amount after it read as money.
    auto money = [&](int c, VarStruct *code) {
        return test(scan_from(cur, stm::inp),
                    is_char(c),
                    call(convert_monetary_exp, next, next, code, &g.misc_code_0),
                    succeed());
    };
    return p.run(test(scan_from(cur, stm::inp), no(pass_token()), set(next, cur), succeed()),
                 action(scan_from(cur, stm::inp), pass_token(), scan_position(next)),
                 test(scan_from(cur, stm::inp), is_char(n::silent_char), succeed()),
                 money(n::currency_1, &g.currency_code_1),
                 money(n::currency_7, &g.currency_code_7),
                 money(n::currency_2, &g.currency_code_2),
                 test(no(in_language(self, {&g.lang_code_5, &g.lang_code_9})),
                      scan_from(cur, stm::inp),
                      is_char(n::currency_4),
                      call(convert_monetary_exp, next, next, &g.currency_code_4, &g.misc_code_0),
                      succeed()),
                 // Every other character is read by its name, so none is lost; as a
                 // token of spelled characters, so its words are built.
                 action(opt(call(single_chars, cur, next)), succeed()));
}

int handle_end_of_rulix(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    RuleGlobals &g = G(self);
    return p.run_through(test(is_sync(at, stm::word),
                              scan_left_from(at, stm::word),
                              pass_token(),
                              opt(service(svc::create_sentence, at)),
                              succeed()),
                         action(put_i(&g.input_end_reached, 1)));
}

int tok_lookup(Rulix_This_Struct *self, FV *cur_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), end(p), k(p), before(p);
    Short forgn(p);
    RuleGlobals &g = G(self);
    return p.run(
        // No lookup starts inside a replacement still being read.
        test(not_equal(&g.current_language, &g.lang_code_5),
             not_equal(&g.reproc_end_ptr, &g.null_ptr),
             fail()),
        // The end: the last character before the separator that is neither
        // punctuation nor the separator.
        action(must(scan_from(cur, stm::inp),
                    many(1, -1, none_of(kSpace)),
                    scan_position(end),
                    scan_left_from(end, stm::inp),
                    pass_without(stm::inp, fld::inp::character_type, ct::punct)),
               set(k, end)),
        // The longest prefix that ends a word and is not made only of the
        // characters that never make a word alone.
        while_(no(same_position(k, cur, stm::inp)),
               test(scan_left_from(k, stm::inp),
                    pass_without(stm::inp, fld::inp::character_type, ct::punct),
                    call(end_of_word, k),
                    alt(seq(scan_from(cur, stm::inp),
                            many(1, -1, one_of_lit(front::L::tok_lookup::no_lookup)),
                            at_end(k),
                            fail()),
                        seq(call(tok_dict_entry, cur, k),
                            set(&g.reproc_end_ptr, k),
                            opt(call(replacement_blanks, cur, k)),
                            // The replacement is read in the language of
                            // its own text, not of the word it replaced.
                            get_field(forgn, g.default_word_token.ptr(), fld::word::forgn),
                            set_field(g.word_vals.ptr(), fld::word::forgn, forgn),
                            opt(service(svc::set_foreign_word_vals, cur)),
                            succeed()))),
               action(scan_left_from(k, stm::inp), pass_token(), scan_position(k))),
        action(fail()));
}

int tok_dict_entry(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg);
    RuleGlobals &g = G(self);
    return p.run(test(call(callUserDictLookup, &g.dict_volume_tokens, start, end), succeed()),
                 test(call(tok_dict, start, end), succeed()));
}
