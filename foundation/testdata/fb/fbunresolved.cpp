// Module calling a function that nothing defines: it links (shared objects
// may leave symbols open) but cannot be loaded with immediate binding.
#define FB_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int fbNowhereDefined(int);

FB_EXPORT int getObject(int kind, void **out) {
    if (out) *out = nullptr;
    return fbNowhereDefined(kind);
}
