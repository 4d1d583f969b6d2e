// The language hooks: one line each.
//   HOOK(name, argument count, number arguments, in/out arguments,
//        Chinese target, its arguments, English target, its arguments, flags)
// Argument sets are bit masks over the hook's arguments a (1), b (2), c (4),
// d (8); a target receives the hook's arguments of its mask, in order.
// NONE: no target for that language (the hook succeeds, changing nothing).
// Flags: PASSED (the target's result is the hook's), ENG_FIRST, GA (English
// only in dialect_ga), TONE (English for codes 1 and 4, nothing else),
// PRE_PRENUCL, PRE_POSTNUCL (the conditions tested before the language).
#ifndef UNIVERSAL_HOOK_LIST_H
#define UNIVERSAL_HOOK_LIST_H

// clang-format off
// One hook a row: the formatter would split the rows of this list.
#define UNIV_HOOKS(HOOK)                                                                          \
    /* text front end */                                                                          \
    HOOK(tok_dict, 2, 0, 0, chi_tok_dict, 3, eng_tok_dict, 3, PASSED)                             \
    HOOK(find_enclitic_to_left, 4, 0, 14, NONE, 0, find_eng_enclitic_to_left, 15, PASSED)         \
    HOOK(find_enclitic_to_right, 2, 0, 2, NONE, 0, find_eng_enclitic_to_right, 3, PASSED)         \
    HOOK(char_name, 2, 0, 0, chi_char_name, 3, eng_char_name, 3, PASSED)                          \
    HOOK(abbr, 2, 0, 2, chi_abbr, 3, eng_abbr, 3, PASSED)                                         \
    HOOK(normalize_letters, 2, 0, 0, normalize_chi_letters, 3, normalize_eng_letters, 3, 0)       \
    HOOK(acrotest, 2, 0, 0, chi_acrotest, 3, eng_acrotest, 3, PASSED)                             \
    HOOK(convert_lang_digits_to_words, 2, 0, 2, convert_chi_digits_to_words, 3,                   \
         convert_eng_digits_to_words, 3, 0)                                                       \
    HOOK(insert_lang_large_number, 2, 0, 1, NONE, 0, insert_eng_large_number, 3, 0)               \
    HOOK(convert_single_digit, 2, 0, 2, NONE, 0, convert_eng_single_digit, 3, 0)                  \
    HOOK(convert_double, 2, 0, 2, convert_chi_double, 3, convert_eng_double, 3, 0)                \
    HOOK(convert_hundreds, 2, 0, 2, NONE, 0, convert_eng_hundreds, 3, 0)                          \
    HOOK(convert_monetary_exp, 4, 12, 2, convert_chi_monetary_exp, 15, convert_eng_monetary_exp,  \
         15, PASSED)                                                                              \
    HOOK(add_point_digits, 2, 0, 2, NONE, 0, add_eng_point_digits, 3, 0)                          \
    HOOK(lang_hyphen_between_nums, 4, 0, 0, chi_hyphen_between_nums, 15, eng_hyphen_between_nums, \
         15, 0)                                                                                   \
    /* linguistic structure */                                                                    \
    HOOK(insert_spr_phone, 2, 0, 0, insert_chi_spr_phone, 3, insert_eng_spr_phone, 3, PASSED)     \
    HOOK(lang_specific_SPR, 2, 0, 2, print_chi_SPR, 3, print_eng_SPR, 3, PASSED)                  \
    HOOK(print_lang_espr_phone, 2, 0, 2, print_chi_espr_phone, 3, print_eng_espr_phone, 3, 0)     \
    HOOK(strip_clitics, 4, 0, 6, NONE, 0, strip_eng_clitics, 13, 0)                               \
    HOOK(gramm_cat_dict_lookup, 4, 0, 0, NONE, 0, eng_gramm_cat_dict, 13, PASSED)                 \
    HOOK(mark_function_word, 4, 0, 0, NONE, 0, eng_funct_words, 15, PASSED)                       \
    HOOK(mark_content_word, 4, 0, 0, NONE, 0, mark_eng_content_word, 15, 0)                       \
    HOOK(disambiguate_functword, 2, 0, 0, NONE, 0, disambig_eng_functword, 3, 0)                  \
    HOOK(disambiguate_content_word, 3, 0, 0, NONE, 0, disambig_eng_content_word, 5, 0)            \
    HOOK(mark_subcategory, 3, 0, 0, NONE, 0, mark_eng_subcategory, 5, 0)                          \
    HOOK(lang_non_phrasal_comma, 1, 0, 0, chi_non_phrasal_comma, 1, eng_non_phrasal_comma, 1, 0)  \
    HOOK(find_lang_obligatory_phrase, 3, 4, 4, find_chi_obligatory_phrase, 7,                     \
         find_eng_obligatory_phrase, 7, PASSED)                                                   \
    HOOK(find_lang_potential_phrase, 3, 4, 7, find_chi_potential_phrase, 7,                       \
         find_eng_potential_phrase, 7, 0)                                                         \
    HOOK(apply_lang_comma_rules, 2, 0, 2, apply_chi_comma_rules, 3, apply_eng_comma_rules, 3,     \
         PASSED)                                                                                  \
    HOOK(get_lang_nuclear_accent, 3, 0, 3, get_chi_nuclear_accent, 7, NONE, 0, 0)                 \
    HOOK(isitWH, 2, 0, 0, NONE, 0, isit_eng_WH, 1, PASSED)                                        \
    HOOK(isitAlt, 2, 0, 0, NONE, 0, isit_eng_Alt, 3, PASSED)                                      \
    HOOK(estimate_lang_nsylls, 3, 1, 1, NONE, 0, estimate_eng_nsylls, 7, 0)                       \
    HOOK(lang_phrase_level_rules, 2, 0, 0, chi_phrase_level_rules, 3, eng_phrase_level_rules, 3,  \
         0)                                                                                       \
    /* speech passes */                                                                           \
    HOOK(get_nuc_AV, 0, 0, 0, get_stanchi_nuc_AV, 0, get_GA_nuc_AV, 0, ENG_FIRST | GA)            \
    HOOK(con_vals, 0, 0, 0, chi_con_vals, 0, eng_con_vals, 0, ENG_FIRST)                          \
    HOOK(nucleus_vals, 0, 0, 0, stanchi_vals, 0, GA_vals, 0, ENG_FIRST | GA)                      \
    HOOK(do_h_amps, 1, 0, 0, NONE, 0, do_eng_h_amps, 1, ENG_FIRST)                                \
    HOOK(find_nucleus, 0, 0, 0, find_chi_nucleus, 0, find_eng_nucleus, 0, 0)                      \
    HOOK(assign_cons_durs, 2, 0, 0, chi_cons_durs, 3, eng_cons_durs, 3, ENG_FIRST)                \
    HOOK(assign_nuc_durs, 0, 0, 0, assign_chi_nuc_durs, 0, assign_eng_nuc_durs, 0, ENG_FIRST)     \
    HOOK(get_trans_dur, 1, 1, 1, get_chi_trans_dur, 1, get_eng_trans_dur, 1, ENG_FIRST)           \
    HOOK(which_get_non_vowels, 0, 0, 0, get_stanchi_non_vowels, 0, NONE, 0, ENG_FIRST)            \
    /* tone sequences of the intonation pass */                                                   \
    HOOK(prenucl_f0, 0, 0, 0, NONE, 0, eng_prenucl_f0, 0, TONE | PRE_PRENUCL)                     \
    HOOK(postnucl_f0, 0, 0, 0, NONE, 0, eng_postnucl_f0, 0, TONE | PRE_POSTNUCL)                  \
    HOOK(high_tone, 0, 0, 0, NONE, 0, eng_high_tone, 0, TONE)                                     \
    HOOK(nucl_high_tone, 0, 0, 0, NONE, 0, eng_nucl_high_tone, 0, TONE)                           \
    HOOK(low_tone, 0, 0, 0, NONE, 0, eng_low_tone, 0, TONE)                                       \
    HOOK(nucl_low_tone, 0, 0, 0, NONE, 0, eng_nucl_low_tone, 0, TONE)                             \
    HOOK(low_high_star_tone, 0, 0, 0, NONE, 0, eng_low_high_star_tone, 0, TONE)                   \
    HOOK(nucl_low_high_star_tone, 0, 0, 0, NONE, 0, eng_nucl_low_high_star_tone, 0, TONE)         \
    HOOK(low_star_high_tone, 0, 0, 0, NONE, 0, eng_low_star_high_tone, 0, TONE)                   \
    HOOK(nucl_low_star_high_tone, 0, 0, 0, NONE, 0, eng_nucl_low_star_high_tone, 0, TONE)         \
    HOOK(high_low_star_tone, 0, 0, 0, NONE, 0, eng_high_low_star_tone, 0, TONE)                   \
    HOOK(nucl_high_low_star_tone, 0, 0, 0, NONE, 0, eng_nucl_high_low_star_tone, 0, TONE)         \
    HOOK(high_star_low_tone, 0, 0, 0, NONE, 0, eng_high_star_low_tone, 0, TONE)                   \
    HOOK(nucl_high_star_low_tone, 0, 0, 0, NONE, 0, eng_nucl_high_star_low_tone, 0, TONE)         \
    HOOK(phr_initial_F0, 0, 0, 0, NONE, 0, eng_phr_initial_F0, 0, TONE)                           \
    HOOK(phrase_tone, 0, 0, 0, NONE, 0, eng_phrase_tone, 0, TONE)                                 \
    HOOK(position_t_ptrs, 0, 0, 0, NONE, 0, eng_position_t_ptrs, 0, TONE)                         \
    HOOK(boundary_tone, 0, 0, 0, NONE, 0, eng_boundary_tone, 0, TONE)
// clang-format on

#endif
