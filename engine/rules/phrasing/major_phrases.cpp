// Sentences and major phrases: each punctuation mark the text front end
// has read closes a major phrase (the stretch since the mark before it),
// and the marks from the semicolon up close the sentence too. The major
// phrase is cut at its inner commas and unpunctuated breaks
// (comma_phrases.cpp), its last phrase gets the features its mark calls
// for, and every phrase of it its stress and nuclear accent
// (phrase_accents.cpp).
//
// The phrase being built is `cur_phrase_token`, its pause `phrase_pause`,
// its kind `cur_phrase_kind`; the mark is in `phrase_break_pending` and a
// phrase-final annotation in `pfa_kind`. The major phrase starts at
// `word_scan_start` and ends at `major_phrase_end`; `sentence_end_found`
// says that the sentence boundary is marked.
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/procedures.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/front_procs.h>
#include "front_support.h"
#include "phrasing_literals.h"
#include "phrasing_support.h"

using namespace rk;
using namespace univ;

namespace {

// Every word token from `from` to `to` is a foreign (English) word.
int all_foreign_words(Rulix_This_Struct *self, SV *from_arg, SV *to_arg) {
    Proc p(self, {});
    Ptr w(p, from_arg), to(p, to_arg), ws(p), we(p);
    // A word that is not marked foreign fails the whole procedure at once, not just the loop. A
    // stretch without a word never enters the loop and so succeeds, which is why build_phrases
    // turns away wordless stretches before it asks.
    return p.run(while_(seq(left_of(w, to, stm::word), next_token(w, stm::word, ws, we)),
                        test(no(seq(token_at(ws, stm::word),
                                    field_is(stm::word, fld::word::forgn, val::word_forgn::yes))),
                             fail()),
                        action(put(w, we))),
                 action(succeed()));
}

}  // namespace

// The order of the calls matters. The sentence test reads phrase_break_pending, which
// assign_major_phr_features later sets to 0, so it comes first. The bounds must be fixed before
// the language check reads them, and the comma rules must have cut off the earlier phrases before
// insert_major_phrase builds the last one. The stress loop walks finished inton_phr tokens, with
// English still current for an all-English phrase; Chinese is put back only after it. At the end
// word_scan_start moves past the separators after the mark, ready for the next major phrase.
int build_phrases(Rulix_This_Struct *self, SV *first_arg, SV *last_arg) {
    Proc p(self, {});
    Ptr first(p, first_arg), last(p, last_arg), q(p), l(p), r(p), ts(p), te(p);
    RuleGlobals &g = G(self);
    // Either of the first two tests fails before a global is changed, so the pending mark stays
    // pending. For two marks in a row, the first closes the phrase; at the second no word starts
    // between that phrase boundary and the mark, and the call fails.
    return p.run(
        // Nothing to phrase: no word before the mark, or none since the
        // last phrase boundary.
        test(alt(no(sync_at_or_left(first, stm::word, q)),
                 same_position(q, &g.chart_start, stm::word)),
             fail()),
        test(no(seq(sync_at_or_left(first, stm::inton_phr, q),
                    next_token(q, stm::word, l, r),
                    left_of(l, first))),
             fail()),
        test(when([&] { return g.phrase_break_pending.sval >= g.phr_forced.sval; }),
             call_ignoring(delimit_sentence, first, last)),
        action(call_ignoring(delimit_major_phrase, first), call_ignoring(mark_word_categories)),
        // A major phrase of English words only is phrased by the English
        // rules (its commas, breaks, question type and word stress); the
        // category pass has set Chinese back.
        test(call(all_foreign_words, &g.word_scan_start, &g.major_phrase_end),
             put(&g.current_language, &g.lang_english)),
        action(call_ignoring(apply_comma_phr_rules),
               call_ignoring(insert_major_phrase, first, last)),
        action(opt(start_at_or_after(&g.word_scan_start, stm::inton_phr, ts))),
        while_(seq(no(equal(&g.current_language, &g.lang_code_8)),
                   left_of(ts, &g.major_phrase_end, stm::inton_phr),
                   next_token(ts, stm::inton_phr, ts, te)),
               action(call_ignoring(adjust_words_in_phrase, ts, te), set(ts, te))),
        action(put(&g.current_language, &g.lang_chinese)),
        test(token_at(last, stm::inp),
             greedy(0, lit(phrasing::L::build_phrases::sep)),
             scan_position(&g.word_scan_start)),
        action(succeed()));
}

