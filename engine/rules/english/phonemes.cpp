// The English phoneme inventory, written into the configuration file at
// registration before the Chinese one (data/english/phonemes.tsv, checked
// and compiled at build time).
#include <rules_english/procedures.h>
#include <rules_universal/phoneme_rows.h>

#include "english_phonemes.h"

int register_eng_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect) {
    return univ::registerPhonemeTable<eng::kPhonemes, eng::kPhonemeCount>(self, language, dialect);
}
