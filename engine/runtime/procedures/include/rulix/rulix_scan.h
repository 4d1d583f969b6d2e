// Entry points that rule procedures call for pointer registers and scans,
// tests, chart statements and loops. Results follow the rule convention:
// tests answer 0 for true and non-zero for false; statements that cannot act
// raise a rule error (RulixError). Literals and token sequences are the
// compiled byte strings of the rule program (see rulekit literal tables).
#ifndef RULIX_RULIX_SCAN_H
#define RULIX_RULIX_SCAN_H

#include <cstdint>
#include <initializer_list>

#include <rulix/chart.h>

// ---- pointer registers ----------------------------------------------

void lpta_loadp(Rulix_This_Struct *self, VarStruct *v);
void rpta_loadp(Rulix_This_Struct *self, VarStruct *v);
void lpta_loadpn(Rulix_This_Struct *self, VarStruct *v);
void rpta_loadpn(Rulix_This_Struct *self, VarStruct *v);
// The left variable comes before the right one. Both parameters have the same type, so swapped
// arguments compile without complaint.
void lpta_rpta_loadp(Rulix_This_Struct *self, VarStruct *l, VarStruct *r);
void lpta_loadv(Rulix_This_Struct *self, int s, VarStruct *v);
void rpta_loadv(Rulix_This_Struct *self, int s, VarStruct *v);
void lpta_loadi(Rulix_This_Struct *self, int s, int16_t value);
void rpta_loadi(Rulix_This_Struct *self, int s, int16_t value);
void lpta_loadlng(Rulix_This_Struct *self, int s, int32_t value);
// Takes the same int32_t as lpta_loadlng, although the suffix differs. Elsewhere _l can mean a
// 16-bit symbol, as in mark_l, so choose a variant by its parameter type and not by its suffix.
void rpta_loadl(Rulix_This_Struct *self, int s, int32_t value);
void lpta_loadf(Rulix_This_Struct *self, int s, double value);
void rpta_loadf(Rulix_This_Struct *self, int s, double value);
void lpta_leftmost(Rulix_This_Struct *self, int s);
void rpta_leftmost(Rulix_This_Struct *self, int s);
void lpta_rightmost(Rulix_This_Struct *self, int s);
void rpta_rightmost(Rulix_This_Struct *self, int s);

void lpta_ctxtl(Rulix_This_Struct *self, int s);
void rpta_ctxtl(Rulix_This_Struct *self, int s);
void lpta_ctxtr(Rulix_This_Struct *self, int s);
void rpta_ctxtr(Rulix_This_Struct *self, int s);
// The tst forms return an int under the test convention, while the plain forms return nothing and
// can report trouble only by raising RulixError.
int lpta_tstctxtl(Rulix_This_Struct *self, int s);
int rpta_tstctxtl(Rulix_This_Struct *self, int s);
int lpta_tstctxtr(Rulix_This_Struct *self, int s);
int rpta_tstctxtr(Rulix_This_Struct *self, int s);
void lpta_movel(Rulix_This_Struct *self, int s);
void rpta_movel(Rulix_This_Struct *self, int s);
void lpta_mover(Rulix_This_Struct *self, int s);
void rpta_mover(Rulix_This_Struct *self, int s);
int lpta_tstmovel(Rulix_This_Struct *self, int s);
int lpta_tstmover(Rulix_This_Struct *self, int s);
int rpta_tstmovel(Rulix_This_Struct *self, int s);
int rpta_tstmover(Rulix_This_Struct *self, int s);
void lpta_storep(Rulix_This_Struct *self, VarStruct *v);
void rpta_storep(Rulix_This_Struct *self, VarStruct *v);

// ---- scans ----------------------------------------------------------

int setscan_r(Rulix_This_Struct *self, int s);
int setscan_l(Rulix_This_Struct *self, int s);
int setscan_nof_r(Rulix_This_Struct *self, int s);
int setscan_nof_l(Rulix_This_Struct *self, int s);
// No stream is passed to either advance, so both depend on the scan already held in
// self->ccode->scan.
int advance_strm(Rulix_This_Struct *self);
int advance_tok(Rulix_This_Struct *self);
// The label comes before the stream here. Both are ints, so the compiler does not catch them being
// swapped.
int chstream(Rulix_This_Struct *self, int label, int s);
// The kit resolves v with at() before calling this. Shared statements name a variable by its place
// in protoBlock, whose pages are normally inaccessible, so passing such a pointer on unresolved
// would fault as soon as it was read.
void savescptr(Rulix_This_Struct *self, int label, VarStruct *v);
int savetok(Rulix_This_Struct *self, VarStruct *v);
int dur_ass(Rulix_This_Struct *self, int t, VarStruct *v, int mode);
void dur_expr(Rulix_This_Struct *self, int t, VarStruct *v);
void val_expr1(Rulix_This_Struct *self, VarStruct *v, int value_stream, int field);

// Pushes a scan-advance choice point with the label and a scan restore of
// the current scan above it.
void rulixPushScanChoice(Rulix_This_Struct *self, int label);
// Lets the next scan step pass a fence on s once (the stream's fence-list
// position, or the spare entry when s is not fenced).
void rulixSetPassFlag(Rulix_This_Struct *self, int s);

