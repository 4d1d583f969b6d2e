// The entry procedures and the sentence driver: read, normalise and cut,
// then per word the text rules and the speech passes; the processed part of
// the chart is removed after each sentence.
#include <klatt/rule_calls.h>
#include <mandarin/engine_calls.h>
#include <rulix/rulekit_text.h>

#include "literals.h"
#include "rule_support.h"

namespace univ {
namespace {

using rk::run;
using rk::Short;

// The tokens of s between two positions go (nothing when there are none).
auto wipe(int s, VarStruct *a, VarStruct *b) {
    // The opt keeps an empty range from failing, so the wipes listed after it in the same rule
    // still run.
    return rk::opt(rk::range(a, b), rk::erase(s));
}

// The streams delete_2_more clears up to the input end.
constexpr int kUpToInputEnd[] = {
    stm::phone, stm::morph, stm::word, stm::inton_phr, stm::klatt, stm::syllable, stm::F0};

// An index moves on to `to`: delta := to - last, last := to.
auto index_step(Short &to, Short &delta, Short &last) {
    // The delta has to be taken before last is overwritten, or it would always be 0. With last at
    // 7 and to at 11, delta becomes 4 and last 11.
    return run([&to, &delta, &last] {
        setShort(*delta.v(), to.value() - last.value());
        setShort(*last.v(), to.value());
    });
}

}  // namespace
}  // namespace univ

using namespace univ;
using namespace rk;

int RulixProc_main(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int RulixProc_getInputCharCount(Rulix_This_Struct *self) {
    return RulixProc_main(self);
}

// The constants are written before init_vars and the dictionary service run, so both find them in
// place. The stream arrays are set up before resetStreamArrayC touches them.
int RulixProc_start(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(step(init_platform),
                                step(set_global_constants),
                                step(init_vars),
                                service_step(svc::init_user_dicts,
                                             &g.dict_volume_tokens,
                                             &g.dict_volume_roots,
                                             &g.dict_volume_abbrevs),
                                step(initStreamArrays),
                                step(resetStreamArrayC)));
}

namespace {

// process_input in a mode (3 sentences, 0 everything); succeeds whatever
// it answers.
int processInMode(Rulix_This_Struct *self, int16_t mode) {
    // process_input takes its mode as a rule variable, so the plain number is first put into a
    // Short owned by this procedure.
    Proc p(self, {});
    Short m(p);
    return p.run_through(action(put_i(m, mode), step(process_input, m)));
}

}  // namespace

// Mode 3 returns as soon as a read brings no candidate for a sentence end, and leaves the
// unfinished text in the chart for a later call.
int RulixProc_process_sentences(Rulix_This_Struct *self) {
    return processInMode(self, 3);
}

// Mode 0 does not stop for a missing sentence end: it goes on reading until inp is empty with the
// input exhausted, or the end-of-input path clears the chart.
int RulixProc_process_remaining(Rulix_This_Struct *self) {
    return processInMode(self, 0);
}

int RulixProc_end(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run_through(action(step(close_platform)));
}

// Each round reads, normalises and then takes one of three ways. At the end of the input
// no_words_in_rulix flushes the chart and the procedure ends. With no sentence found the candidate
// is dropped and reading goes on. With a sentence found apply_rules speaks it, and the loop either
// ends or resets the sentence variables for the next one.
int process_input(Rulix_This_Struct *self, V *mode_arg) {
    Proc p(self, {});
    Short mode(p, mode_arg);
    RuleGlobals &g = G(self);
    // Builds the condition anew at each use. It gets the addresses of the chart variables, because
    // input_end_ptr can move between the check before the loop and the one after apply_rules.
    auto inpEmpty = [&] { return no_token_between(stm::inp, &g.chart_first, &g.input_end_ptr); };
    // input_exhausted is cleared before any read, since the exit after apply_rules tests it. In
    // mode 3 a chart that was empty and has just met a single line end also returns early, before
    // get_input is called.
    return p.run(
        action(put_i(&g.input_exhausted, 0)),
        // Nothing waits in inp: read a token first; at the end of the input
        // the remaining call clears the chart.
        test(inpEmpty(),
             step(reset_sent_vars),
             alt(call(get_tok),
                 seq(opt(is_ne(mode, 3),
                         step(clear_rulix),
                         put_i(&g.reported_char_pos, 0),
                         put_i(&g.input_char_count, 0)),
                     succeed())),
             opt(is_eq(mode, 3), is_eq(&g.line_end_count, 1), succeed())),
        action(put_i(&g.line_end_count, 0)),
        while_(
            seq(),
            action(step(get_input)),
            test(is_eq(mode, 3), is_null(&g.sent_end_candidate), succeed()),
            // Until the normaliser is plugged in, everything read takes
            // the end-of-input path.
            test(service_missing(svc::normalize_text), put_i(&g.input_end_reached, 1)),
            action(service_step(svc::normalize_text, &g.normalized_end_ptr, &g.first_input_ptr)),
            test(call(no_words_in_rulix), succeed()),
            test(is_eq(&g.sentence_end_found, 0), put_null(&g.sent_end_candidate)),
            // A sentence cut before the input ran out (a forced cut) leaves
            // the rest in the link: the remaining call reads on.
            test(is_ne(&g.sentence_end_found, 0),
                 step(apply_rules),
                 alt(seq(inpEmpty(), alt(is_eq(mode, 3), is_eq(&g.input_exhausted, 1)), succeed()),
                     step(reset_sent_vars)))));
}

