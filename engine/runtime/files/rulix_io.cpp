// Input and output statements: reading token sequences into the chart,
// reading and printing variables, opening and closing logical files.
#include <rulix/rulix_io.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <rulix/chart.h>
#include <rulix/chart_access.h>
#include <rulix/chart_print.h>
#include <rulix/chart_text.h>
#include <rulix/rulix_heap.h>
#include <rulix/rulix_logio.h>
#include <vukdev/vukstring.h>

namespace {

// Kinds from 0 up are stream numbers, and there sval picks a field of the token, with -1 for none.
// Negative kinds keep their sval.
void resetSelector(VarStruct *var) {
    if (var && var->kind >= 0) var->sval = -1;
}

// After a read: put the tokens between a and b, or drop the read.
int placeRead(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    // Gives 1 when the tokens were placed and 0 when not; the read statements turn this round,
    // since they answer 0 for success.
    int nonseq = visnonseq(self, s, a, b);
    return ins_rdtoks(self, s, a, b, nonseq);
}

int openLF(Rulix_This_Struct *self, int lf, int mode) {
    const char *name = logicalFileName(self, lf);
    if (!name || !name[0] || logicalFileOpen(self, name, mode) == 0)
        rulixRaiseError(self, "a logical file cannot be opened");
    return 1;
}

}  // namespace

// Moves the values of a read from the rule stack into stream s between a and b. The last value
// read is on top, so the tokens are laid from right to left: after reading A B C, C goes between a
// and b, then a new sync is made just right of a and B goes between a and it, then the same for A.
// Gives 1 on success, 0 on failure.
int ins_rdtoks(Rulix_This_Struct *self, int s, RObj a, RObj b, int) {
    RulixChartState *cs = self->chart;
    int result = 1;
    if (s < 0 || s >= rxN(self) || !a || !b) result = 0;
    unsigned char *top = cs->stack_top;
    // The bottom marker on top means the read brought no values. The range is then emptied, unless
    // b already follows a directly in this stream and there is nothing to delete.
    if (result && top && *top == RSK_BOTTOM_RESTORE) {
        if (VRSYNC(self, a, s) != b || !rxIsSync(rxRightOf(self, a, s))) vdel_2pt(self, s, a, b);
    } else if (result) {
        RObj right = b;
        bool first = true;
        while (cs->stack_top && *cs->stack_top == RSK_VARIABLE) {
            RulixVarRec *rec = reinterpret_cast<RulixVarRec *>(cs->stack_top);
            if (!first) {
                right = vins_sync(self, s, a, rxRightOf(self, a, s));
                if (!right) {
                    result = 0;
                    break;
                }
            }
            // Values shorter than 8 bytes are padded with zeros and longer ones cut to 8, so the
            // copy stays inside the array.
            unsigned char value[8] = {0};
            std::memcpy(value,
                        reinterpret_cast<unsigned char *>(rec) + cs->rec_varhdr,
                        rec->length < 8 ? rec->length : 8);
            TokenValue tv{value, STMTYP(s), 1};
            if (!vins_tok(self, s, a, right, &tv)) {
                result = 0;
                break;
            }
            first = false;
            popRulixStackTop(self);
        }
        // Below the values there must be the bottom marker; another kind of record there makes the
        // read fail.
        if (result && (!cs->stack_top || *cs->stack_top != RSK_BOTTOM_RESTORE)) result = 0;
    }
    // Whatever happened, nothing of the read stays on the stack.
    rulixDiscardRead(self);
    // Set on failure too, as some tokens may have gone in before the step that failed.
    if (self->init) self->init->chart_changed = 1;
    return result;
}

// Answers 0 when the read was placed and 1 when not. Note the opposite senses of the helpers:
// vrange_2pt reports failure with nonzero, vrange_l and vrange_r with zero.
int read_2pt(Rulix_This_Struct *self, int lf, int s, int range_mode) {
    if (vrd_rulix(self, lf, s)) return 1;
    try {
        if (vrange_2pt(self, &self->lpta, &self->rpta, s, range_mode)) {
            rulixDiscardRead(self);
            return 1;
        }
    } catch (...) {
        // The values are already on the stack when the range is worked out, so an exception must
        // drop them before it travels on.
        rulixDiscardRead(self);
        throw;
    }
    return placeRead(self, s, self->lpta.sync, self->rpta.sync) ? 0 : 1;
}

// The right pointer is the given end, and vrange_l works out the left one from it. Having no such
// sync is raised as a rule error, whereas a failed read just answers 1.
int real_l(Rulix_This_Struct *self, int lf, int s, int dup) {
    if (vrd_rulix(self, lf, s)) return 1;
    if (!vrange_l(self, &self->rpta, &self->lpta, s, dup)) {
        rulixDiscardRead(self);
        rulixRaiseError(self, "read: no sync can be made left of the right pointer");
    }
    return placeRead(self, s, self->lpta.sync, self->rpta.sync) ? 0 : 1;
}

