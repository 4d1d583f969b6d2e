// Input reading: characters of the input link into the inp stream, one
// token at a time, with a char_count token per token read; how much to read
// before the driver normalises; the forced cut of an over-long sentence.
#include <rulix/chart_access.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>

#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_tokens.h>

#include "literals.h"
#include "rule_support.h"

namespace univ {

bool atInputEnd(Rulix_This_Struct *self, int lf) {
    // A read past the link's last line would close the file for good: the
    // next text appended to the link could never be read. So the end is
    // tested first, and the line's own line feed is used up here.
    DynaBuf *line = logicalFileInputBuffer(self, lf);
    if (line && line->cursor < line->length &&
        !(line->cursor + 1 == line->length && line->text[line->cursor] == '\n'))
        return false;
    if (test_eof(self, lf) != 0) return false;
    if (line) line->cursor = line->length;
    return true;
}

}  // namespace univ

using namespace univ;
using namespace rk;

namespace {

namespace L = universal::L::input;
namespace EF = universal::L::engine_files;
namespace N = val::inp_name;
constexpr int kSeparator = literalSymbol(L::separator);
constexpr int kWideGap = literalSymbol(L::wide_gap);

// lf := the number of a logical file of the engine.
void findFile(Rulix_This_Struct *self, VarStruct *lf, const char *name) {
    setShort(*lf, vffind_lf(self, name));
}

// Reads the next character of wordsin into input_char; at the end of the
// available input the end-of-line symbol stands in for it.
void readChar(Rulix_This_Struct *self, VarStruct *lf) {
    RuleGlobals &g = G(self);
    g.input_char.var.kind = stm::inp;
    int f = lf->sval;
    uint8_t sym = N::end_of_line;
    if (f >= 0 && !atInputEnd(self, f)) {
        DynaBuf *line = logicalFileInputBuffer(self, f);
        const size_t before = line ? line->cursor : 0;
        if (read_tvar(self, f, &g.input_char.var) == 0) return;
        // A byte no symbol stands for (0x81 or 0x8F in Windows-1252) was read
        // and passed over: a blank in its place, not the end of the line,
        // or the rest of the text would wait for the next call.
        line = logicalFileInputBuffer(self, f);
        if (line && line->cursor > before && !atInputEnd(self, f)) sym = N::delimiter;
    }
    vinitflds(self, stm::inp, rxTokenVarArea(&g.input_char.var), &sym);
}

auto addTo(VarStruct *v, int d) {
    return run([v, d] { setShort(*v, v->sval + d); });
}

// v is one of the four sentence marks.
auto sentenceMark(VarStruct *v) {
    return alt(is_eq(v, kSentenceMarks[0]),
               is_eq(v, kSentenceMarks[1]),
               is_eq(v, kSentenceMarks[2]),
               is_eq(v, kSentenceMarks[3]));
}

// A token separator at the end of inp: a boundary just left of the input
// end, the separator between it and the input end (its char_count position
// when `count`), and after a run of two or more delimiters the wide-gap
// string.
int make_separator(Rulix_This_Struct *self, V *count_arg, V *run_arg) {
    Proc p(self, {});
    Short count(p, count_arg), blanks(p, run_arg);
    Token t(p, stm::inp);
    Ptr gap(p);
    RuleGlobals &g = G(self);
    auto cannot = [self] { rulixRaiseError(self, "input: separator cannot be inserted"); };
    return p.run(
        action(name_token(t, int16_t{kSeparator}),
               alt(insert_left_of(&g.input_end_ptr, stm::inp, t, &g.input_token_ptr), run(cannot))),
        test(is_eq(count, 1), end_position(&g.input_token_ptr, stm::char_count)),
        test(is_ge(blanks, 2),
             name_token(t, int16_t{kWideGap}),
             alt(insert_left_of(&g.input_end_ptr, stm::inp, t, gap), run(cannot))),
        action(succeed()));
}

// first_input_ptr := the start of the run of separators directly left of
// input_token_ptr, when there is one. The wide-gap blank that make_separator
// puts after them belongs to the run: were it to stop the scan, the last
// token of the input would never be normalised and its sentence not spoken.
int separator_run_start(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr x(p), l(p), gap(p);
    Token t(p, stm::inp);
    Short sym(p);
    return p.run(action(put(x, &g.input_token_ptr)),
                 test(prev_token(x, stm::inp, gap, nullptr, t),
                      var_field(t, stm::inp, fld::inp::name, sym),
                      is_eq(sym, kWideGap),
                      prev_token(gap, stm::inp, nullptr, nullptr, t),
                      var_field(t, stm::inp, fld::inp::name, sym),
                      is_eq(sym, kSeparator),
                      put(x, gap)),
                 while_(seq(prev_token(x, stm::inp, l, nullptr, t),
                            var_field(t, stm::inp, fld::inp::name, sym),
                            is_eq(sym, kSeparator)),
                        action(put(x, l), put(&g.first_input_ptr, l))),
                 action(succeed()));
}

// A word search waiting at the input end starts after the last blank left
// of the character just read (at), or at the chart's start.
int word_scan_from(Rulix_This_Struct *self, V *at_arg) {
    Proc p(self, {});
    Ptr x(p, at_arg), l(p), r(p), start(p);
    Token left(p, stm::inp);
    Short sym(p);
    RuleGlobals &g = G(self);
    return p.run(action(put(start, &g.chart_first)),
                 while_(prev_token(x, stm::inp, l, r, left),
                        action(var_field(left, stm::inp, fld::inp::name, sym)),
                        test(is_eq(sym, N::delimiter), put(start, r), break_loop()),
                        action(put(x, l))),
                 action(put(&g.word_scan_start, start), succeed()));
}

// A piece cut at the read limit in the middle of a run of letters ends
// before that run when something else stands before it in the piece (a
// tone digit of numbered pinyin, a mark): the letters begin the next piece
// (token_carry of them, from token_carry_start), so that no syllable is
// split in two. A piece of letters only is cut where the limit fell.
int cut_before_letters(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr t(p), out(p);
    Short k(p);
    Token sep(p, stm::inp);
    VarStruct *end = &g.input_end_ptr;
    return p.run(
        action(must(scan_left_from(end, stm::inp),
                    greedy(1, pass_char(val::inp_character_type::letter)),
                    scan_position(t),
                    left_of(&g.input_token_ptr, t, stm::inp),
                    no(pass_char(val::inp_character_type::letter)))),
        // The separator between the pieces, each piece's count from its own
        // first character: the letters are counted again in the next one.
        action(count_tokens(stm::inp, t, end, k),
               name_token(sep, int16_t{kSeparator}),
               alt(insert_left_of(t, stm::inp, sep, out),
                   run([self] { rulixRaiseError(self, "input: separator cannot be inserted"); })),
               end_position(out, stm::char_count),
               end_position(t, stm::char_count),
               put(&g.read_end_mark, out),
               run([&] { setShort(g.input_char_count, g.input_char_count.sval - k.value()); }),
               put(&g.token_carry, k),
               put(&g.token_carry_start, t),
               succeed()));
}

// One character of gettok. outcome: 0 read on, 1 the token is read
// (gettok succeeds), 2 the input ended first (gettok fails).
int gettok_char(Rulix_This_Struct *self, V *lf_arg, V *escape_arg, V *first_arg, V *entry_arg,
                V *outcome_arg) {
    Proc p(self, {});
    Short lf(p, lf_arg), entry(p, entry_arg);
    InOutShort escape(p, escape_arg), first(p, first_arg);
    OutShort outcome(p, outcome_arg);
    Short prev(p), c(p), sym(p), blanks(p), acute(p), phoneBefore(p), holds(p), one(p), none(p);
    Token ch(p, stm::inp), left(p, stm::inp);
    Ptr at(p), r(p);
    RuleGlobals &g = G(self);
    VarStruct *in = g.input_char.ptr(), *end = &g.input_end_ptr, *count = &g.input_char_count;
    auto inpEmpty = [&] { return no_token_between(stm::inp, &g.chart_first, end); };
    return p.run(
        action(var_field(in, stm::inp, fld::inp::name, prev)),
        test(is_ne(&g.char_pushed_back, 1), T(readChar, lf)),
        action(addTo(count, 1),
               put_i(&g.char_pushed_back, 0),
               var_field(in, stm::inp, fld::inp::name, c)),
        // Outside an escape: the escape itself, the line end, delimiters.
        // Most characters are none of these: the branches' tails are built
        // only when their character came.
        test(is_eq(escape, 0),
             alt(seq(is_eq(c, N::escape), put_i(escape, 1), succeed()),
                 seq(is_eq(c, N::end_of_line), made([&] {
                         return seq(
                             addTo(&g.line_end_count, 1),
                             addTo(count, -1),
                             put_i(&g.input_exhausted, 1),
                             alt(seq(is_eq(&g.token_pending, 1), put_i(outcome, 1)),
                                 seq(opt(inpEmpty(), step(text_index, end)), put_i(outcome, 2))),
                             succeed());
                     })),
                 // A blank after a token ends it. A blank after a sentence
                 // mark is a possible sentence end here (a boundary of its
                 // own: the input end moves on); the first one stands: the
                 // look-ahead token may end in a mark too.
                 seq(is_eq(c, N::delimiter), is_eq(first, 0), made([&] {
                         return seq(opt(is_eq(c, N::sentence_follower),
                                        sentenceMark(prev),
                                        is_null(&g.sent_end_candidate),
                                        sync_before(end, stm::inp, &g.sent_end_candidate)),
                                    put_i(&g.char_pushed_back, 1),
                                    addTo(count, -1),
                                    put_i(outcome, 1),
                                    succeed());
                     })),
                 // A run of delimiters before a token.
                 seq(is_eq(c, N::delimiter), made([&] {
                         return seq(
                             put_i(blanks, 1),
                             while_(seq(T(readChar, lf),
                                        var_field(in, stm::inp, fld::inp::name, sym),
                                        is_eq(sym, N::delimiter)),
                                    action(addTo(blanks, 1), addTo(count, 1))),
                             put_i(&g.delimiter_run_seen, 1),
                             var_field(in, stm::inp, fld::inp::name, sym),
                             alt(seq(is_eq(sym, N::end_of_line),
                                     addTo(&g.line_end_count, 1),
                                     put_i(&g.input_exhausted, 1),
                                     put_i(&g.char_pushed_back, 0),
                                     opt(inpEmpty(), put(&g.input_token_ptr, &g.chart_start))),
                                 seq(put_i(&g.char_pushed_back, 1),
                                     opt(no(inpEmpty()), put_i(holds, 1)),
                                     step(make_separator, holds, blanks))),
                             put_i(outcome, 1),
                             succeed());
                     })))),
        // The character goes in.
        test(is_eq(c, N::accented), put_i(c, N::accented_plain), put_i(acute, 1)),
        action(put_i(&g.line_end_count, 0), put_i(one, 1)),
        test(is_eq(first, 1),
             prev_token(end, stm::inp, nullptr, nullptr, left),
             var_field(left, stm::inp, fld::inp::name, sym),
             is_ne(sym, N::delimiter),
             is_ne(sym, kSeparator),
             step(make_separator, one, none)),
        test(prev_token(end, stm::phone, nullptr, r), same_sync(r, end), put_i(phoneBefore, 1)),
        action(name_token(ch, c)),
        test(is_eq(escape, 1),
             put_var_field(ch, stm::inp, fld::inp::afterslash, val::inp_afterslash::yes)),
        test(is_eq(acute, 1),
             put_var_field(ch, stm::inp, fld::inp::letter_type, val::inp_letter_type::acute_acc)),
        action(alt(insert_left_of(end, stm::inp, ch, at),
                   run([self] { rulixRaiseError(self, "input: character cannot be inserted"); }))),
        // Positions made here keep what was counted before them.
        test(is_eq(phoneBefore, 1), end_position(at, stm::phone), end_position(at, stm::Ms)),
        test(is_eq(c, N::sentence_follower), sentenceMark(prev), put(&g.sent_end_candidate, at)),
        test(is_eq(first, 1), put(&g.input_token_ptr, at), end_position(at, stm::char_count)),
        action(put_i(first, 0),
               put_i(&g.char_pushed_back, 0),
               put_i(escape, 0),
               put_i(&g.token_pending, 1)),
        test(same_sync(&g.word_scan_start, end), step(word_scan_from, at)),
        test(when([&] {
                 return g.input_char_count.sval - entry.value() >= g.token_read_limit.sval;
             }),
             put_i(&g.token_cut, 1),
             opt(call(cut_before_letters)),
             put_i(outcome, 1),
             succeed()),
        action(put_i(outcome, 0), succeed()));
}

}  // namespace

