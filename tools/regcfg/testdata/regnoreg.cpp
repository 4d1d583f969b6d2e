// A library for regcfg's tests without a registration entry.
extern "C" __attribute__((visibility("default"))) int getVersion() {
    return 1;
}
