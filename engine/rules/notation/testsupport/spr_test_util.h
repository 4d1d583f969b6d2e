// Fixture charts of the phonetic-notation tests: a sentence of words made
// of syllables, each syllable of pieces of input with the phones over them,
// and what lies between the words (input with or without phones), read
// from a chart script into an engine instance after start; then the text
// each logical file received.
#ifndef CHINESE_SPR_TEST_UTIL_H
#define CHINESE_SPR_TEST_UTIL_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <mandarin/engsyn.h>
#include <rulix/chart_text.h>

#include "driver_test_util.h"

namespace spr_test {

// Input characters and the phones over them (names separated by blanks).
struct Piece {
    std::string inp, phones;
};
using Syllable = std::vector<Piece>;

// The two lists may be shorter than sylls, because load() fills in the missing entries. A Chinese
// word can therefore give its tones alone and a foreign word its names alone.
struct Word {
    std::vector<Syllable> sylls;
    int level = 1;
    bool foreign = false;
    std::vector<int> tones;  // per syllable; none: 0
    // The notation of a foreign word shows these values after the syllable marks: names {0, 1}
    // over hel and lo give `[.0hEl.1o].
    std::vector<int> names;  // syllable.name per syllable; none: 1
};

// Only records what the chart will hold; nothing reaches an engine before Rig::load(). The order
// of the calls is the order from left to right in the chart.
class Sentence {
public:
    Sentence &word(Word w) {
        items.push_back({true, std::move(w), {}, false});
        return *this;
    }
    // Input between words, with the phones over it.
    Sentence &gap(std::string inp, std::string phones = "") {
        items.push_back({false, {}, {std::move(inp), std::move(phones)}, false});
        return *this;
    }
    // An intonation phrase ends after what came last.
    Sentence &phrase() {
        // The mark goes on the last item, word or gap. A comma added before phrase() thus lies
        // inside the phrase, and one added after it opens the next phrase. An empty sentence stays
        // as it is.
        if (!items.empty()) items.back().phraseEnd = true;
        return *this;
    }

