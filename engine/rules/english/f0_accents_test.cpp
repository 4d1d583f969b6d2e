// English pitch accents against the words that carry them: the whole
// system's English sentences (system/fidelity/english_sentences.tsv) run
// through the module's rules, and the F0 targets each accent places (the
// prenuclear and the nuclear tone hooks) are counted on the word whose
// syllable was being sounded.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <rulix/chart.h>
#include <rulix/chart_schema.h>

#include "driver_test_util.h"
#include "mandarin_say.h"

namespace {

// One word as the accent hooks met it: its letters in lower case, its stress level (0 when no word
// token was found) and the net number of F0 targets the hooks added during it.
struct Word {
    std::string letters;
    int level = 0;
    int accentTargets = 0;
};

// Global because the hooks are plain functions with no room for test state. While heard is null
// the wrapped hooks still run but record nothing. heardLeft is the word_start of the last entry.
std::vector<Word> *heard = nullptr;
RObj heardLeft = nullptr;

// The accent hooks, and what they did before the test wrapped them.
constexpr int kAccentHooks[] = {hook::prenucl_f0,
                                hook::nucl_high_tone,
                                hook::nucl_low_tone,
                                hook::nucl_low_high_star_tone,
                                hook::nucl_low_star_high_tone,
                                hook::nucl_high_low_star_tone,
                                hook::nucl_high_star_low_tone};
// Indexed like kAccentHooks and refilled by each wrap. Each new rig must bring unwrapped hooks:
// otherwise a watch would be saved here as its own original and call itself without end.
PlugFn original[sizeof kAccentHooks / sizeof kAccentHooks[0]];

// Walks the input stream from l up to, but not including, r. Only symbols named by a single letter
// are kept, so punctuation and digits drop out and a word made of them gives an empty string.
std::string lettersOf(Rulix_This_Struct *self, RObj l, RObj r) {
    std::string out;
    for (RObj c = rxRightOf(self, l, stm::inp); c && c != r; c = rxRightOf(self, c, stm::inp)) {
        if (rxIsSync(c)) continue;
        const std::string ch = vstmtbl[stm::inp].fields[0].values[univ::inpSymbol(c)];
        if (ch.size() == 1 && std::isalpha(static_cast<unsigned char>(ch[0])))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch[0])));
    }
    return out;
}

// Counts over the whole chart, not one word; only the difference between two counts tells what a
// hook placed. Sync marks are passed over.
int f0Targets(Rulix_This_Struct *self) {
    int n = 0;
    for (RObj o = rxRightOf(self, self->chart->left_boundary, stm::F0); o;
         o = rxRightOf(self, o, stm::F0))
        n += !rxIsSync(o);
    return n;
}

// The current word (word_start to word_end) as the pass sees it; a new
// entry when the pass moves to the next word.
Word &current(Rulix_This_Struct *self) {
    RuleGlobals &g = *ruleGlobals(self);
    RObj l = rxPtr(g.word_start.value.p), r = rxPtr(g.word_end.value.p);
    // Words are told apart by where they start, not by their letters, so a repeated word gets an
    // entry of its own, while several hooks on one word share one.
    if (heard->empty() || l != heardLeft) {
        Word w;
        // Without both bounds the entry keeps empty letters and level 0; accentsOf drops it later.
        if (l && r) {
            w.letters = lettersOf(self, l, r);
            RObj t = rxRightOf(self, l, stm::word);
            if (t && !rxIsSync(t))
                w.level = static_cast<int16_t>(
                    rulixGetField(stm::word, fld::word::stress_level, TFLDS(t)));
        }
        heard->push_back(w);
        heardLeft = l;
    }
    return heard->back();
}

// A template, because a hook is not told which one it is: each index needs a function of its own
// to find its original.
template <int I>
int watch(Rulix_This_Struct *self, VarStruct *const *args) {
    const int before = f0Targets(self);
    const int rc = original[I] ? original[I](self, args) : 94;
    // With 3 targets before the hook and 5 after, the word gains 2. A hook slot that was empty
    // adds nothing.
    if (heard) current(self).accentTargets += f0Targets(self) - before;
    return rc;
}

// For each hook the comma saves the old function first and only then replaces it; the other order
// would lose it. Only the English side of a hook is exchanged.
template <size_t... I>
void wrap(univ_test::Rig &r, std::index_sequence<I...>) {
    ((original[I] = r.plugins.hook[kAccentHooks[I]].eng,
      r.plugins.hook[kAccentHooks[I]].eng = watch<static_cast<int>(I)>),
     ...);
}

std::vector<Word> accentsOf(const std::string &text) {
    // Built without starting, so that the hooks are wrapped before engsynStart runs.
    univ_test::Rig r(false);
    wrap(r, std::make_index_sequence<sizeof kAccentHooks / sizeof kAccentHooks[0]>());
    r.started = engsynStart(r.rx) == 0;
    EXPECT_TRUE(r.started);
    std::vector<Word> out;
    heard = &out;
    heardLeft = nullptr;
    r.sentences(mandarin_say::startAnnotations());
    r.remaining(text.c_str());
    // out is local to this call, so the pointer must not outlive it.
    heard = nullptr;
    // Words the hooks never reached placed no accent.
    std::vector<Word> words;
    for (const Word &w : out)
        if (!w.letters.empty()) words.push_back(w);
    return words;
}

// The sentence is the text before the first tab, or the whole line if there is none. An unreadable
// file gives an empty list, which the caller's count check catches.
std::vector<std::string> tableSentences() {
    std::ifstream in(std::string(SYSTEM_FIDELITY_DIR) + "/english_sentences.tsv");
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line.substr(0, line.find('\t')));
    return out;
}

// For failure messages: a word "up" of level 1 with 2 targets shows as "up(1,2) ".
std::string show(const std::vector<Word> &words) {
    std::string out;
    for (const Word &w : words)
        out += w.letters + "(" + std::to_string(w.level) + "," + std::to_string(w.accentTargets) +
               ") ";
    return out;
}

TEST(EnglishAccents, LieInStressedWordsOfTheSentenceTable) {
    const std::vector<std::string> sentences = tableSentences();
    // The table's exact size: adding or removing a sentence there means changing this number.
    ASSERT_EQ(10u, sentences.size());
    for (const std::string &s : sentences) {
        const std::vector<Word> words = accentsOf(s);
        ASSERT_FALSE(words.empty()) << s;
        int accents = 0;
        for (const Word &w : words) {
            accents += w.accentTargets > 0;
            if (w.accentTargets > 0) {
                EXPECT_GT(w.level, 0) << s << ": " << show(words);
            }
            if (w.letters == "to" || w.letters == "a" || w.letters == "the") {
                EXPECT_EQ(0, w.accentTargets) << s << ": " << show(words);
            }
        }
        // Without this, a sentence in which no hook placed anything would pass the checks above.
        EXPECT_GT(accents, 0) << s << ": " << show(words);
    }
}

TEST(EnglishAccents, TheParticleOfAPhrasalVerbCarriesOne) {
    const std::vector<Word> words = accentsOf("They gave it up.");
    bool up = false;
    // One accented "up" is enough; the other words are not judged.
    for (const Word &w : words) up = up || (w.letters == "up" && w.accentTargets > 0);
    EXPECT_TRUE(up) << show(words);
}

}  // namespace
