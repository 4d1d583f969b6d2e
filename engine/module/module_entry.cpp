// The module's entry table: the universal rules' entry procedures, with
// the plug-in table of this module.
#include <mandarin_module/tables.h>
#include <rules_universal/entry_table.h>

namespace {

EngineEntryProcs makeModuleEntryProcs() {
    EngineEntryProcs t = *universalEntryProcs();
    t.plugins = modulePlugins();
    return t;
}

}  // namespace

const EngineEntryProcs *moduleEntryProcs() {
    static const EngineEntryProcs table = makeModuleEntryProcs();
    return &table;
}
