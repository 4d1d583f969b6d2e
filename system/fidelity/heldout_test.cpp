// The held-out table (heldout.tsv): its own conventions, that it stays
// held out (none of its sentences in the data or a test source, no script
// reading it), and the figures of the romanizer alone and the whole system
// on it, annotations off and on. The figures are printed on every run;
// they are held to their targets when ULX_HELDOUT_TARGETS=1 (the build's
// default is ULX_HELDOUT_TARGETS_DEFAULT).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "fidelity_table.h"
#include "romanizer_alone.h"
#include "system_speaker.h"

#ifndef ULX_HELDOUT_TARGETS_DEFAULT
#define ULX_HELDOUT_TARGETS_DEFAULT 0
#endif

namespace {

using namespace systest;
namespace fs = std::filesystem;

const std::string kSourceDir = TEST_SOURCE_DIR;
const std::string kHeldout = kSourceDir + "/heldout.tsv";

std::vector<Row> heldoutRows() {
    return readTable(kHeldout);
}

TEST(Heldout, TableKeepsItsConventions) {
    std::vector<Row> rows = heldoutRows();
    EXPECT_GE(rows.size(), 300u);
    int syllables = 0, classes[kClassCount] = {};
    std::string wrong;
    for (const Row &r : rows) {
        std::vector<Syllable> want = syllablesOf(r.pinyin);
        syllables += static_cast<int>(want.size());
        // Every syllable is letters and a tone digit, none foreign.
        std::istringstream words(r.pinyin);
        std::string w;
        Syllable s;
        while (words >> w)
            if (!parseSyllable(w, &s) || !std::isdigit(static_cast<unsigned char>(w.back())))
                wrong += r.text + ": syllable " + w + "\n";
        if (r.group != "prose" && r.group != "news" && r.group != "number" && r.group != "phone")
            wrong += r.text + ": group " + r.group + "\n";
        // Chinese rows (prose, news) read one syllable per character; the
        // rows with digits are the others.
        bool chinese = chineseOnly(r.text);
        if (chinese != (r.group == "prose" || r.group == "news"))
            wrong += r.text + ": group of its text\n";
        if (!chinese) continue;
        std::vector<unsigned> han = hanOf(r.text);
        if (han.size() != want.size()) wrong += r.text + ": characters and syllables differ\n";
        for (unsigned u : han)
            if (int k = classOf(u); k >= 0) ++classes[k];
    }
    EXPECT_GE(syllables, 3000);
    for (size_t k = 0; k < kClassCount; ++k) EXPECT_GE(classes[k], 30) << kClasses[k].name;
    EXPECT_EQ("", wrong);
}

// A class occurrence is scored at the syllable the alignment gives it: a
// syllable missing before it does not make it wrong, a wrong tone does.
TEST(Heldout, ClassesAreScoredWhereTheAlignmentPutsThem) {
    const Row row{"prose", "他还没还。", "ta1 hai2 mei2 huan2"};
    Tally t;
    t.add(row, syllablesOf("ta1 hai2 mei2 hai2"));
    t.add(row, syllablesOf("ta1 mei2 huan2"));
    t.add(row, syllablesOf("ta1 hai2 mei2 huan4"));
    const Score &huan = t.classes[classOf(0x8FD8)];
    EXPECT_EQ(6, huan.syllables);
    EXPECT_EQ(4, huan.lettersRight);
    EXPECT_EQ(3, huan.tonesRight);
    EXPECT_EQ(12, t.all.syllables);
    EXPECT_EQ("overall, 还", t.missed(98.5, 95.0));
    // Rows with digits count overall only: their characters are not their
    // syllables.
    Tally d;
    d.add(Row{"number", "还3次。", "huan2 san1 ci4"}, syllablesOf("huan2 san1 ci4"));
    EXPECT_EQ(0, d.classes[classOf(0x8FD8)].syllables);
    EXPECT_EQ("", d.missed(98.5, 95.0));
}

// Directories never searched: version control, build trees, installed
// packages.
bool skipped(const fs::path &dir) {
    std::string name = dir.filename().string();
    return name == ".git" || name == "node_modules" || fs::exists(dir / "CMakeCache.txt");
}

template <class F>
void eachFile(const fs::path &root, F f) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->is_directory(ec)) {
            if (skipped(it->path())) it.disable_recursion_pending();
        } else if (it->is_regular_file(ec)) {
            f(it->path());
        }
    }
}

