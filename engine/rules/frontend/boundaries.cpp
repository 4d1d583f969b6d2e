// Word and sentence boundaries: where a word ends or begins, whether the
// marks after a position end the sentence, and the syncs that cut the
// sentence at the end of the input.
#include <front_literals.h>
#include <mandarin/dict_numbers.h>

#include <rules_universal/front_procs.h>
#include "front_support.h"

using namespace rk;
using namespace univ;

namespace {

namespace ct = val::inp_character_type;
namespace L = front::L::boundaries;

constexpr CharSet kParenB1{n::close_paren, n::B1};
constexpr CharSet kRepeatMarks{n::M3, n::M4};
constexpr CharSet kOnceMarks{n::period, n::M1, n::M2};
constexpr CharSet kAllMarks = kOnceMarks | kRepeatMarks;
// The single characters before which a word ends.
constexpr CharSet kWordEnders{n::B1,
                              n::B4,
                              n::B5,
                              n::slash,
                              n::H1,
                              n::H2,
                              n::H3,
                              n::H4,
                              n::Q1,
                              n::Q2,
                              n::W1,
                              n::W2,
                              n::W3,
                              n::W4,
                              n::W5,
                              n::W6,
                              n::ellipsis_char};
constexpr CharSet kHyphensSlash{n::slash, n::H1, n::H2, n::H3, n::H4};
constexpr CharSet kBrackets23{n::B2, n::B3};

// Any number / one or more characters of a set.
auto any(const CharSet &s) {
    return many(0, -1, one_of(s));
}
auto some(const CharSet &s) {
    return many(1, -1, one_of(s));
}
auto upperLetter() {
    return seq(char_is(ct::letter),
               field_is(stm::inp, fld::inp::letcase, val::inp_letcase::upper),
               pass_token());
}
auto noLetterOrUpper() {
    return alt(pass_without(stm::inp, fld::inp::character_type, ct::letter), upperLetter());
}
// One or more repeatable marks, or one mark that stands once.
auto finalMark() {
    return alt(some(kRepeatMarks), one_of(kOnceMarks));
}
// Either G1, an optional opener and a character that is no letter or an
// upper-case one; or G1 and the gap follower; or the input end.
auto gapThenStart(VarStruct *end, const CharSet &openers) {
    return alt(seq(lit(L::empty), opt(one_of(openers)), noLetterOrUpper()),
               seq(lit(L::empty), is_char(n::gap_follower)),
               at_end(end));
}
// G2, an optional opener, an upper-case letter not followed by another:
// the capitalised word starts at that letter (word).
auto capitalisedAfterG2(const CharSet &openers, VarStruct *word) {
    return seq(
        lit(L::x2E), opt(one_of(openers)), scan_position(word), upperLetter(), no(upperLetter()));
}

int englishEnd(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), word(p), e(p);
    RuleGlobals &g = G(self);
    VarStruct *end = &g.input_end_ptr;
    return p.run(
        // 1: a repeatable mark before a space settles it by the next letter.
        test(scan_from(at, stm::inp),
             any(kRepeatMarks),
             any({n::close_paren, n::Q1, n::apostrophe, n::Q2}),
             is_char(n::separator),
             any(kEnglishOpeners),
             alt(seq(field_is(stm::inp, fld::inp::letcase, val::inp_letcase::lower), fail()),
                 succeed())),
        // 2
        test(scan_from(at, stm::inp),
             any(kParenB1),
             some(kRepeatMarks),
             some({n::close_paren}),
             is_char(n::period),
             succeed()),
        // 3
        test(scan_from(at, stm::inp),
             any(kParenB1),
             finalMark(),
             some({n::Q1, n::apostrophe, n::Q2}),
             char_or_end(n::separator, end),
             succeed()),
        // 4
        test(scan_from(at, stm::inp),
             any(kParenB1),
             finalMark(),
             any(kParenB1),
             gapThenStart(end, kEnglishOpeners),
             succeed()),
        // 5, English only: after spelled characters or a title the word
        // (two letters at least, up to a word end) must be a usual first
        // word of a sentence.
        test(equal(&g.current_language, &g.lang_english),
             scan_from(at, stm::inp),
             capitalisedAfterG2(kEnglishOpeners, word),
             alt(seq(not_equal(&g.token_kind, &g.tok_single_chars),
                     not_equal(&g.abbr_type, &g.abbr_title),
                     succeed()),
                 seq(scan_from(word, stm::inp),
                     many(2, -1, pass_char(ct::letter)),
                     scan_position(e),
                     call(end_of_word, e),
                     range(word, e),
                     in_set(dict_no::set::eng_sent_initial_words, stm::inp),
                     succeed()))));
}

