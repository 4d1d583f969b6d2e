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
    // Loaded here once, each child finds the module loaded (a fresh load
    // per child was most of a run's time under the sanitizers).
    module_keep::keep(o.module);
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

using Readings = std::map<std::string, std::vector<std::vector<std::string>>>;

// "a b c | d e" -> {{a, b, c}, {d, e}}.
std::vector<std::vector<std::string>> splitReadings(const std::string &text) {
    std::vector<std::vector<std::string>> out;
    for (size_t at = 0;;) {
        size_t bar = text.find('|', at);
        std::istringstream p(text.substr(at, bar == std::string::npos ? bar : bar - at));
        out.emplace_back();
        for (std::string ph; p >> ph;) out.back().push_back(ph);
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    return out;
}

// A list of words and their CMU readings (word, readings joined by "|").
bool readReadings(const std::string &path, Readings *out, std::string *err) {
    std::string text;
    if (!readFile(path, &text)) {
        *err = "cannot read " + path;
        return false;
    }
    std::istringstream in(text);
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The header only: the lexicon holds the word "word" itself.
        const bool skip = header && line.rfind("word\t", 0) == 0;
        header = false;
        if (skip) continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            *err = path + ": " + line;
            return false;
        }
        auto &prons = (*out)[line.substr(0, tab)];
        for (auto &r : splitReadings(line.substr(tab + 1))) prons.push_back(std::move(r));
    }
    return true;
}

// running_text_content (the tokens running_text_words.tsv holds: CMU has
// them, the closed class does not) and running_text (every token CMU
// holds, running_text_tokens.tsv): each sentence of the running text read
// whole; each token against its English group, the groups taken in order.
// A sentence printed with another number of English groups than it has
// tokens misses all its words. lexicon_running_text: the same with the
// lexicon on, over every token CMU holds (cmu_lexicon.tsv, one reading a
// line). A figure named *_weak takes a function word printed unstressed
// as right also when it reads as one of its weak forms (weak_forms.tsv).
int runningTextContent(const std::string &module, const std::string &data, const Figure &f,
                       const Alphabet &a, bool whole, bool show) {
    const std::string name = f.name;
    const bool weakForms = name.size() > 5 && name.compare(name.size() - 5, 5, "_weak") == 0;
    const std::string base = weakForms ? name.substr(0, name.size() - 5) : name;
    const std::string wordsFile = f.lexicon                ? "cmu_lexicon.tsv"
                                  : base == "running_text" ? "running_text_tokens.tsv"
                                                           : "running_text_words.tsv";
    std::string text, err;
    std::vector<std::string> sentences;
    if (!readFile(data + "/running_text.tsv", &text) || !readSentences(text, &sentences))
        return loadError("cannot read " + data + "/running_text.tsv");
    Readings cmu, weak;
    if (!readReadings(data + "/" + wordsFile, &cmu, &err)) return loadError(err);
    if (weakForms && !readReadings(data + "/weak_forms.tsv", &weak, &err)) return loadError(err);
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
        std::vector<size_t> at;
        const bool aligned = alignAroundNumbers(sentences[i], tokens.size(), groups.size(), &at);
        for (size_t k = 0; k < tokens.size(); k++) {
            std::string word = tokens[k];
            for (char &c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto it = cmu.find(word);
            if (it == cmu.end()) continue;
            count++;
            const bool paired = !refused[i] && aligned && at[k] != std::string::npos;
            auto w = weak.find(word);
            if (paired &&
                readsAsOneOfOrWeak(
                    it->second, w == weak.end() ? nullptr : &w->second, groups[at[k]], a)) {
                hits++;
            } else if (show) {
                std::printf(
                    "miss %s %s: %s\n",
                    f.name,
                    word.c_str(),
                    refused[i] ? "the engine refused the sentence"
                    : paired   ? ("[" + groups[at[k]] + "]").c_str()
                               : ("printed " + std::to_string(groups.size()) +
                                " English groups for " + std::to_string(tokens.size()) + " words")
                                   .c_str());
            }
        }
    }
    std::printf("%s\n", figureLine(f, hits, count).c_str());
    return reached(f, hits, count) ? 0 : 1;
}

