// Rule-callable functions of the engine boundary.
#include <cstdarg>

#include <mandarin/engine_calls.h>
#include <mandarin/engine_link.h>
#include <mandarin/engsyn.h>
#include <rulix/chart.h>
#include <rulix/rulix_logio.h>
#include <rulix/to_integer.h>

namespace {

EngineLinkState *linkOf(Rulix_This_Struct *self) {
    return self ? self->link : nullptr;
}

}  // namespace

// A numeric argument's value; other kinds read as 0.
int32_t ruleArgValue(const VarStruct *v) {
    if (!v) return 0;
    switch (v->kind) {
    case VK_SHORT:
        return v->sval;
    case VK_LONG:
        return v->value.l;
    case VK_DOUBLE:
        return rulix::toInteger<int32_t>(v->value.d, rulix::Rounding::Truncate,
                                         rulix::OutOfRange::Saturate);
    default:
        return 0;
    }
}

int setNonSequential(Rulix_This_Struct *self, VarStruct *count, ...) {
    int n = count ? count->sval : 0;
    int streams[256];
    int k = 0;
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < n && i < 256; i++) {
        VarStruct *arg = va_arg(ap, VarStruct *);
        if (!arg) break;
        int s = arg->kind == VK_SHORT ? arg->sval : arg->kind;
        if (s >= 0 && s < self->stream_count) streams[k++] = s;
    }
    va_end(ap);
    rulixSetNonSequential(self, k, streams);
    return 0;
}

int synthesizingWord(Rulix_This_Struct *self, VarStruct *value) {
    EngineLinkState *st = linkOf(self);
    if (st && st->word.fn) st->word.fn(ruleArgValue(value), st->word.data);
    return 0;
}

int wordIndexCallback(Rulix_This_Struct *self, VarStruct *value) {
    EngineLinkState *st = linkOf(self);
    if (st && st->word_index.fn) st->word_index.fn(ruleArgValue(value), st->word_index.data);
    return 0;
}

int userIndexCallback(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (st && st->user_index.fn) st->user_index.fn(st->user_index.data);
    return 0;
}

int esprCallback(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (st && st->espr.fn) st->espr.fn(st->espr.data);
    return 0;
}

int annoCallback(Rulix_This_Struct *self, VarStruct *kind, VarStruct *value) {
    EngineLinkState *st = linkOf(self);
    if (st && st->anno.fn) st->anno.fn(ruleArgValue(kind), ruleArgValue(value), st->anno.data);
    return 0;
}

int voiceChangeCallback(Rulix_This_Struct *self, VarStruct *voice, VarStruct *p1, VarStruct *p2,
                        VarStruct *p3, VarStruct *p4, VarStruct *p5) {
    EngineLinkState *st = linkOf(self);
    if (!st || !st->voice.fn || !p1 || !p2 || !p3 || !p4 || !p5) return 0;
    st->voice.fn(ruleArgValue(voice), &p1->sval, &p2->sval, &p3->sval, &p4->sval, &p5->sval,
                 st->voice.data);
    return 0;
}

int callSetEngsynError(Rulix_This_Struct *self, VarStruct *code) {
    setEngsynError(self, code ? code->sval : 0);
    return 0;
}

int multitask(Rulix_This_Struct *self) {
    checkInterrupt(self);
    return 0;
}
