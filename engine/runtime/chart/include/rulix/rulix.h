// The engine instance of the rule run time and the types every part of the
// run time shares. An instance is used by one thread at a time; the only
// fields written from another thread (rule error flag, interrupt) are atomic.
//
// The record is built in layers: this file holds the header, the compiled-
// code state, the init state and the chart state that the chart library
// uses. Later layers (procedure protocol, scans, dictionaries, logical files)
// add their fields to the sub-states below; nothing outside the run time may
// depend on field offsets.
#ifndef RULIX_RULIX_H
#define RULIX_RULIX_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>

#include <rulix/chart_schema.h>

struct Rulix_This_Struct;
struct RulixChartState;
struct DynaBuf;
// Sub-states and tables that other layers and the engine boundary define.
struct RulixTokenVarEntry;  // procedures: a global token variable
struct SetDictStruct;       // files: set and action dictionary descriptors
struct ActDictStruct;
struct LogicalIOState;   // files: logical files
struct DlangState;       // engine boundary: the synthesizer state
struct EngineLinkState;  // engine boundary: the engine-link state
struct RulixEngineHooks;

// A rule error: an action that cannot be carried out. It unwinds every
// active rule procedure to the outermost one, which catches it.
class RulixError : public std::exception {
public:
    explicit RulixError(const char *what) noexcept : what_(what) {}
    const char *what() const noexcept override { return what_; }

private:
    const char *what_;
};

// Raises the rule error flag and throws RulixError.
[[noreturn]] void rulixRaiseError(Rulix_This_Struct *self, const char *what);
// The flag alone, for requests from another thread (flush, abort).
void throwRulixErrorNow(Rulix_This_Struct *self);
void catchRulixError(Rulix_This_Struct *self);
inline int rulixErrorThrown(const Rulix_This_Struct *self);

// Undefined values of the rule system.
constexpr int16_t RULIX_UNDEF_SHORT = -32767;
constexpr int32_t RULIX_UNDEF_LONG = -2147483647;
constexpr double RULIX_UNDEF_DOUBLE = 2.2250738585072014e-308;

// A chart object (sync or token) is an array of link words.
typedef uintptr_t RWord;
typedef RWord *RObj;

// A rule variable. A token variable continues after `value` with a whole
// token image (two link words, then the stream's field area).
struct VarStruct {
    int16_t kind;  // VK_* or a stream number
    int16_t sval;  // short value, or a token variable's field selector
    union {
        int32_t l;
        double d;
        uintptr_t p;  // a sync address, or 0
    } value;
};

// Pointer register and time value.
enum : uint8_t {
    PR_SYNC = 1,        // a plain sync; offset ignored
    PR_TIME = 2,        // a time value: sync plus offset along `stream`
    PR_SNAP_LEFT = 4,   // normalise to the leftmost sync of the time point
    PR_SNAP_RIGHT = 8,  // ... to the rightmost
};

struct PointerRegister {
    RObj sync;
    uint8_t stream;
    int32_t offset;
    uint8_t mode;
};

// Scan state; copied as one unit.
struct ScanState {
    RObj sync;
    uint8_t stream;
    uint8_t dir;    // 0 leftward, otherwise rightward
    uint8_t first;  // set when a scan starts: fences not checked yet
    uint8_t spare;
};

// Value stack entry (the stack itself belongs to the expression layer).
struct ValueStackItem {
    int16_t kind;
    union {
        int32_t l;
        double d;
    } v;
};

constexpr int RULIX_PTR_STACK_SIZE = 999;

struct RulixInitState {
    const char *const *stmt_kind_names;  // "STATEMENT", "TEST", ... (unused)
    char pending_text[400];              // a line for pgmout from the chart text reader
    int32_t pending_text_len;
    uint8_t stmt_kind_count;
    int32_t outer_result;   // 234 whenever the outermost procedure returns
    int32_t chart_changed;  // set by every chart change, cleared per run
    int32_t extra_logical_files;
    int32_t argc;
    char **argv;
};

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