// Decides by input_end_reached alone, not by looking for words. Unless that is 1 it fails, which
// sends process_input on to its sentence tests; otherwise it gives out what is still owed for the
// chart, clears it and succeeds, which ends process_input.
int no_words_in_rulix(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p);
    // The indices come before clear_rulix because text_index reads the char_count tokens that it
    // erases. The counters are zeroed last, as text_index moves reported_char_pos. The pause
    // service is called only if a phone stands before the input end.
    return p.run(
        test(is_ne(&g.input_end_reached, 1), fail()),
        test(alt(seq(equal(&g.output_mode, &g.output_espr),
                     service_step(svc::print_enhanced_SPR, &g.input_end_ptr, &g.input_end_ptr)),
                 // The first phone position: with no phone in the chart,
                 // the chart start and the input end are one position, and
                 // the indices read before the end count from its last sync.
                 seq(opt(snap_right(&g.chart_start, stm::phone, at)),
                     opt(settle(at, stm::phone)),
                     step(text_index, at),
                     opt(prev_token(&g.input_end_ptr, stm::phone, nullptr, nullptr),
                         service_step(svc::handle_pause, &g.chart_start),
                         step(resetStreamArrayC))))),
        action(step(clear_rulix),
               put_i(&g.reported_char_pos, 0),
               put_i(&g.input_char_count, 0),
               succeed()));
}

// Walks the sentence word by word: next_token sets word_start and word_end around a token, and
// word_start then moves to word_end. The walk stops when word_end is null or reaches the input end
// or the chart's last position. Printing comes before init_rulix, which removes the tokens to be
// printed.
int apply_rules(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // english_sentence is zeroed first because the check only ever sets it to 1; otherwise the
    // answer for the sentence before would stick. word_start is nulled likewise, in case the chart
    // holds no word position to snap to.
    return p.run(action(step(init_symbolic_vars),
                        // Once per sentence: the phrase-level pass reads it per word.
                        put_i(&g.english_sentence, 0),
                        opt(service(svc::pure_english_check), put_i(&g.english_sentence, 1)),
                        put_null(&g.word_start),
                        opt(snap_right(&g.chart_start, stm::word, &g.word_start))),
                 // Per word token; positions without a token to their right are
                 // passed over.
                 while_(next_token(&g.word_start, stm::word, &g.word_start, &g.word_end),
                        action(step(run_text_module)),
                        test(not_equal(&g.output_mode, &g.rule_no), step(run_speech_module)),
                        test(alt(is_null(&g.word_end),
                                 equal(&g.word_end, &g.input_end_ptr),
                                 equal(&g.word_end, &g.chart_last)),
                             put(&g.word_start, &g.word_end),
                             break_loop()),
                        action(put(&g.word_start, &g.word_end))),
                 action(step(printouts), step(init_rulix), succeed()));
}

// Chinese syllables are made before the word and phrase rules, so both passes find them in the
// chart. The word-level pass runs first, the phrase-level pass on its result.
int run_text_module(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(step(init_tm_vars)),
        test(equal(&g.current_language, &g.lang_chinese), service_step(svc::create_chi_syllables)),
        action(service_step(svc::word_level_rules, &g.sym_start_a, &g.tm_next2_end),
               service_step(svc::phrase_level_rules, &g.sym_start_b, &g.tm_next_end),
               succeed()));
}

