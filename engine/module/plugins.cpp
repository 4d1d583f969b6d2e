// The module's plug-in table: the one place where the rule layers and the
// languages meet.
#include <mandarin_module/tables.h>
#include <rules_universal/plugins.h>

#include <mandarin/engine_calls.h>
#include <mandarin/engine_link.h>
#include <mandarin/user_dict.h>
#include <rules_chinese/frontend.h>
#include <rules_chinese/lexicon.h>
#include <rules_chinese/notation.h>
#include <rules_chinese/phrasing.h>
#include <rules_chinese/procedures.h>
#include <rules_chinese/pronunciation.h>
#include <rules_chinese/speech.h>
#include <rules_chinese/tones.h>
#include <rules_english/frontend.h>
#include <rules_english/morphology.h>
#include <rules_english/phrase_stress.h>
#include <rules_english/phrasing.h>
#include <rules_english/procedures.h>
#include <rules_english/pronunciation.h>
#include <rules_english/speech.h>
#include <rules_english/stress.h>
#include <rules_english/word_classes.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>

#include "annotation_procs.h"
#include "enhanced_spr_procs.h"
#include "rule_support.h"
#include "speech_passes.h"
#include "speech_passes2.h"
// Pinyin end to end: the host's phoneme messages.
#include <mandarin/engine_calls.h>

