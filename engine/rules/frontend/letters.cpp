// Letter, abbreviation and acronym tokens: a run of letters is read as a
// word, an abbreviation, a spelled acronym, a single letter, or (English)
// a file-name extension after a dot.
#include <front_literals.h>
#include <mandarin/dict_numbers.h>
#include <rulix/rulekit_anno.h>

#include "front2_procs.h"

using namespace rk;
using namespace front2;
namespace n = val::inp_name;
namespace ct = val::inp_character_type;
namespace lt = val::inp_letter_type;
namespace L = front::L;

namespace {
auto capital() {
    return seq(field_is(stm::inp, fld::inp::letcase, val::inp_letcase::upper),
               pass_char(ct::letter));
}
// A letter that may end an abbreviation or an extension: not the soft
// hyphen.
auto plain_letter() {
    return seq(no(sym(stm::inp, n::soft_hyphen)), pass_char(ct::letter));
}
}  // namespace

int letter_sequence(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), trail(p), enclitic(p), v(p, cur_arg), w(p, cur_arg), inner(p);
    Out next(p, next_arg);
    Short done(p), vowel(p);
    auto english = lang_is(g, g.lang_english);
    auto chinese = lang_is(g, g.lang_chinese);
    auto tone = sym_in(stm::inp,
                       {n::chi_tone_1, n::chi_tone_2, n::chi_tone_3, n::chi_tone_4, n::chi_tone_5});
    // A glide counts outside Chinese, but w never stands for a word's vowel
    // alone: "pwd" and "www" are spelled.
    auto vowel_here = alt(field_is(stm::inp, fld::inp::letter_type, lt::vow),
                          seq(no(chinese),
                              no(is_char(n::consonant_glide)),
                              field_is(stm::inp, fld::inp::letter_type, lt::glid)));
    return p.run(
        require(type_right(cur, ct::letter)),
        // An apostrophe between letters stays inside the word ("don't",
        // "she's", "rock'n'roll"), where the clitic rules look for it; it
        // is no longer punctuation.
        test(no(chinese),
             scan_from(cur, stm::inp),
             run_of(ct::letter),
             greedy(0, seq(is_char(n::apostrophe), run_of(ct::letter))),
             search(next),
             forall_to(w,
                       next,
                       rightward(stm::inp),
                       test(no(same_place(stm::inp, w, next)),
                            scan_from(w, stm::inp),
                            is_char(n::apostrophe),
                            scan_position(inner),
                            range(w, inner),
                            mark(stm::inp, fld::inp::character_type, ct::undefined)))),
        // Numbered pinyin: a tone digit inside the run ("ni3hao3").
        test(chinese,
             scan_from(cur, stm::inp),
             run_of(ct::letter),
             greedy(0, seq(tone, run_of(ct::letter))),
             opt(tone),
             search(next)),
        action(put(&g.token_kind, &g.tok_letters),
               ignore(process_final_parenthetical, next, next),
               ignore(process_final_apostrophe, cur, next)),
        test(no(call(end_of_word, next)), ignore(spell_out_sequence, cur, next), put_i(done, 1)),
        test(is_eq(done, 0), call(abbreviation, cur, next, trail), put_i(done, 1)),
        test(is_eq(done, 0),
             is_eq(&g.user_dict_undone, 1),
             ignore(service<svc::reset_endptr, FV, FV, FV>, cur, next, &g.abbr_char_count)),
        test(is_eq(done, 0), ignore(convert_to_lowercase, cur, next)),
        test(is_eq(done, 0), english, ignore(find_enclitic_to_left, cur, next, enclitic, trail)),
        test(is_eq(done, 0),
             alt(call(acronym, cur, next),
                 seq(english, call(service<svc::eng_hyphenated_word, FV, FV>, cur, next)),
                 call(single_letter, cur, next)),
             ignore(normalize_letters, cur, next),
             put_i(done, 1)),
        // No vowel (outside Chinese no glide but w either): spelled.
        test(is_eq(done, 0), scan_from(cur, stm::inp), vowel_here, put_i(vowel, 1)),
        test(is_eq(done, 0),
             is_eq(vowel, 0),
             forall_to(v,
                       next,
                       rightward(stm::inp),
                       test(no(same_place(stm::inp, v, next)),
                            scan_from(v, stm::inp),
                            vowel_here,
                            put_i(vowel, 1)))),
        // A name the English names dictionary reads ("bmw") keeps its reading.
        test(is_eq(done, 0),
             is_eq(vowel, 0),
             english,
             range(cur, next),
             in_actions(dict_no::action::pnames),
             put_i(vowel, 1)),
        test(is_eq(done, 0), is_eq(vowel, 0), ignore(spell_out_sequence, cur, next)),
        test(is_eq(done, 0), ignore(normalize_letters, cur, next)),
        test(english, ignore(reset_right_endptr, next, enclitic, trail)),
        action(succeed()));
}

