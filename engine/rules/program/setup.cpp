// Variable set-up: per start, per sentence, per word range, per phrase and
// per syllable.
#include <rulix/rulekit_text.h>
#include "literals.h"

#include "rule_support.h"

using namespace univ;
using namespace rk;

// Prepares the chart and the globals for a start. The streams are emptied before the input end
// sync is made, and the sync is projected into the other nine streams before chart_end is set from
// it, since chart_end must be a place they all share. If the sync cannot be made, a rule error is
// raised. chart_start has to be set before count_start_ptr and time_ref copy it. init_lang_vars
// runs near the end, when the shared variables are set; pause_scale follows it, so the 10 would
// replace a value given there.
int init_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The chart's fixed ends. The input end is a sync of its own in front of last, so text put in
    // later lies between first and that sync.
    VarStruct *first = &g.chart_first, *last = &g.chart_last;
    // This template gets bk_index 1 like the plain phrase template, and the type u_comma besides.
    VarStruct *comma = g.default_comma_phrase_token.ptr();
    return p.run(action(
        put_var_field(g.default_word_token.ptr(), stm::word, fld::word::stress_level, 1),
        // A new word is not foreign: the template is all 0 but its stress
        // level, and forgn 0 is ~yes (the chart's default token of the
        // stream says yes; were the template to take it, every token would
        // be English from the per-token foreign-word test on).
        put_var_field(
            g.default_word_token.ptr(), stm::word, fld::word::forgn, val::word_forgn::not_yes),
        put_var_field(g.default_phrase_token.ptr(), stm::inton_phr, fld::inton_phr::bk_index, 1),
        put_var_field(comma, stm::inton_phr, fld::inton_phr::type, val::inton_phr_type::u_comma),
        put_var_field(comma, stm::inton_phr, fld::inton_phr::bk_index, 1),
        put_i(&g.year_mode, 1),
        put_i(&g.token_pending, 0),
        put(&g.spellout_mode, &g.spell_out_mode_0),
        put(&g.phrase_prediction, &g.rule_yes),
        put(&g.acronyms_enabled, &g.rule_yes),
        put(&g.input_token_ptr, first),
        put(&g.chart_start, first),
        put_i(&g.abbr_dict_enabled, 1),
        // The input end: a sync of all ten streams in front of chart_last,
        // with nothing between chart_first and it (the streams' initial
        // filler tokens go: every "empty" test of the driver means empty).
        range(first, last),
        erase(stm::inp),
        erase(stm::char_count),
        erase(stm::phone),
        erase(stm::morph),
        erase(stm::word),
        erase(stm::inton_phr),
        erase(stm::klatt),
        erase(stm::syllable),
        erase(stm::F0),
        erase(stm::Ms),
        alt(new_sync(stm::inp, first, last, &g.input_end_ptr),
            seq(run([&] { rulixRaiseError(self, "the input end cannot be made"); }))),
        project_into(&g.input_end_ptr,
                     {stm::char_count,
                      stm::phone,
                      stm::morph,
                      stm::word,
                      stm::inton_phr,
                      stm::klatt,
                      stm::syllable,
                      stm::F0,
                      stm::Ms}),
        put(&g.count_start_ptr, &g.chart_start),
        put(&g.chart_end, &g.input_end_ptr),
        put(&g.output_mode, &g.output_speech),
        name_token(g.voice_settings.ptr(), int16_t{1}),
        put_i(&g.tone_track_value, 0),
        put_i(&g.formant_request, 0),
        put(&g.time_ref, &g.chart_start),
        put_d(&g.speed_percent, 100.0),
        step(init_lang_vars),
        put_l(&g.pause_scale, 10),
        succeed()));
}

