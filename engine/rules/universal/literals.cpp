// The rule strings of the universal procedures.
#include "literals.h"

namespace univ {

const rk::LiteralTable &literals() {
    // The separator is the unit-separator symbol that input text can never
    // forge; a run of two or more delimiters adds a blank after it (a wider
    // gap in the text); the test phone is the pause phone.
    static const rk::LitDef kDefs[] = {
        {"input", "separator", stm::inp, "\x1f", 1},
        {"input", "wide_gap", stm::inp, " ", 1},
        {"driver", "leading_run", stm::inp, "\x1f", 1},
        {"setup", "test_phone", stm::phone, "#", 1},
    };
    static const rk::LiteralTable kTable(kDefs);
    return kTable;
}

}  // namespace univ
