// Frame generation: the values of chart fields listed frame by frame over a
// time range, one line per frame, into a logical file.
#ifndef RULIX_CHART_GEN_H
#define RULIX_CHART_GEN_H

#include <cstdint>

#include <rulix/chart.h>
#include <vukdev/dynabuf.h>

// An incremental duration: the pair measured last and its duration.
struct RulixDurRecord {
    RObj start;
    RObj end;
    int32_t duration;
};

int32_t durcalc(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b, int t,
                RulixDurRecord *rec, int direct);
int vgen(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b,
         const RulixGenSettings *settings, int lf);

// Generation statements of the rule language over the two settings records.
void gendef_framedur(Rulix_This_Struct *self, VarStruct *v);
void gendef_timestm(Rulix_This_Struct *self, int t);
void gendef_params(Rulix_This_Struct *self, int column, int n, const unsigned char *bytes);
void gencur_framedur(Rulix_This_Struct *self, VarStruct *v);
void gencur_timestm(Rulix_This_Struct *self, int t);
void gencur_params(Rulix_This_Struct *self, int column, int n, const unsigned char *bytes);
int gen_copy(Rulix_This_Struct *self);
void generate(Rulix_This_Struct *self, int lf);

// The same over a parsed command (RulixCcodeState::gen_command, rulix.h)
// instead of rule statements, for a command interpreter: the record its
// code chooses gets the step (vgen_frame), the time stream (vgen_time) or
// the field list (vgen_params); vgen_copy is gen_copy; vgenerate trims the
// registers and lists the range into the command's logical file. 0 done,
// 245 when there is no command, its value cannot be taken (a stream
// outside the chart) or the listing fails. Nothing in the program calls
// them.
int vgen_frame(Rulix_This_Struct *self);
int vgen_time(Rulix_This_Struct *self);
int vgen_params(Rulix_This_Struct *self);
int vgen_copy(Rulix_This_Struct *self);
int vgenerate(Rulix_This_Struct *self);

#endif