std::string fileText(const fs::path &p) {
    // In one read: a character at a time was most of the scan's time in the
    // sanitizer builds.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::string text(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Held out means held out: no sentence of the table, and no clause of six
// characters or more, appears in any other file of the tree (the data, the
// tests, their seeds and tables). The scan looks up the first bytes of every
// position a clause may start at in a map of the clauses' beginnings, so the
// tree is read once.
TEST(Heldout, NoSentenceAppearsElsewhere) {
    // Full-width punctuation ends a clause: U+3000 to U+303F (E3 80 xx),
    // U+FF00 to U+FF0F and U+FF1A to U+FF20 (EF BC xx).
    auto punctuation = [](const std::string &t, size_t i) {
        if (i + 3 > t.size()) return false;
        auto b = [&](size_t k) { return static_cast<unsigned char>(t[i + k]); };
        return (b(0) == 0xE3 && b(1) == 0x80) ||
               (b(0) == 0xEF && b(1) == 0xBC && (b(2) <= 0x8F || (b(2) >= 0x9A && b(2) <= 0xA0)));
    };
    std::vector<std::string> clauses;
    for (const Row &r : heldoutRows()) {
        clauses.push_back(r.text);
        std::string clause;
        for (size_t i = 0; i <= r.text.size(); ++i) {
            if (i < r.text.size() && !punctuation(r.text, i)) {
                clause += r.text[i];
                continue;
            }
            if (codePoints(clause).size() >= 6 && clause != r.text) clauses.push_back(clause);
            clause.clear();
            i += 2;
        }
    }
    ASSERT_GE(clauses.size(), 300u);
    size_t key = clauses[0].size();
    for (const std::string &c : clauses) key = std::min(key, c.size());
    ASSERT_GE(key, 6u);
    std::unordered_multimap<std::string_view, const std::string *> byStart;
    // The bytes a clause may start with: every other position (most of the
    // tree is ASCII) is passed over without a look-up.
    bool starts[256] = {};
    for (const std::string &c : clauses) {
        byStart.emplace(std::string_view(c).substr(0, key), &c);
        starts[static_cast<unsigned char>(c[0])] = true;
    }
    const fs::path own = fs::canonical(kHeldout);
    std::string found;
    eachFile(fs::path(kSourceDir).parent_path().parent_path(), [&](const fs::path &p) {
        std::error_code ec;
        if (fs::equivalent(p, own, ec)) return;
        std::string text = fileText(p);
        std::string_view all(text);
        for (size_t i = 0; i + key <= all.size(); ++i) {
            if (!starts[static_cast<unsigned char>(all[i])]) continue;
            auto range = byStart.equal_range(all.substr(i, key));
            for (auto it = range.first; it != range.second; ++it)
                if (all.compare(i, it->second->size(), *it->second) == 0) {
                    found += p.string() + ": " + *it->second + "\n";
                    break;
                }
        }
    });
    EXPECT_EQ("", found);
}

// No script or program of the tree reads the table but this directory's
// scorer, its tests and the peer comparison. The table is found by its file
// name: the English held-out lists (data/english) have their own readers
// and their own leak test.
TEST(Heldout, NoScriptReadsIt) {
    const fs::path mine = fs::canonical(kSourceDir);
    std::string readers;
    eachFile(mine.parent_path().parent_path(), [&](const fs::path &p) {
        std::string ext = p.extension().string(), name = p.filename().string();
        if (ext != ".py" && ext != ".sh" && ext != ".js" && ext != ".cmake" && ext != ".cpp" &&
            ext != ".h" && ext != ".c" && name != "CMakeLists.txt")
            return;
        std::error_code ec;
        if (fs::equivalent(p.parent_path(), mine, ec)) return;
        if (fileText(p).find("heldout.tsv") != std::string::npos) readers += p.string() + "\n";
    });
    EXPECT_EQ("", readers);
}

bool targetsOn() {
    const char *v = std::getenv("ULX_HELDOUT_TARGETS");
    return v && *v ? std::string(v) != "0" : ULX_HELDOUT_TARGETS_DEFAULT != 0;
}

// The figures reached, held as floors (syllables right, and right with
// their tones, of 3,812 for the romanizer alone and 4,276 for the whole
// path): the same on every machine, so one syllable fewer fails. Raise
// them when the figures rise.
struct Floor {
    int lettersRight, tonesRight;
};
constexpr Floor kAloneFloor = {3803, 3769};
constexpr Floor kWholeFloor[2] = {{4262, 4226}, {4263, 4227}};  // annotations off, on
// The classes, in kClasses' order: the same on both paths and in both modes.
constexpr Floor kClassFloors[] = {{43, 43},
                                  {37, 37},
                                  {108, 108},
                                  {42, 42},
                                  {45, 45},
                                  {35, 35},
                                  {37, 36},
                                  {32, 31},
                                  {36, 35},
                                  {34, 34},
                                  {46, 45},
                                  {37, 37}};
static_assert(sizeof kClassFloors / sizeof kClassFloors[0] == kClassCount, "a floor a class");

// What fell below its floor ("overall 3802 of 3803 right, ..."), or "".
std::string belowFloors(const Tally &t, Floor overall) {
    std::string out;
    auto check = [&](const Score &s, Floor f, const char *what) {
        if (s.lettersRight < f.lettersRight || s.tonesRight < f.tonesRight)
            out += std::string(what) + " " + std::to_string(s.lettersRight) + " / " +
                   std::to_string(s.tonesRight) + " right, floors " +
                   std::to_string(f.lettersRight) + " / " + std::to_string(f.tonesRight) + "; ";
    };
    check(t.all, overall, "overall");
    for (size_t k = 0; k < kClassCount; ++k) check(t.classes[k], kClassFloors[k], kClasses[k].name);
    return out;
}

// The figures: the romanizer alone on the Chinese rows, the whole system
// on every row, each with annotations in text off and on. Targets: 98.5 %
// of syllables and of tones overall, 95 % in each class.
TEST(Heldout, Figures) {
    std::vector<Row> rows = heldoutRows();
    ASSERT_FALSE(rows.empty());
    RomanizerAlone romanizer;
    ASSERT_NE(nullptr, romanizer.rom) << dlerror();
    system_speaker::Speaker speaker;
    ASSERT_TRUE(speaker.useBuffer());
    std::string report, below;
    for (int annotations : {0, 1}) {
        const std::string mode = annotations ? "annotations on" : "annotations off";
        Tally alone, whole;
        ASSERT_EQ(0, ulxSetParam(speaker.h, ulxAnnotationsInText, annotations));
        for (const Row &r : rows) {
            if (chineseOnly(r.text))
                alone.add(r,
                          romanizerSyllables(
                              romConvertText(romanizer.rom, r.text.c_str(), annotations, 0).out));
            whole.add(r, engineSyllables(speaker.phonemes(r.text)));
            // A sentence the engine refuses counts its syllables as wrong.
            ulxClearErrors(speaker.h);
        }
        report += alone.lines("romanizer alone, " + mode) + whole.lines("whole path, " + mode);
        EXPECT_EQ("", belowFloors(alone, kAloneFloor)) << "romanizer alone, " << mode;
        EXPECT_EQ("", belowFloors(whole, kWholeFloor[annotations])) << "whole path, " << mode;
        for (const Tally *t : {&alone, &whole})
            if (std::string m = t->missed(98.5, 95.0); !m.empty())
                below += std::string("heldout targets missed, ") +
                         (t == &alone ? "romanizer alone, " : "whole path, ") + mode + ": " + m +
                         "\n";
    }
    std::printf("%s", report.c_str());
    std::printf("%sheldout targets %s\n",
                below.c_str(),
                targetsOn() ? "checked (ULX_HELDOUT_TARGETS)"
                            : "not checked (ULX_HELDOUT_TARGETS=1 checks them)");
    if (targetsOn()) {
        EXPECT_EQ("", below);
    }
}

}  // namespace
