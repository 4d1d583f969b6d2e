// The Chinese phoneme inventory, written into the configuration file at
// registration (data/chinese/phonemes.tsv, checked and compiled at build
// time).
#include <mandarin/module_registration.h>
#include <rules_chinese/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_scan.h>

#include "chinese_phonemes.h"

using namespace rk;

namespace {

// One row as registerPhoneme takes it: four name codes, three zeros and
// the eight values; a failed write is not retried.
int registerRow(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect,
                VarStruct *index) {
    const chi::PhonemeRow &row = chi::kPhonemes[index->value.l];
    VarStruct v[15] = {};
    VarStruct *args[15];
    for (int i = 0; i < 15; i++) {
        int x = i < 4 ? row.codes[i] : i < 7 ? 0 : row.values[i - 7];
        v[i].kind = VK_SHORT;
        v[i].sval = static_cast<int16_t>(x);
        args[i] = &v[i];
    }
    VarStruct phoneme{};
    phoneme.kind = VK_SHORT;
    phoneme.sval = static_cast<int16_t>(index->value.l);
    registerPhoneme(self, language, dialect, &phoneme, args);
    return 0;
}

}  // namespace

int register_chi_phones(Rulix_This_Struct *self, VarStruct *language_arg, VarStruct *dialect_arg) {
    Proc p(self, {});
    Short language(p, language_arg), dialect(p, dialect_arg);
    Long i(p);
    return p.run(for_(i, 0, chi::kPhonemeCount - 1, 1,
                      action(T(registerRow, language.v(), dialect.v(), i.v()))),
                 action(succeed()));
}
