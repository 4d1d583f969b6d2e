// Frame generation: the values of chart fields listed frame by frame over a
// time range, one line per frame, into a logical file.
#ifndef RULIX_CHART_GEN_H
#define RULIX_CHART_GEN_H

#include <cstdint>

#include <rulix/chart.h>
#include <vukdev/dynabuf.h>

enum : uint8_t { GEN_STEP_SET = 1, GEN_STREAM_SET = 2, GEN_FIELDS_SET = 4 };

// Generation settings (the default and the current record of the compiled
// code state have this form).
struct RulixGenSettings {
    int32_t frame_step;
    uint8_t time_stream;
    uint8_t column;   // output column of the frame's step
    DynaBuf *fields;  // group count; per group stream, field count, fields
    uint8_t flags;    // GEN_*
};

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

#endif
