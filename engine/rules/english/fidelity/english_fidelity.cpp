// english_fidelity: measures the engine's English against the held-out
// lists of data/english (a test tool, not installed).
//
//   english_fidelity [--all] [--show] [--figure NAME]... [--words FILE]
//                    [--pairs FILE] [--data DIR] [-m MODULE] [--pinyin]
//                    [--no-lexicon]
//     --all          every word (also ULX_ENGLISH_FIDELITY_ALL=1); by
//                    default every 20th
//     --show         list each miss before the figure's line
//     --figure NAME  judge only the named figures (repeatable)
//     --words FILE   another list with the columns of heldout_words.tsv (word
//                    and CMU readings at least, for training runs)
//     --pairs FILE   another list of British pairs (heldout_british_pairs.tsv's
//                    columns), for the figures judged on them
//     --data DIR     the data folder (default: the tree's data/english)
//     -m PATH        the engine module (default: the one built)
//     --pinyin       instead of figures, count the held-out words and the
//                    running-text tokens the engine takes as pinyin
//     --no-lexicon   the rules' figures only. They are always measured with
//                    the engine's CMU lexicon off (EnglishLexicon=0); the
//                    lexicon_* figures read the same lists with it on, and
//                    beside them, when espeak-ng is installed, the peer's
//                    peer_phones, peer_primary_stress and peer_whole_words
//                    over the same held-out words (printed, not judged)
//
// Each word is given in phonetic notation (spellings once the English
// dictionaries exist); the English group of the phonetic output is read
// back through arpabet.tsv and aligned with the word's CMU pronunciation.
// One line per figure: "<figure> <hits>/<count> <percent>% target <t>%".
// A word the engine refuses is a miss. Exit 0 when every judged figure
// reaches its target, 1 when one falls short, 2 on a usage or load error.
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>
#include "mandarin_say.h"