std::vector<std::string> words(const std::string &s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// letter_names: each letter spelled in spell-out mode 1, its English
// groups read as CMU's reading of the letter alone ("a." .. "z.").
// acronyms: each held-out token of acronyms.tsv, read in a sentence of
// its own: a token labelled spell must be read as its letters' names
// (CMU's letters one after the other), one labelled word as one word
// (one English group, not the letters). Each class is reported.
int lettersAndAcronyms(const std::string &module, const std::string &data, const Figure &f,
                       const Alphabet &a, bool show) {
    std::vector<std::vector<std::string>> letters, acronyms;
    if (!readTsv(data + "/letter_names.tsv", &letters) || letters.size() != 26)
        return loadError("cannot read " + data + "/letter_names.tsv");
    std::map<char, std::vector<std::string>> names;
    for (const auto &r : letters) {
        if (r.size() != 2 || r[0].size() != 1) return loadError("letter_names.tsv: a bad row");
        names[r[0][0]] = words(r[1]);
    }
    const bool acro = std::string(f.name) == "acronyms";
    std::vector<std::string> lines, labels, tokens;
    if (acro) {
        if (!readTsv(data + "/acronyms.tsv", &acronyms))
            return loadError("cannot read " + data + "/acronyms.tsv");
        for (const auto &r : acronyms) {
            if (r.size() != 4) return loadError("acronyms.tsv: a bad row");
            if (r[3] != "yes") continue;
            tokens.push_back(r[0]);
            labels.push_back(r[1]);
            lines.push_back("the " + r[0] + ".");
        }
    } else {
        for (const auto &n : names) {
            tokens.push_back(std::string(1, n.first));
            labels.push_back("spell");
            lines.push_back("`ts1 " + tokens.back() + " `ts0");
        }
    }
    std::vector<std::string> printed;
    std::vector<bool> refused;
    std::string err;
    if (!transcribe(module, lines, &printed, &refused, &err)) return engineError(err);
    std::map<std::string, std::pair<int, int>> byClass;
    int hits = 0, count = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        std::vector<std::string> groups = englishGroups(printed[i]);
        // The article before an acronym is no part of it.
        if (acro && !groups.empty()) groups.erase(groups.begin());
        std::vector<std::string> spelled;
        for (char c : tokens[i]) {
            const auto &n = names[static_cast<char>(std::tolower(static_cast<unsigned char>(c)))];
            spelled.insert(spelled.end(), n.begin(), n.end());
        }
        bool asSpelled = !refused[i] && readsAsSpelled(spelled, groups, a);
        bool hit =
            labels[i] == "spell" ? asSpelled : !refused[i] && groups.size() == 1 && !asSpelled;
        count++;
        hits += hit;
        byClass[labels[i]].second++;
        byClass[labels[i]].first += hit;
        if (show && !hit) {
            std::string shownGroups;
            for (const std::string &g : groups) shownGroups += " [" + g + "]";
            std::printf("miss %s %s (%s):%s\n",
                        f.name,
                        tokens[i].c_str(),
                        labels[i].c_str(),
                        refused[i] ? " the engine refused the line" : shownGroups.c_str());
        }
    }
    if (acro)
        for (const auto &c : byClass)
            std::printf("%s_%s %d/%d\n", f.name, c.first.c_str(), c.second.first, c.second.second);
    std::printf("%s\n", figureLine(f, hits, count).c_str());
    return reached(f, hits, count) ? 0 : 1;
}

// phrase_break_precision and phrase_break_recall: the hand-marked
// sentences (eval/phrase_breaks.tsv) through the enhanced notation, its
// sentence-internal phrase boundaries against the marks.
int phraseBreaks(const std::string &module, const std::string &data, const Figure &f, bool whole,
                 bool show) {
    std::string text, err;
    std::vector<std::string> marked;
    if (!readFile(data + "/eval/phrase_breaks.tsv", &text) || !readSentences(text, &marked))
        return loadError("cannot read " + data + "/eval/phrase_breaks.tsv");
    marked = sample(marked, whole);
    std::vector<std::string> lines;
    for (const std::string &m : marked) {
        std::string plain;
        for (char c : m)
            if (c != '|') plain += c;
        std::string line;
        for (std::istringstream words(plain); words >> plain;)
            line += (line.empty() ? "" : " ") + plain;
        if (!line.empty() && std::isalnum(static_cast<unsigned char>(line.back()))) line += ".";
        lines.push_back(line);
    }
    mandarin_say::Options o;
    o.module = module;
    o.enhanced = true;
    int hits = 0, count = 0, unaligned = 0;
    // One engine run per sentence: a sentence the engine cut in two would
    // shift every later one.
    for (size_t i = 0; i < lines.size(); i++) {
        std::vector<std::string> got;
        if (runInChild(o, {lines[i]}, &got, &err) != RunResult::ok) {
            unaligned++;
            continue;
        }
        std::string all;
        for (const std::string &g : got) all += g + " ";
        std::vector<std::string> phrases;
        for (const auto &s : enhancedSentences(all))
            phrases.insert(phrases.end(), s.begin(), s.end());
        BreakCount c = countPhraseBreaks(marked[i], phrases);
        if (!c.aligned) {
            unaligned++;
            if (show) std::printf("unaligned %s\n", lines[i].c_str());
            continue;
        }
        const bool precision = std::string(f.name) == "phrase_break_precision";
        hits += precision ? c.placedAtMark : c.marksGiven;
        count += precision ? c.placed : c.marks;
        if (show && (c.placedAtMark != c.placed || c.marksGiven != c.marks)) {
            std::string engine;
            for (const std::string &p : phrases) engine += (engine.empty() ? "" : " | ") + p;
            std::printf("miss %s: %s\n    engine: %s\n", f.name, marked[i].c_str(), engine.c_str());
        }
    }
    std::printf("%s (%d sentences not aligned)\n", figureLine(f, hits, count).c_str(), unaligned);
    return reached(f, hits, count) ? 0 : 1;
}

