// Bytes as phonetic notation: wrapped as "`[...]" in engine text, read by
// the whole front end, and as a user-dictionary translation read by the
// notation reader alone, with the module's English rules: accepted
// notation goes on through the English word pipeline, its diaphones and
// the notation writers. In the whole front end the first byte, also read as
// notation, chooses speech (samples to a checking callback) or the
// phonetic text. No call may end in a rule error, the chart stays sound,
// every sample fits 16 bits, and rejected notation leaves its characters
// as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin_module/tables.h>
#include <rules_universal/structure_procs.h>
#include <ulxfuzz.h>

#include "front_support.h"
#include "fuzz_output.h"
#include "rule_support.h"

namespace {

void check(Rulix_This_Struct *rx, const char *what) {
    int32_t s = 0, e = 0;
    if (engsynGetLastError(rx, &s, &e) != 0) ulxfuzz::fail("phonetic_input", what);
    char msg[200];
    if (!chart_check(rx, msg, sizeof msg)) ulxfuzz::fail("phonetic_input", msg);
}

struct Engine {
    RulePlugins plugins = *modulePlugins();
    Rulix_This_Struct *rx = rulix_new();
    fuzz_output::Samples samples{"phonetic_input"};
    explicit Engine(bool normalise) {
        if (!rx) return;
        rx->link->procs = moduleEntryProcs();
        rx->link->plugins = &plugins;
        fuzz_output::toCallback(rx, samples);
        if (!normalise)
            plugins.service[svc::normalize_text] = [](Rulix_This_Struct *, VarStruct *const *) {
                return 0;
            };
        if (engsynStart(rx) != 0) ulxfuzz::fail("phonetic_input", "start failed");
    }
    ~Engine() {
        if (!rx) return;
        engsynEnd(rx);
        rulix_delete(rx);
    }
    // One of each for every input, reset as the flush entry resets it.
    static Engine &reset(bool normalise) {
        static Engine whole(true), reader(false);
        Engine &e = normalise ? whole : reader;
        fuzz_output::restart(e.rx, "phonetic_input");
        return e;
    }
};

}  // namespace

ULXFUZZ_RULE_TARGET_FLAGS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string body;
    for (size_t i = 0; i < size; i++) body += data[i] ? static_cast<char>(data[i]) : ' ';
    const std::string text = "`[" + body + "] ni3hao3.";
    {
        Engine &e = Engine::reset(true);
        if (!e.rx) return 0;
        fuzz_output::chooseMode(e.rx, size ? data[0] : 0);
        engsynProcessSentences(e.rx, text.c_str());
        check(e.rx, "rule error in the sentence entry");
        engsynProcessRemaining(e.rx, nullptr);
        check(e.rx, "rule error in the remaining-text entry");
        fuzz_output::drainPhonetic(e.rx, "phonetic_input");
    }
    {
        // A translation: the reader alone, on the characters as read.
        Engine &e = Engine::reset(false);
        if (!e.rx) return 0;
        engsynProcessSentences(e.rx, ("`[" + body + "]").c_str());
        RuleGlobals &g = *ruleGlobals(e.rx);
        VarStruct p{}, q{}, source{};
        source.kind = VK_SHORT;
        source.sval = 1;
        univ::setPtr(e.rx, p, univ::settleRight(e.rx, univ::ptrOf(g.chart_first)));
        univ::setPtr(e.rx, q, univ::ptrOf(p));
        try {
            handle_SPR(e.rx, &p, &q, &source);
        } catch (...) {
            ulxfuzz::fail("phonetic_input", "an exception left the reader");
        }
        check(e.rx, "after the translation");
        univ::setPtr(e.rx, p, nullptr);
        univ::setPtr(e.rx, q, nullptr);
    }
    return 0;
}
