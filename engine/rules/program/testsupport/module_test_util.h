// The engine module loaded as the host loads it.
#ifndef UNIVERSAL_MODULE_TEST_UTIL_H
#define UNIVERSAL_MODULE_TEST_UTIL_H

#include <dlfcn.h>

#include <string>

#include <ulxmodule.h>

namespace univ_test {

struct Module {
    void *lib = dlopen(MANDARIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    EngineGetObjectFn getObject =
        lib ? reinterpret_cast<EngineGetObjectFn>(dlsym(lib, "getObject")) : nullptr;
    ~Module() {
        if (lib) dlclose(lib);
    }
    Module() = default;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
};

// One engine object, started.
struct Engine {
    EngineWrapper *w = nullptr;
    explicit Engine(Module &m) {
        if (m.getObject) m.getObject(1, &w);
    }
    ~Engine() {
        if (w) {
            w->end();
            w->close();
            w->release();
        }
    }
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
};

// Letters and blanks without a sentence mark.
inline std::string plainText(size_t n) {
    std::string t;
    while (t.size() < n) t += t.size() % 7 == 6 ? ' ' : static_cast<char>('a' + t.size() % 26);
    return t;
}

}  // namespace univ_test

#endif