int gettok(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short lf(p), escape(p), first(p), entry(p), outcome(p), carried(p);
    return p.run(
        action(T(findFile, lf, EF::wordsin.name()),
               put(entry, &g.input_char_count),
               put_i(first, 1),
               put_i(&g.token_cut, 0),
               put_i(&g.delimiter_run_seen, 0),
               put(&g.read_end_mark, &g.input_end_ptr)),
        test(no_token_between(stm::inp, &g.sentence_start, &g.chart_last), step(print_prompt)),
        // The letters a cut left over begin this piece, still where the cut
        // left them at the input end.
        test(is_gt(&g.token_carry, 0),
             not_null(&g.token_carry_start),
             count_tokens(stm::inp, &g.token_carry_start, &g.input_end_ptr, carried),
             equal(carried, &g.token_carry),
             put_i(first, 0),
             put(&g.input_token_ptr, &g.token_carry_start),
             put_i(&g.token_pending, 1),
             run([&] { setShort(g.input_char_count, g.input_char_count.sval + carried.value()); })),
        action(put_i(&g.token_carry, 0), put(&g.token_carry_start, &g.null_ptr)),
        repeat(action(call(gettok_char, lf, escape, first, entry, outcome)),
               test(is_eq(outcome, 1), succeed()),
               test(is_eq(outcome, 2), fail())));
}

