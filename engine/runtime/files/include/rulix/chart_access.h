// The chart as native code and the display see it: syncs named by handle,
// streams by number, fields by index, values converted to and from text.
// Nothing here keeps results in static storage: texts go into the caller's
// buffer or point at constant tables, and enumerations keep their position
// in a record the caller owns, so instances on several threads never meet.
#ifndef RULIX_CHART_ACCESS_H
#define RULIX_CHART_ACCESS_H

#include <cstdint>

#include <rulix/chart.h>

typedef RObj SyncMark;

struct StreamListEntry {
    int stream;
    int nfields;
    int *fields;
};

struct StreamList {
    int count;
    StreamListEntry *entries;
    int cur_entry;  // first_field / next_field position
    int cur_field;
};

// Enumeration of a field's value names (first_fieldval / next_fieldval).
struct FieldValEnum {
    int stream;
    int field;
    char prefix[64];
    int index;  // before the first value: -1
    int all_dashes;
};

constexpr int RULIX_VALUE_TEXT = 64;  // room for any field_value text

int num_streams(Rulix_This_Struct *self);
int num_fields_in_stream(int s);
const char *stream_name(int s);
int single_letter_stream(int s);
int time_stream(int s);
int enum_field(int s, int f);
const char *field_name(int s, int f);
int num_fields(const StreamList *list);
int first_field(Rulix_This_Struct *self, StreamList *list, int *s, int *f);
int next_field(Rulix_This_Struct *self, StreamList *list, int *s, int *f);
int fill_stream_list(Rulix_This_Struct *self, StreamList *list, const unsigned char *spec);
void free_stream_list(StreamList *list);
SyncMark left_rulix(Rulix_This_Struct *self);
SyncMark right_rulix(Rulix_This_Struct *self);

SyncMark sync_to_right(Rulix_This_Struct *self, int s, SyncMark x);
SyncMark sync_to_left(Rulix_This_Struct *self, int s, SyncMark x);
int is_token_next(Rulix_This_Struct *self, int s, SyncMark x);
int is_token_prev(Rulix_This_Struct *self, int s, SyncMark x);
RObj next_token(Rulix_This_Struct *self, int s, SyncMark x);
RObj prev_token(Rulix_This_Struct *self, int s, SyncMark x);
SyncMark left_context(Rulix_This_Struct *self, int s, SyncMark x);
SyncMark right_context(Rulix_This_Struct *self, int s, SyncMark x);
int sync_in_stm(Rulix_This_Struct *self, int s, SyncMark x);
int syncmark_equ(SyncMark a, SyncMark b);
int syncmark_order(Rulix_This_Struct *self, SyncMark a, SyncMark b);
int allow_left_ctxt(Rulix_This_Struct *self, SyncMark a, int s, SyncMark b);
int allow_right_ctxt(Rulix_This_Struct *self, SyncMark a, int s, SyncMark b);
SyncMark ins_sync(Rulix_This_Struct *self, int s, SyncMark x, int left);
int ins_tok_named(Rulix_This_Struct *self, int s, const void *value, const char *name, SyncMark b);
int set_fld_value(Rulix_This_Struct *self, int s, int f, const void *value, const char *text,
                  SyncMark b);
int init_stream(Rulix_This_Struct *self, int s);
int del_two_point(Rulix_This_Struct *self, int s, SyncMark a, SyncMark b);
int del_sync(Rulix_This_Struct *self, int s, SyncMark x);
int project_sync(Rulix_This_Struct *self, SyncMark p, int s, SyncMark x, int left);
int merge_sync(Rulix_This_Struct *self, SyncMark a, int s, SyncMark b);
int safe_mergable(Rulix_This_Struct *self, SyncMark a, SyncMark b);
int divide_time(Rulix_This_Struct *self, int t, SyncMark x, int32_t offset);
char *extract_string(Rulix_This_Struct *self, int s, SyncMark a, SyncMark b, char *buf, int n);
int insert_string(Rulix_This_Struct *self, int s, SyncMark b, const char *text);

// A field's value as text in buf (at least RULIX_VALUE_TEXT bytes); returns
// buf. Numbers print in the field's print format, a symbol as its value name
// ("undefined" as "---"; outside its value list as its number). Display
// text (field_value, the chart display) also writes a key's undefined value
// as "GAP" and the value named " " as "' '"; plain text (disptok, what the
// rules print and the engine names phones by) does not.
enum class FieldTextMode { Plain, Display };
char *field_text(int s, const unsigned char *area, int f, char *buf, int size, FieldTextMode mode);
char *field_value(int s, const unsigned char *area, int f, char *buf, int size);
int32_t time_field_value(int s, RObj token);
int valid_prefix(int s, int f, const char *text);
int valid_prefix_char(int s, int f, int c);
// *out_text points at the value name (constant), "---", or the text itself;
// out_value receives the value in the field's width.
int unique_value(Rulix_This_Struct *self, int s, int f, const char *text, const char **out_text,
                 void *out_value);
int non_unique_value(Rulix_This_Struct *self, int s, int f, const char *text, const char **out_text,
                     void *out_value);
const char *first_fieldval(Rulix_This_Struct *self, FieldValEnum *e, int s, int f,
                           const char *prefix);
const char *next_fieldval(Rulix_This_Struct *self, FieldValEnum *e);
int legal_long(const char *text, int32_t *out);
int legal_int(const char *text, int32_t *out);
int legal_double(const char *text, double *out);
int allchrs(const char *text, int c);
int strprefix(const char *name, const char *text);
int fields_listed(const unsigned char *spec, int pos);
int pvlist_size(const unsigned char *list);
const char *pvlist_name(Rulix_This_Struct *self, const unsigned char *list, int i);
SyncMark pvlist_val(Rulix_This_Struct *self, const unsigned char *list, int i);
// A variable by its two reference bytes: a global, or a local of the
// frame given (a frame-boundary record of the run-time stack, what the
// instance's current frame names while that procedure runs; null the
// current one). Null when there is no such variable or frame.
VarStruct *varloc(Rulix_This_Struct *self, unsigned char b0, unsigned char b1, void *frame);
const char *vardesc(Rulix_This_Struct *self, unsigned char b0, unsigned char b1, void *frame);
int can_del_sync(Rulix_This_Struct *self, int s, SyncMark x);

#endif
