// The chart as aligned text: one line per displayed stream field, every
// sync a bar in the same column in all its streams, token texts between
// their syncs, optional lines of sync numbers and pointer-variable names;
// printed to a logical file in chunks that never cut a token text.
#ifndef RULIX_CHART_PRINT_H
#define RULIX_CHART_PRINT_H

#include <rulix/charbuf.h>
#include <rulix/chart_access.h>

struct RulixDisplay;

// Lays the chart out; null on failure or interruption.
RulixDisplay *print_rulix(Rulix_This_Struct *self, const StreamList *list, int show_numbers,
                          int time_sums, const unsigned char *pvlist, int spacing, int space_syncs);
void close_ddisp(RulixDisplay *d);
int lf_print_rulix(Rulix_This_Struct *self, int lf, RObj a, RObj b, const unsigned char *spec,
                   int show_numbers, int time_sums, const unsigned char *pvlist, int spacing,
                   int space_syncs, int width);
int lf_print_rulix_chunk(Rulix_This_Struct *self, int lf, RulixDisplay *d, int heading_width,
                         const char *blank_heading, int start, int width);
int rulixDisplayHeadingWidth(const RulixDisplay *d);
int rulixDisplayColumns(const RulixDisplay *d);
// Editing through the display (row = a displayed stream field). Each
// answers 1 when the chart and the grid were changed, else 0.
int rulix_erase(Rulix_This_Struct *self, RulixDisplay *d, int row, int col1, int col2);
int place_sync(Rulix_This_Struct *self, RulixDisplay *d, int row, int col);
int insert_token(Rulix_This_Struct *self, RulixDisplay *d, int row, int col, const char *name,
                 const void *value);
int change_field(Rulix_This_Struct *self, RulixDisplay *d, int row, int col, const char *text,
                 const void *value);
int update_token(Rulix_This_Struct *self, RulixDisplay *d, int stream, SyncMark x);
// The grid's text of a row (for viewers and tests), without the heading.
const char *rulixDisplayRow(const RulixDisplay *d, int row);

SyncMark num_to_sync(Rulix_This_Struct *self, RulixDisplay *d, int number);
SyncMark find_sync(RulixDisplay *d, int col);
int find_off(RulixDisplay *d, SyncMark x);

#endif