int insert_char_count(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    const int s = stm::char_count;
    Ptr l(p), lastLeft(p);
    Short hasLast(p);
    Token t(p, s);
    VarStruct *r = &g.read_end_mark;
    // The count token spans the token just read (from its start, or from the
    // last count token's start when nothing new was normalised).
    return p.run(test(is_null(r), succeed()),
                 test(prev_token(r, s, lastLeft, nullptr), put_i(hasLast, 1)),
                 test(is_null(&g.input_token_ptr), is_eq(hasLast, 1), put(l, lastLeft)),
                 test(not_null(&g.input_token_ptr),
                      alt(seq(no_token_between(stm::inp, &g.normalized_end_ptr, &g.input_end_ptr),
                              is_eq(hasLast, 1),
                              put(l, lastLeft)),
                          put(l, &g.input_token_ptr))),
                 test(not_null(l),
                      no(same_sync(l, r)),
                      end_position(l, s),
                      end_position(r, s),
                      name_token(t, &g.input_char_count),
                      range(l, r),
                      insert(s, t)),
                 action(succeed()));
}

int get_tok(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        test(is_eq(&g.input_exhausted, 1), fail()),
        action(must(call(gettok)), step(insert_char_count)),
        // After a run of delimiters the token itself.
        test(is_eq(&g.delimiter_run_seen, 1),
             alt(seq(is_eq(&g.input_exhausted, 1),
                     opt(is_eq(&g.token_pending, 0),
                         no_token_between(stm::inp, &g.chart_first, &g.input_end_ptr),
                         alt(seq(equal(&g.output_mode, &g.output_espr),
                                 service_step(
                                     svc::print_enhanced_SPR, &g.input_end_ptr, &g.input_end_ptr)),
                             step(text_index, &g.read_end_mark))),
                     fail()),
                 seq(must(call(gettok)), step(insert_char_count)))),
        action(step(separator_run_start), succeed()));
}