int abbreviation(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg, FV *trail_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), end(p), e(p);
    InOut next(p, next_arg), trail(p, trail_arg);
    Short second(p), hit(p);
    VarStruct *limit = &g.forced_synthesis_limit;
    auto english = lang_is(g, g.lang_english);
    return p.run(
        require(is_ne(&g.abbr_dict_enabled, 0)),
        action(ignore(service<svc::count_chars, FV, FV, FV>, cur, next, &g.abbr_char_count)),
        // The shape: letter groups each closed by a period, then letters
        // (not ending in a soft hyphen), and the period after them if any.
        // Only Chinese and English have it; elsewhere end stays empty and
        // the word-end test below fails.
        test(alt(english, lang_is(g, g.lang_chinese)),
             scan_from(cur, stm::inp),
             many(0, -1, seq(run_of(ct::letter), sym(stm::inp, n::period))),
             many(0, -1, pass_char(ct::letter)),
             plain_letter(),
             search(next),
             alt(seq(sym(stm::inp, n::period), search(end)), set(end, next))),
        // The context, searched as far as one sentence reaches. English
        // letters closed by a period are always tried ("Dr. Jones"): the
        // abbreviations' own tests decide.
        require(alt(seq(english, not_null(end), no(same_place(stm::inp, next, end))),
                    seq(scan_left_from(cur, stm::inp),
                        pass_token(),
                        find_within(L::abbreviation::before_rev, limit),
                        pass_token(),
                        find_within(L::abbreviation::before_rev, limit)),
                    seq(scan_from(next, stm::inp), find_within(L::abbreviation::after, limit)),
                    seq(scan_left_from(cur, stm::inp),
                        lit(L::abbreviation::handed_end_rev),
                        many(1, -1, pass_char(ct::digit)),
                        lit(L::abbreviation::handed_rev)),
                    // The group annotation read has left inp: the word it
                    // made English says the same ("90 km/h.").
                    token_field_is(g.word_vals.ptr(), fld::word::forgn, val::word_forgn::yes))),
        test(english,
             call(find_enclitic_to_left, cur, next, e, trail),
             ignore(convert_to_lowercase, next, trail),
             opt(scan_left_from(next, stm::inp), sym(stm::inp, n::period), search(next))),
        require(call(end_of_word, end)),
        test(call(user_abbr_dict, cur, next), put_i(hit, 1)),
        test(is_eq(hit, 0),
             put_i(&g.user_dict_undone, 0),
             no(same_place(stm::inp, next, end)),
             put_i(second, 1),
             call(user_abbr_dict, cur, end),
             put_i(hit, 1)),
        // The second look-up was undone: the abbreviation ends before the
        // period.
        test(is_eq(hit, 0),
             is_eq(second, 1),
             is_eq(&g.user_dict_undone, 1),
             scan_left_from(end, stm::inp),
             pass_token(),
             search(next)),
        test(is_eq(hit, 0), call(abbr, cur, next), put_i(hit, 1)),
        require(is_eq(hit, 1)),
        action(ignore(process_trailing_period, cur, next, trail),
               put(&g.letter_token_type, &g.ltt_abbreviation),
               succeed()));
}