// Moves the sentence's outer bounds onto word edges and projects them into inton_phr, so that
// phrase tokens can start and end there. Setting sentence_end_found is what later lets
// assign_sent_final_features give the last phrase the sentence pause.
int delimit_sentence(Rulix_This_Struct *self, SV *first_arg, SV *last_arg) {
    Proc p(self, {});
    Ptr first(p, first_arg), last(p, last_arg);
    RuleGlobals &g = G(self);
    // The projection of sentence_end is wrapped in opt, so its failure does not end the procedure.
    // An end that has no place in char_count is handed to divide_char_count_token. The four
    // pointers are nulled last, so none keeps a position in the sentence just closed.
    return p.run(action(put_i(&g.sentence_end_found, 1)),
                 test(end_at_or_before(first, stm::word, &g.sentence_last_word_end),
                      project_into(&g.sentence_last_word_end, {stm::inton_phr})),
                 test(start_at_or_after(&g.sentence_start, stm::word, &g.sentence_start),
                      project_into(&g.sentence_start, {stm::inton_phr})),
                 // The driver clears the chart up to chart_end after the sentence.
                 action(put(&g.sentence_end, last),
                        put(&g.chart_end, last),
                        opt(project_into(&g.sentence_end,
                                         {stm::inp,
                                          stm::phone,
                                          stm::morph,
                                          stm::word,
                                          stm::inton_phr,
                                          stm::klatt,
                                          stm::syllable,
                                          stm::F0,
                                          stm::Ms}))),
                 test(no(in_stream(&g.sentence_end, stm::char_count)),
                      call_ignoring(divide_char_count_token, &g.sentence_end)),
                 action(put_null(&g.this_word_start),
                        put_null(&g.this_word_end),
                        put_null(&g.count_start_ptr),
                        put_null(&g.normalized_end_ptr),
                        succeed()));
}

// Despite the parameter's name, build_phrases passes the left side of the mark. The start moves
// right to a word's start and the end moves left to a word's end, so blanks at the edges and the
// mark itself stay outside the major phrase. The two tests are independent, and the caller ignores
// the answer.
int delimit_major_phrase(Rulix_This_Struct *self, SV *last_arg) {
    Proc p(self, {});
    Ptr last(p, last_arg);
    RuleGlobals &g = G(self);
    return p.run_through(test(start_at_or_after(&g.word_scan_start, stm::word, &g.word_scan_start),
                              project_into(&g.word_scan_start, {stm::inton_phr})),
                         test(end_at_or_before(last, stm::word, &g.major_phrase_end),
                              project_into(&g.major_phrase_end, {stm::inton_phr})));
}

// Depends on apply_comma_phr_rules having run: without the earlier phrases in the chart, one step
// left in inton_phr would not lead to the last phrase's start. The features go to the phrase being
// built, so they must be complete before insert_phrase is called. The mark's own span, first to
// last, is passed along as the place for the pause.
int insert_major_phrase(Rulix_This_Struct *self, SV *first_arg, SV *last_arg) {
    Proc p(self, {});
    Ptr first(p, first_arg), last(p, last_arg), start(p);
    RuleGlobals &g = G(self);
    // The stretches before the last one are phrases already: the last
    // one starts one step left of the end in inton_phr.
    return p.run(test(scan_left_from(&g.major_phrase_end, stm::inton_phr),
                      advance(),
                      scan_position(start),
                      call_ignoring(assign_major_phr_features, start, &g.major_phrase_end),
                      call_ignoring(insert_phrase, start, &g.major_phrase_end, first, last),
                      succeed()));
}

// The pause shows why the order counts: a question mark before an end quote sets pause_short, a
// sentence end then replaces it with pause_sentence, and a phrase-final annotation may replace
// that again. A mark that no type claims is no error, because of opt. phrase_break_pending is
// cleared last, since the type procedures and the sentence-final step both read it.
int assign_major_phr_features(Rulix_This_Struct *self, SV *start_arg, SV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg);
    RuleGlobals &g = G(self);
    // The first type that claims the mark; the later steps override it.
    return p.run(action(
        opt(alt(call(period_phrase, start, end),
                call(comma_phrase),
                call(question_phrase, start, end),
                call(exclam_phrase, end),
                call(semicolon_phrase),
                seq(in_language(self, {&g.lang_chinese, &g.lang_code_2}), call(paren_phrase)))),
        call_ignoring(assign_sent_final_features),
        call_ignoring(assign_currPhr_vals, start),
        call_ignoring(assign_phr_final_anno_features),
        put_i(&g.phrase_break_pending, 0),
        succeed()));
}