int chineseEnd(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    RuleGlobals &g = G(self);
    VarStruct *end = &g.input_end_ptr;
    constexpr CharSet closers{n::close_paren, n::B1, n::apostrophe, n::Q1, n::Q3};
    return p.run(test(scan_from(at, stm::inp),
                      any(closers),
                      some(kRepeatMarks),
                      any(closers),
                      alt(char_or_end(n::separator, end), is_char(n::period)),
                      succeed()),
                 test(scan_from(at, stm::inp),
                      any(kParenB1),
                      one_of(kOnceMarks),
                      some({n::Q1, n::Q2, n::Q3, n::apostrophe}),
                      char_or_end(n::separator, end),
                      succeed()),
                 test(scan_from(at, stm::inp),
                      any(kParenB1),
                      one_of(kOnceMarks),
                      any(kParenB1),
                      gapThenStart(end, kChineseOpeners),
                      succeed()),
                 test(equal(&g.abbr_type, &g.abbr_title), fail()),
                 test(scan_from(at, stm::inp), capitalisedAfterG2(kChineseOpeners, at), succeed()));
}

}  // namespace

int end_of_word(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), x(p);
    RuleGlobals &g = G(self);
    return p.run(
        test(no(is_sync(at, stm::inp)), fail()),
        // English: past an apostrophe and L1 or L2 ("John's").
        test(equal(&g.current_language, &g.lang_english),
             scan_from(at, stm::inp),
             is_char(n::apostrophe),
             one_of({n::L1, n::L2}),
             scan_position(at)),
        test(scan_from(at, stm::inp),
             alt(at_end(&g.input_end_ptr),
                 is_char(n::separator),
                 pass_char(ct::punct),
                 seq(opt(is_char(n::open_paren)), is_char(n::close_paren)),
                 one_of(kWordEnders)),
             succeed()),
        test(in_language(self, {&g.lang_chinese, &g.lang_code_3, &g.lang_code_5, &g.lang_code_2}),
             scan_from(at, stm::inp),
             is_char(n::Q3),
             succeed()),
        test(scan_from(at, stm::inp),
             is_char(n::apostrophe),
             scan_position(x),
             call(end_of_word, x),
             succeed()));
}

int beg_of_word(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    RuleGlobals &g = G(self);
    // Left of p across openers and brackets B2, B3: the chart's start or a space.
    auto opened = [&](const CharSet &openers) {
        return seq(scan_left_from(at, stm::inp),
                   any(openers | kBrackets23),
                   char_or_end(n::separator, &g.chart_start),
                   succeed());
    };
    return p.run(
        test(scan_left_from(at, stm::inp), one_of(kHyphensSlash), succeed()),
        test(in_language(self, {&g.lang_chinese, &g.lang_code_3, &g.lang_code_5, &g.lang_code_7}),
             alt(opened(kChineseOpeners), fail())),
        test(equal(&g.current_language, &g.lang_code_2), fail()),
        test(opened(kEnglishOpeners)));
}

int end_of_sentence(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    RuleGlobals &g = G(self);
    return p.run(test(no(has_sync(at)), fail()),
                 test(in_language(self, {&g.lang_english, &g.lang_code_4}),
                      alt(seq(call(englishEnd, at), succeed()), fail())),
                 test(equal(&g.current_language, &g.lang_chinese),
                      alt(seq(call(chineseEnd, at), succeed()), fail())),
                 action(succeed()));
}

int potential_sent_end(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    RuleGlobals &g = G(self);
    return p.run(
        test(scan_left_from(at, stm::inp),
             alt(seq(equal(&g.current_language, &g.lang_chinese), any(kClosersQ3)), any(kClosers)),
             one_of(kAllMarks),
             set(&g.sent_end_candidate, at),
             succeed()));
}

int create_sentence(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), q(p);
    RuleGlobals &g = G(self);
    return p.run_through(
        test(no(has_sync(at)), succeed()),
        // A word ends at p: a new boundary, a sync of inp only (a copy of
        // p's streams would join inton_phr at the input end, leaving the
        // phrase builder nothing to phrase); else the one made before.
        test(alt(seq(is_sync(at, stm::word),
                     scan_left_from(at, stm::word),
                     no(advance()),
                     sync_before(at, stm::inp, q),
                     call(project_word_boundary_sync, q, at)),
                 sync_at_or_left(at, stm::word, q, true)),
             set(&g.phrase_break_pending, &g.phr_statement)),
        test(no(service(svc::build_phrases, q, at)), opt(service(svc::delimit_sentence, q, at))));
}

int project_word_boundary_sync(Rulix_This_Struct *self, FV *q_arg, FV *p_arg) {
    Proc p(self, {});
    Ptr q(p, q_arg), at(p, p_arg);
    // Left of p where p is a sync of s, else q joins s.
    auto into = [&](int s) {
        return action(
            alt(seq(is_sync(at, s), range(at, q), project_left(s)), seq(left_at(q), project(s))));
    };
    return p.run_through(test(no(seq(has_sync(q), has_sync(at))), succeed()),
                         into(stm::phone),
                         into(stm::morph),
                         into(stm::word),
                         into(stm::klatt),
                         into(stm::syllable),
                         into(stm::F0),
                         into(stm::Ms));
}

