// The chart layer's part of the engine instance: sub-states, rule errors,
// registered pointer variables and a bare instance for the chart.
#include <cstdlib>
#include <new>

#include <rulix/chart.h>
#include <vukdev/dynabuf.h>

// Does not return. The flag and the message are stored before the throw so that they are in place
// when a handler runs, and the exception is thrown even without an instance or its ccode state.
void rulixRaiseError(Rulix_This_Struct *self, const char *what) {
    throwRulixErrorNow(self);
    if (self && self->ccode) self->ccode->rule_error_what = what;
    throw RulixError(what);
}

// Only raises the flag; no exception leaves this function. It stays set until catchRulixError
// clears it.
void throwRulixErrorNow(Rulix_This_Struct *self) {
    if (self && self->ccode) self->ccode->rule_error.store(1);
}

void catchRulixError(Rulix_This_Struct *self) {
    if (self && self->ccode) self->ccode->rule_error.store(0);
}

// Returns 0 on success and -2 when memory runs out, as the other set-up functions here do. A null
// instance also gives 0.
int init_new(Rulix_This_Struct *self) {
    if (!self) return 0;
    self->init = new (std::nothrow) RulixInitState();
    return self->init ? 0 : -2;
}

void init_delete(Rulix_This_Struct *self) {
    if (!self) return;
    delete self->init;
    self->init = nullptr;
}

int ccode_new(Rulix_This_Struct *self) {
    if (!self) return 0;
    self->ccode = new (std::nothrow) RulixCcodeState();
    if (!self->ccode) return -2;
    self->ccode->return_code = -1;
    self->ccode->projection_option = 1;
    // Derived from stream_count, which therefore has to be set before this runs: 10 streams give
    // 16.
    self->ccode->right_link_index = self->stream_count + 6;
    return 0;
}

// Reads the settings through ccode, so it must run before that state is deleted.
void rulixGenSettingsDelete(Rulix_This_Struct *self) {
    if (!self || !self->ccode || !self->ccode->gen_settings) return;
    for (int i = 0; i < 2; i++)
        if (self->ccode->gen_settings[i].fields) dynaBufDelete(self->ccode->gen_settings[i].fields);
    delete[] self->ccode->gen_settings;
    self->ccode->gen_settings = nullptr;
}

void ccode_delete(Rulix_This_Struct *self) {
    if (!self) return;
    rulixGenSettingsDelete(self);
    for (RulixKept *k = self->ccode ? self->ccode->kept : nullptr, *next; k; k = next) {
        // The successor is read before the node is deleted. The release functions run while the
        // ccode state still exists.
        next = k->next;
        k->release(k->object);
        delete k;
    }
    delete self->ccode;
    self->ccode = nullptr;
}

int rulix_lib_new(Rulix_This_Struct *self) {
    if (!self) return 0;
    self->chart = new (std::nothrow) RulixChartState();
    if (!self->chart) return -2;
    RulixChartState *cs = self->chart;
    cs->undefined_text = "---";
    cs->contexts_valid = 1;
    cs->seqcheck_mode = 1;
    cs->value_stack_top = -1;
    return 0;
}

void rulix_lib_delete(Rulix_This_Struct *self) {
    if (!self || !self->chart) return;
    RulixChartState *cs = self->chart;
    for (auto &w : cs->ctx_words) std::free(w);
    for (auto &b : cs->ctx_bytes) std::free(b);
    std::free(cs->search_list);
    std::free(cs->search_front);
    std::free(cs->search_elim);
    std::free(cs->repair_work);
    std::free(cs->map_table);
    // These clean-ups reach their data through self->chart, so the state itself is deleted after
    // them and the pointer cleared last.
    vdelCleanup(self);
    vnstackCleanup(self);
    rulixHeapCleanup(self);
    delete cs;
    self->chart = nullptr;
}

int rulixFenceArraysNew(Rulix_This_Struct *self) {
    int n = self->stream_count;
    self->default_fence_list = new (std::nothrow) uint8_t[n]();
    self->default_fence_index = new (std::nothrow) uint8_t[n]();
    // One entry more than there are streams, unlike the two fence arrays.
    self->default_pass_flags = new (std::nothrow) uint8_t[n + 1]();
    if (!self->default_fence_list || !self->default_fence_index || !self->default_pass_flags) {
        rulixFenceArraysDelete(self);
        return -2;
    }
    // Indices into the fence list run from 0 to n - 1, so n lies just outside it. With 10 streams
    // every entry starts as 10.
    for (int i = 0; i < n; i++) self->default_fence_index[i] = static_cast<uint8_t>(n);
    // The active pointers start out as aliases of the default arrays and own nothing.
    self->fence_list = self->default_fence_list;
    self->fence_index = self->default_fence_index;
    self->pass_flags = self->default_pass_flags;
    return 0;
}

void rulixFenceArraysDelete(Rulix_This_Struct *self) {
    delete[] self->default_fence_list;
    delete[] self->default_fence_index;
    delete[] self->default_pass_flags;
    self->default_fence_list = self->default_fence_index = self->default_pass_flags = nullptr;
    // The active pointers are cleared without delete, as they may name the arrays just freed.
    self->fence_list = self->fence_index = self->pass_flags = nullptr;
}

Rulix_This_Struct *rulixChartInstanceNew(int nonseq) {
    Rulix_This_Struct *self = new (std::nothrow) Rulix_This_Struct();
    if (!self) return nullptr;
    // Set first, because the fence arrays, ccode_new and the sync size in vmeminit are all worked
    // out from it.
    self->stream_count = stm::kCount;
    self->frame_record_length = static_cast<uint8_t>(sizeof(RulixFrameRec));
    // The steps run from left to right and stop at the first failure. ccode comes before vmeminit,
    // which points the current frame at the stack's bottom record.
    if (rulixFenceArraysNew(self) != 0 || init_new(self) != 0 || ccode_new(self) != 0 ||
        rulix_lib_new(self) != 0 || !vmeminit(self) || !vdelinit(self)) {
        rulixChartInstanceDelete(self);
        return nullptr;
    }
    // The non-sequential streams are declared before vrlxinit runs.
    if (nonseq) {
        const int streams[] = {stm::inp, stm::char_count};
        rulixSetNonSequential(self, 2, streams);
        self->chart->seqcheck_mode = 0;
        self->ccode->nonseq_mode = 1;
    }
    if (!vrlxinit(self, 1)) {
        rulixChartInstanceDelete(self);
        return nullptr;
    }
    return self;
}

// Also takes instances that rulixChartInstanceNew gave up on half way, as the steps return early
// or delete null for parts not yet made. The chart state goes first and the instance itself last.
void rulixChartInstanceDelete(Rulix_This_Struct *self) {
    if (!self) return;
    rulix_lib_delete(self);
    ccode_delete(self);
    init_delete(self);
    rulixFenceArraysDelete(self);
    delete self;
}
