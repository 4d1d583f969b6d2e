// The module's two entries: the engine object, and registration in
// ulx.ini. Every instance runs the module's entry table:
// the rules' entry procedures with the module's plug-in table.
#include <mandarin/engine_object.h>
#include <mandarin/module_registration.h>
#include <mandarin_module/tables.h>
#include <ulxmodule.h>

ULX_MODULE_ENTRY int getObject(unsigned long id, EngineWrapper **out) {
    if (!out) return 0;
    *out = nullptr;
    if (id != 1 && id != 2) return 0;
    *out = engineObjectNew(moduleEntryProcs());
    return *out ? 1 : 0;
}

// Writes the module's section of the ulx.ini in directory (null: the
// working directory). 0, or -1 on failure.
ULX_MODULE_ENTRY int UnixReg(const char *modulePath, const char *directory) {
    try {
        return unixRegister(modulePath, directory, moduleEntryProcs());
    } catch (...) {
        return -1;
    }
}
