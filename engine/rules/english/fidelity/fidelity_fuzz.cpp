// The harness's readers on any bytes: a word list (or, after a NUL byte, the
// text after it read as an English group of the phonetic output) against the
// shipped alphabet. No reader may crash or loop; a parsed group aligned with
// itself is at distance 0 when every phone is the alphabet's, and reading the
// output never finds more groups than it has brackets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <ulxfuzz.h>

#include <english_fidelity/fidelity.h>

namespace {

const english_fidelity::Alphabet &alphabet() {
    static const english_fidelity::Alphabet *a = [] {
        std::ifstream in(ULX_SOURCE_DIR "/data/english/arpabet.tsv");
        std::ostringstream s;
        s << in.rdbuf();
        auto *out = new english_fidelity::Alphabet;
        std::string err;
        if (!english_fidelity::parseAlphabet(s.str(), out, &err))
            ulxfuzz::fail("fidelity", "the shipped alphabet does not read");
        return out;
    }();
    return *a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace english_fidelity;
    const Alphabet &a = alphabet();
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t nul = input.find('\0');
    std::string list = input.substr(0, nul);
    std::vector<WordRow> rows;
    std::string err;
    if (parseWords(list, &rows, &err)) {
        for (const WordRow &r : rows) {
            for (const auto &pron : r.cmu) notationOf(pron, a);
            referenceOf(r, a);
        }
    }
    Alphabet other;
    parseAlphabet(list, &other, &err);
    if (nul == std::string::npos) return 0;
    std::string line = input.substr(nul + 1);
    std::vector<std::string> groups = englishGroups(line);
    long brackets = std::count(line.begin(), line.end(), '[');
    if (static_cast<long>(groups.size()) + pinyinGroups(line) > brackets)
        ulxfuzz::fail("fidelity", "more groups than brackets");
    for (const std::string &g : groups) {
        std::vector<Phone> phones = flatten(parseNotation(g, a));
        // Each phone's own ARPAbet: the reference it must match.
        std::vector<std::string> reference;
        bool known = true;
        for (const Phone &p : phones) {
            std::string arpabet;
            for (const auto &[arpa, own] : a.own)
                if (own == p.symbol && (p.stress < 0) == (arpa.back() < '0' || arpa.back() > '9') &&
                    (p.stress < 0 || arpa.back() - '0' == p.stress))
                    arpabet = arpa;
            known = known && !arpabet.empty();
            reference.push_back(arpabet);
        }
        Alignment al = align(reference, phones, a);
        if (known && al.distance != 0) ulxfuzz::fail("fidelity", "a group differs from itself");
        if (al.distance > static_cast<int>(phones.size()))
            ulxfuzz::fail("fidelity", "an edit distance past the longer sequence");
    }
    return 0;
}
