// The English fidelity harness's measures: the comparison alphabet, the
// word lists, the reading of an English group of the phonetic output, the
// alignment of printed phones with a reference pronunciation, and the
// figures judged on them. The engine runs are english_fidelity.cpp's.
#ifndef ENGLISH_FIDELITY_FIDELITY_H
#define ENGLISH_FIDELITY_FIDELITY_H

#include <map>
#include <string>
#include <vector>

namespace english_fidelity {

// arpabet.tsv: which printed notation symbols match each ARPAbet phone
// (with its stress digit for a vowel); the row of class vowel or consonant
// gives the phone's own symbol.
struct Alphabet {
    std::map<std::string, std::vector<std::string>> matches;
    std::map<std::string, std::string> own;
    std::vector<std::string> symbols;  // every notation symbol, longest first
    std::vector<std::string> vowels;   // the symbols that carry a stress

    bool isVowel(const std::string &symbol) const;
};

bool parseAlphabet(const std::string &text, Alphabet *out, std::string *err);

// One row of a word list: word, CMU pronunciations (phones), notation,
// syllables (empty when the list has none for the word).
struct WordRow {
    std::string word;
    std::vector<std::vector<std::string>> cmu;
    std::string notation;
    std::string syllables;
    // A British pair's row: word is the American form, this the British
    // (heldout_british_pairs.tsv); the other columns are empty.
    std::string british{};
};

bool parseWords(const std::string &text, std::vector<WordRow> *out, std::string *err);
// heldout_british_pairs.tsv: british, american, class.
bool parsePairs(const std::string &text, std::vector<WordRow> *out, std::string *err);

// A printed or given phone; stress is the digit of a vowel, -1 otherwise.
struct Phone {
    std::string symbol;
    int stress = -1;
};
using Syllable = std::vector<Phone>;

// Reads notation without its brackets: "." opens a syllable, a digit is the
// stress of the next vowel. Text before the first "." is a syllable too (a
// given notation has none). A character the alphabet lacks becomes a symbol
// of its own, which matches no phone.
std::vector<Syllable> parseNotation(const std::string &text, const Alphabet &a);
std::vector<Phone> flatten(const std::vector<Syllable> &syllables);

// The English groups of one line of the phonetic output: the text inside
// each "[...]" that does not open with "+" (a pinyin group).
std::vector<std::string> englishGroups(const std::string &line);

// The runs of ASCII letters of a sentence, with an apostrophe joining two
// runs (don't, o'clock): the tokens of the running text.
std::vector<std::string> letterTokens(const std::string &s);

// Where each of a sentence's letter words (`words`, in order) stands among
// the `printed` items the engine gave for it, a number or amount (a blank-
// separated token with a digit) reading as English words of its own: the
// words before the numbers take the first items, those after them the last.
// False when that cannot be told (numbers at two places between words, or
// fewer items than words); a word inside a number's token stands nowhere
// (npos).
bool alignAroundNumbers(const std::string &sentence, size_t words, size_t printed,
                        std::vector<size_t> *at);
// How many pinyin groups ("[+...]") the line holds.
int pinyinGroups(const std::string &line);

// A CMU pronunciation in the notation the lists give: own symbols, each
// vowel's stress digit before it. Empty when a phone has no row.
std::string notationOf(const std::vector<std::string> &pron, const Alphabet &a);
// The CMU pronunciation whose notation the row gives; null when none is.
const std::vector<std::string> *referenceOf(const WordRow &row, const Alphabet &a);

// Edit distance of printed phones from a reference pronunciation, a printed
// phone matching when arpabet.tsv pairs it with the reference phone and, for
// a vowel, its stress is the reference's. `diff` lists the edits ("AE1>a",
// "T>-", "->t").
struct Alignment {
    int distance = 0;
    std::string diff;
    // For each reference phone, the printed phone it is aligned with (the
    // same or substituted; the vowel of a vowel and r taken as one ER), or
    // -1 where it is missing.
    std::vector<int> paired{};
    // For each printed phone, whether it matched the phone it is aligned with.
    std::vector<bool> matched{};
};
// How phones are compared: exactly as arpabet.tsv pairs them with the
// stress, or merged as the vowel figures take them until vowel reduction
// and r-colouring land (stress not compared; any printed vowel matches
// AH0, IH0 and ER0; a printed vowel and the r after it match one ER of
// any stress).
// exact: phone and stress; vowelsMerged: any vowel for AH0, IH0, ER0 and a
// vowel and r for ER, stress not compared; phones: each phone by its rows
// (the reduced vowels, flaps and glottal stops among them), vowels by
// quality, stress not compared.
enum class Compare { exact, vowelsMerged, phones };
Alignment align(const std::vector<std::string> &reference, const std::vector<Phone> &printed,
                const Alphabet &a, Compare how = Compare::exact);
// The printed phone each reference phone is aligned with as a match (-1
// where none is), along one cheapest alignment.
std::vector<int> pairedPhones(const std::vector<std::string> &reference,
                              const std::vector<Phone> &printed, const Alphabet &a, Compare how);

// What the engine printed for one word: the group for the given notation,
// and the group for that group read back.
struct Printed {
    std::vector<std::string> first;
    std::vector<std::string> again;
    bool refused = false;       // the engine refused the given notation
    bool againRefused = false;  // or the printed group read back
    // The groups printed for the word's spelling (the letter rules' work).
    std::vector<std::string> spelled{};
    bool spelledRefused = false;
    // A British pair's: the groups printed for the British spelling.
    std::vector<std::string> british{};
    bool britishRefused = false;
};

struct Verdict {
    bool counted = false;  // the word belongs to the figure's list
    bool hit = false;
    std::string detail;  // why it missed
    // A figure over phones rather than words: the word adds `units` to the
    // count and `score` (at most units, perhaps below 0) to the hits.
    int units = 0, score = 0;
};

struct Figure {
    const char *name;
    int target;  // percent
    // Null for a figure over lines of its own (the running text's
    // sentences, the letters, the acronyms) rather than the word list.
    Verdict (*judge)(const WordRow &, const Printed &, const Alphabet &);
    bool pairs = false;  // judged on the British pairs, not the word lists
    // Measured with the engine's CMU lexicon on; every other figure is the
    // rules' own, measured with it off.
    bool lexicon = false;
};

// The consonants of a CMU pronunciation (ER as R), and of printed groups
// (R as r, the syllabic N and M as n and m; vowels dropped).
std::vector<std::string> cmuConsonants(const std::vector<std::string> &pron);
std::vector<Phone> printedConsonants(const std::vector<std::string> &groups, const Alphabet &a);

// Every figure this harness judges from the phonetic output.
const std::vector<Figure> &figures();
const Figure *findFigure(const std::string &name);

// "<figure> <hits>/<count> <percent>% target <target>%"
std::string figureLine(const Figure &f, int hits, int count);
// The printed groups, one after the other, read as the reference phones,
// every phone by its quality: a word spelled letter by letter.
bool readsAsSpelled(const std::vector<std::string> &reference,
                    const std::vector<std::string> &groups, const Alphabet &a);
// A figure reaches its target only when it measured something.
bool reached(const Figure &f, int hits, int count);

// The sentence-internal phrase breaks of one sentence: the marks of a
// hand-marked sentence ("|" between its words) against the phrases the
// engine printed for it (each phrase's text), both as word offsets.
// Unaligned when the two hold another number of words (a number read out,
// say): nothing is counted then.
struct BreakCount {
    bool aligned = false;
    int placed = 0, placedAtMark = 0;  // engine boundaries, those at a mark
    int marks = 0, marksGiven = 0;     // hand marks, those given a boundary
};
BreakCount countPhraseBreaks(const std::string &marked, const std::vector<std::string> &phrases);
// The stress of one sentence's words: the hand marks (one digit a word, 1
// stressed) against the "category,level" headers of the enhanced notation,
// word by word. A word agrees when its printed level is 1 or more exactly
// where the mark is 1; the baseline stresses the content categories
// (contentCategory) and no other. Unaligned when the two hold another
// number of words: nothing is counted then.
struct StressCount {
    bool aligned = false;
    int words = 0, agree = 0, baselineAgree = 0;
};
// The sentence (when given) pairs the marks with its words around its
// numbers (alignAroundNumbers); without it the counts must be equal.
StressCount countPhraseStress(const std::string &marks, const std::string &notation,
                              const std::string &sentence = std::string());
// Nouns, verbs, adjectives, adverbs, numbers, interjections and words no
// rule gave a category (the ambiguous classes among them).
bool contentCategory(const std::string &category);

// The enhanced notation's phrases, grouped by sentence (a header with "$"
// closes one): each phrase's text.
std::vector<std::vector<std::string>> enhancedSentences(const std::string &notation);

// The printed group reads as one of the CMU pronunciations, every phone by
// its quality (Compare::phones): the running text's figure.
bool readsAsOneOf(const std::vector<std::vector<std::string>> &cmu, const std::string &group,
                  const Alphabet &a);
// No vowel of the printed group carries stress 1 or 2.
bool printedUnstressed(const std::string &group, const Alphabet &a);
// As readsAsOneOf; a group printed unstressed may also read as one of the
// word's weak forms (null: the word has none), where a speaker of General
// American reduces a function word that CMU lists only in full.
bool readsAsOneOfOrWeak(const std::vector<std::vector<std::string>> &cmu,
                        const std::vector<std::vector<std::string>> *weak, const std::string &group,
                        const Alphabet &a);
// The group reads as the one pronunciation by quality, and a word of two
// or more syllables has its primary stress on the vowel the reading
// stresses 1: a homograph in its frame.
bool readsAsWhole(const std::vector<std::string> &pron, const std::string &group,
                  const Alphabet &a);

// A peer synthesizer's phoneme mnemonics for a word (espeak-ng -v en-us
// -x) as this notation: each phone as the symbol of its CMU phone, the
// stress digit before each vowel (' primary, , secondary, else 0).
// Symbols the table lacks are dropped.
std::string peerNotation(const std::string &mnemonics);

// The rows of a TSV file of data/english, split at tabs: blank and comment
// lines passed over, the header (the first other line) with them when
// header. False when the file cannot be read.
bool readTsv(const std::string &path, std::vector<std::vector<std::string>> *rows,
             bool header = true);

}  // namespace english_fidelity

#endif