// Claims the statement mark without changing anything: the phrase keeps the features it already
// has, and the pause is left to the sentence-final step.
int period_phrase(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_break_pending, &g.phr_statement), succeed()));
}

// Puts the comma defaults in again, so features written to the phrase since the last reset are
// replaced.
int comma_phrase(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_break_pending, &g.phr_comma),
                      call_ignoring(set_phrase_defaults, &g.phr_comma),
                      succeed()));
}

// q holds the question type: 0 until a check succeeds, then phr_code_26 for a wh question or
// phr_code_27 for an alternative one. With Chinese current neither check is made, so q stays 0 and
// the default features apply.
int question_phrase(Rulix_This_Struct *self, SV *start_arg, SV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg);
    Short q(p);
    RuleGlobals &g = G(self);
    VarStruct *code = &g.phrase_break_pending;
    // The wh check goes first, so a stretch that would pass both counts as a wh question.
    auto kindOf = [&](VarStruct *from) {
        return alt(seq(call(isitWH, from, end), put(q, &g.phr_code_26)),
                   seq(call(isitAlt, from, end), put(q, &g.phr_code_27)));
    };
    // The last phrase is tried first, then the whole major phrase if it starts earlier, so a
    // question word before an inner comma still counts. A plain question mark before an end quote
    // also prepares the phrase after it: kind said if q was set, otherwise phrkind_code_4.
    // reset_phrase_vars hands that kind on.
    return p.run(
        test(no(alt(equal(code, &g.phr_question),
                    equal(code, &g.phr_interrogative),
                    equal(code, &g.phr_code_15))),
             fail()),
        test(no(equal(&g.current_language, &g.lang_chinese)),
             alt(kindOf(start),
                 seq(no(same_sync(&g.word_scan_start, start)), kindOf(&g.word_scan_start)))),
        test(equal(q, &g.phr_code_26), call_ignoring(assign_wh_quest_features)),
        test(equal(q, &g.phr_code_27), call_ignoring(assign_alt_quest_features)),
        test(is_eq(q, 0), call_ignoring(assign_default_quest_features)),
        test(equal(code, &g.phr_question),
             call(precedes_end_quote, end),
             alt(seq(is_gt(q, 0), put(&g.next_phrase_kind, &g.phrkind_said)),
                 put(&g.next_phrase_kind, &g.phrkind_code_4)),
             put(&g.phrase_pause, &g.pause_short)),
        action(succeed()));
}

// Only the type is written; the tones stay as the phrase already has them, unlike in the default
// question.
int assign_wh_quest_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(
        action(phr_field(self, fld::inton_phr::type, val::inton_phr_type::wh_qm), succeed()));
}

// As with the wh question, the tones are left alone.
int assign_alt_quest_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(
        action(phr_field(self, fld::inton_phr::type, val::inton_phr_type::alt_qm), succeed()));
}

// Gives the question a high ending, and a low nucleus except with lang_code_5. The type must be
// written before set_window_size, which chooses by type: u_qm_qm gets 7, while u_qm has no size
// there and keeps what it had.
int assign_default_quest_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_break_pending, &g.phr_code_15),
                      phr_field(self, fld::inton_phr::type, val::inton_phr_type::u_qm_qm)),
                 test(no(equal(&g.phrase_break_pending, &g.phr_code_15)),
                      phr_field(self, fld::inton_phr::type, val::inton_phr_type::u_qm)),
                 test(no(equal(&g.current_language, &g.lang_code_5)),
                      phr_field(self, fld::inton_phr::nuc_tone, val::inton_phr_nuc_tone::L)),
                 action(phr_field(self, fld::inton_phr::phr_tone, val::inton_phr_phr_tone::h),
                        phr_field(self, fld::inton_phr::bound_tone, val::inton_phr_bound_tone::hb),
                        call_ignoring(set_window_size),
                        succeed()));
}