// ---- tests ----------------------------------------------------------

int testeq(Rulix_This_Struct *self);
// These tests take no operands: they read the result that ncompare, or the kit's shortcut for
// plain numbers, left in ccode->comparison. No other comparison may run between the two steps.
int testneq(Rulix_This_Struct *self);
// True when the comparison is 1, meaning its first operand is greater. That operand is the value
// pushed last, so a caller that pushes v and then c must ask testlt for v > c. With v = 7 and c =
// 5, 5 is compared with 7, which leaves -1, and testlt holds while testgt does not.
int testgt(Rulix_This_Struct *self);
int testge(Rulix_This_Struct *self);
int testlt(Rulix_This_Struct *self);
int testle(Rulix_This_Struct *self);
int compare_ptas(Rulix_This_Struct *self);
void compare_tvars(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int testeq_tvars(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int testneq_tvars(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int if_testeq(Rulix_This_Struct *self);
int if_testneq(Rulix_This_Struct *self);
int if_testgt(Rulix_This_Struct *self);
int if_testge(Rulix_This_Struct *self);
int if_testlt(Rulix_This_Struct *self);
int if_testle(Rulix_This_Struct *self);
// The constant is 16 bits wide and a larger int narrows silently: 40000 arrives as -25536. Use the
// _lng forms for anything outside -32768 to 32767.
int if_testeq_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c);
int if_testneq_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c);
int if_testgt_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c);
int if_testge_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c);
int if_testlt_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c);
int if_testle_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c);
int if_testeq_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c);
int if_testneq_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c);
int if_testgt_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c);
int if_testge_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c);
int if_testlt_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c);
int if_testle_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c);
int testFldeq(Rulix_This_Struct *self, int s, int field, uint8_t value);

// The length is in bytes. firstMatch copies the scan state before its first try and puts it back
// after each non-zero answer, so that the next literal is tried at the same place. Other code that
// tries alternatives in turn needs the same restore.
int test_string_s(Rulix_This_Struct *self, int s, int len, const unsigned char *lit);
int test_string_l(Rulix_This_Struct *self, int s, int len, const unsigned char *lit);
int test_string_i(Rulix_This_Struct *self, int s, int len, const unsigned char *lit);
int test_string_lng(Rulix_This_Struct *self, int s, int len, const unsigned char *lit);
int test_string_f(Rulix_This_Struct *self, int s, int len, const unsigned char *lit);
int test_string(Rulix_This_Struct *self, int s, int len, const unsigned char *lit);
// The 8-bit key of the token next along the scan (in the scan stream, no
// sync between), which every literal of 8-bit symbols that holds here
// starts with; -1 when the next object is no such token. Reads only.
int rulixNextKeyByte(Rulix_This_Struct *self);

int test_ptr(Rulix_This_Struct *self);
// A label kept in a choice point can come back as the answer to backtracking. The kit then looks
// it up among the procedure's statements, and a label that matches none of them ends the procedure
// as failed.
int test_time(Rulix_This_Struct *self, int label);
int test_synch(Rulix_This_Struct *self, int label, int n, const int *streams);
int test_fence(Rulix_This_Struct *self, int label, int n, const int *streams);
// Lets a call write its streams in braces: {1, 3} goes on to the four-parameter form with n = 2.
// The list's array lives only until the call's full expression ends, so the pointer must not be
// kept.
inline int test_synch(Rulix_This_Struct *self, int label, std::initializer_list<int> streams) {
    return test_synch(self, label, static_cast<int>(streams.size()), streams.begin());
}
inline int test_fence(Rulix_This_Struct *self, int label, std::initializer_list<int> streams) {
    return test_fence(self, label, static_cast<int>(streams.size()), streams.begin());
}
int test_hasval(Rulix_This_Struct *self);

// ---- chart statements -----------------------------------------------

// Type bytes of a type-coded literal or token sequence.
enum : uint8_t {
    LIT_SYM8 = 199,
    LIT_SYM16 = 200,
    LIT_LONG = 201,
    LIT_SHORT = 202,
    LIT_DOUBLE = 203
};