int count_normalized_inp(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(service_step(svc::count_cumulative_chars,
                                     &g.count_start_ptr,
                                     &g.normalized_end_ptr,
                                     &g.normalized_char_count),
                        put(&g.count_start_ptr, &g.normalized_end_ptr),
                        succeed()));
}

int count_unnormalized_inp(Rulix_This_Struct *self, V *p_arg, V *count_arg) {
    Proc p(self, {});
    Ptr pos(p, p_arg);
    InOutShort count(p, count_arg);
    Short n(p), before(p);
    Token t(p, stm::char_count);
    RuleGlobals &g = G(self);
    const int cc = stm::char_count;
    auto countBefore = [&] {
        return seq(prev_token(pos, cc, nullptr, nullptr, t),
                   var_field(t, cc, fld::char_count::name, before));
    };
    return p.run(
        test(no_token_between(stm::inp, pos, &g.input_end_ptr), succeed()),
        action(put(n, &g.input_char_count)),
        test(is_eq(&g.normalized_char_count, 0),
             opt(in_stream(pos, stm::inp), countBefore()),
             run([&] { setShort(*count.v(), n.value() - before.value()); }),
             succeed()),
        test(in_stream(pos, cc), opt(countBefore())),
        action(run([&] { setShort(*count.v(), count.value() + n.value() - before.value()); }),
               succeed()));
}

int count_input(Rulix_This_Struct *self, V *count_arg) {
    Proc p(self, {});
    OutShort count(p, count_arg);
    Short c(p);
    RuleGlobals &g = G(self);
    return p.run(
        action(step(count_normalized_inp),
               step(count_unnormalized_inp, &g.count_start_ptr, c),
               run([&] { setShort(*count.v(), c.value() + g.normalized_char_count.sval); }),
               succeed()));
}