namespace {

constexpr RulePlugins makeModuleTable() {
    RulePlugins t{};
    t.service[svc::normalize_text] = plug<&normalize_text>;
    t.service[svc::potential_sent_end] = plug<&potential_sent_end>;
    t.service[svc::create_sentence] = plug<&create_sentence>;
    t.service[svc::generate_durations] = plug<&generate_durations>;
    t.service[svc::generate_intonation] = plug<&generate_intonation>;
    t.service[svc::find_most_stressed_syll] = plug<&find_most_stressed_syll>;
    // Text front end III.
    t.service[svc::process_annotation] = plug<&process_annotation>;
    // Speech passes II: the acoustic pass and the pauses.
    t.service[svc::generate_acoustic_vals] = plug<&generate_acoustic_vals>;
    t.service[svc::handle_pause] = plug<&handle_pause>;
    // Linguistic structure I and Chinese syllables: the counters and
    // deletions the front end and the speech passes call, the drivers, the
    // Chinese constants and inventory, syllables and the English set-up the
    // Chinese one calls.
    // build_words: see the phrasing block below.
    t.service[svc::count_sylls] = plug<&count_sylls>;
    t.service[svc::delete_inp_from_left] = plug<&delete_inp_from_left>;
    t.service[svc::delete_inp_from_right] = plug<&delete_inp_from_right>;
    t.service[svc::word_level_rules] = plug<&word_level_rules>;
    t.service[svc::phrase_level_rules] = plug<&phrase_level_rules>;
    t.service[svc::estimate_nsylls] = plug<&estimate_nsylls>;
    t.service[svc::num_words_in_range] = plug<&num_words_in_range>;
    t.service[svc::in_syllable] = plug<&in_syllable>;
    t.service[svc::delete_phone_from_left] = plug<&delete_phone_from_left>;
    t.service[svc::set_chi_global_constants] = plug<&set_chi_global_constants>;
    t.service[svc::init_chi_vars] = plug<&init_chi_vars>;
    t.service[svc::init_chi_eng_vars] = plug<&init_chi_eng_vars>;
    t.service[svc::reset_chi_sent_vars] = plug<&reset_chi_sent_vars>;
    t.service[svc::register_chi_phones] = plug<&register_chi_phones>;
    t.service[svc::create_chi_syllables] = plug<&create_chi_syllables>;
    t.service[svc::chi_symbolic_rules] = plug<&chi_symbolic_rules>;
    // Text front end II: the user-dictionary volumes the rules look up
    // (0 tokens, 1 roots, 2 abbreviations), set at start.
    t.service[svc::init_user_dicts] = plug<&init_user_dicts>;
    // Phrasing: the sentence cut, the phrase set-up of every sentence, the
    // Chinese procedures the phrasing calls and the Chinese phrase-break
    // hooks.
    t.service[svc::build_phrases] = plug<&build_phrases>;
    t.service[svc::delimit_sentence] = plug<&delimit_sentence>;
    t.service[svc::reset_phrase_vars] = plug<&reset_phrase_vars>;
    t.service[svc::chi_post_comma_phrase] = plug<&chi_post_comma_phrase>;
    t.service[svc::estimate_numsylls] = plug<&estimate_numsylls>;
    t.service[svc::num_sylls_in_range] = plug<&num_sylls_in_range>;
    t.service[svc::set_chi_min_syll_vals] = plug<&set_chi_min_syll_vals>;
    t.hook[hook::lang_non_phrasal_comma].chi = plug<&chi_non_phrasal_comma>;
    t.hook[hook::apply_lang_comma_rules].chi = plug<&apply_chi_comma_rules>;
    t.hook[hook::find_lang_obligatory_phrase].chi = plug<&find_chi_obligatory_phrase>;
    t.hook[hook::find_lang_potential_phrase].chi = plug<&find_chi_potential_phrase>;
    t.service[svc::build_words] = plug<&build_words>;
    // With sentences cut, the real count of normalised characters: forced
    // synthesis and the read limit see what was read.
    t.service[svc::count_cumulative_chars] = plug<&count_cumulative_chars>;
    // Chinese word pipeline: the phonetic notation and the Chinese
    // annotations.
    t.service[svc::print_spr] = plug<&print_spr>;
    t.service[svc::chi_word_cat_anno] = plug<&chi_word_cat_anno>;
    t.service[svc::input_type_anno] = plug<&input_type_anno>;
    t.hook[hook::lang_specific_SPR].chi = plug<&print_chi_SPR>;
    t.hook[hook::print_lang_espr_phone].chi = plug<&print_chi_espr_phone>;
    t.service[svc::print_chi_espr_tone] = plug<&print_chi_espr_tone>;
    t.hook[hook::insert_spr_phone].chi = plug<&insert_chi_spr_phone>;
    // The Chinese word pipeline: letters to phones, adjustments, stress,
    // tone sandhi; the Chinese phrase-level rules (none).
    t.service[svc::generate_chi_diaphons] = plug<&generate_chi_diaphons>;
    t.service[svc::adjust_phones] = plug<&adjust_phones>;
    t.service[svc::assign_chi_stress] = plug<&assign_chi_stress>;
    t.service[svc::tone_sandhi] = plug<&tone_sandhi>;
    t.service[svc::multisyll_sandhi] = plug<&multisyll_sandhi>;
    t.hook[hook::lang_phrase_level_rules].chi = plug<&chi_phrase_level_rules>;
    // Chinese durations and the pitch set-up of a word.
    t.hook[hook::find_nucleus].chi = plug<&find_chi_nucleus>;
    t.hook[hook::assign_cons_durs].chi = plug<&chi_cons_durs>;
    t.hook[hook::assign_nuc_durs].chi = plug<&assign_chi_nuc_durs>;
    t.hook[hook::which_get_non_vowels].chi = plug<&get_stanchi_non_vowels>;
    t.hook[hook::get_trans_dur].chi = plug<&get_chi_trans_dur>;
    t.service[svc::init_scvoice_vars] = plug<&init_scvoice_vars_entry>;
    t.service[svc::pure_english_check] = plug<&pure_english_check>;
    // Chinese consonant targets: the consonant hook's Chinese target.
    t.hook[hook::con_vals].chi = plug<&chi_con_vals>;
    // Phonetic notation input.
    t.service[svc::handle_SPR] = plug<&handle_SPR>;
    // Chinese tone contour and vowel targets: the contour of a syllable
    // (with tone_base and tone_base_step) and the vowel targets.
    t.service[svc::generate_sc_tone] = plug<&generateScToneEntry>;
    t.hook[hook::nucleus_vals].chi = plug<&stanchi_vals>;
    // The nucleus amplitude: without it a vowel has no voicing at all.
    t.hook[hook::get_nuc_AV].chi = plug<&get_stanchi_nuc_AV>;
    // Chinese text forms: letters, numbers, dates, telephone numbers and
    // the Chinese action dictionaries.
    t.hook[hook::tok_dict].chi = plug<&chi_tok_dict>;
    t.hook[hook::abbr].chi = plug<&chi_abbr>;
    t.hook[hook::convert_double].chi = plug<&convert_chi_double>;
    t.hook[hook::normalize_letters].chi = plug<&normalize_chi_letters>;
    t.hook[hook::acrotest].chi = plug<&chi_acrotest>;
    t.hook[hook::convert_monetary_exp].chi = plug<&convert_chi_monetary_exp>;
    t.hook[hook::lang_hyphen_between_nums].chi = plug<&chi_hyphen_between_nums>;
    t.hook[hook::get_lang_nuclear_accent].chi = plug<&get_chi_nuclear_accent>;
    t.service[svc::convert_chi_phone_and_postcode] = plug<&convert_chi_phone_and_postcode>;
    t.service[svc::chi_words] = plug<&chi_words>;
    // Services one Chinese area gives another: the formants a segment
    // leaves for the next (vowel targets, called by the consonant targets)
    // and the levels of a pitch code (sandhi, called by the tone contour).
    t.service[svc::get_preformant_var] = plug<&get_preformant_var>;
    t.service[svc::get_tone_level] = plug<&get_tone_level>;
    // Pinyin end to end: each synthesized range tells the host where its
    // phone starts (the application's phoneme messages).
    t.service[svc::placePhoneme] = plug<&placePhoneme>;
    t.service[svc::placePhonemeText] = plug<&placePhonemeText>;
    // Enhanced phonetic text for concatenative voices.
    t.service[svc::print_enhanced_SPR] = plug<&print_enhanced_SPR>;
    // Chinese text forms through the module: the character names, the
    // digit reader and the per-token foreign-word test.
    t.hook[hook::char_name].chi = plug<&chi_char_name>;
    t.hook[hook::convert_lang_digits_to_words].chi = plug<&convert_chi_digits_to_words>;
    t.service[svc::set_foreign_word_vals] = plug<&set_foreign_word_vals>;
    // The stress, counting and boundary procedures the letter and symbol
    // classes call.
    t.service[svc::mark_word_stress] = plug<&mark_word_stress>;
    t.service[svc::mark_word_str_annot] = plug<&mark_word_str_annot>;
    t.service[svc::count_chars] = plug<&count_chars>;
    t.service[svc::reset_endptr] = plug<&reset_endptr>;
    t.service[svc::is_spr] = plug<&is_spr>;
    t.service[svc::insert_non_phrase_pause] = plug<&insert_non_phrase_pause>;
    // The English foundation: the constants, the variable set-up the
    // Chinese one calls, the inventory, the word pipeline, the notation
    // and the syllables a spelling suggests.
    t.service[svc::set_eng_global_constants] = plug<&set_eng_global_constants>;
    t.service[svc::init_eng_vars] = plug<&init_eng_vars>;
    t.service[svc::register_eng_phones] = plug<&register_eng_phones>;
    t.service[svc::eng_symbolic_rules] = plug<&eng_symbolic_rules>;
    // Across the words of an all-English sentence.
    t.hook[hook::lang_phrase_level_rules].eng = plug<&eng_phrase_level_rules>;
    // The root-stress chain: the sets, the patterns by ending, the
    // default, the secondary stress at the root's start.
    t.service[svc::exceptional_stress_from_dict] = plug<&exceptional_stress_from_dict>;
    t.service[svc::apply_spanish_stress] = plug<&apply_spanish_stress>;
    t.service[svc::penult_one_two_longalt] = plug<&penult_one_two_longalt>;
    t.service[svc::final_one] = plug<&final_one>;
    t.service[svc::penult_one] = plug<&penult_one>;
    t.service[svc::final_two] = plug<&final_two>;
    t.service[svc::antepenult_one] = plug<&antepenult_one>;
    t.service[svc::penult_two] = plug<&penult_two>;
    t.service[svc::special_cases] = plug<&special_cases>;
    t.service[svc::default_stress] = plug<&default_stress>;
    t.service[svc::two_stress_begin] = plug<&two_stress_begin>;
    t.hook[hook::insert_spr_phone].eng = plug<&insert_eng_spr_phone>;
    t.hook[hook::lang_specific_SPR].eng = plug<&print_eng_SPR>;
    t.hook[hook::print_lang_espr_phone].eng = plug<&print_eng_espr_phone>;
    t.hook[hook::estimate_lang_nsylls].eng = plug<&estimate_eng_nsylls>;
    // English durations: the transitions, the nucleus, the consonants.
    t.hook[hook::get_trans_dur].eng = plug<&get_eng_trans_dur>;
    t.hook[hook::find_nucleus].eng = plug<&find_eng_nucleus>;
    t.hook[hook::assign_cons_durs].eng = plug<&eng_cons_durs>;
    t.hook[hook::assign_nuc_durs].eng = plug<&assign_eng_nuc_durs>;
    // English vowel targets: the General American nucleus values and the
    // nucleus amplitude.
    t.hook[hook::nucleus_vals].eng = plug<&GA_vals>;
    t.hook[hook::get_nuc_AV].eng = plug<&get_GA_nuc_AV>;
    // English intonation: the accents, the anchors, the phrase-initial
    // target, the phrase and boundary tones, and the first target after
    // the nucleus.
    t.hook[hook::prenucl_f0].eng = plug<&eng_prenucl_f0>;
    t.hook[hook::postnucl_f0].eng = plug<&eng_postnucl_f0>;
    t.hook[hook::high_tone].eng = plug<&eng_high_tone>;
    t.hook[hook::low_tone].eng = plug<&eng_low_tone>;
    t.hook[hook::low_high_star_tone].eng = plug<&eng_low_high_star_tone>;
    t.hook[hook::low_star_high_tone].eng = plug<&eng_low_star_high_tone>;
    t.hook[hook::high_low_star_tone].eng = plug<&eng_high_low_star_tone>;
    t.hook[hook::high_star_low_tone].eng = plug<&eng_high_star_low_tone>;
    t.hook[hook::nucl_high_tone].eng = plug<&eng_nucl_high_tone>;
    t.hook[hook::nucl_low_tone].eng = plug<&eng_nucl_low_tone>;
    t.hook[hook::nucl_low_high_star_tone].eng = plug<&eng_nucl_low_high_star_tone>;
    t.hook[hook::nucl_low_star_high_tone].eng = plug<&eng_nucl_low_star_high_tone>;
    t.hook[hook::nucl_high_low_star_tone].eng = plug<&eng_nucl_high_low_star_tone>;
    t.hook[hook::nucl_high_star_low_tone].eng = plug<&eng_nucl_high_star_low_tone>;
    t.hook[hook::phr_initial_F0].eng = plug<&eng_phr_initial_F0>;
    t.hook[hook::position_t_ptrs].eng = plug<&eng_position_t_ptrs>;
    t.hook[hook::phrase_tone].eng = plug<&eng_phrase_tone>;
    t.hook[hook::boundary_tone].eng = plug<&eng_boundary_tone>;
    t.service[svc::eng_first_postnucl_accent] = plug<&eng_first_postnucl_accent>;
    // English consonant values: the consonant hook, the aspiration before
    // an h, and the approximant loci the nucleus values share.
    t.hook[hook::con_vals].eng = plug<&eng_con_vals>;
    t.hook[hook::do_h_amps].eng = plug<&do_eng_h_amps>;
    t.service[svc::eng_ret_Fv] = plug<&eng_ret_Fv>;
    t.service[svc::eng_lat_Fv] = plug<&eng_lat_Fv>;
    t.service[svc::eng_bilab_Fv] = plug<&eng_bilab_Fv>;
    t.service[svc::eng_high_pal_Fv] = plug<&eng_high_pal_Fv>;
    // The English dictionaries: the word and root look-up chains the user
    // dictionary's rules reach.
    t.service[svc::eng_words_dict_lookup] = plug<&eng_words_dict_lookup>;
    t.service[svc::eng_internal_dict_lookup] = plug<&eng_internal_dict_lookup>;
    // The English word classes of the category pass: the closed-class
    // dictionary, the function words, the content words.
    t.hook[hook::gramm_cat_dict_lookup].eng = plug<&eng_gramm_cat_dict>;
    t.hook[hook::mark_function_word].eng = plug<&eng_funct_words>;
    t.hook[hook::mark_content_word].eng = plug<&mark_eng_content_word>;
    // The disambiguation passes: unstressed words still undef, stressed
    // words of an open category, and every word's ambiguous subcategory.
    t.hook[hook::disambiguate_functword].eng = plug<&disambig_eng_functword>;
    t.hook[hook::disambiguate_content_word].eng = plug<&disambig_eng_content_word>;
    t.hook[hook::mark_subcategory].eng = plug<&mark_eng_subcategory>;
    t.hook[hook::strip_clitics].eng = plug<&strip_eng_clitics>;
    // English text forms: the abbreviation, character-name and token
    // dictionaries, letters and acronyms, enclitics, the number readers,
    // money, the hyphen between numbers; the phone numbers and the
    // hyphenated words the punctuation and letter classes call.
    t.hook[hook::tok_dict].eng = plug<&eng_tok_dict>;
    t.hook[hook::find_enclitic_to_left].eng = plug<&find_eng_enclitic_to_left>;
    t.hook[hook::find_enclitic_to_right].eng = plug<&find_eng_enclitic_to_right>;
    t.hook[hook::char_name].eng = plug<&eng_char_name>;
    t.hook[hook::abbr].eng = plug<&eng_abbr>;
    t.hook[hook::normalize_letters].eng = plug<&normalize_eng_letters>;
    t.hook[hook::acrotest].eng = plug<&eng_acrotest>;
    t.hook[hook::convert_lang_digits_to_words].eng = plug<&convert_eng_digits_to_words>;
    t.hook[hook::insert_lang_large_number].eng = plug<&insert_eng_large_number>;
    t.hook[hook::convert_single_digit].eng = plug<&convert_eng_single_digit>;
    t.hook[hook::convert_double].eng = plug<&convert_eng_double>;
    t.hook[hook::convert_hundreds].eng = plug<&convert_eng_hundreds>;
    t.hook[hook::convert_monetary_exp].eng = plug<&convert_eng_monetary_exp>;
    t.hook[hook::add_point_digits].eng = plug<&add_eng_point_digits>;
    t.hook[hook::lang_hyphen_between_nums].eng = plug<&eng_hyphen_between_nums>;
    t.service[svc::convert_eng_phone_number] = plug<&convert_eng_phone_number>;
    t.service[svc::eng_hyphenated_word] = plug<&eng_hyphenated_word>;
    // English phrasing: the commas that make no break, the breaks inside a
    // stretch, the continuation commas, the question types, the phrases
    // after a comma, and the phrase stress of each English phrase.
    t.hook[hook::lang_non_phrasal_comma].eng = plug<&eng_non_phrasal_comma>;
    t.hook[hook::find_lang_obligatory_phrase].eng = plug<&find_eng_obligatory_phrase>;
    t.hook[hook::find_lang_potential_phrase].eng = plug<&find_eng_potential_phrase_hook>;
    t.hook[hook::apply_lang_comma_rules].eng = plug<&apply_eng_comma_rules>;
    t.hook[hook::isitWH].eng = plug<&isit_eng_WH>;
    t.hook[hook::isitAlt].eng = plug<&isit_eng_Alt>;
    t.service[svc::eng_post_comma_phrase] = plug<&eng_post_comma_phrase>;
    t.service[svc::eng_said_phrase] = plug<&eng_said_phrase>;
    t.service[svc::adjust_eng_word_stress] = plug<&adjust_eng_word_stress>;
    return t;
}

constexpr RulePlugins kModule = makeModuleTable();

}  // namespace

const RulePlugins *modulePlugins() {
    return &kModule;
}
