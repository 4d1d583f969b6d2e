// Module whose global is built when it is loaded and torn down when it is
// unloaded: what a module's static constructors and destructors do.
#define FB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct Built {
    Built() : value(seven()) {}
    ~Built() { value = -1; }
    static int seven() { return 7; }
    int value;
};
Built theBuilt;
}  // namespace

FB_EXPORT int getValue() { return theBuilt.value; }
