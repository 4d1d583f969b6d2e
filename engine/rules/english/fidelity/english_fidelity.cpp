// english_fidelity: measures the engine's English against the held-out
// lists of data/english (a test tool, not installed).
//
//   english_fidelity [--all] [--show] [--figure NAME]... [--words FILE]
//                    [--data DIR] [-m MODULE] [--pinyin]
//     --all          every word (also ULX_ENGLISH_FIDELITY_ALL=1); by
//                    default every 20th
//     --show         list each miss before the figure's line
//     --figure NAME  judge only the named figures (repeatable)
//     --words FILE   another list with the columns of heldout_words.tsv
//     --data DIR     the data folder (default: the tree's data/english)
//     -m PATH        the engine module (default: the one built)
//     --pinyin       instead of figures, count the held-out words and the
//                    running-text tokens the engine takes as pinyin
//
// Each word is given in phonetic notation (spellings once the English
// dictionaries exist); the English group of the phonetic output is read
// back through arpabet.tsv and aligned with the word's CMU pronunciation.
// One line per figure: "<figure> <hits>/<count> <percent>% target <t>%".
// Exit 0 when every judged figure reaches its target, 1 when one falls
// short or the engine refuses a word, 2 on a usage or load error.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>
#include "mandarin_say.h"

namespace {

using namespace english_fidelity;

constexpr size_t kSampleStep = 20;

int usage() {
    std::fprintf(stderr,
                 "usage: english_fidelity [--all] [--show] [--figure NAME]... [--words FILE]\n"
                 "                        [--data DIR] [-m MODULE] [--pinyin]\n");
    return 2;
}

int loadError(const std::string &what) {
    std::fprintf(stderr, "english_fidelity: %s\n", what.c_str());
    return 2;
}

// The module loaded and started, but failed on the words: a failed
// measurement, not a usage error.
int engineError(const std::string &what) {
    std::fprintf(stderr, "english_fidelity: %s\n", what.c_str());
    return 1;
}

bool readFile(const std::string &path, std::string *text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

template <typename T>
std::vector<T> sample(const std::vector<T> &all, bool whole) {
    if (whole) return all;
    std::vector<T> out;
    for (size_t i = 0; i < all.size(); i += kSampleStep) out.push_back(all[i]);
    return out;
}

// The phonetic output of each line, one engine for all of them.
bool transcribe(const std::string &module, const std::vector<std::string> &lines,
                std::vector<std::string> *out, std::string *err) {
    mandarin_say::Options o;
    o.module = module;
    o.phonemes = true;
    out->clear();
    if (!mandarin_say::run(o, lines, out, err)) {
        // Name the line the engine refused ("... refused line N").
        size_t at = err->rfind("line ");
        if (at != std::string::npos) {
            size_t n = std::strtoul(err->c_str() + at + 5, nullptr, 10);
            if (n >= 1 && n <= lines.size()) *err += ": " + lines[n - 1];
        }
        return false;
    }
    if (out->size() != lines.size()) {
        *err = "the engine printed " + std::to_string(out->size()) + " lines for " +
               std::to_string(lines.size());
        return false;
    }
    return true;
}

std::string notationLine(const std::string &notation) { return "`[" + notation + "]"; }

// The running text's sentences (number, sentence).
bool readSentences(const std::string &text, std::vector<std::string> *out) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("number\t", 0) == 0) continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) return false;
        out->push_back(line.substr(tab + 1));
    }
    return !out->empty();
}

