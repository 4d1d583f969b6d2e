// The English text forms: what the text front end asks the English rules
// when it meets an abbreviation, a character to name, a special token,
// capital letters, a number, a date, an amount, a time or a code, a
// hyphen or an apostrophe in English text. Each takes the instance first
// and answers 0 or 94; pointer arguments are syncs of inp passed by
// reference (in/out ones are handed back on success), 16-bit arguments
// shorts. Procedures marked "hook" are the English targets of the
// language hook of that name (engine/module/plugins.cpp).
#ifndef RULES_ENGLISH_FRONTEND_H
#define RULES_ENGLISH_FRONTEND_H

#include <rulix/rulix.h>

// The action dictionaries (frontend/text_dictionaries.cpp).
// eng_abbr (hook abbr): an abbreviation from left to right replaced by its
// words; right (in/out) ends behind what was read (a ZIP code after a
// state's). eng_char_name (hook char_name): the name of the one character
// from left to right. eng_tok_dict (hook tok_dict): a special token's words.
int eng_abbr(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int eng_char_name(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int eng_tok_dict(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// Letters and acronyms (frontend/letters_and_acronyms.cpp).
// normalize_eng_letters (hook normalize_letters): letters the English rules
// do not spell with rewritten into ones they do; always 0.
// mark_u_con: the letter from left to right made a consonant letter after
// the letter that makes it one; always 0.
// eng_acrotest (hook acrotest): 0 when the capitals from start to end are
// spelled, 94 when they are read as a word.
// eng_legal_initial_cons, eng_legal_final_cons: 0 when the consonants that
// open (close) the letters are a cluster English allows.
int normalize_eng_letters(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int mark_u_con(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int eng_acrotest(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
// A ruler's number in capitals (II to XX) after a capitalised name, a to e:
// replaced by "the" and its ordinal (Henry VIII: Henry the eighth).
int eng_regnal_number(Rulix_This_Struct *self, VarStruct *a, VarStruct *e);
int eng_legal_initial_cons(Rulix_This_Struct *self, VarStruct *start);
int eng_legal_final_cons(Rulix_This_Struct *self, VarStruct *end);

// Numbers read as words (frontend/numbers.cpp). b is in/out where
// the reader moves it to the end of what it read; a of
// insert_eng_large_number likewise moves to the next group.
// convert_eng_digits_to_words (hook convert_lang_digits_to_words),
// insert_eng_large_number (hook insert_lang_large_number),
// convert_eng_hundreds (hook convert_hundreds), convert_eng_double (hook
// convert_double), convert_eng_single_digit (hook convert_single_digit),
// add_eng_point_digits (hook add_point_digits).
int convert_eng_digits_to_words(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int insert_eng_large_number(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_eng_hundreds(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_eng_double(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_eng_teens(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
// A zero digit from a to b, the digit after it from b to c.
int convert_zero_digit(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c);
int convert_eng_single_digit(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int add_eng_point_digits(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);

// Dates, ordinals and years (frontend/dates.cpp). convert_to_eng_ordinal:
// s (out) the end of the digits; m of a year the position between its
// second and third digit.
int convert_eng_date(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_eng_day_of_month(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_to_eng_ordinal(Rulix_This_Struct *self, VarStruct *a, VarStruct *s, VarStruct *b);
int identify_eng_year(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int valid_year_sequence(Rulix_This_Struct *self, VarStruct *m);
int convert_to_eng_year(Rulix_This_Struct *self, VarStruct *a, VarStruct *m, VarStruct *b);

// Money (frontend/money.cpp). convert_eng_monetary_exp (hook
// convert_monetary_exp): the amount after a currency sign, c its currency
// code, d not read. p an insertion point, c a currency code (shorts).
int convert_eng_monetary_exp(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c,
                             VarStruct *d);
// An amount with its currency sign after it ("13.99$"), read as money;
// b := the end of what was read.
int convert_eng_trailing_currency(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int add_eng_currency_units(Rulix_This_Struct *self, VarStruct *p, VarStruct *c);
int add_eng_subunits(Rulix_This_Struct *self, VarStruct *p, VarStruct *c);
int is_prenominal_modifier(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);

// Times, telephone numbers and codes (frontend/codes.cpp).
// convert_eng_phone_number is a service the punctuation class calls.
// process_zip_code: a the position after the word before, b (out) the
// code's end.
int convert_eng_time(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
// The a.m. or p.m. after a time, from a on, spelled; b := its end.
int spell_time_marker(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_eng_phone_number(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_US_phone_number(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_SSN(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int process_zip_code(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);

// Number suffixes and fractions (frontend/fractions.cpp): a the end of
// the number, b (in/out) the end of the suffix or the fraction.
int trailing_suffix(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int convert_eng_fraction(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
// A written fraction's words: the numerator pa..q and the denominator
// r..end, read in place; alone 1 when no whole number stands before it.
int read_written_fraction(Rulix_This_Struct *self, VarStruct *pa, VarStruct *q, VarStruct *r,
                          VarStruct *end, VarStruct *alone);
// A written fraction standing alone ("1/2" one half); b := its end.
int convert_eng_lone_fraction(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
// A degree sign after a number, with the scale's letter ("72°F"); from the
// number's end a, b := the end of what was read.
int convert_eng_degrees(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);

// Hyphens, the abbreviation tests and enclitics (frontend/context_tests.cpp).
// eng_hyphenated_word (a service of the letter class): a letter run from a
// to b (in/out) followed by a hyphen and letters, b moved to their end.
// The abbreviation tests take the abbreviation eng_abbr matched (ab .. ae);
// is_state_abbr hands the ZIP code's end back in z, is_day_of_week_abbr
// reads n, the entry's weekday number (short).
// find_eng_enclitic_to_left (hook find_enclitic_to_left): a token's start
// a and end b (in/out); b and c become the position before the enclitic,
// d the token's former end. find_eng_enclitic_to_right (hook
// find_enclitic_to_right): b (out) the end of the enclitic after a.
// add_eng_plural: the plural ending of an expanded unit before p unless it
// is singular; always 0. eng_hyphen_between_nums (hook
// lang_hyphen_between_nums): a range read "to" between the numbers a ..
// d; x and y (the hyphen) not read; always 0.
int eng_hyphenated_word(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int is_state_abbr(Rulix_This_Struct *self, VarStruct *ab, VarStruct *ae, VarStruct *z);
int state_abbr_not_initials(Rulix_This_Struct *self, VarStruct *ab, VarStruct *ae);
int is_title_abbr(Rulix_This_Struct *self, VarStruct *ae);
int is_direction_abbr(Rulix_This_Struct *self, VarStruct *ab);
int is_sg_abbr(Rulix_This_Struct *self, VarStruct *ab);
int is_day_of_week_abbr(Rulix_This_Struct *self, VarStruct *ab, VarStruct *ae, VarStruct *n);
int find_eng_enclitic_to_left(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c,
                              VarStruct *d);
int find_eng_enclitic_to_right(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int add_eng_plural(Rulix_This_Struct *self, VarStruct *ab, VarStruct *p);
int eng_hyphen_between_nums(Rulix_This_Struct *self, VarStruct *a, VarStruct *x, VarStruct *y,
                            VarStruct *d);

// Whether the consonant letters from q on (none, one, or a run that ends
// before a vowel) are a cluster an English root may begin with; the
// prefix strippers ask it of a root, eng_acrotest of a capitalised run
// (frontend/letters_and_acronyms.cpp).
int legal_initial_consonants(Rulix_This_Struct *self, VarStruct *q);

#endif