// Durations, then tone or intonation, then acoustic values are made for each syllable in turn; the
// index and the pause follow once the whole word is done. The acoustic values are skipped unless
// the output mode is speech.
int run_speech_module(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // x walks the syllables and to bounds them; a null to means no right bound. x0 is the phone
    // position at the word end. b, where the pause goes, is the next phone sync after x0, or x0
    // itself when there is none but a pause phone matches there. at is the char_count position
    // left of b, used for the index.
    Ptr x(p), to(p), x0(p), b(p), at(p);
    // Chinese text that is not purely English gets tones. Otherwise current_language is set to
    // English around the intonation service and then to Chinese. The speech branch at the end
    // succeeds by itself, so the enhanced print is reached only in other modes, and only at the
    // word that closes the phrase.
    return p.run(
        action(must(call(init_word_vars)),
               opt(snap_right(&g.syll_word_start, stm::syllable, x)),
               opt(snap_right(&g.syll_word_end, stm::syllable, to))),
        // Per syllable token of the word.
        while_(seq(not_null(x),
                   alt(is_null(to), no(no_token_between(stm::syllable, x, to))),
                   next_token(x, stm::syllable, &g.syll_start, &g.syll_end)),
               action(step(init_syll_vars), service_step(svc::generate_durations)),
               test(alt(seq(equal(&g.current_language, &g.lang_chinese),
                            no(service(svc::pure_english_check)),
                            service_step(svc::generate_sc_tone)),
                        seq(put(&g.current_language, &g.lang_english),
                            service_step(svc::generate_intonation),
                            put(&g.current_language, &g.lang_chinese)))),
               test(equal(&g.output_mode, &g.output_speech),
                    service_step(svc::generate_acoustic_vals)),
               action(put(x, &g.syll_end))),
        // After the word: its index and pause in speech, the enhanced
        // phonetic text at a phrase end.
        test(equal(&g.output_mode, &g.output_speech),
             opt(snap_right(&g.word_end, stm::phone, x0),
                 alt(next_sync(x0, stm::phone, b),
                     seq(scan_from(x0, stm::phone),
                         lit(universal::L::driver::pause_phone),
                         put(b, x0)))),
             opt(snap_left(b, stm::char_count, at)),
             step(text_index, at),
             service_step(svc::handle_pause, b),
             succeed()),
        test(equal(&g.output_mode, &g.output_espr),
             equal(&g.syll_word_end, &g.phrase_end_copy),
             service_step(svc::print_enhanced_SPR, &g.phrase_start_copy, &g.phrase_end_copy)),
        action(succeed()));
}

// Enhanced phonetic output returns at once and leaves the reported positions alone. Otherwise w
// gets the characters passed since the last report and n the number of user indices; the word
// callback runs before the user ones.
int text_index(Rulix_This_Struct *self, V *p_arg) {
    Proc p(self, {});
    Ptr pos(p, p_arg);
    Short w(p), n(p);
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.output_mode, &g.output_espr), succeed()),
                 action(step(get_indices, pos, w, &g.reported_char_pos, &g.reported_user_index, n),
                        step(wordIndexCallback, w),
                        step(do_user_index_callbacks, n),
                        succeed()));
}

// The step is counted from the last reported position: with last_pos 3 and a last nonzero orig of
// 9, word_step becomes 6 and last_pos 9. The user indices are counted separately, even when no
// orig is found.
int get_indices(Rulix_This_Struct *self, V *p_arg, V *word_step, V *last_pos, V *last_user,
                V *user_count) {
    Proc p(self, {});
    Ptr pos(p, p_arg);
    // In-out, because index_step is skipped when no nonzero orig is found: the caller's last
    // position then stands, and the next report still counts from it.
    InOutShort step_(p, word_step), lastPos(p, last_pos), lastUser(p, last_user);
    OutShort users(p, user_count);
    Short orig(p);
    return p.run(test(last_nonzero_field(pos, stm::char_count, fld::char_count::orig, orig),
                      index_step(orig, step_, lastPos)),
                 action(step(count_user_indices, pos, lastUser, users), succeed()));
}

// The same step on the usr_indx field: with last_user 2 and a last nonzero value of 5, user_count
// becomes 3, and do_user_index_callbacks makes three calls.
int count_user_indices(Rulix_This_Struct *self, V *p_arg, V *last_user, V *user_count) {
    Proc p(self, {});
    Ptr pos(p, p_arg);
    InOutShort lastUser(p, last_user);
    OutShort users(p, user_count);
    Short u(p);
    return p.run(test(last_nonzero_field(pos, stm::char_count, fld::char_count::usr_indx, u),
                      index_step(u, users, lastUser)),
                 action(succeed()));
}

// Unlike get_indices it reads orig at pos itself and does not look for an earlier nonzero one. An
// orig of 0 means no index here and leaves step and position unchanged. The two unnamed arguments
// keep the argument list of get_indices; user indices are not counted.
int get_enhanced_indices(Rulix_This_Struct *self, V *p_arg, V *word_step, V *last_pos, V *, V *) {
    Proc p(self, {});
    Ptr pos(p, p_arg);
    InOutShort step_(p, word_step), lastPos(p, last_pos);
    Short orig(p);
    return p.run(action(field_at(pos, stm::char_count, fld::char_count::orig, orig)),
                 test(is_ne(orig, 0), index_step(orig, step_, lastPos)),
                 action(succeed()));
}