namespace {

// The runs of ASCII letters of a sentence, with an apostrophe joining two
// runs (don't, o'clock): the tokens of the running text.
std::vector<std::string> letterTokens(const std::string &s) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        if (!letter(s[i])) {
            i++;
            continue;
        }
        size_t j = i;
        while (j < s.size() && letter(s[j])) j++;
        while (j + 1 < s.size() && s[j] == '\'' && letter(s[j + 1])) {
            j++;
            while (j < s.size() && letter(s[j])) j++;
        }
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

using namespace english_fidelity;

constexpr size_t kSampleStep = 20;

int usage() {
    std::fprintf(stderr,
                 "usage: english_fidelity [--all] [--show] [--figure NAME]... [--words FILE]\n"
                 "                        [--pairs FILE] [--data DIR] [-m MODULE] [--pinyin]\n"
                 "                        [--no-lexicon]\n");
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

// One engine run in a child process, so that an engine crash costs only
// the run: the child sends back whether the run succeeded, its message and
// every line it transcribed.
enum class RunResult { ok, failed, crashed };

bool writeAll(int fd, const std::string &s) {
    for (size_t done = 0; done < s.size();) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string packed(const std::string &s) {
    return std::to_string(s.size()) + ":" + s;
}

bool unpack(const std::string &in, size_t *at, std::string *s) {
    size_t colon = in.find(':', *at);
    if (colon == std::string::npos) return false;
    size_t n = std::strtoul(in.c_str() + *at, nullptr, 10);
    if (colon + 1 + n > in.size()) return false;
    *s = in.substr(colon + 1, n);
    *at = colon + 1 + n;
    return true;
}

RunResult runInChild(const mandarin_say::Options &o, const std::vector<std::string> &lines,
                     std::vector<std::string> *got, std::string *err) {
    int fds[2];
    if (pipe(fds) != 0) {
        *err = "no pipe";
        return RunResult::failed;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        *err = "no child process";
        return RunResult::failed;
    }
    if (pid == 0) {
        close(fds[0]);
        std::vector<std::string> out;
        std::string message;
        bool ok = mandarin_say::run(o, lines, &out, &message);
        std::string reply = packed(ok ? "1" : "0") + packed(message);
        for (const std::string &line : out) reply += packed(line);
        _exit(writeAll(fds[1], reply) ? 0 : 3);
    }
    close(fds[1]);
    std::string reply;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        reply.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return RunResult::crashed;
    size_t at = 0;
    std::string ok, line;
    if (!unpack(reply, &at, &ok) || !unpack(reply, &at, err)) return RunResult::crashed;
    got->clear();
    while (at < reply.size() && unpack(reply, &at, &line)) got->push_back(line);
    return ok == "1" ? RunResult::ok : RunResult::failed;
}

// Transcribes lines [from, to): a line the engine refuses or crashes on is
// marked, and the lines after it go to a new engine; a crash is narrowed
// down by halves. False when the module cannot be run at all.
bool transcribeRange(const mandarin_say::Options &o, const std::vector<std::string> &lines,
                     size_t from, size_t to, std::vector<std::string> *out,
                     std::vector<bool> *refused, std::string *err) {
    static const std::string kRefused = "the engine refused line ";
    while (from < to) {
        std::vector<std::string> part(lines.begin() + from, lines.begin() + to), got;
        RunResult r = runInChild(o, part, &got, err);
        if (r == RunResult::crashed) {
            if (to - from == 1) {
                (*refused)[from] = true;
                return true;
            }
            size_t mid = from + (to - from) / 2;
            return transcribeRange(o, lines, from, mid, out, refused, err) &&
                   transcribeRange(o, lines, mid, to, out, refused, err);
        }
        size_t n = part.size() + 1;  // the refused line, counted from 1
        if (r == RunResult::failed && err->rfind(kRefused, 0) == 0)
            n = std::strtoul(err->c_str() + kRefused.size(), nullptr, 10);
        if (r == RunResult::failed && (n < 1 || n > part.size())) return false;
        size_t printed = r == RunResult::ok ? part.size() : n - 1;
        if (got.size() != printed) {
            *err = "the engine printed " + std::to_string(got.size()) + " lines for " +
                   std::to_string(printed);
            return false;
        }
        std::copy(got.begin(), got.end(), out->begin() + static_cast<long>(from));
        if (r == RunResult::ok) return true;
        (*refused)[from + n - 1] = true;
        from += n;
    }
    return true;
}

// The phonetic output of each line, one engine for all of them where it
// can. A line the engine refuses (or crashes on) is marked in `refused`,
// its output empty; false when the module cannot be loaded and started.
bool transcribe(const std::string &module, const std::vector<std::string> &lines,
                std::vector<std::string> *out, std::vector<bool> *refused, std::string *err,
                bool lexicon = false) {
    mandarin_say::Options o;
    o.module = module;
    o.phonemes = true;
    o.lexicon = lexicon;
    out->assign(lines.size(), std::string());
    refused->assign(lines.size(), false);
    if (lines.empty()) {
        std::vector<std::string> none;
        return runInChild(o, lines, &none, err) == RunResult::ok;
    }
    return transcribeRange(o, lines, 0, lines.size(), out, refused, err);
}

std::string notationLine(const std::string &notation) {
    return "`[" + notation + "]";
}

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
    std::vector<bool> refused;
    for (const WordRow &r : rows) spellings.push_back(r.word);
    std::string err;
    if (!transcribe(module, spellings, &printed, &refused, &err)) return engineError(err);
    int taken = 0, failed = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        if (refused[i]) {
            failed++;
            if (show) std::printf("refused word %s\n", rows[i].word.c_str());
        }
        if (pinyinGroups(printed[i]) == 0) continue;
        taken++;
        if (show) std::printf("pinyin word %s: %s\n", rows[i].word.c_str(), printed[i].c_str());
    }
    std::printf("pinyin_words %d/%zu (refused %d)\n", taken, rows.size(), failed);

    std::string text;
    std::vector<std::string> sentences;
    if (!readFile(data + "/running_text.tsv", &text) || !readSentences(text, &sentences))
        return loadError("cannot read " + data + "/running_text.tsv");
    sentences = sample(sentences, whole);
    // Each distinct word of the sentences alone, as the words above: numbers
    // and the backquote (an annotation to the engine) are Chinese for other
    // reasons than pinyin.
    std::map<std::string, long> counts;
    long tokens = 0, pinyin = 0;
    for (const std::string &s : sentences)
        for (const std::string &word : letterTokens(s)) {
            counts[word]++;
            tokens++;
        }
    std::vector<std::string> distinct;
    for (const auto &[word, n] : counts) distinct.push_back(word);
    if (!transcribe(module, distinct, &printed, &refused, &err)) return engineError(err);
    long refusedTokens = 0;
    for (size_t i = 0; i < distinct.size(); i++) {
        if (refused[i]) {
            refusedTokens += counts[distinct[i]];
            if (show) std::printf("refused token %s\n", distinct[i].c_str());
        }
        if (pinyinGroups(printed[i]) == 0) continue;
        pinyin += counts[distinct[i]];
        if (show)
            std::printf("pinyin token %s (%ld): %s\n",
                        distinct[i].c_str(),
                        counts[distinct[i]],
                        printed[i].c_str());
    }
    std::printf("pinyin_tokens %ld/%ld (refused %ld)\n", pinyin, tokens, refusedTokens);
    return 0;
}

// running_text_content: each sentence of the running text read whole; each
// token that running_text_words.tsv holds (CMU has it, the closed class
// does not) against its English group, the groups taken in order. A
// sentence printed with another number of English groups than it has
// tokens misses all its words. lexicon_running_text: the same with the
// lexicon on, over every token CMU holds (cmu_lexicon.tsv, one reading a
// line).
int runningTextContent(const std::string &module, const std::string &data, const Figure &f,
                       const Alphabet &a, bool whole, bool show) {
    std::string text, err;
    std::vector<std::string> sentences;
    if (!readFile(data + "/running_text.tsv", &text) || !readSentences(text, &sentences))
        return loadError("cannot read " + data + "/running_text.tsv");
    std::map<std::string, std::vector<std::vector<std::string>>> cmu;
    const std::string words = f.lexicon ? "cmu_lexicon.tsv" : "running_text_words.tsv";
    if (!readFile(data + "/" + words, &text)) return loadError("cannot read " + data + "/" + words);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The header (the lexicon holds the word "word" itself).
        if (line.empty() || line[0] == '#' || line == "word\tcmu") continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) return loadError(words + ": " + line);
        auto &prons = cmu[line.substr(0, tab)];
        std::string rest = line.substr(tab + 1);
        for (size_t at = 0;;) {
            size_t bar = rest.find('|', at);
            std::istringstream p(rest.substr(at, bar == std::string::npos ? bar : bar - at));
            prons.emplace_back();
            for (std::string ph; p >> ph;) prons.back().push_back(ph);
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
    }
    sentences = sample(sentences, whole);
    // WordNet's inner quotes open with a backquote, an annotation to the
    // engine: apostrophes instead.
    std::vector<std::string> lines = sentences;
    for (std::string &l : lines)
        for (char &c : l)
            if (c == '`') c = '\'';
    std::vector<std::string> printed;
    std::vector<bool> refused;
    if (!transcribe(module, lines, &printed, &refused, &err, f.lexicon)) return engineError(err);
    int hits = 0, count = 0;
    for (size_t i = 0; i < sentences.size(); i++) {
        std::vector<std::string> tokens = letterTokens(sentences[i]);
        std::vector<std::string> groups = englishGroups(printed[i]);
        for (size_t k = 0; k < tokens.size(); k++) {
            std::string word = tokens[k];
            for (char &c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto it = cmu.find(word);
            if (it == cmu.end()) continue;
            count++;
            const bool paired = !refused[i] && groups.size() == tokens.size();
            if (paired && readsAsOneOf(it->second, groups[k], a)) {
                hits++;
            } else if (show) {
                std::printf(
                    "miss %s %s: %s\n",
                    f.name,
                    word.c_str(),
                    refused[i] ? "the engine refused the sentence"
                    : paired   ? ("[" + groups[k] + "]").c_str()
                               : ("printed " + std::to_string(groups.size()) +
                                " English groups for " + std::to_string(tokens.size()) + " words")
                                   .c_str());
            }
        }
    }
    std::printf("%s\n", figureLine(f, hits, count).c_str());
    return reached(f, hits, count) ? 0 : 1;
}

// The peer synthesizer, when one is installed: espeak-ng's American
// English phoneme mnemonics for each word, one process a word.
bool peerInstalled() {
    return std::system("command -v espeak-ng >/dev/null 2>&1") == 0;
}
std::string peerMnemonics(const std::string &word) {
    std::string safe;
    for (char c : word)
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') safe += c == '\'' ? ' ' : c;
    std::string out;
    if (safe.empty()) return out;
    FILE *f = popen(("espeak-ng -v en-us -q -x '" + safe + "' 2>/dev/null").c_str(), "r");
    if (!f) return out;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    pclose(f);
    std::string kept;
    for (char c : out)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

}  // namespace

int main(int argc, char **argv) {
    std::string module, data = ENGLISH_DATA_DIR, wordsFile, pairsFile;
#ifdef MANDARIN_MODULE
    module = MANDARIN_MODULE;
#endif
    const char *env = std::getenv("ULX_ENGLISH_FIDELITY_ALL");
    bool whole = env && std::string(env) == "1", show = false, pinyin = false, lexicon = true;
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
        } else if (a == "--no-lexicon") {
            lexicon = false;
        } else if (a == "--figure" && hasValue) {
            const Figure *f = findFigure(argv[++i]);
            if (!f) {
                std::fprintf(stderr, "english_fidelity: no figure %s\n", argv[i]);
                return usage();
            }
            judged.push_back(f);
        } else if (a == "--words" && hasValue) {
            wordsFile = argv[++i];
        } else if (a == "--pairs" && hasValue) {
            pairsFile = argv[++i];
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
    // Without the lexicon only the rules' own figures are measured.
    std::vector<const Figure *> kept;
    for (const Figure *f : judged)
        if (lexicon || !f->lexicon) kept.push_back(f);
    judged = kept;
    if (wordsFile.empty()) wordsFile = data + "/heldout_words.tsv";
    if (pairsFile.empty()) pairsFile = data + "/heldout_british_pairs.tsv";

    std::string text, err;
    Alphabet alphabet;
    if (!readFile(data + "/arpabet.tsv", &text)) return loadError("cannot read arpabet.tsv");
    if (!parseAlphabet(text, &alphabet, &err)) return loadError("arpabet.tsv " + err);
    std::vector<WordRow> rows;
    if (!readFile(wordsFile, &text)) return loadError("cannot read " + wordsFile);
    if (!parseWords(text, &rows, &err)) return loadError(wordsFile + " " + err);
    // Without a notation column, the first CMU reading's.
    for (WordRow &r : rows)
        if (r.notation.empty()) r.notation = notationOf(r.cmu[0], alphabet);
    for (const WordRow &r : rows)
        if (!referenceOf(r, alphabet))
            return loadError(wordsFile + ": the notation of " + r.word +
                             " is none of its CMU pronunciations");
    rows = sample(rows, whole);
    if (rows.empty()) return loadError(wordsFile + " holds no words");
    std::vector<std::string> none;
    std::vector<bool> refused, againRefused;
    if (!transcribe(module, {}, &none, &refused, &err)) return loadError(err);
    if (pinyin) return countPinyin(module, data, rows, whole, show);

    // The given notation, then what was printed, read back.
    std::vector<std::string> lines, first, again;
    for (const WordRow &r : rows) lines.push_back(notationLine(r.notation));
    if (!transcribe(module, lines, &first, &refused, &err)) return engineError(err);
    std::vector<Printed> printed(rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        printed[i].first = englishGroups(first[i]);
        lines[i] =
            notationLine(printed[i].first.size() == 1 ? printed[i].first[0] : rows[i].notation);
    }
    if (!transcribe(module, lines, &again, &againRefused, &err)) return engineError(err);
    for (size_t i = 0; i < rows.size(); i++) {
        printed[i].again = englishGroups(again[i]);
        printed[i].refused = refused[i];
        printed[i].againRefused = againRefused[i];
    }
    // The words spelled, for the letter rules' figures.
    std::vector<std::string> spelled;
    std::vector<bool> spelledRefused;
    for (size_t i = 0; i < rows.size(); i++) lines[i] = rows[i].word + ".";
    if (!transcribe(module, lines, &spelled, &spelledRefused, &err)) return engineError(err);
    for (size_t i = 0; i < rows.size(); i++) {
        printed[i].spelled = englishGroups(spelled[i]);
        printed[i].spelledRefused = spelledRefused[i];
    }
    // The same spellings with the lexicon on, for its figures.
    std::vector<Printed> lexiconPrinted(rows.size());
    bool anyLexicon = false;
    for (const Figure *f : judged) anyLexicon = anyLexicon || (f->lexicon && f->judge);
    if (anyLexicon) {
        if (!transcribe(module, lines, &spelled, &spelledRefused, &err, true))
            return engineError(err);
        for (size_t i = 0; i < rows.size(); i++) {
            lexiconPrinted[i].spelled = englishGroups(spelled[i]);
            lexiconPrinted[i].spelledRefused = spelledRefused[i];
        }
    }

    // The British pairs (few: all of them), both spellings, for the
    // figures judged on them.
    std::vector<WordRow> pairs;
    std::vector<Printed> pairPrinted;
    bool anyPairs = false;
    for (const Figure *f : judged) anyPairs = anyPairs || f->pairs;
    if (anyPairs) {
        if (!readFile(pairsFile, &text)) return loadError("cannot read " + pairsFile);
        if (!parsePairs(text, &pairs, &err)) return loadError(pairsFile + " " + err);
        std::vector<std::string> us, uk, usOut, ukOut;
        std::vector<bool> usRefused, ukRefused;
        for (const WordRow &r : pairs) {
            us.push_back(r.word + ".");
            uk.push_back(r.british + ".");
        }
        if (!transcribe(module, us, &usOut, &usRefused, &err) ||
            !transcribe(module, uk, &ukOut, &ukRefused, &err))
            return engineError(err);
        pairPrinted.resize(pairs.size());
        for (size_t i = 0; i < pairs.size(); i++) {
            pairPrinted[i].spelled = englishGroups(usOut[i]);
            pairPrinted[i].spelledRefused = usRefused[i];
            pairPrinted[i].british = englishGroups(ukOut[i]);
            pairPrinted[i].britishRefused = ukRefused[i];
        }
    }

    // The peer's figures over the same spellings, beside ours (printed,
    // never judged): none when espeak-ng is not installed.
    std::vector<Printed> peerPrinted;
    if (lexicon && anyLexicon && peerInstalled()) {
        peerPrinted.resize(rows.size());
        for (size_t i = 0; i < rows.size(); i++)
            peerPrinted[i].spelled = {peerNotation(peerMnemonics(rows[i].word))};
    }

    int status = 0;
    for (const Figure *f : judged) {
        if (!f->judge) {
            int r = runningTextContent(module, data, *f, alphabet, whole, show);
            if (r > 1) return r;
            if (r) status = 1;
            continue;
        }
        int hits = 0, count = 0;
        const std::vector<WordRow> &judgedRows = f->pairs ? pairs : rows;
        const std::vector<Printed> &judgedPrinted = f->pairs     ? pairPrinted
                                                    : f->lexicon ? lexiconPrinted
                                                                 : printed;
        for (size_t i = 0; i < judgedRows.size(); i++) {
            const WordRow &row = judgedRows[i];
            Verdict v = f->judge(row, judgedPrinted[i], alphabet);
            if (!v.counted) continue;
            count += v.units ? v.units : 1;
            hits += v.units ? v.score : v.hit;
            if (show && !v.hit)
                std::printf("miss %s %s: %s\n", f->name, row.word.c_str(), v.detail.c_str());
        }
        std::printf("%s\n", figureLine(*f, hits, count).c_str());
        if (!reached(*f, hits, count)) status = 1;
    }
    if (!peerPrinted.empty())
        for (const char *name : {"phones", "primary_stress", "whole_words"}) {
            const Figure *f = findFigure(name);
            const std::string peerName = std::string("peer_") + name;
            Figure peer = *f;
            peer.name = peerName.c_str();
            int hits = 0, count = 0;
            for (size_t i = 0; i < rows.size(); i++) {
                Verdict v = f->judge(rows[i], peerPrinted[i], alphabet);
                if (!v.counted) continue;
                count += v.units ? v.units : 1;
                hits += v.units ? v.score : v.hit;
            }
            std::printf("%s\n", figureLine(peer, hits, count).c_str());
        }
    return status;
}
