// The module's entry table. An entry still null answers as an absent
// procedure (the engine entry reports -3).
#include <rules_universal/entry_table.h>

#include "universal_procs.h"

namespace {

const EngineEntryProcs kUniversalEntryProcs = {
    // Start, text, end and flush (the sentence driver).
    nullptr,  // start
    nullptr,  // process_sentences
    nullptr,  // process_remaining
    nullptr,  // end
    nullptr,  // flush

    // Registration (registration.cpp).
    RulixProc_registerLanguages,
};

}  // namespace

const EngineEntryProcs *universalEntryProcs() {
    return &kUniversalEntryProcs;
}
