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

int eng_tok_dict(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    return notYet(self);
}