// Three codes are accepted and any other fails, so that the caller can try the next type. The type
// is set before set_window_size reads it: u_x leads to 8, u_x_x to 10. Only phr_exclam is checked
// for an end quote; there the next phrase becomes a said phrase after a short pause.
int exclam_phrase(Rulix_This_Struct *self, SV *end_arg) {
    Proc p(self, {});
    Ptr end(p, end_arg);
    RuleGlobals &g = G(self);
    VarStruct *code = &g.phrase_break_pending;
    return p.run(test(alt(equal(code, &g.phr_exclamative), equal(code, &g.phr_exclam)),
                      phr_field(self, fld::inton_phr::type, val::inton_phr_type::u_x)),
                 test(equal(code, &g.phr_code_17),
                      phr_field(self, fld::inton_phr::type, val::inton_phr_type::u_x_x)),
                 test(no(alt(equal(code, &g.phr_exclamative),
                             equal(code, &g.phr_exclam),
                             equal(code, &g.phr_code_17))),
                      fail()),
                 action(phr_field(self, fld::inton_phr::nuc_tone, val::inton_phr_nuc_tone::LHS),
                        call_ignoring(set_window_size)),
                 test(equal(code, &g.phr_exclam),
                      call(precedes_end_quote, end),
                      put(&g.next_phrase_kind, &g.phrkind_said),
                      put(&g.phrase_pause, &g.pause_short)),
                 action(succeed()));
}

// The tones are not touched. pause_semicolon stands unless the sentence-final or annotation step,
// both run later, puts another pause in its place.
int semicolon_phrase(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_break_pending, &g.phr_semicolon),
                      phr_field(self, fld::inton_phr::type, val::inton_phr_type::u_semi),
                      put(&g.phrase_pause, &g.pause_semicolon),
                      succeed()));
}

// The defaults must come first: set_phrase_defaults writes phrase_pause too and would otherwise
// overwrite pause_tiny.
int paren_phrase(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_break_pending, &g.phr_paren),
                      equal(&g.current_language, &g.lang_chinese),
                      call_ignoring(set_phrase_defaults, &g.phr_comma),
                      put(&g.phrase_pause, &g.pause_tiny),
                      succeed()));
}

// A size already on the phrase wins; only a 0 is filled in, and only for the three types listed.
// With any other type the size remains 0 and the call still succeeds.
int set_window_size(Rulix_This_Struct *self) {
    Proc p(self, {});
    Short type(p), size(p);
    VarStruct *cur = G(self).cur_phrase_token.ptr();
    constexpr int s = stm::inton_phr;
    return p.run(action(var_field(cur, s, fld::inton_phr::wind_size, size),
                        var_field(cur, s, fld::inton_phr::type, type)),
                 test(is_ne(size, 0), succeed()),
                 test(alt(seq(is_eq(type, val::inton_phr_type::u_qm_qm), put_i(size, 7)),
                          seq(is_eq(type, val::inton_phr_type::u_x), put_i(size, 8)),
                          seq(is_eq(type, val::inton_phr_type::u_x_x), put_i(size, 10))),
                      put_var_field(cur, s, fld::inton_phr::wind_size, size.v())),
                 action(succeed()));
}

// Both conditions are needed: the sentence boundary is marked and the code is at least
// phr_statement. It runs after the type procedures so that its pause replaces theirs, and the
// break index 2 it writes can still become 3 through pfa_code_4.
int assign_sent_final_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(
        test(is_eq(&g.sentence_end_found, 1),
             when([&] { return g.phrase_break_pending.sval >= g.phr_statement.sval; }),
             put(&g.phrase_pause, &g.pause_sentence),
             phr_field(self, fld::inton_phr::bk_index, 2)));
}

// Applies the kind that an earlier step chose for this phrase, then sets it to 0 so that it is not
// applied twice. With no kind set it fails, which the caller ignores.
int assign_currPhr_vals(Rulix_This_Struct *self, SV *start_arg) {
    Proc p(self, {stm::inton_phr});
    Ptr start(p, start_arg);
    RuleGlobals &g = G(self);
    VarStruct *kind = &g.cur_phrase_kind;
    auto nuc = [&](int v) { return phr_field(self, fld::inton_phr::nuc_tone, v); };
    // A word step: the empty syncs, then the word; the scope keeps it in
    // the phrase.
    auto word = seq(greedy(0, advance()), pass_token());
    // The nuc_tone values steer the accent pass: none and noneZero both leave the phrase without a
    // nucleus, and noneZero also makes adjust_word_stress take the stress off its words. For
    // phrkind_code_4 the scan tries to pass six words from the start: a phrase of five fails it
    // and gets the high ending, one of six does not.
    return p.run(test(is_eq(kind, 0), fail()),
                 test(equal(kind, &g.phrkind_said), nuc(val::inton_phr_nuc_tone::none)),
                 test(equal(kind, &g.phrkind_tag), nuc(val::inton_phr_nuc_tone::noneZero)),
                 test(equal(kind, &g.phrkind_code_4), nuc(val::inton_phr_nuc_tone::none)),
                 test(equal(kind, &g.phrkind_code_4),
                      no(seq(scan_from(start, stm::word), many(6, 6, word))),
                      phr_field(self, fld::inton_phr::phr_tone, val::inton_phr_phr_tone::h),
                      phr_field(self, fld::inton_phr::bound_tone, val::inton_phr_bound_tone::hb)),
                 test(equal(kind, &g.phrkind_vocative),
                      no(in_language(self, {&g.lang_chinese, &g.lang_code_3})),
                      nuc(val::inton_phr_nuc_tone::none),
                      phr_field(self, fld::inton_phr::bound_tone, val::inton_phr_bound_tone::hb)),
                 action(put_i(kind, 0), succeed()));
}

