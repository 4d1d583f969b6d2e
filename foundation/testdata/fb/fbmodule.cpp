// Small loadable module for the library loader tests.
#define FB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int theObject = 42;
}

FB_EXPORT int getObject(int kind, void **out) {
    if (!out) return 0;
    *out = kind == 2 ? &theObject : nullptr;
    return *out != nullptr;
}

FB_EXPORT int getVersion(int *parts) {
    parts[0] = 1;
    parts[1] = 2;
    return 1;
}