int no_readin(Rulix_This_Struct *self, V *count_arg) {
    Proc p(self, {});
    Short count(p, count_arg), n(p);
    Ptr x(p);
    RuleGlobals &g = G(self);
    const int cc = stm::char_count;
    // Enough is read: the count reached the read limit, input waits beyond
    // the normalised part, and five count tokens do (or a token was cut).
    return p.run(test(when([&] { return count.value() < g.input_read_limit.sval; }), fail()),
                 // Letters a cut left over wait for the rest of their piece: read it,
                 // or they would be normalised alone.
                 test(is_gt(&g.token_carry, 0), fail()),
                 // A token cut at the read limit is read to its end (within the
                 // forced cut): cut off there, phonetic notation in text
                 // ("`[" ... "]") longer than a piece lost its end.
                 test(is_eq(&g.token_cut, 1),
                      when([&] { return count.value() < g.forced_synthesis_limit.sval; }),
                      fail()),
                 test(no_token_between(stm::inp, &g.normalized_end_ptr, &g.input_end_ptr), fail()),
                 test(is_ne(&g.token_cut, 1),
                      opt(snap_right(&g.normalized_end_ptr, cc, x)),
                      while_(seq(is_lt(n, 5), next_token(x, cc, nullptr, x)), action(addTo(n, 1))),
                      is_lt(n, 5),
                      fail()),
                 action(step(separator_run_start)),
                 test(no_token_between(stm::inp, &g.normalized_end_ptr, &g.first_input_ptr),
                      put(&g.first_input_ptr, &g.read_end_mark)),
                 action(put(&g.sent_end_candidate, &g.first_input_ptr), succeed()));
}

int get_input(Rulix_This_Struct *self) {
    Proc p(self, {});
    Short count(p), reference(p);
    RuleGlobals &g = G(self);
    return p.run(
        action(put(reference, &g.input_char_count), step(count_input, count)),
        test(call(no_readin, count), succeed()),
        repeat(
            action(step(get_tok), run([&] {
                       setShort(*count.v(),
                                count.value() + g.input_char_count.sval - reference.value());
                       setShort(*reference.v(), g.input_char_count.sval);
                   })),
            test(
                is_eq(&g.input_exhausted, 1), put(&g.first_input_ptr, &g.input_end_ptr), succeed()),
            test(not_null(&g.sent_end_candidate), step(get_tok), succeed()),
            test(when([&] {
                     return count.value() >= g.input_read_limit.sval &&
                            (g.token_cut.sval != 1 ||
                             count.value() >= g.forced_synthesis_limit.sval);
                 }),
                 put(&g.sent_end_candidate, &g.first_input_ptr),
                 succeed()),
            test(service(svc::potential_sent_end, &g.first_input_ptr), succeed())));
}

int forced_synthesis(Rulix_This_Struct *self, V *p_arg) {
    Proc p(self, {});
    Ptr pos(p, p_arg);
    Short n(p);
    RuleGlobals &g = G(self);
    return p.run(
        test(is_eq(&g.spelled_forced_synthesis, 1),
             service_step(svc::create_sentence, pos),
             succeed()),
        test(when([&] { return g.phrase_break_pending.sval >= g.phr_forced.sval; }), fail()),
        test(is_eq(&g.at_input_end, 1), is_eq(&g.input_exhausted, 1), fail()),
        test(no(in_stream(pos, stm::char_count)), fail()),
        action(step(count_input, n)),
        test(when([&] { return n.value() < g.forced_synthesis_limit.sval; }), fail()),
        action(service_step(svc::create_sentence, pos), succeed()));
}

int single_chars_forced_syn(Rulix_This_Struct *self, V *from, V *to, V *cut_arg, V *n_arg,
                            V *m_arg) {
    Proc p(self, {});
    Ptr a(p, from), b(p, to);
    InOut cut(p, cut_arg);
    InOutShort n(p, n_arg);
    Short m(p, m_arg);
    RuleGlobals &g = G(self);
    return p.run(action(service_step(svc::count_cumulative_chars, a, b, n)),
                 test(when([&] { return n.value() + m.value() >= g.forced_synthesis_limit.sval; }),
                      put_i(&g.spelled_forced_synthesis, 1),
                      put(cut, b)),
                 action(succeed()));
}
