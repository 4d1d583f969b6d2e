// Test-only entry procedures and an instance that uses them.
#ifndef MANDARIN_ENGSYN_TEST_UTIL_H
#define MANDARIN_ENGSYN_TEST_UTIL_H

#include <string>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <rulix/rulix_logio.h>

namespace engsyn_test {

// Copies one line of wordsin to sprout; fails at the end of input.
inline int copyLine(Rulix_This_Struct *self) {
    int in = vffind_lf(self, "wordsin");
    if (vf_eof(self, in) || vf_gets(self, in, nullptr) != 1) return 94;
    DynaBuf *line = logicalFileInputBuffer(self, in);
    // Copied with its length before the buffer is cleared below, since the text lives in that
    // buffer.
    std::string text(dynaBufContents(line), dynaBufLength(line));
    vf_clrbuf(self, in);
    return vf_puts(self, vffind_lf(self, "sprout"), text.c_str(), 0) == 1 ? 0 : 94;
}

// Ends at the first failure of copyLine, normally the end of the input, and counts that as
// success; an empty input therefore answers 0 too.
inline int copyAll(Rulix_This_Struct *self) {
    while (copyLine(self) == 0) {}
    return 0;
}

inline int succeed(Rulix_This_Struct *) {
    return 0;
}

struct Engine {
    EngineEntryProcs procs{succeed, copyLine, copyAll, succeed, succeed, succeed};
    Rulix_This_Struct *rx = rulix_new();
    explicit Engine(bool start = true) {
        // The link points at the member table, so a test can change an entry between calls and the
        // next call uses it. This is also why the type cannot be copied.
        if (rx) rx->link->procs = &procs;
        if (rx && start) engsynStart(rx);
    }
    ~Engine() { rulix_delete(rx); }
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
    std::string drain() {
        char buf[256];
        int n = 0;
        if (engsynReadPhonemes(rx, buf, sizeof buf, &n) != 0) return "<error>";
        // Built from the count, because a read that fills the room writes no closing zero.
        return std::string(buf, n);
    }
};

}  // namespace engsyn_test

#endif