// phrase_stress and phrase_stress_baseline: the hand-marked sentences of
// eval/phrase_stress.tsv, each through the enhanced notation alone, every
// word's printed level against its mark (the baseline: its printed
// category's class). One run serves both figures.
int phraseStress(const std::string &module, const std::string &data, const Figure &f, bool whole,
                 bool show) {
    struct Counts {
        bool done = false;
        int agree = 0, baseline = 0, words = 0, unaligned = 0;
    };
    static Counts counts;
    std::vector<std::vector<std::string>> rows;
    if (!readTsv(data + "/eval/phrase_stress.tsv", &rows) || rows.empty())
        return loadError("cannot read " + data + "/eval/phrase_stress.tsv");
    for (const auto &r : rows)
        if (r.size() != 3) return loadError("phrase_stress.tsv: a bad row");
    rows = sample(rows, whole);
    if (!counts.done) {
        counts.done = true;
        mandarin_say::Options o;
        o.module = module;
        o.enhanced = true;
        std::string err;
        for (const auto &r : rows) {
            std::vector<std::string> got;
            if (runInChild(o, {r[1]}, &got, &err) != RunResult::ok) {
                counts.unaligned++;
                continue;
            }
            std::string all;
            for (const std::string &g : got) all += g + " ";
            const StressCount c = countPhraseStress(r[2], all, r[1]);
            if (!c.aligned) {
                counts.unaligned++;
                if (show) std::printf("unaligned %s\n", r[1].c_str());
                continue;
            }
            counts.words += c.words;
            counts.agree += c.agree;
            counts.baseline += c.baselineAgree;
            if (show && c.agree != c.words) {
                std::string levels;
                for (size_t at = all.find("<+ "); at != std::string::npos;
                     at = all.find("<+ ", at + 3))
                    levels += all.substr(at + 3, all.find(' ', at + 3) - at - 3) + " ";
                std::printf("miss phrase_stress: %s\n    marks %s: %s\n",
                            r[1].c_str(),
                            r[2].c_str(),
                            levels.c_str());
            }
        }
    }
    const bool baseline = std::string(f.name) == "phrase_stress_baseline";
    const int hits = baseline ? counts.baseline : counts.agree;
    std::printf("%s (%d sentences not aligned)\n",
                figureLine(f, hits, counts.words).c_str(),
                counts.unaligned);
    return reached(f, hits, counts.words) ? 0 : 1;
}

// The tagged homographs of homograph_pairs.tsv: each class reading in its
// frame, read through the whole pipeline as a sentence.
struct HomographRow {
    std::string word, cls;
    std::vector<std::string> reading;  // festlex-cmu's, as ARPAbet with stress
    bool heldout = false;
};

// A form in -s (records, does), not a root in -ss (address).
bool sForm(const std::string &w) {
    return w.size() > 2 && w.back() == 's' && w[w.size() - 2] != 's';
}

// The frame of a class and the index of the word's group in it.
std::string frameOf(const HomographRow &r, size_t *index) {
    *index = r.cls == "adj" ? 3 : 1;
    if (r.cls == "noun") return "the " + r.word + (sForm(r.word) ? " are here." : " is here.");
    if (r.cls == "verb") return (sForm(r.word) ? "he " : "they ") + r.word + " it.";
    return "it is very " + r.word + ".";
}

