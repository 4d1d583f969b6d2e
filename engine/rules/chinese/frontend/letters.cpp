// Chinese letters and foreign words: whether a token of Chinese text is an
// English word, accented letters to their plain forms, the acronym test,
// and the hooks of hyphens between numbers and nuclear accents, which
// change nothing in Chinese.
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "forms_support.h"

using namespace rk;
using namespace cf;

namespace {
namespace L = chiforms::L::letters;
namespace F = chiforms::F::letters;

namespace ct = val::inp_character_type;

constexpr CharSet kWordBreak{val::inp_name::blank, val::inp_name::separator};

auto vowel() {
    return pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
auto tone_digit() {
    return alt(lit(L::d0), lit(L::d1), lit(L::d2), lit(L::d3), lit(L::d4));
}
// After the v of lv, nv, lve or nve: the rest of the syllable.
auto after_umlaut_v() {
    return seq(opt(one_of_lit(L::lv_e)), tone_digit());
}
// A romanised syllable: letters round a vowel, closed by its tone digit;
// or l or n with u-umlaut typed as v.
auto syllable() {
    return alt(
        seq(one_of_lit(L::lv_initial), alt(lit(L::v_lower), lit(L::v_upper)), after_umlaut_v()),
        seq(many(0, 32, pass_char(ct::letter)),
            vowel(),
            many(0, 32, pass_char(ct::letter)),
            tone_digit()));
}

// Each lv, nv, lve, nve that begins a syllable between a and end (at a or
// after a tone digit) gets the romanizer's spelling of u-umlaut, so the
// syllable rules and the notation read it as they read luu4 and luue4.
int spell_umlaut_v(Rulix_This_Struct *self, CV *a_arg, CV *end_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), end(p, end_arg), x(p, a_arg), y(p), v(p), w(p);
    auto umlaut = [&](const Lit &typed, const Lit &spelt) {
        return test(
            alt(same_position(x, a, kInp), seq(scan_left_from(x, kInp), pass_char(ct::digit))),
            scan_from(x, kInp),
            one_of_lit(L::lv_initial),
            scan_position(v),
            lit(typed),
            scan_position(w),
            after_umlaut_v(),
            range(v, w),
            insert(spelt));
    };
    return p.run(while_(seq(scan_from(x, kInp), no(at_end(end)), pass_token(), scan_position(y)),
                        umlaut(L::v_lower, L::uu_lower),
                        umlaut(L::v_upper, L::uu_upper),
                        action(set(x, y))),
                 action(succeed()));
}

// kind := what the first word from a on is: 1 English (Latin letters that
// are no romanised syllable, or a foreign word's annotation), 2 Chinese
// (romanised syllables, another word's annotation), 0 none read yet;
// after := where that word ends. Signs, digits and unknown tokens'
// annotations are passed over.
int word_language_ahead(Rulix_This_Struct *self, CV *a_arg, CV *kind_arg, CV *after_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), s(p), x(p);
    OutShort kind(p, kind_arg);
    Out after(p, after_arg);
    auto wordEnd = [&] { return seq(greedy(0, none_of(kWordBreak)), scan_position(after)); };
    return p.run(
        action(put_i(kind, 0)),
        test(scan_from(a, kInp),
             greedy(0,
                    alt(seq(lit(L::anno_unknown), greedy(0, none_of(kWordBreak))),
                        seq(no(char_is(ct::letter)), no(lit(L::anno_mark)), pass_token()))),
             scan_position(s)),
        test(is_null(s), succeed()),
        test(scan_from(s, kInp), lit(L::anno_foreign), wordEnd(), put_i(kind, 1), succeed()),
        test(scan_from(s, kInp), lit(L::anno_mark), wordEnd(), put_i(kind, 2), succeed()),
        test(scan_from(s, kInp),
             greedy(1, syllable()),
             scan_position(x),
             call(end_of_word, x),
             put(after, x),
             put_i(kind, 2),
             succeed()),
        test(scan_from(s, kInp), char_is(ct::letter), wordEnd(), put_i(kind, 1), succeed()),
        action(succeed()));
}

}  // namespace

