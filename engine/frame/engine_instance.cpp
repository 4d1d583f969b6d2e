// The engine instance: creation and destruction of the block, its header
// tables and constants, and the engine boundary's two sub-states.
#include <cstring>
#include <new>

#include <klatt/synth_driver.h>
#include <mandarin/dict_tables.h>
#include <mandarin/engine_instance.h>
#include <mandarin/engine_link.h>
#include <mandarin/rule_trace.h>
#include <rulix/chart.h>
#include <rulix/rulekit.h>
#include <rulix/rulix_logio.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_start.h>
#include <vukdev/inifile.h>

namespace {

// The entries follow the field order of RulixEngineHooks. The field types select the one-argument
// overloads of dlang_new and dlang_delete defined below.
const RulixEngineHooks kHooks = {dlang_new, dlang_delete, vellac_new, vellac_delete};

// Offsets are in bytes from the start of the instance's vars block, as the generated offset tables
// give them.
VarStruct *varAt(EngineInstance *e, size_t offset) {
    return reinterpret_cast<VarStruct *>(reinterpret_cast<unsigned char *>(&e->vars) + offset);
}

// One table of a scalar kind: references in declaration order, each
// variable's kind written on the way.
VarStruct **scalarTable(EngineInstance *e, const size_t *offsets, int32_t count, int16_t kind) {
    // At least one slot is allocated, so a null return means a failed allocation and not an empty
    // table. The table belongs to the instance and is freed by release; the variables it points to
    // are part of the instance block.
    VarStruct **t = new (std::nothrow) VarStruct *[count > 0 ? count : 1];
    if (!t) return nullptr;
    for (int32_t i = 0; i < count; i++) {
        t[i] = varAt(e, offsets[i]);
        t[i]->kind = kind;
    }
    return t;
}

template <class T>
void release(T *&p) {
    delete[] p;
    // Resetting the pointer makes a second release harmless, since delete[] accepts null.
    p = nullptr;
}

}  // namespace

const RulixEngineHooks *engineHooks() {
    return &kHooks;
}

// Returns 0, or -2 at the first allocation that fails. What was allocated by then stays in the
// instance for link_delete, which rulix_new reaches through rulix_delete.
int link_new(Rulix_This_Struct *self) {
    self->frame_record_length = kFrameRecordSize;
    // The count is held in one byte, so there can be at most 255 streams.
    self->stream_count = static_cast<uint8_t>(stm::kCount);
    if (rulixFenceArraysNew(self) != 0) return -2;
    self->program_files = kRulixProgramFiles;
    self->program_file_count = kRulixProgramFileCount;
    self->set_dict_count = kSetDictCount;
    self->act_dict_count = kActDictCount;
    self->dict_names = kSetDictNames;
    self->set_dict_table = new (std::nothrow) SetDictStruct[kSetDictCount];
    if (!self->set_dict_table) return -2;
    // Each instance works on its own copy because starting writes the bound key pointers into the
    // descriptors, and the build's tables are constant.
    std::memcpy(self->set_dict_table, vsetdtbl_glob, sizeof vsetdtbl_glob);
    self->act_dict_table = new (std::nothrow) ActDictStruct[kActDictCount];
    if (!self->act_dict_table) return -2;
    std::memcpy(self->act_dict_table, vactdtbl_glob, sizeof vactdtbl_glob);
    return 0;
}

void link_delete(Rulix_This_Struct *self) {
    rulixFenceArraysDelete(self);
    release(self->set_dict_table);
    release(self->act_dict_table);
}

// An instance's own list of the build's dictionary blocks: 0, or -2.
int newBlockList(const unsigned char *const **to, const unsigned char *const *blocks, int count) {
    auto *list = new (std::nothrow) const unsigned char *[count];
    if (!list) return -2;
    // Only the pointers are copied. The blocks stay shared by all instances, so deleteBlockList
    // frees the list and leaves them alone.
    for (int i = 0; i < count; i++) list[i] = blocks[i];
    *to = list;
    return 0;
}

void deleteBlockList(const unsigned char *const **list) {
    delete[] * list;
    *list = nullptr;
}

int set_dict_new(Rulix_This_Struct *self) {
    return newBlockList(&self->set_dict_list, kSetKeyBlobs, kSetDictCount);
}

void set_dict_delete(Rulix_This_Struct *self) {
    deleteBlockList(&self->set_dict_list);
}

int act_dict_new(Rulix_This_Struct *self) {
    return newBlockList(&self->act_dict_list, kActEntryBlobs, kActDictCount);
}

void act_dict_delete(Rulix_This_Struct *self) {
    deleteBlockList(&self->act_dict_list);
}

int dlang_new(Rulix_This_Struct *self) {
    int rc = dlang_new(&self->synth, self);
    if (rc != 0) return rc;
    if (self->ccode) self->synth->interrupt = &self->ccode->interrupt;
    // The synthesizer and the link can be made in either order: whichever comes second joins the
    // two. With no link yet, the synthesizer keeps its own flag until vellac_new runs.
    if (self->link) self->synth->streamArraysCreated = &self->link->tracks_made;
    return 0;
}

void dlang_delete(Rulix_This_Struct *self) {
    if (!self->synth) return;
    // The compiled-code state that held the interrupt flag is gone by now.
    self->synth->interrupt = &self->synth->ownInterrupt;
    self->synth->streamArraysCreated = &self->synth->ownStreamArraysCreated;
    dlang_delete(&self->synth);
}