// The keys of the homograph dictionaries and the members of the homograph
// stress sets.
bool readHomographKeys(const std::string &rules, std::map<std::string, bool> *keys,
                       std::string *err) {
    // Each by its layer's folder (data/rules/dictionaries/README.md).
    for (const char *name : {"lexicon/homog_roots",
                             "lexicon/eng_homog_words",
                             "stress/noun_verb_12",
                             "stress/noun_verb_10",
                             "stress/noun_verb_01",
                             "stress/noun_verb_21",
                             "stress/noun_verb_100",
                             "stress/verb_adj_100",
                             "stress/verb_adj_102"}) {
        std::string text, path = rules + "/" + name + ".tsv";
        if (!readFile(path, &text)) {
            *err = "cannot read " + path;
            return false;
        }
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') (*keys)[line.substr(0, line.find('\t'))] = true;
    }
    return true;
}

// The word or the root it is read through (less -s, -es, -ed, -ing, with
// or without an e) is a key.
bool keyed(const std::string &w, const std::map<std::string, bool> &keys) {
    if (keys.count(w)) return true;
    for (const char *suffix : {"s", "es", "ed", "d", "ing"}) {
        std::string s = suffix;
        if (w.size() <= s.size() + 2 || w.compare(w.size() - s.size(), s.size(), s) != 0) continue;
        std::string stem = w.substr(0, w.size() - s.size());
        if (keys.count(stem) || keys.count(stem + "e")) return true;
    }
    return false;
}

// homograph_frames (every tagged reading) and homograph_dictionary (those
// of a word the homograph data holds): the word's group in its class's
// frame reads as festlex-cmu's reading of that class, its primary stress
// included. The held-out words' readings are printed apart.
int homographFrames(const std::string &module, const std::string &data, const Figure &f,
                    const Alphabet &a, bool show) {
    std::string text, err;
    if (!readFile(data + "/homograph_pairs.tsv", &text))
        return loadError("cannot read " + data + "/homograph_pairs.tsv");
    std::vector<HomographRow> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::istringstream l(line);
        for (std::string c; std::getline(l, c, '\t');) cols.push_back(c);
        if (cols.size() != 6) return loadError("homograph_pairs.tsv: " + line);
        if (cols[1] == "-") continue;
        HomographRow r{cols[0], cols[1], splitReadings(cols[3])[0], cols[5] == "heldout"};
        rows.push_back(std::move(r));
    }
    std::map<std::string, bool> keys;
    const bool dictionary = std::string(f.name) == "homograph_dictionary";
    if (dictionary && !readHomographKeys(data + "/../rules/dictionaries/english", &keys, &err))
        return loadError(err);
    std::vector<std::string> lines;
    std::vector<size_t> index(rows.size());
    for (size_t i = 0; i < rows.size(); i++) lines.push_back(frameOf(rows[i], &index[i]));
    std::vector<std::string> printed;
    std::vector<bool> refused;
    if (!transcribe(module, lines, &printed, &refused, &err)) return engineError(err);
    int hits = 0, count = 0, heldHits = 0, heldCount = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        const HomographRow &r = rows[i];
        if (dictionary && (r.heldout || !keyed(r.word, keys))) continue;
        std::vector<std::string> groups = englishGroups(printed[i]);
        const bool hit =
            !refused[i] && index[i] < groups.size() && readsAsWhole(r.reading, groups[index[i]], a);
        (r.heldout ? heldHits : hits) += hit;
        (r.heldout ? heldCount : count)++;
        if (show && !hit)
            std::printf("miss %s %s %s: %s\n",
                        f.name,
                        r.word.c_str(),
                        r.cls.c_str(),
                        refused[i] ? "the engine refused the frame" : printed[i].c_str());
    }
    if (!dictionary) {
        // The whole figure counts both; the held-out words also alone.
        std::printf("%s_heldout %d/%d\n", f.name, heldHits, heldCount);
        hits += heldHits;
        count += heldCount;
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
            const std::string name = f->name;
            auto starts = [&name](const char *prefix) { return name.rfind(prefix, 0) == 0; };
            int r = starts("phrase_break")    ? phraseBreaks(module, data, *f, whole, show)
                    : starts("phrase_stress") ? phraseStress(module, data, *f, whole, show)
                    : starts("homograph_")    ? homographFrames(module, data, *f, alphabet, show)
                    : starts("running_text") || starts("lexicon_running_text")
                        ? runningTextContent(module, data, *f, alphabet, whole, show)
                        : lettersAndAcronyms(module, data, *f, alphabet, show);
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
