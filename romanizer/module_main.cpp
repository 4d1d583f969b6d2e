// The module's exported entry points and its load and unload hooks.
#include <ulxmodule.h>

#include "rommodule.h"
#include "romtrace.h"

namespace {
// Runs the trace start when the module is loaded and its end at unload.
struct TraceLifetime {
    TraceLifetime() { romTraceStart(); }
    ~TraceLifetime() { romTraceEnd(); }
};
TraceLifetime g_traceLifetime;
}  // namespace

ULX_MODULE_ENTRY int getRomObject(unsigned long id, RomInstance **out, void *unused,
                                  const char *moduleDirectory) {
    return romGetObject(id, out, unused, moduleDirectory);
}

ULX_MODULE_ENTRY int UnixReg(const char *modulePath, const char *directory) {
    return romUnixReg(modulePath, directory);
}