// The callback is given no index, so only the number of calls tells the receiver how many were
// passed.
int do_user_index_callbacks(Rulix_This_Struct *self, V *n_arg) {
    Proc p(self, {});
    Short n(p, n_arg), i(p);
    return p.run(for_(i, 1, n, 1, action(step(userIndexCallback))), action(succeed()));
}

int printouts(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run_through(test(is_eq(&G(self).print_spr_switch, 1), service_step(svc::print_spr)));
}

// Each erase works on the range set last. char_count is cut only up to chart_end, because the
// counts beyond belong to waiting input and init_rulix still has to renumber them; the range is
// then widened again for Ms. inp is left to the callers.
int delete_2_more(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *first = &g.chart_first, *end = &g.input_end_ptr;
    return p.run(action(range(first, end),
                        erase(stm::phone),
                        erase(stm::morph),
                        erase(stm::word),
                        erase(stm::inton_phr),
                        erase(stm::klatt),
                        erase(stm::syllable),
                        erase(stm::F0),
                        range(first, &g.chart_end),
                        erase(stm::char_count),
                        range(first, end),
                        erase(stm::Ms),
                        succeed()));
}

// The range is set again since delete_2_more worked in its own procedure. The counters are not
// touched here: the callers zero reported_char_pos and input_char_count right after.
int clear_rulix(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(
        call(delete_2_more), range(&g.chart_first, &g.input_end_ptr), erase(stm::inp), succeed()));
}

// Either restarts an empty chart or removes the finished sentence and keeps the waiting input,
// renumbered from 0. It must come after the last use of the sentence's tokens, so apply_rules
// calls it at the end.
int init_rulix(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    const int cc = stm::char_count;
    Ptr x(p), l(p), r(p), end(p);
    Token t(p, cc);
    Short n(p);
    VarStruct *first = &g.chart_first, *inputEnd = &g.input_end_ptr;
    // The count at chart_end is saved in reported_char_pos before the deletions, since they erase
    // the token holding it. With 10 reported, waiting counts of 20 and 26 become 10 and 16, and
    // input_char_count ends at 16. reported_char_pos may be zeroed only after the loop, as every
    // subtraction uses it.
    return p.run(
        action(step(resetStreamArrayC)),
        // Nothing read beyond the sentence: the chart starts afresh.
        test(no_token_between(stm::word, first, &g.chart_last),
             no_token_between(stm::inp, &g.chart_end, inputEnd),
             reinit_all(),
             step(init_vars),
             succeed()),
        test(prev_token(&g.chart_end, cc, nullptr, nullptr, g.char_count_tok.ptr()),
             var_field(g.char_count_tok.ptr(), cc, fld::char_count::name, &g.reported_char_pos)),
        test(equal(&g.output_mode, &g.rule_no),
             wipe(stm::morph, first, inputEnd),
             wipe(stm::word, first, inputEnd),
             wipe(stm::inton_phr, first, inputEnd),
             wipe(stm::klatt, first, inputEnd),
             wipe(stm::syllable, first, inputEnd),
             wipe(stm::F0, first, inputEnd),
             wipe(stm::Ms, first, inputEnd),
             wipe(cc, first, &g.chart_end),
             wipe(stm::phone, first, inputEnd)),
        test(not_equal(&g.output_mode, &g.rule_no), step(delete_2_more)),
        action(wipe(stm::inp, first, &g.chart_end),
               put_i(&g.input_char_count, 0),
               opt(snap_right(&g.chart_end, cc, x))),
        // The waiting input counts from 0 again: each char_count token is
        // made anew with its count less what was reported.
        while_(seq(not_equal(x, &g.chart_last), next_token(x, cc, l, r, t)),
               action(var_field(t, cc, fld::char_count::name, n),
                      run([&] { setShort(*n.v(), n.value() - g.reported_char_pos.sval); }),
                      put(&g.input_char_count, n),
                      range(l, r),
                      erase(cc),
                      name_token(t, n),
                      insert(cc, t),
                      put(x, r))),
        action(put_i(&g.reported_char_pos, 0)),
        // The separators left over from the sentence before.
        test(scan_from(first, stm::inp),
             greedy(1, lit(universal::L::driver::leading_run)),
             search(end),
             range(first, end),
             erase(stm::inp)),
        action(succeed()));
}