// Puts the globals back to the start of a sentence. word_vals is first copied from the default
// word token and then given its name, as the copy would overwrite the name. The language and
// phrase resets come after the times and pointers, so they start from cleared values, and
// word_scan_start is taken from the sentence_start set at the top. The test in the middle stands
// apart from the two actions: if chart_first is not in the inp stream, first_input_ptr keeps its
// value and the rest still runs.
int reset_sent_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A sentence starts at the chart's beginning, so the start, count, time and f0 pointers all go
    // back to this one place, while chart_end returns to the input end.
    VarStruct *first = &g.chart_first;
    return p.run(action(put(&g.sentence_start, first),
                        put(&g.chart_end, &g.input_end_ptr),
                        put(&g.normalized_end_ptr, first),
                        put(&g.count_start_ptr, first),
                        put_null(&g.sent_end_candidate),
                        put_i(&g.token_pending, 0),
                        put_i(&g.input_end_reached, 0),
                        put_i(&g.normalized_char_count, 0),
                        put_i(&g.spelled_forced_synthesis, 0),
                        put_i(&g.sentence_end_found, 0),
                        put_i(&g.prev_token_kind, 0),
                        put_i(&g.token_kind, 0),
                        put_i(&g.anno_word_cat, 0),
                        // The user indices of a sentence are counted from 0, and
                        // so are those already reported.
                        put_i(&g.anno_user_index, 0),
                        put_i(&g.reported_user_index, 0),
                        put_i(&g.index_carry, 0)),
                 test(in_stream(first, stm::inp), put(&g.first_input_ptr, first)),
                 action(put(g.word_vals.ptr(), g.default_word_token.ptr()),
                        put_var_field(g.word_vals.ptr(), stm::word, fld::word::name, 1),
                        put_null(&g.word_start),
                        put_d(&g.prev_time_ref_ms, 0.0),
                        put_d(&g.seg_start_time, 0.0),
                        put_d(&g.time_ref_ms, 0.0),
                        put_d(&g.next_seg_end_time, 0.0),
                        put_d(&g.syll_start_time, 0.0),
                        put_d(&g.syll_end_time, 0.0),
                        put_d(&g.f0_insert_time, 0.0),
                        put(&g.time_ref, first),
                        put(&g.f0_insert_ptr, first),
                        put_i(&g.num_formants, 0),
                        put_i(&g.vowel_carry, 0),
                        put_d(&g.synth_range_time, 10000.0),
                        put_null(&g.postnuc_ptr),
                        step(reset_lang_sent_vars),
                        put(&g.word_scan_start, &g.sentence_start),
                        service_step(svc::reset_phrase_vars),
                        step(increment_output_file_number),
                        succeed()));
}

// Counts the output file number up within two ranges and leaves it alone at their ends. 998
// becomes 999 and stays there; 1000 is left as it is; 1001 becomes 1002, and so on up to 1999,
// where the count stops. The number therefore cannot run from the first range into the second.
int increment_output_file_number(Rulix_This_Struct *self) {
    Proc p(self, {});
    VarStruct *n = &G(self).output_file_number;
    // Zero is ruled out first, because it would pass the test for 998 or less and start a count
    // that was not asked for.
    return p.run_through(test(is_ne(n, 0),
                              alt(is_le(n, 998), seq(is_ge(n, 1001), is_le(n, 1998))),
                              run([n] { setShort(*n, n->sval + 1); })));
}

// Needs sentence_start, which reset_sent_vars sets. The three chi_ pointers are touched only when
// the current language is Chinese; under another language they keep what they held, so rules for
// other languages must not read them.
int init_symbolic_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(put_i(&g.word_build_count, 0),
                                put(&g.sym_start_a, &g.sentence_start),
                                put(&g.sym_start_b, &g.sentence_start)),
                         test(equal(&g.current_language, &g.lang_chinese),
                              put(&g.chi_syll_start, &g.sentence_start),
                              put_null(&g.chi_syll_word_end),
                              put_null(&g.chi_syll_phrase_end)));
}

// Looks up to two words ahead of word_end. Each result is first given the previous end and then
// overwritten if a token follows, so neither is left over from an earlier word. With one word to
// come, both results are that word's end; with none, both equal word_end. If word_end is not in
// the word stream, both keep their old values.
int init_tm_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    const int s = stm::word;
    // The ends of the next two word tokens (where a token follows).
    return p.run_through(test(in_stream(&g.word_end, s),
                              put(&g.tm_next_end, &g.word_end),
                              opt(next_token(&g.word_end, s, nullptr, &g.tm_next_end)),
                              put(&g.tm_next2_end, &g.tm_next_end),
                              opt(next_token(&g.tm_next_end, s, nullptr, &g.tm_next2_end))));
}

// Null stands for no word. set_adjacent_word_ptrs tests for it and looks for no neighbours on a
// side whose pointer is null.
int init_current_word_ptrs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(put_null(&g.word_left),
                                put_null(&g.word_right),
                                put_null(&g.morph_word_left),
                                put_null(&g.morph_word_right)));
}

