// The chart schema: streams, token fields, value names, default tokens and
// feature rows. The tables are generated from data/chart at build time and
// are constant: every engine instance, on any thread, reads the same ones.
#ifndef RULIX_CHART_SCHEMA_H
#define RULIX_CHART_SCHEMA_H

#include <cstdint>

#include <rulix/chart_schema_gen.h>

// Value kinds of fields and variables.
enum : int16_t {
    VK_POINTER = -6,
    VK_DOUBLE = -5,
    VK_SHORT = -4,
    VK_LONG = -3,
    VK_SYM16 = -2,
    VK_SYM8 = -1,
};

typedef unsigned char *(*FieldGetFn)(unsigned char *area);
typedef unsigned char *(*FieldPutFn)(unsigned char *area, const void *value);

struct FieldDescStruct {
    const char *name;
    const char *format;         // "%d" or "%g"
    const char *const *values;  // value names by index, or null
    const void *reserved;
    int16_t nvalues;
    int16_t kind;    // VK_*
    int32_t key;     // 1 for field 0
    int16_t offset;  // inside the field area
    int16_t width;   // bytes
};

struct StreamTableStruct {
    const char *name;
    const FieldDescStruct *fields;
    const FieldGetFn *get;
    const FieldPutFn *put;
    const unsigned char *features;  // one row per key value, or null
    const unsigned char *default_token;
    int32_t init_token;  // reinitialising inserts one default token
    int32_t field_count;
    int32_t token_size;  // bytes of the field area
    int32_t feature_row_size;
    int32_t feature_copy_len;
    int32_t single_letter;
    char open_quote;
    char close_quote;
    uint8_t time_stream;
    uint8_t spare;
    int32_t interp_default;
    int32_t interp_flag;
};

extern const StreamTableStruct vstmtbl[stm::kCount];

// A field in a token's field area: at the field's offset, where the
// generated accessor get[field] points, without the call (hot locates).
inline unsigned char *rxFieldAt(int s, int field, unsigned char *area) {
    return area + vstmtbl[s].fields[field].offset;
}

// Checks the feature row sizes the run time relies on; 1 when they hold.
// The sizes are part of the constant table, so nothing is written here.
int viasizes();

// The value index of a one-character inp name (or a multi-character value
// name of any symbol field), or -1.
int chartValueIndex(int stream, int field, const char *name);

#endif
