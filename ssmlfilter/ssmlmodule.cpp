// The module's entry points, the only symbols ssmlfilter.so exports.
#include <stdlib.h>

#include <new>

#include <ssmlcore/ssmlfilter.h>
#include <ulxmodule.h>
#include <vukdev/vukstring.h>

namespace {

// The filter interface version: above 5 and 6, so libulx hands over its
// environment.
const int g_aiFilterVersion[4] = {6, 7, 4, 1};

}  // namespace

ULX_MODULE_ENTRY int getObject(int kind, Filter **object) {
    if (!object || (kind != 1 && kind != 7)) return 0;
    SSMLFilter *filter = new (std::nothrow) SSMLFilter();
    if (!filter) return 0;
    *object = filter;
    return 1;
}

ULX_MODULE_ENTRY int getVersion(int *version) {
    if (!version) return 0;
    for (int i = 0; i < 4; ++i) version[i] = g_aiFilterVersion[i];
    return 1;
}

ULX_MODULE_ENTRY int UnixReg(const char *modulePath, const char *iniDir) {
    if (iniDir) return reg(iniDir, modulePath);
    char *current = vukCurrentDir();
    if (!current) return 0;
    const int result = reg(current, modulePath);
    free(current);
    return result;
}

ULX_MODULE_ENTRY int DllUnregisterServer(const char *iniDir) {
    if (!iniDir || iniDir[0] == '\0') return 0;
    return unreg(iniDir);
}
