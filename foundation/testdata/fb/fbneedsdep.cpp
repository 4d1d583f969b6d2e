// Module whose own dependency cannot be found when it is loaded.
#define FB_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int fbDepValue();

FB_EXPORT int getObject(int, void **out) {
    if (out) *out = nullptr;
    return fbDepValue();
}
