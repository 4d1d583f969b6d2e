// Input and output statements of the rule language. Logical files are named
// by their index in the logical-file table.
#ifndef RULIX_RULIX_IO_H
#define RULIX_RULIX_IO_H

#include <cstdint>

#include <rulix/rulix.h>

int read_2pt(Rulix_This_Struct *self, int lf, int s, int range_mode);
int real_l(Rulix_This_Struct *self, int lf, int s, int dup);
int read_r(Rulix_This_Struct *self, int lf, int s, int dup);
void read_nvar(Rulix_This_Struct *self, int lf, VarStruct *var);
int read_tvar(Rulix_This_Struct *self, int lf, VarStruct *var);
int open_input(Rulix_This_Struct *self, int lf);
int open_output(Rulix_This_Struct *self, int lf);
int open_append(Rulix_This_Struct *self, int lf);
void closeLF(Rulix_This_Struct *self, int lf);
int print_lit(Rulix_This_Struct *self, int lf, const char *text);
void print_var(Rulix_This_Struct *self, int lf, VarStruct *var);
void print_tvar(Rulix_This_Struct *self, int lf, VarStruct *var);
void print_stream(Rulix_This_Struct *self, int lf, int s, int f, const char *sep);
// refs: n bytes of two-byte pointer-variable references; bit 1 of flags
// (value 2) shows sync numbers.
void print_rulix1(Rulix_This_Struct *self, int lf, int32_t unused, const unsigned char *spec, int n,
                  const unsigned char *refs, int flags);
void vprt_var(Rulix_This_Struct *self, int lf, VarStruct *var);
int ins_rdtoks(Rulix_This_Struct *self, int s, RObj a, RObj b, int nonseq);

int test_eof(Rulix_This_Struct *self, int lf);

#endif