    struct Item {
        bool isWord;
        Word w;
        Piece gap;
        bool phraseEnd;
    };
    std::vector<Item> items;
};

// Quotes a token name for the chart script. A quote or backslash inside the name gets a backslash
// before it, since it would otherwise end or alter the quoted name.
inline std::string scriptName(const std::string &name) {
    std::string out = "'";
    for (char c : name) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// A rig takes one sentence: load() appends to the lists below without clearing them, and
// setFields() reads them from index 0.
struct Rig : univ_test::Rig {
    std::string error;
    std::vector<std::pair<int, int>> wordFields;  // level, foreign per word
    std::vector<int> tones;                       // per syllable
    std::vector<int> names;                       // per syllable
    RObj lastWordEnd = nullptr;

    // The chart of the sentence from the chart's left end.
    bool load(const Sentence &s) {
        // Boundaries: b0 (the left end) .. bn after each piece.
        std::vector<const Piece *> pieces;
        // All of these hold boundary numbers. The size of pieces before a push is the boundary at
        // the new piece's left, and after it the one at its right. For ni3 hao3 with two pieces
        // per syllable, the syllables run 0 to 2 and 2 to 4, and the word 0 to 4.
        std::vector<int> sylStarts, sylEnds, wordStarts, wordEnds, phraseEnds;
        for (const Sentence::Item &it : s.items) {
            if (it.isWord) {
                wordStarts.push_back(static_cast<int>(pieces.size()));
                wordFields.push_back({it.w.level, it.w.foreign ? 1 : 0});
                for (size_t k = 0; k < it.w.sylls.size(); k++) {
                    sylStarts.push_back(static_cast<int>(pieces.size()));
                    for (const Piece &p : it.w.sylls[k]) pieces.push_back(&p);
                    sylEnds.push_back(static_cast<int>(pieces.size()));
                    tones.push_back(k < it.w.tones.size() ? it.w.tones[k] : 0);
                    names.push_back(k < it.w.names.size() ? it.w.names[k] : 1);
                }
                wordEnds.push_back(static_cast<int>(pieces.size()));
            } else {
                pieces.push_back(&it.gap);
            }
            if (it.phraseEnd) phraseEnds.push_back(static_cast<int>(pieces.size()));
        }
        const int n = static_cast<int>(pieces.size());
        // Boundary 0 is the chart's existing left end. The others get their names from the "!"
        // items of the inp insertion, so that insertion has to come first in the script.
        auto b = [](int i) { return i == 0 ? std::string("^left") : "b" + std::to_string(i); };
        std::string out = "rulix insert [%inp ";
        for (int i = 0; i < n; i++) {
            // Each character becomes an inp token of its own, so "ao3" gives three tokens under a
            // single phone piece.
            for (char c : pieces[i]->inp) out += scriptName(std::string(1, c)) + " ";
            out += "!" + b(i + 1) + " ";
        }
        out += "] ^left...\n";
        // Each stream's syncs left to right, then its tokens.
        auto project = [&](const std::string &st, std::vector<int> at) {
            int prev = 0;
            for (int i : at) {
                // Positions must come in ascending order. Neighbouring syllables share a boundary,
                // so a list such as 0, 2, 2, 4 projects only 2 and 4; position 0 needs no
                // projection.
                if (i <= prev) continue;
                out += "set ^_" + st + " = " + b(prev) + "\nrulix project " + st + " (.1) " + b(i) +
                       "\n";
                prev = i;
            }
        };
        // Every piece boundary goes into the phone stream, even around a piece without phones,
        // which then has two phone syncs with no token between them.
        std::vector<int> all;
        for (int i = 1; i <= n; i++) all.push_back(i);
        project("phone", all);
        for (int i = 0; i < n; i++) {
            if (pieces[i]->phones.empty()) continue;
            out += "rulix insert [%phone ";
            std::string name;
            // The blank added at the end flushes the last name, so "_D _Z" yields two phone tokens
            // over one piece.
            for (char c : pieces[i]->phones + " ") {
                if (c != ' ') {
                    name += c;
                } else if (!name.empty()) {
                    out += scriptName(name) + " ";
                    name.clear();
                }
            }
            out += "] " + b(i) + "..." + b(i + 1) + "\n";
        }
        std::vector<int> sylSyncs;
        for (size_t k = 0; k < sylEnds.size(); k++) {
            sylSyncs.push_back(sylStarts[k]);
            sylSyncs.push_back(sylEnds[k]);
        }
        project("syllable", sylSyncs);
        for (size_t k = 0; k < sylEnds.size(); k++)
            out += "rulix insert [%syllable " + std::to_string(names[k]) + " ] " + b(sylStarts[k]) +
                   "..." + b(sylEnds[k]) + "\n";
        // Word syncs at every word's ends and at the sentence's end.
        std::vector<int> wordSyncs;
        for (size_t k = 0; k < wordStarts.size(); k++) {
            wordSyncs.push_back(wordStarts[k]);
            wordSyncs.push_back(wordEnds[k]);
        }
        // After a final word this repeats that word's end and project() drops it. After a final
        // gap it adds a boundary where no word ends.
        wordSyncs.push_back(n);
        project("word", wordSyncs);
        for (size_t k = 0; k < wordStarts.size(); k++)
            out += "rulix insert [%word " + std::to_string(k + 1) + " ] " + b(wordStarts[k]) +
                   "..." + b(wordEnds[k]) + "\n";
        std::vector<int> phraseSyncs = phraseEnds;
        project("inton_phr", phraseSyncs);
        // Phrases lie end to end: each starts where the one before ended, so a gap between two
        // phrases belongs to the later one.
        int prev = 0;
        for (int e : phraseEnds) {
            out += "rulix insert [%inton_phr 1 ] " + b(prev) + "..." + b(e) + "\n";
            prev = e;
        }
        // The tokens have to exist before setFields() can write to them. On failure the script's
        // message is left in error.
        if (!loadChartScript(out, error)) return false;
        setFields();
        RuleGlobals &r = g();
        RObj left = rx->chart->left_boundary;
        univ::setPtr(rx, r.chart_start, left);
        univ::setPtr(rx, r.sentence_start, left);
        univ::setPtr(rx, r.sentence_last_word_end, lastWordEnd);
        return true;
    }
    void setFields() {
        size_t w = 0, k = 0;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::word); o;
             o = rxRightOf(rx, o, stm::word)) {
            // The walk meets syncs as well as tokens, and only tokens use up an entry. The n-th
            // word token therefore gets the n-th entry, whatever gaps lie between.
            if (rxIsSync(o) || w >= wordFields.size()) continue;
            rulixPutField(stm::word, fld::word::stress_level, TFLDS(o), wordFields[w].first);
            rulixPutField(stm::word,
                          fld::word::forgn,
                          TFLDS(o),
                          wordFields[w].second ? val::word_forgn::yes : 0);
            // Overwritten at each word, so the right end of the last one remains for load() to
            // store as sentence_last_word_end.
            lastWordEnd = rxRightOf(rx, o, stm::word);
            w++;
        }
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::syllable); o;
             o = rxRightOf(rx, o, stm::syllable)) {
            if (rxIsSync(o) || k >= tones.size()) continue;
            rulixPutField(stm::syllable, fld::syllable::tone, TFLDS(o), tones[k++]);
        }
    }
    // Wraps a chart position as a procedure argument. The procedure can write a new position into
    // it, which the tests read back with ptrOf().
    VarStruct P(RObj x) {
        VarStruct v{};
        v.kind = VK_POINTER;
        univ::setPtr(rx, v, x);
        return v;
    }
    // Tests also call this before the procedure under test and ignore the result, so that earlier
    // output does not mix with what they compare.
    std::string sprout() {
        char buf[4096];
        int n = 0;
        if (engsynReadPhonemes(rx, buf, sizeof buf - 1, &n) != 0) return "<error>";
        return std::string(buf, n);
    }
    std::string consprout() {
        char buf[4096];
        int n = 0;
        if (engsynReadConSprs(rx, buf, sizeof buf - 1, &n) != 0) return "<error>";
        return std::string(buf, n);
    }
};

}  // namespace spr_test

#endif
