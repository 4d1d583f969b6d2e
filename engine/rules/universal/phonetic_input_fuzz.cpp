// Bytes as phonetic notation: wrapped as "`[...]" in engine text, read by
// the whole front end, and as a user-dictionary translation read by the
// notation reader alone. An English phone target that makes one phone per
// letter stands in for the English rules, so accepted notation reaches
// the word rules too. In the whole front end the first byte, also read as
// notation, chooses speech (samples to a checking callback) or the
// phonetic text. No call may end in a rule error, the chart stays sound,
// every sample fits 16 bits, and rejected notation leaves its characters
// as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <rules_universal/entry_table.h>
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

int onePhonePerLetter(Rulix_This_Struct *rx, VarStruct *const *args) {
    RObj a = univ::ptrOf(*args[0]), b = univ::ptrOf(*args[1]);
    std::string name;
    RObj x = univ::settleRight(rx, a);
    while (x && univ::leftOfPosition(rx, x, b) && name.size() < 8) {
        RObj after = nullptr;
        RObj t = univ::inpRight(rx, x, &after);
        if (!t) break;
        name += vstmtbl[stm::inp].fields[0].values[univ::inpSymbol(t)];
        x = univ::settleRight(rx, after);
    }
    const int code = chartValueIndex(stm::phone, 0, name.c_str());
    if (name.empty() || code <= 0) return 94;
    unsigned char bytes[8] = {static_cast<unsigned char>(code)};
    TokenValue tv{bytes, VK_SYM8, 1};
    vdef_proj(rx, a, stm::phone);
    vdef_proj(rx, b, stm::phone);
    return vins_tok(rx, stm::phone, a, b, &tv) == 1 ? 0 : 94;
}

struct Engine {
    RulePlugins plugins = *modulePlugins();
    Rulix_This_Struct *rx = rulix_new();
    fuzz_output::Samples samples{"phonetic_input"};
    explicit Engine(bool normalise) {
        if (!rx) return;
        rx->link->procs = universalEntryProcs();
        rx->link->plugins = &plugins;
        fuzz_output::toCallback(rx, samples);
        plugins.hook[hook::insert_spr_phone].eng = onePhonePerLetter;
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