// Clears the three words on either side. set_adjacent_word_ptrs calls this before it searches, so
// a neighbour it does not reach reads as null and not as the neighbour of an earlier word.
int init_adjacent_word_ptrs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(put_null(&g.prev1_left),
                                put_null(&g.prev1_right),
                                put_null(&g.prev2_left),
                                put_null(&g.prev2_right),
                                put_null(&g.prev3_left),
                                put_null(&g.prev3_right),
                                put_null(&g.next1_left),
                                put_null(&g.next1_right),
                                put_null(&g.next2_left),
                                put_null(&g.next2_right),
                                put_null(&g.next3_left),
                                put_null(&g.next3_right)));
}

// Forgets the current word together with its neighbours. set_adjacent_word_ptrs must not use this
// one, as it starts from word_left and word_right and would lose them.
int init_word_ptrs(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run_through(action(step(init_current_word_ptrs), step(init_adjacent_word_ptrs)));
}

// Finds up to three words on each side of the current one, as many as the two arguments ask for.
// With before = 2, prev1 and prev2 are looked for and prev3 stays null; an argument above 3 finds
// no more than 3 does. word_left and word_right must be set beforehand.
int set_adjacent_word_ptrs(Rulix_This_Struct *self, V *before_arg, V *after_arg) {
    Proc p(self, {});
    // stop ends the search on one side at the first word not found, so there is no gap among the
    // neighbours. It is set back to 0 between the sides, or a fence on the left would also
    // suppress the words on the right.
    Short before(p, before_arg), after(p, after_arg), stop(p);
    // x is where the search stands. It starts at the current word's edge and moves to the far edge
    // of each word found.
    Ptr x(p), at(p);
    RuleGlobals &g = G(self);
    const int s = stm::word;
    // The k-th word before: the token left of x, unless a word fence stops
    // the scan first.
    auto prev = [&](int k, VarStruct *l, VarStruct *r) {
        // The second branch is reached when any part of the first fails: no place to snap to, a
        // fence there, or no token to the left. x moves last, after the token has been read.
        return test(
            is_eq(stop, 0),
            is_gt(before, k),
            not_null(x),
            alt(seq(snap_left(x, s, at), no(fenced(at, s)), prev_token(at, s, l, r), put(x, l)),
                put_i(stop, 1)));
    };
    // The k-th word after. Unlike the search to the left, this one makes no test for a fence; it
    // ends when no token follows.
    auto next = [&](int k, VarStruct *l, VarStruct *r) {
        return test(is_eq(stop, 0),
                    is_gt(after, k),
                    not_null(x),
                    alt(seq(next_token(x, s, l, r), put(x, r)), put_i(stop, 1)));
    };
    // The steps go from the nearest word outwards, since each begins where the one before left x.
    return p.run(action(step(init_adjacent_word_ptrs), put(x, &g.word_left)),
                 prev(0, &g.prev1_left, &g.prev1_right),
                 prev(1, &g.prev2_left, &g.prev2_right),
                 prev(2, &g.prev3_left, &g.prev3_right),
                 action(put(x, &g.word_right), put_i(stop, 0)),
                 next(0, &g.next1_left, &g.next1_right),
                 next(1, &g.next2_left, &g.next2_right),
                 next(2, &g.next3_left, &g.next3_right),
                 action(succeed()));
}

// Takes the word's own ends as the ends for the syllable rules. Under lang_code_3 both are left
// alone, so there syll_word_end can still be the word_start that init_phrase_vars gave it.
int set_syll_stream_word_ptrs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(test(not_equal(&g.current_language, &g.lang_code_3),
                              put(&g.syll_word_start, &g.word_start),
                              put(&g.syll_word_end, &g.word_end)));
}

