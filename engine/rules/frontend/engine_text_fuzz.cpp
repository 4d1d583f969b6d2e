// Bytes as engine text: pieces split at NUL bytes go through the sentence
// entry, then the remaining-text entry ends the input. The first byte, also
// read as text, chooses speech (its samples to a checking callback) or the
// phonetic text. Whatever the text, no call may fail with a rule error, the
// chart stays sound, every sample fits 16 bits, and the remaining-text call
// leaves no input in the chart. The last byte chooses whether the English
// words' disambiguation passes run (an even byte: they do). One instance
// serves every input, reset before each as the flush entry resets it.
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

void check(Rulix_This_Struct *rx, const char *what) {
    int32_t s = 0, e = 0;
    if (engsynGetLastError(rx, &s, &e) != 0) ulxfuzz::fail("engine_text", what);
    char msg[200];
    if (!chart_check(rx, msg, sizeof msg)) ulxfuzz::fail("engine_text", msg);
}

Rulix_This_Struct *started() {
    Rulix_This_Struct *rx = rulix_new();
    if (!rx) ulxfuzz::fail("engine_text", "no instance");
    rx->link->procs = moduleEntryProcs();
    static fuzz_output::Samples samples{"engine_text"};
    fuzz_output::toCallback(rx, samples);
    if (engsynStart(rx) != 0) ulxfuzz::fail("engine_text", "start failed");
    return rx;
}

}  // namespace

ULXFUZZ_RULE_TARGET_FLAGS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Rulix_This_Struct *const rx = started();
    fuzz_output::restart(rx, "engine_text");
    fuzz_output::chooseMode(rx, size ? data[0] : 0);
    univ::setShort(ruleGlobals(rx)->eng_disambig_passes, size && data[size - 1] % 2 == 0 ? 1 : 0);
    std::string piece;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i]) {
            piece += static_cast<char>(data[i]);
            continue;
        }
        engsynProcessSentences(rx, piece.c_str());
        check(rx, "rule error in the sentence entry");
        piece.clear();
    }
    // The remaining-text entry until the link is used up.
    for (int round = 0; round < 64 && dynaBufLength(rx->link->main_link->input) > 0; round++) {
        engsynProcessRemaining(rx, nullptr);
        check(rx, "rule error in the remaining-text entry");
    }
    engsynProcessRemaining(rx, nullptr);
    check(rx, "rule error in the remaining-text entry");
    RuleGlobals &g = *ruleGlobals(rx);
    if (!univ::emptyBetween(rx, stm::inp, univ::ptrOf(g.chart_first), univ::ptrOf(g.input_end_ptr)))
        ulxfuzz::fail("engine_text", "input left in the chart after the remaining text");
    fuzz_output::drainPhonetic(rx, "engine_text");
    return 0;
}
