// Numbered pinyin as the romanizer writes it, built from the input: the
// syllables of the word pipeline's table (testdata/syllable_phones.tsv),
// each with a tone digit (u-umlaut after l and n at times typed as v), joined by nothing, blanks,
// quotes, brackets, slashes, hyphens or full stops, with the romanizer's annotations between words;
// the first byte may ask for one run without a blank, repeated to several hundred characters. The
// phonetic output must hold every syllable given, in order (signs read by name may come between),
// and no call may fail. One instance serves the process; the flush entry resets it after each
// input.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin_module/tables.h>
#include <ulxfuzz.h>

#include "spr_syllables.h"

namespace {

const std::vector<std::string> &syllables() {
    static const std::vector<std::string> *all = [] {
        auto *v = new std::vector<std::string>;
        std::ifstream in(ULX_SOURCE_DIR "/engine/rules/chinese/testdata/syllable_phones.tsv");
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') v->push_back(line.substr(0, line.find('\t')));
        if (v->empty()) ulxfuzz::fail("pinyin", "no syllable table");
        return v;
    }();
    return *all;
}

// What may stand between two syllables (four bits of the input choose):
// most often nothing or a blank.
const char *const kJoiners[16] = {"",
                                  "",
                                  " ",
                                  " ",
                                  "\"",
                                  "\" ",
                                  "'",
                                  " (",
                                  ")",
                                  "/",
                                  "-",
                                  ". ",
                                  ".",
                                  " \"",
                                  " `gNu23.2_ ",
                                  " `p40 "};

// The syllable as the phonetic output writes it: u-umlaut as "u:" ("ue"
// before e), the neutral tone without a digit.
std::string written(const std::string &s, int tone) {
    std::string w = s;
    size_t at = w.find("uue");
    if (at != std::string::npos) w.replace(at, 3, "ue");
    at = w.find("uu");
    if (at != std::string::npos) w.replace(at, 2, "u:");
    return tone ? w + char('0' + tone) : w;
}

// The syllable as typed: l and n with u-umlaut may have v for it, as input
// methods write it (lv, nve).
std::string typed(const std::string &s, bool v) {
    if (!v || s.size() < 3 || (s[0] != 'l' && s[0] != 'n') || s.compare(1, 2, "uu") != 0) return s;
    return s.substr(0, 1) + "v" + s.substr(3);
}

std::string readAll(Rulix_This_Struct *rx) {
    std::string all;
    char buf[4096];
    // The whole room: a read never writes past it.
    const int room = static_cast<int>(sizeof buf);
    for (int round = 0; round < 100000; round++) {
        int n = 0;
        if (engsynReadPhonemes(rx, buf, room, &n) != 0)
            ulxfuzz::fail("pinyin", "the phonetic output could not be read");
        if (n <= 0) break;
        all.append(buf, static_cast<size_t>(n));
    }
    return all;
}

Rulix_This_Struct *instance() {
    static Rulix_This_Struct *rx = [] {
        Rulix_This_Struct *r = rulix_new();
        if (!r) ulxfuzz::fail("pinyin", "no instance");
        r->link->procs = moduleEntryProcs();
        if (engsynStart(r) != 0) ulxfuzz::fail("pinyin", "start failed");
        return r;
    }();
    return rx;
}

}  // namespace

ULXFUZZ_RULE_TARGET_FLAGS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const std::vector<std::string> &table = syllables();
    // The first byte: bit 0 a run without blanks, the rest how often the
    // run is said over (up to 600 characters); otherwise the syllables once.
    const bool run = data[0] & 1;
    const int repeats = run ? 1 + (data[0] >> 1) % 40 : 1;
    std::string piece;
    std::vector<std::string> given;
    for (size_t i = 1; i + 1 < size && given.size() < 40; i += 2) {
        const int pick = data[i] | (data[i + 1] & 0x1) << 8;
        const std::string &s = table[static_cast<size_t>(pick) % table.size()];
        int tone = (data[i + 1] >> 1) % 5;  // 0 the neutral tone
        const bool v = ((data[i + 1] >> 1) / 5) & 1;
        // "er0" after a syllable is the erhua suffix, no syllable.
        if (s == "er" && tone == 0) tone = 2;
        const char *join = run ? "" : kJoiners[data[i + 1] >> 4];
        if (!given.empty()) piece += join;
        piece += typed(s, v) + std::to_string(tone);
        given.push_back(written(s, tone));
    }
    std::string text;
    std::vector<std::string> all;
    for (int r = 0; r < repeats && text.size() < 600; r++) {
        if (r) text += run ? "" : " ";
        text += piece;
        all.insert(all.end(), given.begin(), given.end());
    }
    text += ".";
    Rulix_This_Struct *rx = instance();
    // The host's start-up annotations and the phonetic output, again after
    // every flush.
    if (engsynProcessRemaining(rx, "`v1 `ts0 `da1 `ty1 `pp1 `espr1 `esp0") != 0)
        ulxfuzz::fail("pinyin", "the annotations failed");
    readAll(rx);
    if (engsynProcessRemaining(rx, text.c_str()) != 0) ulxfuzz::fail("pinyin", "the text failed");
    const std::string said = readAll(rx);
    const std::vector<std::string> out = spr_syllables::of(said);
    size_t k = 0;
    for (const std::string &s : out)
        if (k < all.size() && s == all[k]) k++;
    if (k != all.size()) {
        fprintf(stderr,
                "pinyin: %s\n%s\nlost from syllable %zu (%s)\n",
                text.c_str(),
                said.c_str(),
                k,
                k < all.size() ? all[k].c_str() : "");
        ulxfuzz::fail("pinyin", "a syllable given was not spoken");
    }
    if (engsynClearInput(rx) != 0) ulxfuzz::fail("pinyin", "the flush failed");
    readAll(rx);
    return 0;
}