int countPinyin(const std::string &module, const std::string &data,
                const std::vector<WordRow> &rows, bool whole, bool show) {
    std::vector<std::string> spellings, printed;
    for (const WordRow &r : rows) spellings.push_back(r.word);
    std::string err;
    if (!transcribe(module, spellings, &printed, &err)) return engineError(err);
    int taken = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        if (pinyinGroups(printed[i]) == 0) continue;
        taken++;
        if (show) std::printf("pinyin word %s: %s\n", rows[i].word.c_str(), printed[i].c_str());
    }
    std::printf("pinyin_words %d/%zu\n", taken, rows.size());

    std::string text;
    std::vector<std::string> sentences;
    if (!readFile(data + "/running_text.tsv", &text) || !readSentences(text, &sentences))
        return loadError("cannot read " + data + "/running_text.tsv");
    sentences = sample(sentences, whole);
    // Each distinct word of the sentences alone, as the words above: numbers
    // and the backquote (an annotation to the engine) are Chinese for other
    // reasons than pinyin.
    static const std::regex token("[A-Za-z]+('[A-Za-z]+)*");
    std::map<std::string, long> counts;
    long tokens = 0, pinyin = 0;
    for (const std::string &s : sentences)
        for (auto it = std::sregex_iterator(s.begin(), s.end(), token);
             it != std::sregex_iterator(); ++it, ++tokens)
            counts[it->str()]++;
    std::vector<std::string> distinct;
    for (const auto &[word, n] : counts) distinct.push_back(word);
    if (!transcribe(module, distinct, &printed, &err)) return engineError(err);
    for (size_t i = 0; i < distinct.size(); i++) {
        if (pinyinGroups(printed[i]) == 0) continue;
        pinyin += counts[distinct[i]];
        if (show)
            std::printf("pinyin token %s (%ld): %s\n", distinct[i].c_str(), counts[distinct[i]],
                        printed[i].c_str());
    }
    std::printf("pinyin_tokens %ld/%ld\n", pinyin, tokens);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    std::string module, data = ENGLISH_DATA_DIR, wordsFile;
#ifdef MANDARIN_MODULE
    module = MANDARIN_MODULE;
#endif
    const char *env = std::getenv("ULX_ENGLISH_FIDELITY_ALL");
    bool whole = env && std::string(env) == "1", show = false, pinyin = false;
    std::vector<const Figure *> judged;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--all") {
            whole = true;
        } else if (a == "--show") {
            show = true;
        } else if (a == "--pinyin") {
            pinyin = true;
        } else if (a == "--figure" && hasValue) {
            const Figure *f = findFigure(argv[++i]);
            if (!f) {
                std::fprintf(stderr, "english_fidelity: no figure %s\n", argv[i]);
                return usage();
            }
            judged.push_back(f);
        } else if (a == "--words" && hasValue) {
            wordsFile = argv[++i];
        } else if (a == "--data" && hasValue) {
            data = argv[++i];
        } else if (a == "-m" && hasValue) {
            module = argv[++i];
        } else {
            return usage();
        }
    }
    if (judged.empty())
        for (const Figure &f : figures()) judged.push_back(&f);
    if (wordsFile.empty()) wordsFile = data + "/heldout_words.tsv";

    std::string text, err;
    Alphabet alphabet;
    if (!readFile(data + "/arpabet.tsv", &text)) return loadError("cannot read arpabet.tsv");
    if (!parseAlphabet(text, &alphabet, &err)) return loadError("arpabet.tsv " + err);
    std::vector<WordRow> rows;
    if (!readFile(wordsFile, &text)) return loadError("cannot read " + wordsFile);
    if (!parseWords(text, &rows, &err)) return loadError(wordsFile + " " + err);
    for (const WordRow &r : rows)
        if (!referenceOf(r, alphabet))
            return loadError(wordsFile + ": the notation of " + r.word +
                             " is none of its CMU pronunciations");
    rows = sample(rows, whole);
    if (rows.empty()) return loadError(wordsFile + " holds no words");
    std::vector<std::string> none;
    if (!transcribe(module, {}, &none, &err)) return loadError(err);
    if (pinyin) return countPinyin(module, data, rows, whole, show);

    // The given notation, then what was printed, read back.
    std::vector<std::string> lines, first, again;
    for (const WordRow &r : rows) lines.push_back(notationLine(r.notation));
    if (!transcribe(module, lines, &first, &err)) return engineError(err);
    std::vector<Printed> printed(rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        printed[i].first = englishGroups(first[i]);
        lines[i] = notationLine(printed[i].first.size() == 1 ? printed[i].first[0] : rows[i].notation);
    }
    if (!transcribe(module, lines, &again, &err)) return engineError(err);
    for (size_t i = 0; i < rows.size(); i++) printed[i].again = englishGroups(again[i]);

    int status = 0;
    for (const Figure *f : judged) {
        int hits = 0, count = 0;
        for (size_t i = 0; i < rows.size(); i++) {
            Verdict v = f->judge(rows[i], printed[i], alphabet);
            if (!v.counted) continue;
            count++;
            hits += v.hit;
            if (show && !v.hit)
                std::printf("miss %s %s: %s\n", f->name, rows[i].word.c_str(), v.detail.c_str());
        }
        std::printf("%s\n", figureLine(*f, hits, count).c_str());
        if (!reached(*f, hits, count)) status = 1;
    }
    return status;
}
