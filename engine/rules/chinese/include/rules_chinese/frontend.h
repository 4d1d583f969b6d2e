// The Chinese text forms: numbers, dates and times, telephone numbers and
// other number forms, letters and foreign words, the character names the
// number readers speak with, and the word-category and input-type
// annotations. Each takes the instance first and answers 0 (success) or
// 94 (failure); positions are the caller's pointer variables, given back
// on success only.
#ifndef RULES_CHINESE_FRONTEND_H
#define RULES_CHINESE_FRONTEND_H

#include <rulix/rulix.h>

using CV = VarStruct;

// Numbers (frontend/numbers.cpp).
int convert_chi_digits_to_words(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_digits(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_100millions(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_tenthousands(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_thousands(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_hundreds(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_double(Rulix_This_Struct *self, CV *a, CV *p);
int add_chi_point_digits(Rulix_This_Struct *self, CV *a, CV *p);

// Dates, years and times (frontend/dates.cpp).
int convert_chi_date(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_year(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_time(Rulix_This_Struct *self, CV *a, CV *p);
// A year-month-day date written with hyphens and a four-digit year that
// does not begin with 0 starts at a (the telephone reader leaves it).
int chi_hyphen_date(Rulix_This_Struct *self, CV *a);

// Telephone numbers, postcodes, fractions, percent and degree signs,
// money (frontend/phone_numbers.cpp).
int convert_chi_phone_and_postcode(Rulix_This_Struct *self, CV *a, CV *p);
int is_phone_or_postcode(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_fraction(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_percent(Rulix_This_Struct *self, CV *a, CV *p);
int convert_chi_degrees(Rulix_This_Struct *self, CV *a, CV *p);
int process_amer_zip_code(Rulix_This_Struct *self, CV *a, CV *p);
int is_math_exp(Rulix_This_Struct *self, CV *a);
int convert_chi_monetary_exp(Rulix_This_Struct *self, CV *a, CV *p, CV *m, CV *n);
int convert_chi_roman_num(Rulix_This_Struct *self, CV *a, CV *p);
// Whether the text round a is a Chinese sentence: no English word before
// it, not twice an English article after it. Nothing calls it yet.
int isChineseSentence(Rulix_This_Struct *self, CV *a);

// Letters and foreign words (frontend/letters.cpp).
int set_foreign_word_vals(Rulix_This_Struct *self, CV *a);
int normalize_chi_letters(Rulix_This_Struct *self, CV *a, CV *p);
int chi_acrotest(Rulix_This_Struct *self, CV *a, CV *p);
int chi_hyphen_between_nums(Rulix_This_Struct *self, CV *a, CV *b, CV *c, CV *d);
int get_chi_nuclear_accent(Rulix_This_Struct *self, CV *a, CV *b, CV *c);
int chi_specific_word_cases(Rulix_This_Struct *self, CV *a, CV *b, CV *c);
int adjust_chi_word_stress(Rulix_This_Struct *self, CV *a, CV *b);

// The character names (frontend/char_names.cpp): the name of the sign,
// digit or letter between the positions.
int chi_char_name(Rulix_This_Struct *self, CV *a, CV *p);

// Word-category and input-type annotations (frontend/ct_anno.cpp).
int chi_word_cat_anno(Rulix_This_Struct *self, CV *a, CV *b);
int string_to_reversed_number(Rulix_This_Struct *self, CV *start, CV *end, CV *n);
int input_type_anno(Rulix_This_Struct *self, CV *a, CV *b, CV *e);

#endif
