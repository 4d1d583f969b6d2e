// Rule-callable functions of the engine boundary.
#include <cstdarg>
#include <cstring>

#include <klatt/synth_driver.h>

#include <mandarin/engine_calls.h>
#include <mandarin/engine_link.h>
#include <mandarin/engsyn.h>
#include <rulix/chart.h>
#include <rulix/chart_access.h>
#include <rulix/chart_schema.h>
#include <rulix/chart_text.h>
#include <rulix/rulix_logio.h>
#include <rulix/to_integer.h>
#include <rulix/unaligned.h>

namespace {

EngineLinkState *linkOf(Rulix_This_Struct *self) {
    // A null instance reads as one without a link, so the callbacks below need a single test for
    // both.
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
    // Doubles are cut toward zero and held to the 32-bit range: 7.9 gives 7, and 1e12 gives
    // 2147483647.
    case VK_DOUBLE:
        return rulix::toInteger<int32_t>(
            v->value.d, rulix::Rounding::Truncate, rulix::OutOfRange::Saturate);
    default:
        return 0;
    }
}

// The arguments after count must be VarStruct pointers, at least as many as count says unless a
// null ends them early. A null, zero or negative count reads none and passes on an empty list,
// which clears the streams set before.
int setNonSequential(Rulix_This_Struct *self, VarStruct *count, ...) {
    int n = count ? count->sval : 0;
    int streams[256];
    int k = 0;
    va_list ap;
    va_start(ap, count);
    // The bound of 256 matches the size of streams, so k cannot run past it whatever count holds.
    for (int i = 0; i < n && i < 256; i++) {
        VarStruct *arg = va_arg(ap, VarStruct *);
        if (!arg) break;
        // A short variable gives the stream number as its value; for a token variable the kind
        // itself is the stream number.
        int s = arg->kind == VK_SHORT ? arg->sval : arg->kind;
        // A number outside the range is skipped and the reading goes on, unlike a null, which ends
        // it.
        if (s >= 0 && s < self->stream_count) streams[k++] = s;
    }
    va_end(ap);
    rulixSetNonSequential(self, k, streams);
    return 0;
}

int synthesizingWord(Rulix_This_Struct *self, VarStruct *value) {
    EngineLinkState *st = linkOf(self);
    // An unregistered callback is a null fn, and the call then does nothing. The host gets back
    // the data pointer it registered, and the rules get 0 either way.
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
    // The host receives the addresses of the five variables' sval fields and may write new values
    // straight into the rule program. That is why a missing parameter drops the call, while a
    // missing voice merely reads as 0.
    st->voice.fn(
        ruleArgValue(voice), &p1->sval, &p2->sval, &p3->sval, &p4->sval, &p5->sval, st->voice.data);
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

// Returns 0 when the phoneme is placed or placements are not wanted, and 1 when phone is not a
// token variable or its name is longer than four bytes.
int placePhoneme(Rulix_This_Struct *self, VarStruct *phone, VarStruct *time, VarStruct *rate) {
    EngineLinkState *st = linkOf(self);
    if (!st || !st->want_phonemes) return 0;
    // The kind serves as a stream number from here on, so it has to be checked before disptok uses
    // it.
    if (!phone || phone->kind < 0 || phone->kind >= self->stream_count) return 1;
    char name[RULIX_VALUE_TEXT] = "";
    disptok(rxTokenVarArea(phone), phone->kind, 0, name, sizeof name);
    size_t n = std::strlen(name);
    if (n > 4) return 1;
    char bytes[4] = {};
    // The code is the name's bytes in memory order, padded with zeros. A name of exactly four
    // bytes fills it and leaves no terminator.
    std::memcpy(bytes, name, n);
    int32_t code = rulix::load<int32_t>(bytes);
    // Milliseconds times samples per second, divided by 1000, gives a sample position: 150 at
    // 11025 gives 1653. Unsigned arithmetic keeps products above the signed range, such as 100 *
    // 40000000, and wraps instead of overflowing.
    uint32_t product =
        static_cast<uint32_t>(ruleArgValue(time)) * static_cast<uint32_t>(ruleArgValue(rate));
    insertPhoneme(self->synth, code, static_cast<int32_t>(product / 1000u));
    return 0;
}

int placePhonemeText(Rulix_This_Struct *self, VarStruct *phone, VarStruct *time, VarStruct *rate) {
    return placePhoneme(self, phone, time, rate);
}

int resetFace(Rulix_This_Struct *self) {
    EngineLinkState *st = linkOf(self);
    if (!st || !st->want_phonemes) return 0;
    // Here the synthesizer's own result goes back to the rules, not a fixed 0.
    return insertSynthIndex(self->synth, -15);
}

namespace {

// A token's first field when the stream's values are 16- or 32-bit
// integers, else 0.
int32_t integerValue(RObj token, int s) {
    const FieldDescStruct &f = vstmtbl[s].fields[0];
    // The field lies at a byte offset within the token, so it is read with an unaligned load.
    const unsigned char *p = TFLDS(token) + f.offset;
    if (f.kind == VK_SHORT) {
        return rulix::load<int16_t>(p);
    }
    if (f.kind == VK_LONG) {
        return rulix::load<int32_t>(p);
    }
    return 0;
}

// false when the walk from `from` meets the right boundary or a gap
// before `to`.
bool walkDuration(Rulix_This_Struct *self, int s, RObj from, RObj to, int64_t &sum) {
    sum = 0;
    RObj rb = self->chart ? self->chart->right_boundary : nullptr;
    // Each round starts at a sync and ends at the next one in the stream, adding the token between
    // them if there is one. Equal ends give true with a sum of 0, and a walk may end at the right
    // boundary because the loop tests for that end first.
    for (RObj cur = from; cur != to;) {
        if (!cur || cur == rb) return false;
        RObj o = rxRightOf(self, cur, s);
        if (o && !rxIsSync(o)) {
            sum += integerValue(o, s);
            o = rxRightOf(self, o, s);
        }
        cur = o;
    }
    return true;
}

bool inStream(Rulix_This_Struct *self, int s, RObj x) {
    return x && sync_in_stm(self, s, x);
}

}  // namespace

int32_t timeDuration(Rulix_This_Struct *self, RObj from, RObj to, int stream) {
    if (!self || stream < 0 || stream >= self->stream_count) return 0;
    int64_t sum = 0;
    // A failed walk may leave a partial sum, which is dropped. The caller cannot tell a failure
    // from an empty span, as both give 0.
    if (!walkDuration(self, stream, from, to, sum)) return 0;
    return static_cast<int32_t>(sum);
}

int floatDur(Rulix_This_Struct *self, VarStruct *stream, VarStruct *from, VarStruct *to,
             VarStruct *result) {
    if (!result) return 0;
    // Cleared before the checks, so each early return and failed walk leaves 0. The result's kind
    // is not set here; the caller must pass a double variable.
    result->value.d = 0;
    int s = ruleArgValue(stream);
    if (!self || !from || !to || s < 0 || s >= self->stream_count) return 0;
    auto a = reinterpret_cast<RObj>(from->value.p), b = reinterpret_cast<RObj>(to->value.p);
    int64_t sum = 0;
    // Both ends must be in the stream before the walk starts from one of them.
    if (inStream(self, s, a) && inStream(self, s, b) && walkDuration(self, s, a, b, sum))
        result->value.d = static_cast<double>(sum);
    return 0;
}
