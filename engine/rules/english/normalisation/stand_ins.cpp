// The abbreviation, character-name and token dictionaries, the letter and
// acronym rules, the hyphen, abbreviation and enclitic tests, until they
// are written: each fails, so the front end takes its other branch.
#include <rules_english/normalisation.h>
#include <rulix/rulekit.h>

namespace {

// Fails and changes nothing: the caller takes its other branch, as it did
// while the entry was empty.
int notYet(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run(rk::action(rk::fail()));
}

}  // namespace

int eng_abbr(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}

int eng_tok_dict(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}

int eng_hyphenated_word(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}

int is_state_abbr(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *) {
    return notYet(self);
}

int state_abbr_not_initials(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}

int is_title_abbr(Rulix_This_Struct *self, VarStruct *) {
    return notYet(self);
}

int is_direction_abbr(Rulix_This_Struct *self, VarStruct *) {
    return notYet(self);
}

int is_sg_abbr(Rulix_This_Struct *self, VarStruct *) {
    return notYet(self);
}

int is_day_of_week_abbr(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *) {
    return notYet(self);
}

int find_eng_enclitic_to_right(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}

int add_eng_plural(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}

int eng_hyphen_between_nums(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *,
                            VarStruct *) {
    return notYet(self);
}

int find_eng_enclitic_to_left(Rulix_This_Struct *self, VarStruct *, VarStruct *, VarStruct *,
                              VarStruct *) {
    return notYet(self);
}
