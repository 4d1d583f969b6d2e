// Bytes as annotated text. The first byte chooses whether the rest (at most
// 4 KiB) is escaped as the host library escapes text with annotations on,
// or passed raw as the romanizer and the SSML filter write it, and whether
// the output is speech (samples to a checking callback: each fits 16 bits)
// or the phonetic text (annotations may change it again). A fresh
// instance reads it to the end; whatever the text, both calls succeed with
// no engine error and no rule error, every setting reported is a known
// kind with a value in its range, only the preset voices reach the voice
// callback, and the instance still reads a plain sentence afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin_module/tables.h>
#include <ulxfuzz.h>

#include "fuzz_output.h"
#include "rule_support.h"

namespace {

constexpr size_t kMaxText = 4096;

void annoSeen(int32_t kind, int32_t value, void *) {
    int32_t hi;
    switch (kind) {
    case 0:
        hi = 3;
        break;
    case 1:
    case 3:
    case 5:
    case 13:
        hi = 1;
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
        hi = 100;
        break;
    case 11:
        hi = 250;
        break;
    default:
        ulxfuzz::fail("annotation", "a report of an unknown kind");
    }
    if (value < 0 || value > hi) ulxfuzz::fail("annotation", "a reported value out of its range");
}

void voiceSeen(int32_t voice, int16_t *status, int16_t *, int16_t *, int16_t *, int16_t *, void *) {
    if (voice < 1 || voice > 9) ulxfuzz::fail("annotation", "the voice callback saw no preset");
    *status = 0;
}

// The host's escapes with annotations on: '|' for the token reader; '^',
// a backslash, and the backquotes of "`g", "`i" and "`ui" for the input
// reader; a line feed becomes a blank unless one precedes it.
std::string escaped(const std::string &t) {
    std::string out;
    for (size_t i = 0; i < t.size(); i++) {
        const char c = t[i];
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        if (c == '\n') {
            if (i == 0 || t[i - 1] != ' ') out += ' ';
        } else if (c == '|') {
            out += "\\|";
        } else if (c == '^') {
            out += "\\\\^";
        } else if (c == '`') {
            const bool own =
                next == 'g' || next == 'i' || (next == 'u' && i + 2 < t.size() && t[i + 2] == 'i');
            out += own ? "\\\\`" : "`";
        } else if (c == '\\') {
            out += "\\\\\\\\ ";
            if (next == '`') out += "\\\\";
            out += '\\';
        } else {
            out += c;
        }
    }
    return out;
}

void check(Rulix_This_Struct *rx, int answer, const char *what) {
    if (answer != 0) ulxfuzz::fail("annotation", what);
    int32_t s = 0, e = 0;
    if (engsynGetLastError(rx, &s, &e) != 0) ulxfuzz::fail("annotation", "an engine error");
    if (rx->ccode->rule_error.load() != 0) ulxfuzz::fail("annotation", "the rule error flag");
}

}  // namespace

ULXFUZZ_RULE_TARGET_FLAGS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const bool escape = data[0] & 1;
    std::string text;
    for (size_t i = 1; i < size && text.size() < kMaxText; i++)
        if (data[i]) text += static_cast<char>(data[i]);
    if (escape) text = escaped(text);

    static Rulix_This_Struct *const rx = [] {
        Rulix_This_Struct *r = rulix_new();
        if (!r) ulxfuzz::fail("annotation", "no instance");
        r->link->procs = moduleEntryProcs();
        engsynRegisterAnnoCallback(r, annoSeen, nullptr);
        engsynRegisterVoiceCallback(r, voiceSeen, nullptr);
        static fuzz_output::Samples samples{"annotation"};
        fuzz_output::toCallback(r, samples);
        if (engsynStart(r) != 0) ulxfuzz::fail("annotation", "start failed");
        return r;
    }();
    // One instance for every input, reset as the flush entry resets it.
    fuzz_output::restart(rx, "annotation");
    fuzz_output::chooseMode(rx, static_cast<uint8_t>(data[0] >> 1));
    check(rx, engsynProcessRemaining(rx, text.c_str()), "the text's call failed");
    check(rx, engsynProcessRemaining(rx, nullptr), "the closing call failed");
    check(rx, engsynProcessRemaining(rx, "ni3 hao3. "), "a sentence after it failed");
    fuzz_output::drainPhonetic(rx, "annotation");
    return 0;
}