// Turns the fields of the phrase token at phrase_start into an intonation class and tone codes, so
// phrase_start must be set first. The tests follow one another and a later match replaces an
// earlier one. A u_dot phrase is first phr_statement; with bk_index 1, a low phrase tone and a
// high boundary tone it ends as phr_continuation, except under language codes 2, 3 and 5. A type
// that no test names leaves the class of the phrase before, unless the continuation test applies.
int init_phr_feature_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    const int s = stm::inton_phr;
    namespace t = val::inton_phr_type;
    Short type(p), tone(p), bound(p), bk(p), sylls(p);
    // Used for the Chinese one-syllable check. at is the first syllable place from the sentence
    // start and end is where that syllable ends. The flag is set to false beforehand and becomes
    // true only if end falls on the sentence end.
    Ptr at(p), end(p);
    // Points at the global itself, so each put to cls takes effect at once and the last one
    // stands.
    VarStruct *lang = &g.current_language, *cls = &g.phrase_inton_class;
    // Both tone codes are set to phr_none before the tone tests, so a field with neither the high
    // nor the low value does not keep the code of an earlier phrase.
    return p.run(
        // The phrase token at phrase_start (fields 0 without one).
        test(field_at(&g.phrase_start, s, fld::inton_phr::type, type),
             field_at(&g.phrase_start, s, fld::inton_phr::phr_tone, tone),
             field_at(&g.phrase_start, s, fld::inton_phr::bound_tone, bound),
             field_at(&g.phrase_start, s, fld::inton_phr::bk_index, bk),
             field_at(&g.phrase_start, s, fld::inton_phr::syll_num, sylls)),
        test(is_eq(type, t::u_comma), put(cls, &g.phr_comma)),
        test(is_eq(type, t::wh_qm),
             not_equal(lang, &g.lang_code_5),
             not_equal(lang, &g.lang_code_2),
             not_equal(lang, &g.lang_code_7),
             put(cls, &g.phr_statement)),
        test(is_eq(type, t::dun), equal(lang, &g.lang_chinese), put(cls, &g.chi_dun_class)),
        test(alt(is_eq(type, t::alt_qm), is_eq(type, t::u_dot), is_eq(type, t::u_semi)),
             put(cls, &g.phr_statement)),
        test(alt(is_eq(type, t::u_qm), is_eq(type, t::u_qm_qm)), put(cls, &g.phr_interrogative)),
        test(alt(is_eq(type, t::u_x), is_eq(type, t::u_x_x)), put(cls, &g.phr_exclamative)),
        action(put(&g.phrase_tone_code, &g.phr_none), put(&g.boundary_tone_code, &g.phr_none)),
        test(is_eq(tone, val::inton_phr_phr_tone::h), put(&g.phrase_tone_code, &g.tone_high)),
        test(is_eq(tone, val::inton_phr_phr_tone::l), put(&g.phrase_tone_code, &g.tone_low)),
        test(is_eq(bound, val::inton_phr_bound_tone::hb), put(&g.boundary_tone_code, &g.tone_high)),
        test(is_eq(bound, val::inton_phr_bound_tone::lb), put(&g.boundary_tone_code, &g.tone_low)),
        action(put(&g.phrase_bk_index, bk)),
        // A Chinese phrase of one syllable: is it the whole sentence?
        test(equal(lang, &g.lang_chinese),
             put(&g.chi_phrase_sylls, sylls),
             put(&g.chi_single_syll_sentence, &g.rule_false),
             opt(is_eq(&g.chi_phrase_sylls, 1),
                 snap_right(&g.sentence_start, stm::syllable, at),
                 // Ends there: the sentence end's position (the mark after
                 // the syllable has no syllable of its own).
                 next_token(at, stm::syllable, nullptr, end),
                 same_position(end, &g.sentence_end, stm::syllable),
                 put(&g.chi_single_syll_sentence, &g.rule_true))),
        test(not_equal(lang, &g.lang_code_2),
             not_equal(lang, &g.lang_code_3),
             not_equal(lang, &g.lang_code_5),
             is_eq(&g.phrase_bk_index, 1),
             equal(&g.phrase_tone_code, &g.tone_low),
             equal(&g.boundary_tone_code, &g.tone_high),
             put(cls, &g.phr_continuation)),
        action(succeed()));
}