int delete_2pt(Rulix_This_Struct *self, int s, int mode);
// markInt picks the variant from the field's kind in vstmtbl: 16-bit symbols go to mark_l, shorts
// to mark_i, longs to mark_lng, doubles to mark_f, and the rest here, including a stream or field
// out of range. The value is narrowed by a cast, so 300 reaches this function as 44.
int mark_s(Rulix_This_Struct *self, int s, int field, uint8_t value, int mode);
int mark_l(Rulix_This_Struct *self, int s, int field, uint16_t value, int mode);
int mark_lng(Rulix_This_Struct *self, int s, int field, int32_t value, int mode);
int mark_i(Rulix_This_Struct *self, int s, int field, int16_t value, int mode);
int mark_f(Rulix_This_Struct *self, int s, int field, double value, int mode);
// markNumber unpacks short and long variables and sends them through markInt, so they are
// converted to the field's kind. Other variables are passed here as they are.
int mark_v(Rulix_This_Struct *self, int s, int field, VarStruct *v, int mode);
int insert_2pt(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode);
int insert_2pt_s(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode);
int insert_2pt_l(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode);
int insert_2pt_lng(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode);
int insert_2pt_i(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode);
int insert_2pt_f(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode);
int insert_2ptv(Rulix_This_Struct *self, int s, VarStruct *v, int mode);
void insert_l(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int dup);
void insert_r(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int dup);
void insert_lv(Rulix_This_Struct *self, int s, VarStruct *v, int dup);
void insert_rv(Rulix_This_Struct *self, int s, VarStruct *v, int dup);
void delete_1pt(Rulix_This_Struct *self, int s);
void proj_def(Rulix_This_Struct *self, int s);
void proj_def_mult(Rulix_This_Struct *self, int n, const int *streams, VarStruct *v);
inline void proj_def_mult(Rulix_This_Struct *self, std::initializer_list<int> streams,
                          VarStruct *v) {
    proj_def_mult(self, static_cast<int>(streams.size()), streams.begin(), v);
}
void proj_l(Rulix_This_Struct *self, int s);
void proj_r(Rulix_This_Struct *self, int s);
void merge(Rulix_This_Struct *self);
// A procedure's starting fences are set by Proc's constructor. With 6 streams and fences {4, 1},
// the list holds 4, 1, the index gives 0 for stream 4 and 1 for stream 1, and the other streams
// hold 6, the stream count, which means not fenced.
void addfence(Rulix_This_Struct *self, int s);
void remfence(Rulix_This_Struct *self, int s);
int conj_merge(Rulix_This_Struct *self, VarStruct *v);
// initrulix (chart.h) is the statement that reinitialises streams.

int ins_tokens(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq);
// The sequence comes before its length here, the reverse of the insert_2pt family.
int ins_tokens_s(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq);
int ins_tokens_l(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq);
int ins_tokens_lng(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq);
int ins_tokens_i(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq);
int ins_tokens_f(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq);

// ---- loops ----------------------------------------------------------

void startloop(Rulix_This_Struct *self, int label);
// ForLoop::drive calls this after for_adv answers 2, to prepare the next pass. WhileLoop::drive
// stores the two labels itself instead, because starting its condition already clears the stack.
int while_iterate(Rulix_This_Struct *self, int stmt_label, int loop_label, int ignored);
// Answers 0 when the body is to run. ForLoop::drive asks once, before the first pass, so any other
// answer means the body never runs.
int for_test(Rulix_This_Struct *self, VarStruct *v, VarStruct *limit, VarStruct *step);
// Answers 2 when another pass is due, unlike for_test, which says so with 0. Treating the two
// answers alike would stop a loop after its first pass.
int for_adv(Rulix_This_Struct *self, int stmt_label, int loop_label, VarStruct *v, VarStruct *limit,
            VarStruct *step);
// ForLoop::drive calls this after startloop and before for_test, which needs v to hold its
// starting value.
int for_cont_from(Rulix_This_Struct *self, int stmt_label, int loop_label, int ignored,
                  VarStruct *v, VarStruct *start);
int forall_to_test(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int forall_cont_from(Rulix_This_Struct *self, int stmt_label, int loop_label, int ignored,
                     VarStruct *v, VarStruct *start);
int for_loop_preamble(Rulix_This_Struct *self, int stmt_label, int loop_label, int s, VarStruct *v);

// The loop steps over a stream: a procedure each way and kind of step.
#define RULIX_FORALL_PROC(name)       \
    int name(Rulix_This_Struct *self, \
             int stmt_label,          \
             int loop_label,          \
             int body_label,          \
             int s,                   \
             VarStruct *v)
// Adds the marker variable m that bounds the loop. ChartLoop::drive uses a step of this shape when
// it has a marker and the shorter one otherwise.
#define RULIX_FORTO_PROC(name)        \
    int name(Rulix_This_Struct *self, \
             int stmt_label,          \
             int loop_label,          \
             int body_label,          \
             int s,                   \
             VarStruct *v,            \
             VarStruct *m)
// ChartLoop::drive calls the same step for the first pass and for later ones. An answer of 2 runs
// the body, 0 ends the loop normally, and anything else backtracks. The driver clears
// pending_label after each step and cuts the stack back to its mark before leaving.
RULIX_FORALL_PROC(forall_adv_r);
RULIX_FORALL_PROC(forall_adv_l);
RULIX_FORALL_PROC(forall_adv_over_r);
RULIX_FORALL_PROC(forall_adv_over_l);
RULIX_FORALL_PROC(forall_adv_upto_r);
RULIX_FORALL_PROC(forall_adv_upto_l);
RULIX_FORTO_PROC(forto_adv_r);
RULIX_FORTO_PROC(forto_adv_l);
RULIX_FORTO_PROC(forto_adv_over_r);
RULIX_FORTO_PROC(forto_adv_over_l);
RULIX_FORTO_PROC(forto_adv_upto_r);
RULIX_FORTO_PROC(forto_adv_upto_l);

#endif
