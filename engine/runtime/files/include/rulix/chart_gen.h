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

#endif