// A parsed generation command, as a command interpreter hands it to the
// generation helpers (vgen_frame, vgen_time, vgen_params, vgen_copy,
// vgenerate: files/chart_gen.h) through RulixCcodeState::gen_command.
// The program holds no such interpreter and makes no command; the codes
// are this run time's own.
enum : int32_t { RULIX_GENCMD_CURRENT = 0, RULIX_GENCMD_DEFAULT = 1 };
struct RulixGenCommand {
    int32_t code;    // RULIX_GENCMD_DEFAULT: the default settings; else the current
    int32_t value;   // vgen_frame: the frame step (kept as a short)
    uint8_t stream;  // vgen_time: the time stream
    uint8_t column;  // vgen_params: the output column of the step
    int32_t count;   // vgen_params: bytes of the field list
    const unsigned char
        *bytes;  // the field list (group count; per group stream, field count, fields)
    int32_t lf;  // vgenerate: the logical file written to
};

struct RulixCcodeState {
    // Registered pointer variables of the active procedures. Entries from
    // `active_record` up are addresses of the current procedure's local
    // pointer VarStructs; the entry below `active_record` holds the caller's
    // active-record index, below it the caller's pointers, and so on.
    int32_t ptr_count;
    intptr_t ptr_stack[RULIX_PTR_STACK_SIZE];
    int32_t active_record;
    std::atomic<int32_t> rule_error;
    // What the last rule error raised on the instance's own thread was
    // (static text), for a report; a flag raised from outside leaves it.
    const char *rule_error_what;
    std::atomic<int32_t> interrupt;
    int8_t return_code;  // -1 never run, -7 aborted run
    ScanState scan;
    uint8_t fence_count;
    int8_t comparison;  // last comparison: -1, 0, 1
    int32_t projection_option;
    int32_t nonseq_mode;  // non-sequential bookkeeping on
    int32_t spine_flag;
    int32_t right_link_index;  // stream count + 6
    // The frame-boundary record of the current procedure on the run-time
    // stack; the stack's bottom record before any procedure is entered.
    unsigned char *current_frame;
    // Procedure layer.
    int32_t loop_label;        // continuation of the innermost loop
    int32_t stmt_label;        // continuation of the current statement
    uint8_t backtrackable;     // 1: assignments save the old value
    const void *current_proc;  // identifier of the current procedure, or null
    int16_t matched_action;    // action of the last action-dictionary match
    const char *program_name;  // first program argument (stand-alone run)
    int32_t link_counts[2];    // the two link tables; this program has none
    // Generation settings, default [0] and current [1]; made on first use.
    RulixGenSettings *gen_settings;
    const RulixGenCommand *gen_command;  // the command being run; null outside one
    // A report's record of which rules act (the rule kit's RulixRuleTrace):
    // null unless a report runs.
    struct RulixRuleTrace *rule_trace;
    // What procedures keep between calls (the rule kit's run_kept): one
    // entry each, made on first use, freed with this state.
    struct RulixKept *kept;
};

// One kept object: found by its key (the address of a constant of the
// procedure that keeps it), released by its own function.
struct RulixKept {
    const void *key;
    void *object;
    void (*release)(void *object);
    RulixKept *next;
};

struct Rulix_This_Struct {
    int32_t n_token_vars;
    int32_t n_long_vars;
    int32_t n_short_vars;
    int32_t n_double_vars;
    int32_t n_pointer_vars;
    VarStruct **pointer_vars;  // the global pointer variables
    RulixTokenVarEntry *token_vars;
    VarStruct **long_vars;
    VarStruct **short_vars;
    VarStruct **double_vars;
    SetDictStruct *set_dict_table;
    ActDictStruct *act_dict_table;
    const unsigned char *const *set_dict_list;  // data blocks by number
    VarStruct *left_boundary_var;
    VarStruct *right_boundary_var;
    int32_t pending_label;
    PointerRegister lpta;
    PointerRegister rpta;
    const unsigned char *const *act_dict_list;
    RulixInitState *init;
    RulixCcodeState *ccode;
    RulixChartState *chart;
    DlangState *synth;
    LogicalIOState *logio;
    EngineLinkState *link;
    uint8_t frame_record_length;
    uint8_t *default_fence_list;
    uint8_t *fence_list;
    uint8_t *default_fence_index;
    uint8_t *fence_index;
    uint8_t *default_pass_flags;
    uint8_t *pass_flags;
    uint8_t stream_count;
    const char *const *program_files;
    uint8_t program_file_count;
    int16_t set_dict_count;
    const char *const *dict_names;
    int16_t act_dict_count;
    // What the engine boundary provides, set by the engine before
    // runtime_new; null (and null entries) until then.
    const RulixEngineHooks *hooks;
    // While a procedure runs statements shared by every instance (the rule
    // kit's run_shared): the variables its elements name lie in a static
    // prototype of its locals, [slot_from, slot_from + slot_size), and are
    // found at the same place in the call's own locals from slot_to.
    // slot_size 0: no shared statements run. Here rather than in a
    // sub-state: every element that names a variable tests it.
    uintptr_t slot_from;
    uintptr_t slot_size;
    uintptr_t slot_to;
};