int create_final_sync(Rulix_This_Struct *self, FV *q_arg, FV *p_arg) {
    Proc p(self, {});
    Out q(p, q_arg);
    Ptr at(p, p_arg);
    return p.run_through(test(no(has_sync(at)), succeed()),
                         action(right_at(at), new_sync_before(stm::inp), store_left(q)),
                         test(is_sync(at, stm::word),
                              scan_left_from(at, stm::word),
                              no(advance()),
                              call(project_word_boundary_sync, q, at),
                              succeed()),
                         test(is_sync(at, stm::phone),
                              scan_left_from(at, stm::phone),
                              no(advance()),
                              range(at, q),
                              project_left(stm::phone)));
}

int divide_char_count_token(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), a(p), b(p), x(p);
    Token whole(p, stm::char_count), left(p, stm::char_count);
    Short m(p), count(p);
    const int cc = stm::char_count;
    return p.run(
        // Only a position strictly inside one char_count token.
        test(no(is_sync(at, cc)),
             sync_at_or_left(at, cc, a),
             sync_at_or_right(at, cc, b),
             scan_from(a, cc),
             pass_token(),
             save_token(whole),
             scan_position(x),
             equal(x, b),
             count_tokens(stm::inp, at, b, m),
             // The left piece counts what lies left of the cut.
             run([&] {
                 detail::assignShort(
                     self,
                     count,
                     static_cast<int16_t>(rulixGetField(cc, fld::char_count::name, whole.area()) -
                                          m.value()),
                     true);
             }),
             range(a, b),
             erase(cc),
             left_at(at),
             project(cc),
             range(at, b),
             insert(cc, whole),
             range(a, at),
             insert(cc, left),
             mark(cc, fld::char_count::name, count.v()),
             succeed()));
}

int build_phrase_final_structure(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr x(p, p_arg);
    RuleGlobals &g = G(self);
    return p.run_through(test(settle(x, stm::inp),
                              scan_from(x, stm::inp),
                              no(char_or_end(n::separator, &g.input_end_ptr)),
                              left_at(x),
                              new_sync_after(stm::inp)),
                         action(set(&g.phrase_break_pending, &g.phr_comma)));
}

int separate_tokens(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), x(p, p_arg);
    // Nothing to keep apart where a word ends.
    return p.run(test(call(end_of_word, at), fail()),
                 action(must(settle(x, stm::inp)),
                        right_at(x),
                        insert_before(front::L::separate_tokens::space),
                        succeed()));
}

int insert_non_phrase_pause(Rulix_This_Struct *self, FV *p_arg, FV *dur_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), a(p), b(p);
    Short dur(p, dur_arg);
    // Two empty steps of inp left of p hold the pause phone between them:
    // a pause in the phone stream only, no phrase of its own.
    return p.run(test(has_sync(at),
                      right_at(at),
                      new_sync_before(stm::inp),
                      store_left(a),
                      right_at(a),
                      new_sync_before(stm::inp),
                      store_left(b),
                      range(b, a),
                      insert(stm::phone, front::L::pause_anno::phone),
                      mark(stm::phone, fld::phone::duration, dur.v()),
                      succeed()));
}

int process_trailing_period(Rulix_This_Struct *self, FV *start_arg, FV *p_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg), q(p), x(p, p_arg), a(p), b(p), y(p);
    InOut at(p, p_arg);
    RuleGlobals &g = G(self);
    return p.run(
        action(must(
            settle(x, stm::inp), scan_from(x, stm::inp), is_char(n::period), scan_position(q))),
        // An ellipsis is not a trailing period.
        test(scan_from(q, stm::inp), lit(L::ellipsis_tail), succeed()),
        // A state abbreviation read from more than one input token keeps it.
        test(in_language(self, {&g.lang_english, &g.lang_chinese}),
             equal(&g.abbr_type, &g.abbr_state),
             no(seq(sync_at_or_left(start, stm::char_count, a),
                    sync_at_or_right(x, stm::char_count, b),
                    scan_from(a, stm::char_count),
                    pass_token(),
                    scan_position(y),
                    equal(y, b))),
             succeed()),
        test(call(end_of_sentence, at), succeed()),
        // The period belongs to the token; in English it goes before an
        // enclitic.
        test(equal(&g.current_language, &g.lang_english),
             alt(has_sync(end), call(find_enclitic_to_right, q, end)),
             opt(service(svc::delete_inp_from_left, x, q)),
             set(at, end),
             succeed()),
        action(set(at, q), succeed()));
}
