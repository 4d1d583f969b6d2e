/*
 * Writes texts, variables and tokens to a logical file given by number, through the run time's
 * print statements. The two choice functions share choiceRow, which turns a variable into a table
 * row, and write nothing when it answers -1.
 */
#include <rulix/rulekit_sprout.h>

#include <rulix/rulix_io.h>

namespace rk::detail {

void printText(Self *self, int lf, const char *text) {
    if (!text) rulixRaiseError(self, "print_text: not an output text literal");
    print_lit(self, lf, text);
}

void printValue(Self *self, int lf, VarStruct *v) {
    print_var(self, lf, v);
}

void printBetween(Self *self, int lf, int s, int field) {
    print_stream(self, lf, s, field, "");
}

namespace {

// The row a choice names: -1 outside 0..count-1 or for a variable that
// is not an integer.
long choiceRow(const VarStruct *index, int count) {
    // With count 3, a short holding 2 gives row 2, while 3 and -1 both give -1.
    long i = !index                    ? -1
             : index->kind == VK_SHORT ? index->sval
             : index->kind == VK_LONG  ? index->value.l
                                       : -1;
    return i >= 0 && i < count ? i : -1;
}

}  // namespace

void printChoice(Self *self, int lf, const char *const *texts, int count, VarStruct *index) {
    long i = choiceRow(index, count);
    if (i >= 0) print_lit(self, lf, texts[i]);
}

void printChoiceLit(Self *self, int lf, const Lit *const *texts, int count, VarStruct *index) {
    long i = choiceRow(index, count);
    // Going through printText makes a null chars() a rule error, raised only when that row is
    // chosen.
    if (i >= 0) printText(self, lf, texts[i]->chars());
}

}  // namespace rk::detail