// The sub-states of the engine boundary are made and freed through this
// table, which the engine fills at start-up: runtime_new calls dlang_new
// and vellac_new in their places, runtime_delete the two deletes. A
// missing table or entry leaves that sub-state null.
struct RulixEngineHooks {
    int (*dlang_new)(Rulix_This_Struct *self);  // 0, or a failure code
    void (*dlang_delete)(Rulix_This_Struct *self);
    int (*vellac_new)(Rulix_This_Struct *self);
    void (*vellac_delete)(Rulix_This_Struct *self);
};

// Sub-states owned by this layer. 0 on success, -2 when memory runs out.
int init_new(Rulix_This_Struct *self);
void init_delete(Rulix_This_Struct *self);
int ccode_new(Rulix_This_Struct *self);
void ccode_delete(Rulix_This_Struct *self);
// Frees the two generation settings records (ccode_delete does it too).
void rulixGenSettingsDelete(Rulix_This_Struct *self);
int rulix_lib_new(Rulix_This_Struct *self);
void rulix_lib_delete(Rulix_This_Struct *self);

// Fence arrays of the header (default and current): one byte per stream,
// the pass flags one more. 0, or -2 when memory runs out.
int rulixFenceArraysNew(Rulix_This_Struct *self);
void rulixFenceArraysDelete(Rulix_This_Struct *self);

// A bare instance with the chart layer in place: header, fence arrays, the
// three sub-states, memory (vmeminit), non-sequential bookkeeping and an
// empty chart. nonseq = 1 sets it up as the running engine does: inp and
// char_count non-sequential, sequence check off, non-sequential mode on.
// Null when memory runs out.
Rulix_This_Struct *rulixChartInstanceNew(int nonseq);
void rulixChartInstanceDelete(Rulix_This_Struct *self);

// Registered local pointer variables (procedure entry, a local, return).
// Enter and push answer 0, or 1 when the 999 entries are used up.
// In line: every procedure entry, pointer local and return runs them.
inline int rulixPtrStackEnter(Rulix_This_Struct *self) {
    RulixCcodeState *cc = self->ccode;
    if (cc->ptr_count >= RULIX_PTR_STACK_SIZE) return 1;
    cc->ptr_stack[cc->ptr_count++] = cc->active_record;
    cc->active_record = cc->ptr_count;
    return 0;
}
inline int rulixPtrStackPush(Rulix_This_Struct *self, VarStruct *local) {
    RulixCcodeState *cc = self->ccode;
    if (cc->ptr_count >= RULIX_PTR_STACK_SIZE) return 1;
    cc->ptr_stack[cc->ptr_count++] = reinterpret_cast<intptr_t>(local);
    return 0;
}
inline void rulixPtrStackLeave(Rulix_This_Struct *self) {
    RulixCcodeState *cc = self->ccode;
    if (cc->active_record <= 0) return;
    cc->ptr_count = cc->active_record - 1;
    cc->active_record = static_cast<int32_t>(cc->ptr_stack[cc->ptr_count]);
}
// Calls fn on every registered local and every global pointer variable.
template <class Fn>
void rulixForEachPointerVar(Rulix_This_Struct *self, Fn fn) {
    for (int32_t i = 0; i < self->n_pointer_vars; i++)
        if (self->pointer_vars && self->pointer_vars[i]) fn(self->pointer_vars[i]);
    RulixCcodeState *cc = self->ccode;
    if (!cc) return;
    int32_t top = cc->ptr_count;
    int32_t act = cc->active_record;
    while (true) {
        for (int32_t i = act; i < top; i++)
            if (cc->ptr_stack[i]) fn(reinterpret_cast<VarStruct *>(cc->ptr_stack[i]));
        if (act <= 0) break;
        top = act - 1;
        act = static_cast<int32_t>(cc->ptr_stack[top]);
        if (act < 0 || act > top) break;
    }
}

// In line: backtracking asks it at every step.
inline int rulixErrorThrown(const Rulix_This_Struct *self) {
    return self && self->ccode ? self->ccode->rule_error.load() : 0;
}

#endif