// Run by init_word_vars for a word that starts at a phrase boundary. phrase_start has to be found
// before init_phr_feature_vars reads the token there, which is why that step closes the action.
// phrase_initial_word and, at the sentence start, sentence_initial_phrase are raised here; the
// caller has lowered both just before, so they are not lowered here.
int init_phrase_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    const int s = stm::inton_phr;
    // Each phrase end is set to null before the optional search, so a search that finds nothing
    // leaves null and not the last phrase's pointer. The copies are made after both searches.
    return p.run(action(put_null(&g.target_ptr),
                        put_null(&g.phrase_start),
                        opt(snap_left(&g.word_start, s, &g.phrase_start)),
                        put_null(&g.phrase_end),
                        opt(snap_right(&g.word_end, s, &g.phrase_end)),
                        put(&g.syll_word_end, &g.word_start),
                        put(&g.phrase_start_copy, &g.phrase_start),
                        put(&g.phrase_end_copy, &g.phrase_end),
                        put_null(&g.nucleus_start),
                        put_null(&g.nucleus_end),
                        put_null(&g.acoustic_nuc_start),
                        put_null(&g.acoustic_nuc_end),
                        put_null(&g.prev_acoustic_nuc_start),
                        put_null(&g.prev_acoustic_nuc_end),
                        put_i(&g.phrase_syll_count, 0),
                        put_i(&g.phrase_word_flag, 0),
                        put(&g.phrase_initial_word, &g.rule_true),
                        put_i(&g.phrase_final_syll, 0),
                        step(init_phr_feature_vars)),
                 test(same_sync(&g.word_start, &g.sentence_start),
                      put(&g.sentence_initial_phrase, &g.rule_true)),
                 action(succeed()));
}

// Sets up one word, between word_start and word_end. The four flags are lowered first, because
// init_phrase_vars may raise two of them. set_syll_stream_word_ptrs has to come before the
// syllable count and the tests at the word's end, which all go by syll_word_end. The stress level
// is 0 unless the word token gives another; a negative level skips the search for the most
// stressed syllable. Last, word_stress_position returns to position_before, from where
// init_syll_vars moves it on.
int init_word_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    const int k = stm::klatt;
    VarStruct *lang = &g.current_language;
    // These move along by one word: the current becomes the previous, the next becomes the
    // current, and the next is read again at word_end. For the word at the sentence start, the
    // next is first loaded from word_start, or cleared, so that no token of the last sentence
    // moves in. If there is no token at word_end, the next keeps the same values as the current.
    VarStruct *wordKlatt = g.word_klatt.ptr(), *nextKlatt = g.next_klatt.ptr();
    // foreign_unit is 0 unless the word token's forgn field is yes, so a word without a token
    // counts as not foreign.
    Short forgn(p);
    // Where the phrase token to the left of the word's end stops. Only if that is the very same
    // sync is the word the last of its phrase.
    Ptr end(p);
    return p.run(
        action(put(&g.sentence_initial_phrase, &g.rule_false),
               put(&g.phrase_initial_word, &g.rule_false),
               put(&g.next_phone_match, &g.rule_false),
               put(&g.phrase_final_word, &g.rule_false)),
        test(in_stream(&g.word_start, stm::inton_phr), step(init_phrase_vars)),
        // The klatt tokens of this word and the next.
        action(put(g.prev_word_klatt.ptr(), wordKlatt)),
        test(equal(&g.sentence_initial_phrase, &g.rule_true),
             alt(copy_token_at(&g.word_start, k, nextKlatt), clear_token(nextKlatt, k))),
        action(
            put(wordKlatt, nextKlatt),
            opt(copy_token_at(&g.word_end, k, nextKlatt)),
            var_field(wordKlatt, k, fld::klatt::stretch_fac, &g.word_speed),
            var_field(nextKlatt, k, fld::klatt::stretch_fac, &g.next_word_speed),
            service_step(svc::init_scvoice_vars),
            must(call(set_syll_stream_word_ptrs)),
            put_i(&g.word_stress_level, 0),
            opt(field_at(&g.word_start, stm::word, fld::word::stress_level, &g.word_stress_level))),
        test(alt(equal(lang, &g.lang_chinese),
                 equal(lang, &g.lang_code_3),
                 equal(lang, &g.lang_code_7),
                 equal(lang, &g.lang_code_9)),
             service_step(
                 svc::count_sylls, &g.syll_word_start, &g.syll_word_end, &g.word_syll_total)),
        test(is_ge(&g.word_stress_level, 0), service_step(svc::find_most_stressed_syll)),
        action(put_i(&g.foreign_unit, 0)),
        test(field_at(&g.word_start, stm::word, fld::word::forgn, forgn),
             is_eq(forgn, val::word_forgn::yes),
             put_i(&g.foreign_unit, 1)),
        // The word ends a phrase: a phrase token ends where it ends.
        test(in_stream(&g.syll_word_end, stm::inton_phr),
             prev_token(&g.syll_word_end, stm::inton_phr, nullptr, end),
             same_sync(end, &g.syll_word_end),
             put(&g.phrase_final_word, &g.rule_true)),
        test(scan_from(&g.syll_word_end, stm::phone),
             lit(universal::L::setup::test_phone),
             put(&g.next_phone_match, &g.rule_true)),
        action(put(&g.word_stress_position, &g.position_before),
               put(&g.word_final_syll, &g.rule_false),
               put(&g.pause_flag, &g.rule_false),
               put_i(&g.word_syll_count, 0),
               succeed()));
}

