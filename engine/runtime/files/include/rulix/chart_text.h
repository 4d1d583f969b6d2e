// Chart text: reading numbers, tokens and token sequences from logical
// files, printing one stream, and the two save formats (a command script
// and a binary image).
#ifndef RULIX_CHART_TEXT_H
#define RULIX_CHART_TEXT_H

#include <cstdarg>
#include <cstdint>

#include <rulix/chart.h>

constexpr int RULIX_NAME_MAX = 100;  // longest token name or number word read

// One name read from chart text.
enum : int { RT_END = 0, RT_NAME = 1, RT_EMPTY = 2, RT_BAD = 3 };
struct RulixTok {
    int status;  // RT_*
    int term;    // '\n' when the name ended the line, ' ' after a blank, else 0
    int len;     // bytes in the buffer (names may hold escaped NULs)
};
RulixTok rulixReadName(Rulix_This_Struct *self, int s, int lf, char *buf, int size);
// The key value of stream s named by a text (numbers checked first, symbols
// by exact name); 1 with the value's bytes in out (8 bytes), else 0.
int rulixNameToKey(int s, const char *name, int len, unsigned char *out);

int vrd_nvar(Rulix_This_Struct *self, int lf, VarStruct *var);
int vrd_tvar(Rulix_This_Struct *self, int lf, VarStruct *var);
int vrd_rulix(Rulix_This_Struct *self, int lf, int s);
// Drops what a read left on the run-time stack: the values and the
// bottom-restore record above `rec`, restoring the bottom marker.
void rulixDiscardRead(Rulix_This_Struct *self);
int gettok(Rulix_This_Struct *self, int s, int lf, char *buf, int size);
int getnum(Rulix_This_Struct *self, int lf, char *buf, int size);
int getbksl(Rulix_This_Struct *self, int lf);
int chk_itok(const char *text);
int chk_ftok(const char *text);
int readErrorReport(Rulix_This_Struct *self, int lf, const char *label, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int var_rderr(Rulix_This_Struct *self, int lf, const char *offending);
int rlx_rderr(Rulix_This_Struct *self, int lf, const char *offending);
int rdtokverr(Rulix_This_Struct *self, int lf, int s, const char *offending);
char *lithex(const char *text, char *out, int size);
void vprt_strm(Rulix_This_Struct *self, int lf, RObj a, RObj b, int s, int f, const char *sep);
// A field's plain text (field_text of chart_access.h).
char *disptok(const unsigned char *area, int s, int f, char *buf, int size);

int vsvrulix(Rulix_This_Struct *self, int lf);
int vsv2rulix(Rulix_This_Struct *self, const char *path);
int vrsrulix2(Rulix_This_Struct *self, const char *path);

// Runs the insert / project / set / delete / print commands of a saved
// script against the chart (the subset the script writer produces). 1, or
// 0 with a message in err.
int rulixRunChartScript(Rulix_This_Struct *self, const char *script, char *err, int err_size);

#endif
