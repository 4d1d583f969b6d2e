// The number, date, money, time, code and fraction readers, until they
// are written: each fails, so the front end reads the digits its own way.
#include <rules_english/normalisation.h>
#include <rulix/rulekit.h>

namespace {

// Fails and changes nothing: the caller takes its other branch, as it did
// while the entry was empty.
int readerNotYet(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run(rk::action(rk::fail()));
}

}  // namespace

int convert_eng_digits_to_words(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int insert_eng_large_number(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_hundreds(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_double(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_teens(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_zero_digit(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_single_digit(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int add_eng_point_digits(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_date(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_day_of_month(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_to_eng_ordinal(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int identify_eng_year(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int valid_year_sequence(Rulix_This_Struct *self, VarStruct *) {
    return readerNotYet(self);
}

int convert_to_eng_year(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_monetary_exp(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *,
                             VarStruct *) {
    return readerNotYet(self);
}

int add_eng_currency_units(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int add_eng_subunits(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int is_prenominal_modifier(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_time(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_phone_number(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_US_phone_number(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_SSN(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int process_zip_code(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int trailing_suffix(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}

int convert_eng_fraction(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return readerNotYet(self);
}
