// Scores readings made elsewhere (a library run by compare_peers.py) on a
// table of expected readings, as the held-out test scores the system's:
// heldout_score TABLE NAME READINGS [NAME READINGS ...]. A READINGS file
// holds one row per sentence, its text, a tab and its syllables separated by
// spaces; a sentence without a row counts its syllables as missing. Prints
// the figures of the Chinese rows (no digit, no Latin letter) and of all
// rows, overall and for each class.
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fidelity_table.h"

int main(int argc, char **argv) {
    using namespace systest;
    if (argc < 4 || argc % 2) {
        std::fprintf(stderr, "usage: heldout_score TABLE NAME READINGS [NAME READINGS ...]\n");
        return 2;
    }
    std::vector<Row> rows = readTable(argv[1]);
    if (rows.empty()) {
        std::fprintf(stderr, "heldout_score: no rows in %s\n", argv[1]);
        return 1;
    }
    for (int a = 2; a + 1 < argc; a += 2) {
        std::ifstream in(argv[a + 1]);
        if (!in) {
            std::fprintf(stderr, "heldout_score: cannot read %s\n", argv[a + 1]);
            return 1;
        }
        std::unordered_map<std::string, std::string> readings;
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            if (tab != std::string::npos) readings[line.substr(0, tab)] = line.substr(tab + 1);
        }
        Tally chinese, all;
        for (const Row &r : rows) {
            auto it = readings.find(r.text);
            std::vector<Syllable> got =
                syllablesOf(it == readings.end() ? std::string() : it->second);
            all.add(r, got);
            if (chineseOnly(r.text)) chinese.add(r, got);
        }
        std::printf("%s%s",
                    chinese.lines(argv[a]).c_str(),
                    all.lines(std::string(argv[a]) + ", all rows").c_str());
    }
    return 0;
}