namespace {
auto foreignWordVals(RuleGlobals &g, KeptLocals<6, 5> &f) {
    KeptPtr &a = f.ptr[0], &s = f.ptr[1], &x = f.ptr[2], &q = f.ptr[3], &end1 = f.ptr[4],
            &end2 = f.ptr[5];
    KeptShort &ahead = f.num[0], &second = f.num[1], &before = f.num[2], &chinese = f.num[3],
              &english_text = f.num[4];
    VarStruct *word = g.word_vals.ptr();
    auto english = [&] { return put(&g.current_language, &g.lang_english); };
    // Romanised syllables from a, after an optional neutral quote: s at
    // their start, x after them.
    auto syllables = [&] {
        return seq(scan_from(a, kInp),
                   opt(lit(L::x22)),
                   scan_position(s),
                   greedy(1, syllable()),
                   scan_position(x));
    };
    // The word before the token in the sentence: 1 English, 2 another;
    // chinese := 1 when a word before it is no English word.
    auto wordBefore = [&] {
        return test(
            sync_at_or_left(a, kWord, q),
            scan_left_from(q, kWord),
            alt(seq(field_is(kWord, fld::word::forgn, val::word_forgn::yes), put_i(before, 1)),
                seq(pass_token(), put_i(before, 2))));
    };
    auto chineseBefore = [&] {
        return test(sync_at_or_left(a, kWord, q),
                    scan_left_from(q, kWord),
                    greedy(0, pass_with(kWord, fld::word::forgn, val::word_forgn::yes)),
                    pass_token(),
                    put_i(chinese, 1));
    };
    // word_vals starts every sentence as the default word token, whose
    // forgn is ~yes (init_vars): only a word marked foreign (an annotation,
    // or step 6 for the earlier tokens of the same word) is English here.
    return std::make_tuple(
        action(put(&g.current_language, &g.lang_chinese)),
        test(token_field_is(word, fld::word::forgn, val::word_forgn::yes), english(), succeed()),
        test(scan_from(a, kInp), lit(L::www_x2E), succeed()),
        // After "...g2hao3 " the token stays Chinese; its syllables get the
        // u-umlaut spelling as those of the next rule do (lv1lue2).
        test(scan_left_from(a, kInp),
             lit(L::empty),
             pass_token(),
             lit(L::oah2g),
             opt(syllables(), call(spell_umlaut_v, s, x)),
             succeed()),
        // Romanised syllables, also after the neutral quote that opens them:
        // the quote would otherwise make the word foreign (below), and a
        // foreign word of pinyin is silent.
        test(syllables(), call(end_of_word, x), call(spell_umlaut_v, s, x), succeed()),
        // The language around the token: the words before it, the first word
        // from it on (itself, when it is a word) and the one after that.
        wordBefore(),
        chineseBefore(),
        action(call_ignoring(word_language_ahead, a, ahead, end1)),
        test(is_eq(ahead, 1), call(word_language_ahead, end1, second, end2)),
        // A special token of Chinese text (PRC, C++) is read by the Chinese
        // token dictionary, not as a foreign word; inside English text
        // (English words before it and no Chinese, or an English word after
        // it at the sentence's start) it is an English word ("Hi, how are
        // you?").
        test(alt(seq(is_eq(before, 1), is_eq(chinese, 0)), seq(is_eq(before, 0), is_eq(second, 1))),
             put_i(english_text, 1)),
        test(is_eq(english_text, 0),
             scan_from(a, kInp),
             char_is(ct::letter),
             many(1, -1, none_of(kWordBreak)),
             scan_position(x),
             range(a, x),
             in_actions(dict_no::action::chi_tok_dict),
             call(end_of_word, x),
             succeed()),
        test(scan_from(a, kInp),
             opt(lit(L::x22)),
             no(lit(L::excluded)),
             pass_char(ct::letter),
             no(seq(scan_from(a, kWord),
                    field_is(kWord, fld::word::forgn, val::word_forgn::not_yes))),
             put_field_to(word, fld::word::forgn, val::word_forgn::yes),
             english(),
             succeed()),
        // A number or a sign inside English text is English: the words on
        // both sides of it are English, or those before it are and nothing
        // follows, or it begins the sentence and two English words follow
        // (one alone may be a unit or a time's am). Inside Chinese text, and
        // alone, it stays Chinese.
        test(alt(seq(is_eq(before, 1), is_eq(ahead, 1)),
                 seq(is_eq(before, 1), is_eq(ahead, 0), is_eq(chinese, 0)),
                 seq(is_eq(before, 0), is_eq(ahead, 1), is_eq(second, 1))),
             scan_from(a, kInp),
             no(lit(L::anno_mark)),
             alt(char_is(ct::digit),
                 char_is(ct::fraction),
                 char_is(ct::symbol),
                 seq(pass_char(ct::punct), opt(pass_char(ct::punct)), char_is(ct::digit))),
             put_field_to(word, fld::word::forgn, val::word_forgn::yes),
             english(),
             succeed()),
        action(succeed()));
}
}  // namespace

// Run for every token of a sentence: its statements are kept.
int set_foreign_word_vals(Rulix_This_Struct *self, CV *a_arg) {
    Proc p(self, {});
    return run_shared<6, 5>(p, {a_arg}, [](Rulix_This_Struct *proto, KeptLocals<6, 5> &f) {
        return foreignWordVals(G(proto), f);
    });
}

int normalize_chi_letters(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), end(p, p_arg), x(p, a_arg), y(p);
    Short w(p);
    auto plain = [&](int n, const Lit &l) { return seq(is_eq(w, n), range(x, y), insert(l)); };
    return p.run(test(alt(is_null(x), is_null(end)), succeed()),
                 while_(seq(scan_from(x, kInp), no(at_end(end)), pass_token(), scan_position(y)),
                        test(scan_from(x, kInp),
                             first_symbol<F::plain_form>(w),
                             alt(plain(1, L::a),
                                 plain(2, L::ae),
                                 plain(3, L::y),
                                 plain(4, L::c),
                                 plain(5, L::e),
                                 plain(6, L::i),
                                 plain(7, L::n),
                                 plain(8, L::o),
                                 plain(9, L::oe),
                                 plain(10, L::u))),
                        action(set(x, y))),
                 action(succeed()));
}

int chi_acrotest(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), end(p, p_arg);
    // A listed acronym is spelled; any other all-capital token is read as
    // a word.
    return p.run(test(not_null(a),
                      not_null(end),
                      left_of(a, end, kInp),
                      range(a, end),
                      in_set(dict_no::set::chi_acronyms, kInp),
                      succeed()));
}

int chi_hyphen_between_nums(Rulix_This_Struct *self, CV *, CV *, CV *, CV *) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put(&g.hyphen_number_reading, &g.hyph_code_1), succeed()));
}

int get_chi_nuclear_accent(Rulix_This_Struct *self, CV *, CV *, CV *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int chi_specific_word_cases(Rulix_This_Struct *self, CV *, CV *, CV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}

int adjust_chi_word_stress(Rulix_This_Struct *self, CV *, CV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}