// Mirror of real_l: the left pointer is given and the right one is worked out.
int read_r(Rulix_This_Struct *self, int lf, int s, int dup) {
    if (vrd_rulix(self, lf, s)) return 1;
    if (!vrange_r(self, &self->lpta, &self->rpta, s, dup)) {
        rulixDiscardRead(self);
        rulixRaiseError(self, "read: no sync can be made right of the left pointer");
    }
    return placeRead(self, s, self->lpta.sync, self->rpta.sync) ? 0 : 1;
}

void read_nvar(Rulix_This_Struct *self, int lf, VarStruct *var) {
    vrd_nvar(self, lf, var);
    resetSelector(var);
}

int read_tvar(Rulix_This_Struct *self, int lf, VarStruct *var) {
    int r = vrd_tvar(self, lf, var);
    resetSelector(var);
    return r;
}

int open_input(Rulix_This_Struct *self, int lf) {
    return openLF(self, lf, LF_MODE_INPUT);
}
int open_output(Rulix_This_Struct *self, int lf) {
    return openLF(self, lf, LF_MODE_OUTPUT);
}
int open_append(Rulix_This_Struct *self, int lf) {
    return openLF(self, lf, LF_MODE_APPEND);
}
void closeLF(Rulix_This_Struct *self, int lf) {
    vfclose_lf(self, lf);
}
int print_lit(Rulix_This_Struct *self, int lf, const char *text) {
    return vf_puts(self, lf, text, 1);
}

void print_var(Rulix_This_Struct *self, int lf, VarStruct *var) {
    vprt_var(self, lf, var);
    resetSelector(var);
}

// Token variables print nothing through this statement.
void print_tvar(Rulix_This_Struct *, int, VarStruct *var) {
    resetSelector(var);
}

void print_stream(Rulix_This_Struct *self, int lf, int s, int f, const char *sep) {
    // vprt_range gets the registers by address and may move them, so the syncs are taken from them
    // after the call.
    if (!vprt_range(self, &self->lpta, &self->rpta))
        rulixRaiseError(self, "print: registers cannot be trimmed");
    vprt_strm(self, lf, self->lpta.sync, self->rpta.sync, s, f, sep);
}

void print_rulix1(Rulix_This_Struct *self, int lf, int32_t, const unsigned char *spec, int n,
                  const unsigned char *refs, int flags) {
    if (!vprt_range(self, &self->lpta, &self->rpta))
        rulixRaiseError(self, "print: registers cannot be trimmed");
    if (n < 0) n = 0;
    std::vector<unsigned char> list(2 + n);
    // The length goes high byte first, as the list is read.
    list[0] = static_cast<unsigned char>((n >> 8) & 0xFF);
    // For n = 300 the two bytes are 1 and 44, since 1 * 256 + 44 = 300.
    list[1] = static_cast<unsigned char>(n & 0xFF);
    if (n && refs) std::memcpy(list.data() + 2, refs, n);
    lf_print_rulix(self,
                   lf,
                   self->lpta.sync,
                   self->rpta.sync,
                   spec,
                   (flags & 2) ? 1 : 0,
                   0,
                   list.data(),
                   0,
                   0,
                   80);
}

void vprt_var(Rulix_This_Struct *self, int lf, VarStruct *var) {
    if (!var) return;
    // Wide enough for any double in "%f" (about 320 characters).
    char text[400];
    text[0] = 0;
    switch (var->kind) {
    case VK_POINTER: {
        RObj x = reinterpret_cast<RObj>(var->value.p);
        // Null and the marker value 1 are sorted out first, because neither is a sync that
        // absoluteSyncNum could number.
        if (!x)
            std::snprintf(text, sizeof text, "NULL");
        else if (var->value.p == 1)
            std::snprintf(text, sizeof text, "dangling");
        else
            std::snprintf(text, sizeof text, "%d", absoluteSyncNum(self, x));
        break;
    }
    case VK_DOUBLE:
        std::snprintf(text, sizeof text, "%f", var->value.d);
        break;
    case VK_SHORT:
        std::snprintf(text, sizeof text, "%d", var->sval);
        break;
    case VK_LONG:
        std::snprintf(text, sizeof text, "%d", var->value.l);
        break;
    default:
        // A kind within the stream count is a token variable: sval names the field, a negative one
        // meaning field 0. Kinds that match nothing leave the text empty.
        if (var->kind >= 0 && var->kind < rxN(self)) {
            // This selector value skips the output altogether, so not even an empty text reaches
            // the file.
            if (var->sval == 255) return;
            int f = var->sval < 0 ? 0 : var->sval;
            disptok(rxTokenVarArea(var), var->kind, f, text, sizeof text);
            if (text[0] == '\\') cleanLiteral(text, 0, 0);
        }
        break;
    }
    vf_puts(self, lf, text, 1);
}

// The end-of-file test of the rule language: holds (0) at the end of the
// logical file.
int test_eof(Rulix_This_Struct *self, int lf) {
    // A file that is closed or open for output also gives 1, because vf_eof answers 0 for it.
    return vf_eof(self, lf) ? 0 : 1;
}
