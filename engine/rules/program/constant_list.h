// The rule constants: name and value, in the order set_global_constants
// writes them (the general values; the language set-ups replace some).
// Every name is a short rule variable of data/rules/variables.tsv.
#ifndef UNIVERSAL_CONSTANT_LIST_H
#define UNIVERSAL_CONSTANT_LIST_H

// clang-format off
// Lists of names: the formatter reads them as nested calls.
// Track numbers, track codes, language codes.
#define UNIV_TRACK_CONSTANTS(X)                                                                 \
    X(track_F0, 0)                                                                              \
    X(track_F1, 1)                                                                              \
    X(track_F2, 2)                                                                              \
    X(track_F3, 3)                                                                              \
    X(track_F4, 4)                                                                              \
    X(track_F5, 5)                                                                              \
    X(track_B1, 6)                                                                              \
    X(track_B2, 7)                                                                              \
    X(track_B3, 8)                                                                              \
    X(track_B4, 9) X(track_B5, 10) X(track_FNP, 11) X(track_FNZ, 12) X(track_FTP, 13)           \
        X(track_FTZ, 14) X(track_TL, 15) X(track_OQ, 16) X(track_FL, 17) X(track_DI, 18)        \
            X(track_AV, 19) X(track_AH, 20) X(track_AF, 21) X(track_A1F, 22) X(track_A2F, 23)   \
                X(track_A3F, 24) X(track_A4F, 25) X(track_A5F, 26) X(track_AB, 27)              \
                    X(track_code_1, 1) X(track_code_2, 2) X(track_code_3, 3) X(lang_english, 1) \
                        X(lang_code_2, 2) X(lang_code_3, 3) X(lang_code_4, 4) X(lang_code_5, 5) \
                            X(lang_chinese, 6) X(lang_code_7, 7) X(lang_code_8, 8)              \
                                X(lang_code_9, 9)

