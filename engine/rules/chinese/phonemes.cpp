// The Chinese phoneme inventory, written into the configuration file at
// registration (data/chinese/phonemes.tsv, checked and compiled at build
// time).
#include <rules_chinese/procedures.h>
#include <rules_universal/phoneme_rows.h>

#include "chinese_phonemes.h"

int register_chi_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect) {
    return univ::registerPhonemeTable<chi::kPhonemes, chi::kPhonemeCount>(self, language, dialect);
}
