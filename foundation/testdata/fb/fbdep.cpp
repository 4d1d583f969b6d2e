// Library that fbneedsdep links against; kept out of every search path.
extern "C" __attribute__((visibility("default"))) int fbDepValue() {
    return 7;
}