// Runs after the other feature steps, so an annotation overrides their tones, pause and break
// index. The mark is cleared only when a branch takes it. The last two branches need Chinese
// current; chi_plain_mark_code changes no feature and is simply used up.
int assign_phr_final_anno_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *mark = &g.pfa_kind;
    auto f = [&](int field, int v) { return phr_field(self, field, v); };
    namespace I = fld::inton_phr;
    // Kinds 2 and 3 are set only after English text; they apply whatever
    // the language current now (phrasing runs with Chinese current), so
    // that they are never left pending.
    return p.run(test(is_eq(mark, 0), succeed()),
                 test(alt(seq(equal(mark, &g.pfa_code_1),
                              f(I::phr_tone, val::inton_phr_phr_tone::l),
                              f(I::bound_tone, val::inton_phr_bound_tone::hb)),
                          seq(equal(mark, &g.pfa_code_5),
                              f(I::phr_tone, val::inton_phr_phr_tone::l),
                              f(I::bound_tone, val::inton_phr_bound_tone::hb),
                              put(&g.phrase_pause, &g.pause_short)),
                          seq(equal(mark, &g.pfa_code_4),
                              put(&g.phrase_pause, &g.pause_xlong),
                              f(I::bk_index, 3)),
                          seq(equal(mark, &g.pfa_code_2),
                              f(I::phr_tone, val::inton_phr_phr_tone::h),
                              f(I::bound_tone, val::inton_phr_bound_tone::lb)),
                          seq(equal(mark, &g.pfa_code_3),
                              f(I::nuc_tone, val::inton_phr_nuc_tone::L),
                              f(I::phr_tone, val::inton_phr_phr_tone::l),
                              f(I::bound_tone, val::inton_phr_bound_tone::hb)),
                          seq(equal(mark, &g.chi_dun_class),
                              equal(&g.current_language, &g.lang_chinese),
                              f(I::type, val::inton_phr_type::dun),
                              put(&g.phrase_pause, &g.pause_medium)),
                          seq(equal(mark, &g.chi_plain_mark_code),
                              equal(&g.current_language, &g.lang_chinese))),
                      put_i(mark, 0),
                      succeed()));
}

// Replaces the whole phrase token, so it has to run before single features are set, or they are
// lost. The pause becomes pause_phrase in both cases. phr_comma selects the comma token and leaves
// at once; any other value gets the general one.
int set_phrase_defaults(Rulix_This_Struct *self, SV *punct_arg) {
    Proc p(self, {});
    Short punct(p, punct_arg);
    RuleGlobals &g = G(self);
    VarStruct *cur = g.cur_phrase_token.ptr();
    return p.run(
        action(put(&g.phrase_pause, &g.pause_phrase)),
        test(equal(punct, &g.phr_comma), put(cur, g.default_comma_phrase_token.ptr()), succeed()),
        action(put(cur, g.default_phrase_token.ptr()), succeed()));
}

// The name field is read into phrase_count first, because set_phrase_defaults then replaces the
// token it sits in. Moving next_phrase_kind to cur_phrase_kind and zeroing it makes a kind set by
// a quoted question or exclamation reach the following phrase and no further.
int reset_phrase_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *cur = g.cur_phrase_token.ptr();
    // No phrase built since the last reset: this is the sentence set-up,
    // and a phrase-final mark no phrase of the last sentence took goes
    // (else every comma of the new sentence would stay a major phrase).
    return p.run(action(var_field(cur, stm::inton_phr, fld::inton_phr::name, &g.phrase_count)),
                 test(is_eq(&g.phrase_count, 0), put_i(&g.pfa_kind, 0)),
                 action(put(&g.cur_phrase_kind, &g.next_phrase_kind),
                        put_i(&g.next_phrase_kind, 0),
                        call_ignoring(set_phrase_defaults, &g.phr_comma),
                        succeed()));
}