int acronym(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), x(p), caps_end(p);
    InOut next(p, next_arg);
    Short ending(p);
    auto english = lang_is(g, g.lang_english);
    auto capitals = seq(scan_from(cur, stm::inp), capital(), capital(), greedy(0, capital()));
    return p.run(
        require(is_ne(&g.acronyms_enabled, 0)),
        // English: "CDs", the capitals with the one lower-case ending.
        test(english,
             capitals,
             search(caps_end),
             sym(stm::inp, n::s),
             search(x),
             same_place(stm::inp, x, next),
             put_i(ending, 1)),
        require(alt(is_eq(ending, 1), seq(capitals, search(x), same_place(stm::inp, x, next)))),
        require(call(acrotest, cur, next)),
        action(put(&g.letter_token_type, &g.ltt_acronym)),
        test(is_eq(ending, 1), ignore(spell_out_sequence, cur, caps_end)),
        test(is_eq(ending, 0), ignore(spell_out_sequence, cur, next)),
        action(ignore(set_letter_name_wordcats), succeed()));
}

int set_letter_name_wordcats(Rulix_This_Struct *self) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    return p.run(
        test(lang_is(g, g.lang_english),
             set_field(&g.word_vals.var, stm::word, fld::word::subcat, val::word_subcat::letname)),
        action(succeed()));
}

int single_letter(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), x(p);
    InOut next(p, next_arg);
    return p.run(
        require(scan_from(cur, stm::inp), pass_token(), search(x), same_place(stm::inp, x, next)),
        action(put(&g.letter_token_type, &g.ltt_single_letter), ignore(single_chars, cur, next)),
        test(call(process_trailing_period, cur, next, &g.null_ptr), succeed()),
        // "drive c:": the separator goes with the letter.
        test(alt(lang_is(g, g.lang_english), lang_is(g, g.lang_code_3), lang_is(g, g.lang_code_4)),
             sym_right(next, {n::drive_sep}),
             search(x),
             call(preceding_disk_word, cur),
             put(next, x)),
        action(succeed()));
}

int three_letter_extension(Rulix_This_Struct *self, FV *cur_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), dot_end(p), first_end(p), ext_end(p);
    Short kind(p);  // 3 or 2 letters, 1 the wildcard
    auto word_end = call(end_of_word, ext_end);
    return p.run(
        require(is_eq(&g.spellout_mode, 0)),
        require(alt(member_of(cur, stm::word), sym_left(cur, {n::ext_wildcard}))),
        require(sym_right(cur, {n::period})),
        test(sym_right(cur, {n::period}),
             search(dot_end),
             scan_from(dot_end, stm::inp),
             alt(seq(plain_letter(),
                     search(first_end),
                     plain_letter(),
                     plain_letter(),
                     search(ext_end),
                     word_end,
                     put_i(kind, 3)),
                 seq(plain_letter(), plain_letter(), search(ext_end), word_end, put_i(kind, 2)),
                 seq(sym(stm::inp, n::ext_wildcard), search(ext_end), word_end, put_i(kind, 1)))),
        require(is_ne(kind, 0), lang_is(g, g.lang_english)),
        action(range(cur, dot_end), insert(L::three_letter_extension::dot)),
        // A listed extension stays and is read as a word; others are spelled.
        test(is_ne(kind, 1),
             range(dot_end, ext_end),
             in_set(kThreeLetterExtensions, stm::inp),
             put_i(kind, 0)),
        test(is_ne(kind, 1),
             is_ne(kind, 0),
             put_i(&g.spellout_mode, 2),
             ignore(single_chars, dot_end, ext_end),
             put_i(&g.spellout_mode, 0)),
        test(is_eq(kind, 3), right_at(first_end), insert_before(L::slash::gap2)),
        test(is_eq(kind, 1), range(dot_end, ext_end), insert(L::three_letter_extension::star)),
        action(put(&g.reproc_end_ptr, ext_end), succeed()));
}