// Sets up one syllable, between syll_start and syll_end, and relies on init_word_vars having run
// for its word. word_final_syll, phrase_final_syll and pause_flag are only raised here, at the
// syllable that ends the word; the word and phrase set-up lower them again. A syllable counts as
// unstressed if its own stress is 0 or the word's stress level is negative.
int init_syll_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // pos moves at most one step per syllable, as the first alternative that fits ends the choice.
    // If the third of five syllables is the most stressed, the values are before, just before, at,
    // just after and after. If it is the first, its start matches at once and pos goes straight to
    // position_at. At a negative word stress level, pos stays at position_before.
    VarStruct *pos = &g.word_stress_position, *most = &g.most_stressed_syll;
    // The nucleus pointers are saved as the previous ones before they are cleared; the other way
    // round, the previous ones would be null too. At the first syllable of a phrase they are null
    // in any case, since init_phrase_vars cleared them.
    return p.run(
        action(put(&g.prev_acoustic_nuc_start, &g.acoustic_nuc_start),
               put(&g.prev_acoustic_nuc_end, &g.acoustic_nuc_end),
               put(&g.prev_nucleus_end, &g.nucleus_end),
               put_null(&g.acoustic_nuc_start),
               put_null(&g.acoustic_nuc_end),
               put_null(&g.nucleus_start),
               put_null(&g.nucleus_end),
               run([&] {
                   // Both counts are 0 before the first syllable, this one from init_word_vars and
                   // the next from init_phrase_vars. They therefore include the current syllable:
                   // the second syllable of a word sees 2 here.
                   setShort(g.word_syll_count, g.word_syll_count.sval + 1);
                   setShort(g.phrase_syll_count, g.phrase_syll_count.sval + 1);
               })),
        test(
            same_sync(&g.syll_end, &g.syll_word_end),
            put(&g.word_final_syll, &g.rule_true),
            opt(equal(&g.phrase_final_word, &g.rule_true), put(&g.phrase_final_syll, &g.pf_syll_1)),
            opt(equal(&g.next_phone_match, &g.rule_true), put(&g.pause_flag, &g.rule_true))),
        action(put_i(&g.syll_stress, 0),
               opt(field_at(&g.syll_start, stm::syllable, fld::syllable::name, &g.syll_stress))),
        // The Chinese rules read the syllable's tone codes from the copy
        // too (its f0level), not only the weight.
        test(equal(&g.current_language, &g.lang_chinese),
             alt(seq(scan_from(&g.syll_start, stm::syllable),
                     pass_token(),
                     save_token(g.chi_syll_token.ptr())),
                 put_var_field(
                     g.chi_syll_token.ptr(), stm::syllable, fld::syllable::name, &g.syll_stress))),
        action(put(&g.syll_unstressed, &g.rule_false)),
        test(alt(is_eq(&g.syll_stress, 0), is_lt(&g.word_stress_level, 0)),
             put(&g.syll_unstressed, &g.rule_true)),
        // Where the syllable stands to the word's most stressed one.
        test(is_ge(&g.word_stress_level, 0),
             alt(seq(equal(pos, &g.position_just_after), put(pos, &g.position_after)),
                 seq(equal(pos, &g.position_at), put(pos, &g.position_just_after)),
                 seq(equal(pos, &g.position_just_before),
                     put(pos, &g.position_at),
                     put(most, &g.syll_start)),
                 seq(equal(pos, &g.position_before),
                     alt(seq(same_sync(&g.syll_end, most), put(pos, &g.position_just_before)),
                         seq(same_sync(&g.syll_start, most), put(pos, &g.position_at)))))),
        action(succeed()));
}