int vellac_new(Rulix_This_Struct *self) {
    self->link = new (std::nothrow) EngineLinkState();
    if (!self->link) return -2;
    ulxlink_new(self);
    if (self->synth) {
        // The flag's present value is carried over before the pointer moves, or tracks made
        // earlier would be forgotten.
        self->link->tracks_made = *self->synth->streamArraysCreated;
        self->synth->streamArraysCreated = &self->link->tracks_made;
    }
    return 0;
}

void vellac_delete(Rulix_This_Struct *self) {
    if (!self->link) return;
    if (self->synth) {
        // The reverse of vellac_new: the value returns to the synthesizer's own flag and the
        // pointer follows, so a synthesizer that outlives the link does not point into freed
        // memory.
        self->synth->ownStreamArraysCreated = self->link->tracks_made;
        self->synth->streamArraysCreated = &self->synth->ownStreamArraysCreated;
    }
    // Links an instance was never closed with go with it (the logical
    // files that used them are gone by now).
    ulxLinkCleanup(self);
    delete self->link;
    self->link = nullptr;
}

// Shared rule statements name the rule program's variables by their place
// in the instance's block, against a prototype of this size.
static_assert(sizeof(EngineInstance) <= rk::kProtoBlockBytes, "the instance fits the prototype");

// Builds the instance in steps, each tried only if those before it succeeded. On failure
// everything made so far goes through rulix_delete and the caller gets null, so a partly built
// instance does not get out.
Rulix_This_Struct *rulix_new() {
    EngineInstance *e = new (std::nothrow) EngineInstance();
    if (!e) return nullptr;
    Rulix_This_Struct *self = &e->self;
    self->n_token_vars = kRuleTokenVarCount;
    self->n_long_vars = kRuleLongVarCount;
    self->n_short_vars = kRuleShortVarCount;
    self->n_double_vars = kRuleDoubleVarCount;
    self->n_pointer_vars = kRulePointerVarCount;
    bool ok = (self->pointer_vars = scalarTable(
                   e, kRulePointerVarOffsets, kRulePointerVarCount, VK_POINTER)) != nullptr;
    if (ok) {
        self->token_vars =
            new (std::nothrow) RulixTokenVarEntry[kRuleTokenVarCount > 0 ? kRuleTokenVarCount : 1];
        ok = self->token_vars != nullptr;
        for (int32_t i = 0; ok && i < kRuleTokenVarCount; i++) {
            VarStruct *v = varAt(e, kRuleTokenVars[i].offset);
            int16_t s = kRuleTokenVars[i].stream;
            v->kind = s;
            // A token variable starts with its stream as kind and -1 in sval, the same state
            // initGlobalVars restores.
            v->sval = -1;
            self->token_vars[i] = {v, s, vstmtbl[s].token_size};
        }
    }
    ok = ok && (self->long_vars =
                    scalarTable(e, kRuleLongVarOffsets, kRuleLongVarCount, VK_LONG)) != nullptr;
    ok = ok && (self->short_vars =
                    scalarTable(e, kRuleShortVarOffsets, kRuleShortVarCount, VK_SHORT)) != nullptr;
    ok = ok && (self->double_vars = scalarTable(
                    e, kRuleDoubleVarOffsets, kRuleDoubleVarCount, VK_DOUBLE)) != nullptr;
    if (ok) {
        // Slot 0 of the pointer table is null_ptr, and slots 1 and 2 are chart_first and
        // chart_last. Reordering the first pointer variables would make these two name the wrong
        // ones.
        self->left_boundary_var = self->pointer_vars[1];
        self->right_boundary_var = self->pointer_vars[2];
    }
    ok = ok && link_new(self) == 0 && set_dict_new(self) == 0 && act_dict_new(self) == 0;
    if (ok) {
        // The hooks must be set before runtime_new, which makes the synthesizer and the link
        // through them.
        self->hooks = &kHooks;
        ok = runtime_new(self) == 0;
    }
    if (!ok) {
        rulix_delete(self);
        return nullptr;
    }
    return self;
}

// Takes null, a complete instance or one whose building stopped halfway; the steps therefore rely
// on pointers not yet filled in being null.
void rulix_delete(Rulix_This_Struct *self) {
    if (!self) return;
    ruleTraceStop(self);
    link_delete(self);
    set_dict_delete(self);
    act_dict_delete(self);
    // The scalar tables and the block itself are freed only after the run time has been taken
    // down.
    runtime_delete(self);
    release(self->pointer_vars);
    release(self->token_vars);
    release(self->short_vars);
    release(self->double_vars);
    release(self->long_vars);
    self->left_boundary_var = self->right_boundary_var = nullptr;
    // The cast back works because self sits at the very start of EngineInstance; it must stay the
    // first member. engineReadSettings depends on the same layout.
    delete reinterpret_cast<EngineInstance *>(self);
}

// The section the module registers (language 6, dialect 0). A missing file,
// section or key leaves the defaults.
void engineReadSettings(Rulix_This_Struct *self) {
    if (!self) return;
    auto *e = reinterpret_cast<EngineInstance *>(self);
    IniFileReader config;
    const char *lexicon = config.getString("6.0", "EnglishLexicon");
    // Only the exact text 0 turns the lexicon off; a missing key, an empty value or any other text
    // leaves it on.
    e->english_lexicon = !(lexicon && std::strcmp(lexicon, "0") == 0);
    // A file to write the rule trace to (mandarin_say --trace sets it).
    const char *trace = config.getString("6.0", "RuleTrace");
    // An empty value counts as no trace file.
    if (trace && *trace) ruleTraceStart(self, trace);
}
