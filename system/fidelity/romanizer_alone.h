// The romanizer module alone, as the fidelity tests load it beside the
// whole system: its instance and the syllables of its annotated output.
#ifndef SYSTEM_FIDELITY_ROMANIZER_ALONE_H
#define SYSTEM_FIDELITY_ROMANIZER_ALONE_H

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

#include <ulxmodule.h>

#include "pinyin_compare.h"
#include "rom_convert_text.h"

namespace systest {

// The syllables of the romanizer's annotated output: the reading after a
// word annotation ("`gRu3.1_wo3"), plain words (letters with tone digits),
// overrides.
inline std::vector<Syllable> romanizerSyllables(const std::string &out) {
    std::vector<Syllable> all;
    std::istringstream in(out);
    std::string w;
    while (in >> w) {
        if (w.compare(0, 2, "`[") == 0) {
            for (auto &s : engineSyllables(w)) all.push_back(s);
            continue;
        }
        if (w[0] == '`') {
            size_t bar = w.find('_');
            if (w.compare(0, 2, "`g") != 0 || bar == std::string::npos) continue;
            w.erase(0, bar + 1);
        }
        std::string syl;
        for (char c : w) {
            syl += c;
            if (c >= '0' && c <= '5') {
                Syllable s;
                if (parseSyllable(syl, &s)) all.push_back(s);
                syl.clear();
            }
        }
        Syllable s;
        if (!syl.empty() && parseSyllable(syl, &s) &&
            syl.find_first_of(".,!?") == std::string::npos)
            all.push_back(s);
    }
    return all;
}

class RomanizerAlone {
public:
    RomanizerAlone() : m_lib(dlopen(ROM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (!m_lib) return;
        auto get = reinterpret_cast<RomGetObjectFn>(dlsym(m_lib, "getRomObject"));
        if (!get || get(2, &rom, nullptr, nullptr) != 1) rom = nullptr;
    }
    ~RomanizerAlone() {
        if (rom) rom->release();
        if (m_lib) dlclose(m_lib);
    }
    RomanizerAlone(const RomanizerAlone &) = delete;
    RomanizerAlone &operator=(const RomanizerAlone &) = delete;
    RomInstance *rom = nullptr;

private:
    void *m_lib;
};

}  // namespace systest

#endif
