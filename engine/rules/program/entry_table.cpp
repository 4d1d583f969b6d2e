// The module's entry table. An entry still null answers as an absent
// procedure (the engine entry reports -3).
#include <rules_universal/entry_table.h>

#include "rule_support.h"

namespace {

const EngineEntryProcs kUniversalEntryProcs = {
    // Start, text, end and flush (the sentence driver).
    RulixProc_start,
    RulixProc_process_sentences,
    RulixProc_process_remaining,
    RulixProc_end,
    RulixProc_flush,

    // Registration (registration.cpp).
    RulixProc_registerLanguages,
};

}  // namespace

const EngineEntryProcs *universalEntryProcs() {
    return &kUniversalEntryProcs;
}