// Everything after the input limits.
#define UNIV_OTHER_CONSTANTS(X)                                                                                             \
    X(rule_no, 0)                                                                                                           \
    X(rule_yes, 1)                                                                                                          \
    X(rule_false, 0)                                                                                                        \
    X(rule_true, 1)                                                                                                         \
    X(output_speech, 1)                                                                                                     \
    X(output_espr, 2)                                                                                                       \
    X(spell_out_mode_0, 0)                                                                                                  \
    X(spell_out_mode_1, 1)                                                                                                  \
    X(spell_out_mode_2, 2)                                                                                                  \
    X(spell_out_mode_3, 3) X(phr_none, 0) X(phr_comma, 1) X(phr_paren, 2) X(phr_question, 3) X(                             \
        phr_exclam, 4) X(phr_code_5, 5) X(phr_code_6, 6) X(phr_code_7, 7) X(phr_code_8, 8)                                  \
        X(phr_forced, 11) X(phr_semicolon, 12) X(phr_statement, 13) X(phr_interrogative, 14) X(                             \
            phr_code_15, 15) X(phr_exclamative, 16) X(phr_code_17, 17) X(phr_continuation,                                  \
                                                                         25) X(phr_code_26, 26)                             \
            X(phr_code_27, 27) X(tok_letters, 1) X(tok_single_chars, 2) X(tok_number, 3) X(                                 \
                tok_slash,                                                                                                  \
                4) X(tok_punct,                                                                                             \
                     10) X(tok_code_11,                                                                                     \
                           11) X(tok_ellipsis,                                                                              \
                                 12) X(tok_dash, 13)                                                                        \
                X(ltt_abbreviation, 1) X(ltt_single_letter, 2) X(ltt_acronym, 3) X(                                         \
                    ltt_code_4,                                                                                             \
                    4) X(abbr_title, 1)                                                                                     \
                    X(abbr_state, 2) X(abbr_code_3, 3) X(abbr_code_4, 4) X(abbr_code_5, 5) X(                               \
                        abbr_code_6,                                                                                        \
                        6) X(hyph_code_1,                                                                                   \
                             1) X(hyph_code_2, 2)                                                                           \
                        X(hyph_code_3, 3) X(numf_time, 1) X(numf_code_2, 2) X(numf_date, 3) X(                              \
                            numf_code_4,                                                                                    \
                            4) X(numf_digits, 5)                                                                            \
                            X(numf_char_name, 6) X(numf_code_7, 7) X(numf_year, 8) X(                                       \
                                numf_double,                                                                                \
                                9) X(numf_code_10,                                                                          \
                                     10) X(numf_phone,                                                                      \
                                           11) X(numf_point,                                                                \
                                                 12) X(numf_zip,                                                            \
                                                       13) X(numf_ssn,                                                      \
                                                             14) X(numf_code_15,                                            \
                                                                   15) X(numf_code_16,                                      \
                                                                         16) X(currency_code_1, 1)                          \
                                X(currency_code_2, 2) X(currency_code_3, 3) X(currency_code_4, 4) X(currency_code_5, 5) X(  \
                                    currency_code_6,                                                                        \
                                    6) X(currency_code_7,                                                                   \
                                         7) X(currency_code_8, 8)                                                           \
                                    X(currency_code_9, 9) X(currency_code_10, 10) X(currency_code_11, 11) X(pos_noun, 1) X( \
                                        pos_verb,                                                                           \
                                        2) X(pos_adj,                                                                       \
                                             3) X(pos_code_4, 4)                                                            \
                                        X(pos_code_5, 5) X(pos_code_6, 6) X(pos_code_7, 7) X(pos_code_8, 8) X(              \
                                            pos_code_9,                                                                     \
                                            9) X(pos_code_20,                                                               \
                                                 20) X(pos_code_21,                                                         \
                                                       21) X(stress_minus2,                                                 \
                                                             -2) X(stress_minus1, -1)                                       \
                                            X(stress_zero, 0) X(stress_one, 1) X(count_code_1, 1) X(count_code_2, 2) X(     \
                                                count_code_5,                                                               \
                                                5) X(plural_code_1,                                                         \
                                                     1) X(plural_code_2, 2)                                                 \
                                                X(gcat_code_2, 2) X(pfa_code_1, 1) X(pfa_code_2, 2) X(                      \
                                                    pfa_code_3,                                                             \
                                                    3) X(pfa_code_4,                                                        \
                                                         4) X(pfa_code_5, 5)                                                \
                                                    X(phrkind_said, 1) X(phrkind_tag, 2) X(                                 \
                                                        phrkind_vocative,                                                   \
                                                        3) X(phrkind_code_4,                                                \
                                                             4) X(misc_code_0, 0)                                           \
                                                        X(misc_code_1, 1) X(                                                \
                                                            f0_range_code_0,                                                \
                                                            0) X(f0_range_code_1,                                           \
                                                                 1) X(synth_mode_5, 5)                                      \
                                                            X(code_minus11, -11) X(pause_xlong, 750) X(                     \
                                                                pause_sentence,                                             \
                                                                400) X(pause_semicolon,                                     \
                                                                       250) X(pause_phrase, 150)                            \
                                                                X(pause_medium,                                             \
                                                                  100) X(pause_short,                                       \
                                                                         50) X(pause_tiny,                                  \
                                                                               25) X(min_unpunct_phrase,                    \
                                                                                     4) X(min_phrase_tokens_a, 3)           \
                                                                    X(min_phrase_tokens_b, 4) X(                            \
                                                                        min_break_words,                                    \
                                                                        2) X(dur_kind_pause,                                \
                                                                             0) X(dur_kind_burst, 1)                        \
                                                                        X(dur_kind_transition, 3) X(min_trans_dur, 1) X(    \
                                                                            min_dur,                                        \
                                                                            3) X(vc_pause_dur,                              \
                                                                                 50) X(short_pause_dur,                     \
                                                                                       25) X(position_before,               \
                                                                                             0) X(position_just_before, 1)  \
                                                                            X(position_at, 2) X(                            \
                                                                                position_just_after,                        \
                                                                                3) X(position_after,                        \
                                                                                     4) X(acoustic_class_0, 0)              \
                                                                                X(acoustic_class_1, 1) X(                   \
                                                                                    acoustic_class_2,                       \
                                                                                    2) X(pf_syll_1,                         \
                                                                                         1) X(pf_syll_2, 2)                 \
                                                                                    X(pf_syll_3,                            \
                                                                                      3) X(tone_code_1,                     \
                                                                                           1) X(tone_high, 2)               \
                                                                                        X(tone_low, 3) X(                   \
                                                                                            tone_code_4,                    \
                                                                                            4) X(tone_code_5,               \
                                                                                                 5)                         \
                                                                                            X(tone_code_6,                  \
                                                                                              6) X(tone_code_7,             \
                                                                                                   7)                       \
                                                                                                X(sex_male,                 \
                                                                                                  0) X(sex_female,          \
                                                                                                       1)                   \
                                                                                                    X(spr_mode_2,           \
                                                                                                      2)                    \
                                                                                                        X(default_wpm,      \
                                                                                                          178) \
        /* synthesis hand-off */ X(synth_frame_period, 5)

// Doubles and the one long constant.
#define UNIV_DOUBLE_CONSTANTS(X)      \
    X(pitch_base_coef_a, 351.1023877) \
    X(pitch_base_coef_b, 0.06306456) X(pitch_base_coef_c, 48.89761232) X(volume_coef, 2.7)
// clang-format on

#endif
