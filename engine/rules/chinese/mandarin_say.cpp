// mandarin_say: a test tool (not installed). Reads lines from standard
// input and gives each, byte for byte, to the engine module as the host
// does after its start-up annotations.
//
//   mandarin_say [-p] [-e] [-o FILE] [-r RATE] [-m MODULE] [--no-lexicon] [--trace]
//     -p       print the phonetic notation of each line, one line each
//     -e       print the enhanced phonetic text that a concatenative voice
//              is given, one line per phrase (the engine makes no samples)
//     -o FILE  write the engine's samples to FILE as a 16-bit mono wav
//     -r RATE  sample rate: 8000, 11025 (the default) or 22050
//     -m PATH  the engine module (default: the one built beside this tool)
//     --no-lexicon  the English words by the rules alone (EnglishLexicon=0)
//     --trace  before each line's other output, which rules decided its
//              English words: per letter span "trace: letters o: o_rules
//              rule 17 wrote o", the letter family, the rule of its list
//              and the phones it wrote; per root "trace: root cold: phones
//              by no, stress by stressRoot statement 6", where the root's
//              phones came from (dict: a dictionary, spr: the notation, no:
//              the letter rules) and the statement of stressRoot that
//              stressed it (the engine's RuleTrace setting)
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <ulxmodule.h>
#include <ulxsynth/soundfile.h>

#include "mandarin_say.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mandarin_say [-p] [-e] [-o FILE] [-r 8000|11025|22050] [-m MODULE]"
                 " [--no-lexicon] [--trace]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    mandarin_say::Options o;
#ifdef MANDARIN_MODULE
    o.module = MANDARIN_MODULE;
#endif
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-p") {
            o.phonemes = true;
        } else if (a == "--no-lexicon") {
            o.lexicon = false;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "-e") {
            o.enhanced = true;
        } else if ((a == "-o" || a == "-r" || a == "-m") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "-o") o.wav = v;
            if (a == "-m") o.module = v;
            if (a == "-r") {
                if (v != "8000" && v != "11025" && v != "22050") return usage();
                o.rate = std::stoi(v);
            }
        } else {
            return usage();
        }
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(std::cin, line);) lines.push_back(line);
    std::vector<std::string> out;
    std::string err;
    if (!mandarin_say::run(o, lines, &out, &err)) {
        std::fprintf(stderr, "mandarin_say: %s\n", err.c_str());
        return 1;
    }
    for (const std::string &s : out) std::printf("%s\n", s.c_str());
    return 0;
}
