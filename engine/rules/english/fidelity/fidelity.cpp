/*
 * Scores the phones an engine prints against CMU pronunciations, and its phrase breaks and
 * stresses against marked sentences. The parsers turn TSV text into an Alphabet and word rows;
 * parseNotation cuts a printed group into syllables of phones and flatten drops the syllable
 * bounds. Comparisons with a CMU reading meet in align, an edit distance whose notion of equal
 * phones comes from matches and the Compare mode. Word measures return a Verdict, and the table in
 * figures ties them to names and targets. The Alphabet has to be parsed first, because it decides
 * how notation is cut and which symbols are vowels.
 */
#include <english_fidelity/fidelity.h>

#include <cstring>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace english_fidelity {

namespace {

// Keeps empty fields, so column positions hold: "a", tab, tab, "b" gives three fields with an
// empty middle one, and an empty string gives one empty field. The parsers rely on this to tell an
// empty column from an absent one.
std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = s.find(sep, start);
        out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

std::vector<std::string> words(const std::string &s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The data lines of a TSV text with their line numbers: no comments, no
// blank lines, no header (the first data line when it opens with `header`).
std::vector<std::pair<int, std::string>> dataLines(const std::string &text,
                                                   const std::string &header) {
    std::vector<std::pair<int, std::string>> out;
    std::istringstream in(text);
    int number = 0;
    bool first = true;
    for (std::string line; std::getline(in, line);) {
        // Counted before anything is skipped, so error messages name the line as an editor shows
        // it.
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first data line can be the header. A later line that opens the same way is kept
        // as data, and a text without a header loses nothing.
        if (first && line.compare(0, header.size(), header) == 0) {
            first = false;
            continue;
        }
        first = false;
        out.emplace_back(number, line);
    }
    return out;
}

// True for a phone that ends in any digit, 0 included, so AH0 passes. In practice it tells the
// vowels of a reading from its consonants, not stressed vowels from unstressed ones.
bool isStressed(const std::string &arpabet) {
    return !arpabet.empty() && arpabet.back() >= '0' && arpabet.back() <= '9';
}

bool isWeak(const std::string &reference) {
    return reference == "AH0" || reference == "IH0" || reference == "ER0";
}
bool isEr(const std::string &reference) {
    return reference.compare(0, 2, "ER") == 0 && isStressed(reference);
}
// The syllabic nasal printed (N, M) for the nasal of the reading.
bool syllabicNasal(const std::string &reference, const Phone &printed) {
    return (printed.symbol == "N" && reference == "N") ||
           (printed.symbol == "M" && reference == "M");
}
// The modes loosen in steps. Exact wants the printed symbol in the reference phone's row and the
// same stress; phones leaves the stress out; vowelsMerged also lets a weak reference vowel (AH0,
// IH0, ER0) stand for whatever vowel is printed. Consonants are judged alike in all three, since
// they carry no stress digit.
bool matches(const std::string &reference, const Phone &printed, const Alphabet &a,
             Compare how = Compare::exact) {
    // Comes before the table lookup, so a printed N or M equals the nasal in every mode whether or
    // not the alphabet lists it there.
    if (syllabicNasal(reference, printed)) return true;
    const bool merged = how == Compare::vowelsMerged;
    if (merged && isWeak(reference) && a.isVowel(printed.symbol)) return true;
    std::string key = reference;
    if ((merged || how == Compare::phones) && isStressed(reference)) {
        // Any stress: the row of the reference phone with some stress that
        // pairs the printed symbol.
        for (char d : {'0', '1', '2'}) {
            // Rows are keyed by phone and stress together, so AH1 is looked up as AH0, AH1 and
            // AH2. A symbol listed under just one of them is still found.
            key.back() = d;
            auto it = a.matches.find(key);
            if (it != a.matches.end() &&
                std::find(it->second.begin(), it->second.end(), printed.symbol) != it->second.end())
                return true;
        }
        return false;
    }
    auto it = a.matches.find(key);
    if (it == a.matches.end()) return false;
    if (std::find(it->second.begin(), it->second.end(), printed.symbol) == it->second.end())
        return false;
    // A vowel printed without a digit has stress -1, which equals no reference digit, so in exact
    // mode even an unstressed vowel must be printed with its 0.
    return !isStressed(reference) || printed.stress == reference.back() - '0';
}
// Printed phones j-2 and j-1 are a vowel and r that stand for one ER;
// compared by quality, only a reduced vowel and r, for the unstressed ER
// (salary: S AE1 L ER0 IY0 printed s a l X r i).
bool vowelAndR(const std::string &reference, const std::vector<Phone> &printed, size_t j,
               const Alphabet &a, Compare how) {
    // Here j is the number of printed phones used so far, as in the tables of align, so the pair
    // sits at j-2 and j-1. The test on j keeps both indices in range and must stay first.
    if (j < 2 || !isEr(reference) || printed[j - 1].symbol != "r") return false;
    // With vowels merged, any vowel before the r will do and the ER may bear any stress. In exact
    // mode neither this line nor the next holds, and the pair costs edits.
    if (how == Compare::vowelsMerged) return a.isVowel(printed[j - 2].symbol);
    return how == Compare::phones && reference == "ER0" &&
           (printed[j - 2].symbol == "x" || printed[j - 2].symbol == "X");
}

// Printed phone j-1 is a syllabic nasal that stands for a reduced vowel
// and the nasal (button: B AH1 T AH0 N printed b H ? N).
bool weakAndNasal(const std::vector<std::string> &reference, size_t i,
                  const std::vector<Phone> &printed, size_t j) {
    // As in align, i and j are prefix lengths: two reference phones are used up by one printed
    // phone. No mode is consulted, so the fusion is free in exact comparison too.
    return i >= 2 && j >= 1 && isWeak(reference[i - 2]) &&
           syllabicNasal(reference[i - 1], printed[j - 1]);
}

// The digit follows the symbol, as in ARPAbet, while the notation itself puts it before. This form
// is for messages and can't be fed back to parseNotation with the same meaning.
std::string show(const Phone &p) {
    return p.stress < 0 ? p.symbol : p.symbol + std::to_string(p.stress);
}

// A counted word without a hit: it stays in the denominator. The not-counted case is a plain
// Verdict{}, which leaves the word out of the figure altogether.
Verdict miss(std::string detail) {
    Verdict v;
    v.counted = true;
    v.detail = std::move(detail);
    return v;
}

// Printed phones and stresses are those given, and the printed group read
// back prints itself.
Verdict roundTrip(const WordRow &row, const Printed &p, const Alphabet &a) {
    // The checks run from coarse to fine, and the later ones depend on the earlier: first[0] is
    // read only once exactly one group is known to exist.
    if (p.refused) return miss("the engine refused it");
    if (p.first.size() != 1)
        return miss("printed " + std::to_string(p.first.size()) + " English groups");
    // Finds which of the word's readings the row's notation was spelled from. The pointer leads
    // into row.cmu, so it lasts only as long as the row does.
    const std::vector<std::string> *ref = referenceOf(row, a);
    if (!ref) return miss("the notation is none of the CMU pronunciations");
    Alignment al = align(*ref, flatten(parseNotation(p.first[0], a)), a);
    if (al.distance != 0) return miss("[" + p.first[0] + "] " + al.diff);
    if (p.againRefused) return miss("[" + p.first[0] + "] read back was refused");
    // The second print must equal the first character for character. Comparing phones would let a
    // change in syllable dots or spacing through.
    if (p.again.size() != 1 || p.again[0] != p.first[0])
        return miss("[" + p.first[0] + "] reprinted as [" +
                    (p.again.empty() ? std::string() : p.again[0]) + "]");
    Verdict v;
    v.counted = v.hit = true;
    return v;
}

// The syllables printed for the given phones are festlex-cmu's.
Verdict syllableBoundaries(const WordRow &row, const Printed &p, const Alphabet &a) {
    // No syllables in the row means nothing to compare with, so the word is left uncounted and not
    // held against the engine.
    if (row.syllables.empty()) return Verdict{};
    if (p.refused) return miss("the engine refused it");
    if (p.first.size() != 1)
        return miss("printed " + std::to_string(p.first.size()) + " English groups");
    // Printed syllables open with "."; without one the word has none, not one.
    if (p.first[0].empty() || p.first[0][0] != '.')
        return miss("[" + p.first[0] + "] has no syllables");
    std::vector<Syllable> printed = parseNotation(p.first[0], a);
    std::vector<Syllable> wanted = parseNotation(row.syllables, a);
    // Each printed phone against the wanted ones it stands for: a flap or a
    // glottal stop for t or d, a syllabic nasal for a reduced vowel and its
    // nasal or the nasal alone.
    std::vector<Phone> wf = flatten(wanted);
    std::vector<size_t> units;  // wanted phones per printed syllable
    // k walks the wanted phones across the whole word, ignoring their syllable bounds. What is
    // recorded for each printed syllable is how many wanted phones it used up, which can then be
    // set against the wanted syllable sizes. For button, wanted .bH.txn and printed .bH.?N: the ?
    // uses t, the N uses x and n, the units are 2 and 3, and the cut agrees.
    size_t k = 0;
    bool same = true;
    for (const Syllable &syl : printed) {
        size_t n = 0;
        for (const Phone &ph : syl) {
            size_t take = 0;
            // Past the end of the wanted phones both names are empty. No parsed symbol is empty,
            // so a surplus printed phone finds no partner and clears same.
            const std::string &pw = k < wf.size() ? wf[k].symbol : std::string();
            const std::string next = k + 1 < wf.size() ? wf[k + 1].symbol : std::string();
            const std::string nasal = ph.symbol == "N" ? "n" : ph.symbol == "M" ? "m" : "";
            if (ph.symbol == pw ||
                ((ph.symbol == "F" || ph.symbol == "?") && (pw == "t" || pw == "d")))
                take = 1;
            else if (!nasal.empty() && pw == nasal)
                take = 1;
            else if (!nasal.empty() && (pw == "x" || pw == "X") && next == nasal)
                take = 2;
            // A phone without a partner leaves k where it is, so the later ones will mostly fail
            // too. That does no harm, since one failure already settles the verdict.
            if (take == 0) same = false;
            k += take;
            n += take;
        }
        units.push_back(n);
    }
    // Both tests are needed: same catches printed phones with no partner, and the check on k
    // catches wanted phones left over at the end.
    if (!same || k != wf.size())
        return miss("[" + p.first[0] + "] has other phones than [" + row.syllables + "]");
    // The number of syllables is compared first, so that the loop below can index both lists with
    // the same i.
    bool cut = units.size() == wanted.size();
    for (size_t i = 0; cut && i < units.size(); i++) cut = units[i] == wanted[i].size();
    if (!cut) return miss("[" + p.first[0] + "] against [" + row.syllables + "]");
    Verdict v;
    v.counted = v.hit = true;
    return v;
}

// The printed phones against the nearest reading (of the references
// refOf makes from each CMU pronunciation): the word adds the reference's
// length and that less the edits; refused, it adds nothing right.
template <typename RefOf>
Verdict nearestReading(const WordRow &row, const Printed &p, const std::vector<Phone> &printed,
                       const Alphabet &a, RefOf refOf, Compare how) {
    Verdict v;
    v.counted = true;
    bool first = true;
    for (const auto &pron : row.cmu) {
        std::vector<std::string> ref = refOf(pron);
        Alignment al = align(ref, printed, a, how);
        const int n = static_cast<int>(ref.size());
        // The flag lets the first reading in whatever its score. The score can be below zero when
        // much more is printed than the reading holds: 2 phones against 5 unrelated ones take 5
        // edits and give -3.
        if (first || n - al.distance > v.score) {
            v.units = n;
            v.score = n - al.distance;
            v.detail = al.diff;
            first = false;
        }
    }
    if (p.spelledRefused) v.detail = "the engine refused it";
    v.hit = v.score == v.units && !p.spelledRefused;
    // The units stay set, so a refused word still weighs its full length in the total.
    if (p.spelledRefused) v.score = 0;
    return v;
}

// The spelled word's consonants against the nearest CMU reading's.
Verdict consonantSkeleton(const WordRow &row, const Printed &p, const Alphabet &a) {
    return nearestReading(
        row, p, printedConsonants(p.spelled, a), a, cmuConsonants, Compare::exact);
}

// Every phone of printed groups.
std::vector<Phone> printedPhones(const std::vector<std::string> &groups, const Alphabet &a) {
    std::vector<Phone> out;
    for (const std::string &g : groups) {
        std::vector<Phone> more = flatten(parseNotation(g, a));
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// Every phone of the spelled word against the nearest CMU reading.
Verdict spelledPhones(const WordRow &row, const Printed &p, const Alphabet &a, Compare how) {
    std::vector<Phone> printed = printedPhones(p.spelled, a);
    return nearestReading(
        row, p, printed, a, [](const std::vector<std::string> &pron) { return pron; }, how);
}

// The vowels merged.
Verdict vowelMergedPhones(const WordRow &row, const Printed &p, const Alphabet &a) {
    return spelledPhones(row, p, a, Compare::vowelsMerged);
}

// Each phone by its quality.
Verdict allPhones(const WordRow &row, const Printed &p, const Alphabet &a) {
    return spelledPhones(row, p, a, Compare::phones);
}

// Two printed phones alike, as the figures' merges take them: stress
// left out, a flap or glottal stop as t or d, the two reduced vowels as one.
bool alike(const Phone &x, const Phone &y) {
    auto td = [](const std::string &s) { return s == "t" || s == "d" || s == "F" || s == "?"; };
    auto weak = [](const std::string &s) { return s == "x" || s == "X"; };
    if (x.symbol == y.symbol) return true;
    // At least one side must be a flap or glottal stop. A plain t against a plain d is therefore a
    // difference, while t against F, or F against ?, is not.
    if ((x.symbol == "F" || x.symbol == "?" || y.symbol == "F" || y.symbol == "?") &&
        td(x.symbol) && td(y.symbol))
        return true;
    return weak(x.symbol) && weak(y.symbol);
}
// Compares position by position with no alignment, so one extra phone on either side makes the two
// unlike.
bool alike(const std::vector<Phone> &x, const std::vector<Phone> &y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); i++)
        if (!alike(x[i], y[i])) return false;
    return true;
}
std::string shown(const std::vector<Phone> &phones) {
    std::string out;
    for (const Phone &p : phones) out += p.symbol;
    return out;
}
// Has three outcomes that callers must tell apart: not counted (the row has no British spelling),
// counted with a detail (refused, already a miss), and counted with no detail, the only case in
// which they go on to compare.
Verdict pairRefused(const WordRow &row, const Printed &p) {
    if (row.british.empty()) return Verdict{};
    if (p.spelledRefused || p.britishRefused) return miss("the engine refused it");
    Verdict v;
    v.counted = true;
    return v;
}

// The British spelling of a held-out pair gives the American one's
// consonant skeleton, which is not empty.
Verdict britishSkeleton(const WordRow &row, const Printed &p, const Alphabet &a) {
    Verdict v = pairRefused(row, p);
    if (!v.counted || !v.detail.empty()) return v;
    const std::vector<Phone> us = printedConsonants(p.spelled, a),
                             uk = printedConsonants(p.british, a);
    // Two empty skeletons would compare as alike, so the American one must hold something before
    // agreement counts.
    v.hit = !us.empty() && alike(us, uk);
    if (!v.hit) v.detail = row.british + " " + shown(uk) + " against " + shown(us);
    return v;
}

// The same over every phone, with the vowel figures' merges.
Verdict britishLikeAmerican(const WordRow &row, const Printed &p, const Alphabet &a) {
    Verdict v = pairRefused(row, p);
    if (!v.counted || !v.detail.empty()) return v;
    const std::vector<Phone> us = printedPhones(p.spelled, a), uk = printedPhones(p.british, a);
    v.hit = !printedConsonants(p.spelled, a).empty() && alike(us, uk);
    if (!v.hit) v.detail = row.british + " " + shown(uk) + " against " + shown(us);
    return v;
}

// Each vowel of a reading carries a stress digit, and one vowel makes one syllable, so the count
// of digits is the count of syllables.
int syllablesOf(const std::vector<std::string> &pron) {
    return static_cast<int>(std::count_if(
        pron.begin(), pron.end(), [](const std::string &s) { return isStressed(s); }));
}

// The printed primary stress stands on a vowel aligned with one the
// reading stresses 1 (the first printed 1 when there are several).
bool primaryOnItsVowel(const std::vector<std::string> &pron, const std::vector<Phone> &printed,
                       const Alphabet &a) {
    // Pairs by quality, not exactly, because in exact mode a wrong stress would itself count as a
    // mismatch and disturb the pairing that is to be judged.
    const std::vector<int> pairs = pairedPhones(pron, printed, a, Compare::phones);
    // The first paired vowel printed with stress 1 decides; later ones are not looked at. A
    // printed 1 on a vowel that pairs with nothing is passed over, and with no paired 1 at all the
    // answer is no.
    for (size_t i = 0; i < pron.size(); i++)
        if (pairs[i] >= 0 && printed[pairs[i]].stress == 1) return pron[i].back() == '1';
    return false;
}

// Words of two or more syllables: the primary stress on the vowel CMU
// stresses 1 in one of its readings.
Verdict primaryStress(const WordRow &row, const Printed &p, const Alphabet &a) {
    Verdict v;
    for (const auto &pron : row.cmu)
        if (syllablesOf(pron) >= 2) v.counted = true;
    if (!v.counted) return v;
    const std::vector<Phone> printed = printedPhones(p.spelled, a);
    for (const auto &pron : row.cmu)
        if (!p.spelledRefused && primaryOnItsVowel(pron, printed, a)) v.hit = true;
    if (!v.hit) v.detail = "primary stress elsewhere";
    return v;
}

// The phones of one reading by quality and the primary stress on its 1.
Verdict wholeWords(const WordRow &row, const Printed &p, const Alphabet &a) {
    Verdict v;
    v.counted = true;
    const std::vector<Phone> printed = printedPhones(p.spelled, a);
    for (const auto &pron : row.cmu) {
        if (p.spelledRefused) break;
        // Compare::phones leaves stress out, so a distance of 0 says nothing about where the
        // stress fell. The next line checks it, but only for readings with two or more syllables.
        // Both conditions must hold for the same reading.
        if (align(pron, printed, a, Compare::phones).distance != 0) continue;
        if (syllablesOf(pron) < 2 || primaryOnItsVowel(pron, printed, a)) v.hit = true;
    }
    if (!v.hit) v.detail = "no reading equal";
    return v;
}

}  // namespace

// Rows gather in a local list and reach *out only when every line has parsed. On failure *out
// keeps what it held and *err names the line. The class column must be filled in but is not
// stored, and these rows carry no CMU readings.
bool parsePairs(const std::string &text, std::vector<WordRow> *out, std::string *err) {
    std::vector<WordRow> rows;
    for (const auto &[number, line] : dataLines(text, "british\t")) {
        std::vector<std::string> f = split(line, '\t');
        if (f.size() != 3 || f[0].empty() || f[1].empty() || f[2].empty()) {
            *err = "line " + std::to_string(number) + ": needs british, american and class";
            return false;
        }
        WordRow row;
        row.word = f[1];
        row.british = f[0];
        rows.push_back(std::move(row));
    }
    *out = std::move(rows);
    return true;
}

// Gives, for each reference phone, the index of the printed phone it pairs with, or -1. Pairs of
// different consonants are dropped, and so are the two phones fused into a syllabic nasal. An ER
// printed as vowel and r points at the vowel, which is where the stress stands.
std::vector<int> pairedPhones(const std::vector<std::string> &reference,
                              const std::vector<Phone> &printed, const Alphabet &a, Compare how) {
    const Alignment al = align(reference, printed, a, how);
    // A substituted vowel is paired too: its stress is what is judged.
    std::vector<int> pairs(reference.size(), -1);
    for (size_t i = 0; i < reference.size(); i++) {
        const int j = al.paired[i];
        // The test on matched already admits equal phones. The second half adds a vowel printed as
        // a different vowel, so that a wrong quality doesn't hide a right or wrong stress.
        if (j >= 0 && (al.matched[j] || (a.isVowel(printed[j].symbol) && isStressed(reference[i]))))
            pairs[i] = j;
    }
    return pairs;
}

std::vector<std::string> cmuConsonants(const std::vector<std::string> &pron) {
    std::vector<std::string> out;
    for (const std::string &p : pron) {
        // Must be tested before the stress digit, or ER would be dropped with the other vowels and
        // its r lost. S AE1 L ER0 IY0 becomes S L R.
        if (p.compare(0, 2, "ER") == 0)
            out.push_back("R");
        else if (!isStressed(p))
            out.push_back(p);
    }
    return out;
}

std::vector<Phone> printedConsonants(const std::vector<std::string> &groups, const Alphabet &a) {
    std::vector<Phone> out;
    for (const std::string &g : groups)
        for (Phone p : flatten(parseNotation(g, a))) {
            // Comes before the vowel test so that an R listed as a vowel is kept as its consonant.
            // The print s a l X r i and the print s a l R i both reduce to s l r.
            if (p.symbol == "R" || p.symbol == "N" || p.symbol == "M") {
                p.symbol = p.symbol == "R" ? "r" : p.symbol == "N" ? "n" : "m";
                p.stress = -1;
            } else if (a.isVowel(p.symbol)) {
                continue;
            }
            out.push_back(p);
        }
    return out;
}

bool Alphabet::isVowel(const std::string &symbol) const {
    return std::find(vowels.begin(), vowels.end(), symbol) != vowels.end();
}

// Reads one pairing per line: an ARPAbet phone with its stress digit, a notation symbol and a
// class. The classes vowel and consonant name the phone's own symbol, the one notationOf writes;
// other classes add further symbols that matches will accept. *out is assigned only when the whole
// text is sound.
bool parseAlphabet(const std::string &text, Alphabet *out, std::string *err) {
    Alphabet a;
    for (const auto &[number, line] : dataLines(text, "arpabet\t")) {
        std::vector<std::string> f = split(line, '\t');
        std::string where = "line " + std::to_string(number) + ": ";
        if (f.size() != 3 || f[0].empty() || f[1].empty() || f[2].empty()) {
            *err = where + "needs arpabet, notation and class";
            return false;
        }
        const std::string &cls = f[2];
        if (cls == "vowel" || cls == "consonant") {
            // emplace refuses a key that is already there, which is how a second own symbol for
            // the same phone and stress is caught. AH0 and AH1 are different keys and may have
            // different symbols.
            if (!a.own.emplace(f[0], f[1]).second) {
                *err = where + f[0] + " has two symbols of its own";
                return false;
            }
        }
        // isStressed serves as the vowel test everywhere else, so the class and the digit have to
        // agree here or vowels would later be taken for consonants.
        if ((cls == "vowel" || cls == "reduced") != isStressed(f[0])) {
            *err = where + "a vowel row takes a stress digit, a consonant row none";
            return false;
        }
        if (cls == "vowel" || cls == "reduced") a.vowels.push_back(f[1]);
        a.matches[f[0]].push_back(f[1]);
        a.symbols.push_back(f[1]);
    }
    // Run after all lines are read, since a phone's own row may come after its further ones.
    for (const auto &[arpabet, symbols] : a.matches) {
        if (!a.own.count(arpabet)) {
            *err = arpabet + " has no symbol of its own";
            return false;
        }
        (void)symbols;
    }
    if (a.own.empty()) {
        *err = "no rows";
        return false;
    }
    // Longest first, because parseNotation takes the first symbol that fits. With a one-letter
    // symbol ahead of a longer one that begins with it, the longer one would never be found. Equal
    // lengths fall back to text order, which puts duplicates side by side for unique.
    auto byLength = [](const std::string &x, const std::string &y) {
        return x.size() != y.size() ? x.size() > y.size() : x < y;
    };
    std::sort(a.symbols.begin(), a.symbols.end(), byLength);
    a.symbols.erase(std::unique(a.symbols.begin(), a.symbols.end()), a.symbols.end());
    // Sorted only so that unique can remove repeats; isVowel searches from front to back and
    // doesn't need the order.
    std::sort(a.vowels.begin(), a.vowels.end());
    a.vowels.erase(std::unique(a.vowels.begin(), a.vowels.end()), a.vowels.end());
    *out = std::move(a);
    return true;
}

// Alternative readings are split at "|" and their phones at blanks, and their order in the file is
// kept. The notation may be left out but not left empty. The syllables may be either, which takes
// the word out of the syllable figure. As in the other parsers, *out changes only on success.
bool parseWords(const std::string &text, std::vector<WordRow> *out, std::string *err) {
    std::vector<WordRow> rows;
    for (const auto &[number, line] : dataLines(text, "word\tcmu")) {
        std::vector<std::string> f = split(line, '\t');
        std::string where = "line " + std::to_string(number) + ": ";
        // A training list may give the word and its readings alone.
        if (f.size() < 2 || f.size() > 4 || f[0].empty() || (f.size() > 2 && f[2].empty())) {
            *err = where + "needs word, cmu, notation and syllables";
            return false;
        }
        WordRow row;
        row.word = f[0];
        for (const std::string &pron : split(f[1], '|')) {
            row.cmu.push_back(words(pron));
            // Catches a stray "|" as in "A||B", as well as an empty cmu column.
            if (row.cmu.back().empty()) {
                *err = where + "an empty CMU pronunciation";
                return false;
            }
        }
        if (f.size() > 2) row.notation = f[2];
        if (f.size() == 4) row.syllables = f[3];
        rows.push_back(std::move(row));
    }
    *out = std::move(rows);
    return true;
}

// A small scanner with one piece of state, the stress digit waiting for its vowel. ".b1Ht" gives
// one syllable: b with stress -1, H with stress 1, t with stress -1. Spaces are skipped and do not
// end a syllable.
std::vector<Syllable> parseNotation(const std::string &text, const Alphabet &a) {
    std::vector<Syllable> out;
    int pending = -1;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '.') {
            out.emplace_back();
            // A digit left without a vowel doesn't carry over into the next syllable.
            pending = -1;
            i++;
            continue;
        }
        if (c >= '0' && c <= '9') {
            // The digit may stand before consonants, since it is held until a vowel takes it. If
            // two digits come before the same vowel, the later one wins.
            pending = c - '0';
            i++;
            continue;
        }
        if (c == ' ') {
            i++;
            continue;
        }
        std::string symbol;
        // Relies on symbols being sorted longest first, so the first fit is the longest.
        for (const std::string &s : a.symbols)
            if (text.compare(i, s.size(), s) == 0) {
                symbol = s;
                break;
            }
        if (symbol.empty()) {  // one UTF-8 character
            size_t n = 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. Taking them together keeps an
            // unknown character whole in messages, and the minimum of one byte keeps the scan
            // moving.
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                n++;
            symbol = text.substr(i, n);
        }
        i += symbol.size();
        // Text that doesn't open with "." still needs a syllable to hold its phones. Measures that
        // care about syllables must look for the dot themselves, since the result looks the same.
        if (out.empty()) out.emplace_back();
        Phone p;
        p.symbol = symbol;
        if (a.isVowel(symbol)) {
            p.stress = pending;
            pending = -1;
        }
        out.back().push_back(p);
    }
    return out;
}

std::vector<Phone> flatten(const std::vector<Syllable> &syllables) {
    std::vector<Phone> out;
    for (const Syllable &s : syllables) out.insert(out.end(), s.begin(), s.end());
    return out;
}

namespace {

template <typename Take>
void groups(const std::string &line, Take take) {
    for (size_t open = line.find('['); open != std::string::npos;) {
        size_t close = line.find(']', open + 1);
        if (close == std::string::npos) return;
        take(line.substr(open + 1, close - open - 1));
        open = line.find('[', close + 1);
    }
}

}  // namespace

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
        // The apostrophe joins only when a letter follows, so "don't" is one token, while the
        // closing mark of "dogs'" is left out.
        while (j + 1 < s.size() && s[j] == '\'' && letter(s[j + 1])) {
            j++;
            while (j < s.size() && letter(s[j])) j++;
        }
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Maps each letter word of a sentence to the index of its printed word when a number is read out
// as an unknown count of words. Words before the number are counted from the front and those after
// it from the back. In "He paid 25 dollars today" with 6 printed words, the 4 letter words map to
// 0, 1, 4 and 5. False means no trustworthy mapping, and *at is then all npos.
bool alignAroundNumbers(const std::string &sentence, size_t words, size_t printed,
                        std::vector<size_t> *at) {
    at->assign(words, std::string::npos);
    // Per blank-separated token: its letter words, and whether it holds a digit.
    std::vector<std::pair<size_t, bool>> pieces;
    size_t total = 0, runs = 0;
    std::istringstream in(sentence);
    for (std::string tok; in >> tok;) {
        const bool number = tok.find_first_of("0123456789") != std::string::npos;
        // Neighbouring number tokens form one run. With two separate runs there would be no
        // telling how many printed words belong to each, so more than one is refused below.
        if (number && (pieces.empty() || !pieces.back().second)) runs++;
        pieces.emplace_back(letterTokens(tok).size(), number);
        total += pieces.back().first;
    }
    if (total != words || runs > 1) return false;
    size_t before = 0, after = 0, k = 0;
    bool seen = false;
    for (const auto &[n, number] : pieces) {
        seen = seen || number;
        // Letters inside a number token, such as the rd of 3rd, count towards total but towards
        // neither side, and their entry in *at stays npos.
        if (!number) (seen ? after : before) += n;
    }
    // Without a number the counts must be equal. With one, the print must at least hold the words
    // around it, which also keeps the subtraction below from wrapping.
    if (runs == 0 ? printed != words : printed < before + after) return false;
    seen = false;
    for (const auto &[n, number] : pieces) {
        seen = seen || number;
        // The words after the numbers are the sentence's last ones.
        for (size_t m = 0; m < n; m++, k++)
            if (!number) (*at)[k] = seen ? printed - (words - k) : k;
    }
    return true;
}

std::vector<std::string> englishGroups(const std::string &line) {
    std::vector<std::string> out;
    groups(line, [&](const std::string &g) {
        // A leading "+" marks the groups that pinyinGroups counts. An empty group is kept here, so
        // each closed bracket falls under exactly one of the two functions.
        if (g.empty() || g[0] != '+') out.push_back(g);
    });
    return out;
}

int pinyinGroups(const std::string &line) {
    int n = 0;
    groups(line, [&](const std::string &g) { n += !g.empty() && g[0] == '+'; });
    return n;
}

// Returns the first reading whose spelling in own symbols equals the row's notation, or null when
// there is none. The pointer belongs to the row.
const std::vector<std::string> *referenceOf(const WordRow &row, const Alphabet &a) {
    for (const auto &pron : row.cmu)
        if (notationOf(pron, a) == row.notation) return &pron;
    return nullptr;
}

// Writes each vowel's digit before its symbol, as parseNotation expects. With own symbols b, H, t,
// x and n, B AH1 T AH0 N becomes b1Ht0xn. One phone unknown to the alphabet empties the whole
// result, so that no partial spelling can be matched.
std::string notationOf(const std::vector<std::string> &pron, const Alphabet &a) {
    std::string out;
    for (const std::string &p : pron) {
        auto it = a.own.find(p);
        if (it == a.own.end()) return std::string();
        if (isStressed(p)) out += p.back();
        out += it->second;
    }
    return out;
}

// Edit distance between a reading and the printed phones, followed by a walk back through the
// table to recover which phones paired. Besides the usual insert, delete and substitute at cost 1,
// two free moves handle unequal counts: one ER for a printed vowel and r, and a reduced vowel with
// its nasal for one printed syllabic nasal.
Alignment align(const std::vector<std::string> &reference, const std::vector<Phone> &printed,
                const Alphabet &a, Compare how) {
    const size_t n = reference.size(), m = printed.size();
    // d[i][j] is the least number of edits between the first i reference phones and the first j
    // printed ones. The first row and column are pure insertions and deletions.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; i++) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; j++) d[0][j] = static_cast<int>(j);
    auto same = [&](size_t i, size_t j) {
        return matches(reference[i - 1], printed[j - 1], a, how);
    };
    for (size_t i = 1; i <= n; i++)
        for (size_t j = 1; j <= m; j++) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(i, j) ? 0 : 1)});
            // Steps over one reference phone and two printed ones. For salary against s a l X r i,
            // compared by quality, the cell at ER0 and r takes its value from the cell after L, so
            // the pair adds nothing.
            if (vowelAndR(reference[i - 1], printed, j, a, how))
                d[i][j] = std::min(d[i][j], d[i - 1][j - 2]);
            // Steps over two reference phones and one printed one. For button against b H ? N, the
            // last cell takes the value after B AH1 T and b H ?, where the plain route would
            // charge for deleting AH0.
            if (weakAndNasal(reference, i, printed, j))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 1]);
        }
    Alignment al;
    al.distance = d[n][m];
    al.paired.assign(n, -1);
    al.matched.assign(m, false);
    std::vector<std::string> edits;
    // A weak reference vowel that matches only as any vowel gives way to a
    // deletion as cheap, so that a printed vowel pairs with its own.
    auto wildOnly = [&](size_t i, size_t j) {
        if (how != Compare::vowelsMerged || !isWeak(reference[i - 1])) return false;
        std::string full = reference[i - 1];
        full.back() = '1';
        return !matches(full, printed[j - 1], a, how);
    };
    // Retraces the table from the far corner, testing the moves in a fixed order so that ties
    // always resolve the same way. The moves must be the same as those used to fill the table, or
    // no branch would fit the cell.
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        bool match = i > 0 && j > 0 && same(i, j);
        // Take the reference IY1 AH0 with just i printed. Giving i to AH0 and deleting IY1 costs
        // 1, and so does the reverse. Yielding here deletes AH0 and leaves i for IY1, which is the
        // pairing the stress checks need.
        const bool yield = match && wildOnly(i, j) && d[i][j] == d[i - 1][j] + 1;
        if (!yield && i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (match ? 0 : 1)) {
            if (!match) edits.push_back(reference[i - 1] + ">" + show(printed[j - 1]));
            // Substitutions are recorded as pairs too; matched is what tells an equal phone from a
            // different one.
            al.paired[i - 1] = static_cast<int>(j - 1);
            al.matched[j - 1] = match;
            i--, j--;
        } else if (i > 0 && vowelAndR(reference[i - 1], printed, j, a, how) &&
                   d[i][j] == d[i - 1][j - 2]) {
            al.paired[i - 1] = static_cast<int>(j - 2);
            // Both printed phones count as matched, but the reference points only at the vowel.
            al.matched[j - 2] = al.matched[j - 1] = true;
            i--, j -= 2;
        } else if (weakAndNasal(reference, i, printed, j) && d[i][j] == d[i - 2][j - 1]) {
            // Nothing is paired or marked here: the one nasal stands for two reference phones, and
            // it carries no stress for a caller to look up.
            i -= 2, j--;
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            edits.push_back(reference[i - 1] + ">-");
            i--;
        } else {
            // Only an insertion is left. With j at 0 the deletion above always fits, so printed[j
            // - 1] is in range.
            edits.push_back("->" + show(printed[j - 1]));
            j--;
        }
    }
    // The walk ran from the end to the start, so the edits are joined in reverse to read in word
    // order.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        al.diff += (al.diff.empty() ? "" : " ") + *it;
    return al;
}

// One row per figure measured from the phonetic output: its name, its floor and its measure.
const std::vector<Figure> &figures() {
    static const std::vector<Figure> all = {
        {"round_trip", 100, roundTrip},
        {"syllable_boundaries", 80, syllableBoundaries},
        {"consonant_skeleton", 93, consonantSkeleton},
        {"vowel_merged_phones", 85, vowelMergedPhones},
        {"british_like_american", 90, britishLikeAmerican, true},
        {"british_like_american_consonants", 90, britishSkeleton, true},
        {"phones", 90, allPhones},
        // The same lists read with the CMU lexicon on.
        {"lexicon_running_text", 98, nullptr, false, true},
        // The same, a function word printed unstressed also right as one of
        // its General American weak forms (weak_forms.tsv).
        {"lexicon_running_text_weak", 98, nullptr, false, true},
        {"lexicon_heldout_whole_words", 97, wholeWords, false, true},
        {"lexicon_primary_stress", 97, primaryStress, false, true},
        {"running_text_content", 90, nullptr},
        {"primary_stress", 85, primaryStress},
        {"whole_words", 60, wholeWords},
        {"letter_names", 100, nullptr},
        {"acronyms", 85, nullptr},
        {"phrase_break_precision", 70, nullptr},
        {"phrase_break_recall", 50, nullptr},
        {"phrase_stress", 80, nullptr},
        {"phrase_stress_baseline", 0, nullptr},
        {"homograph_frames", 85, nullptr},
        {"homograph_dictionary", 95, nullptr},
        {"running_text", 90, nullptr},
        {"running_text_weak", 90, nullptr},
    };
    return all;
}

// Returns null for an unknown name. The pointer stays valid for the life of the program, as the
// table is static and never changes.
const Figure *findFigure(const std::string &name) {
    for (const Figure &f : figures())
        if (name == f.name) return &f;
    return nullptr;
}

std::string figureLine(const Figure &f, int hits, int count) {
    // Tenths rounded down, so a figure short of its target never reads as it.
    long tenths = count > 0 ? static_cast<long>(hits) * 1000 / count : 0;
    char buf[160];
    std::snprintf(buf,
                  sizeof buf,
                  "%s %d/%d %ld.%ld%% target %d%%",
                  f.name,
                  hits,
                  count,
                  tenths / 10,
                  tenths % 10,
                  f.target);
    return buf;
}

// The stress is not judged, only the phones. One reading that fits is enough.
bool readsAsOneOf(const std::vector<std::vector<std::string>> &cmu, const std::string &group,
                  const Alphabet &a) {
    const std::vector<Phone> printed = flatten(parseNotation(group, a));
    for (const auto &pron : cmu)
        if (align(pron, printed, a, Compare::phones).distance == 0) return true;
    return false;
}

// Secondary stress counts as stress here. A vowel with a 0 and a vowel with no digit at all both
// pass.
bool printedUnstressed(const std::string &group, const Alphabet &a) {
    for (const Phone &p : flatten(parseNotation(group, a)))
        if (p.stress > 0) return false;
    return true;
}

bool readsAsOneOfOrWeak(const std::vector<std::vector<std::string>> &cmu,
                        const std::vector<std::vector<std::string>> *weak, const std::string &group,
                        const Alphabet &a) {
    // The weak list may be null and is consulted only for a group printed without stress, so a
    // weak form spoken with stress is not accepted.
    return readsAsOneOf(cmu, group, a) ||
           (weak && printedUnstressed(group, a) && readsAsOneOf(*weak, group, a));
}

bool readsAsSpelled(const std::vector<std::string> &reference,
                    const std::vector<std::string> &groups, const Alphabet &a) {
    std::vector<Phone> printed;
    for (const std::string &g : groups)
        for (const Phone &p : flatten(parseNotation(g, a))) printed.push_back(p);
    // Without the emptiness test, an empty reference against no print would align at distance 0
    // and count as read.
    return !printed.empty() && align(reference, printed, a, Compare::phones).distance == 0;
}

// The test of wholeWords for a single reading and a single printed group: phones equal by quality
// and, from two syllables up, the primary stress on its vowel.
bool readsAsWhole(const std::vector<std::string> &pron, const std::string &group,
                  const Alphabet &a) {
    const std::vector<Phone> printed = flatten(parseNotation(group, a));
    return align(pron, printed, a, Compare::phones).distance == 0 &&
           (syllablesOf(pron) < 2 || primaryOnItsVowel(pron, printed, a));
}

bool reached(const Figure &f, int hits, int count) {
    // Compares cross products, so no rounding enters: 1799 of 2000 against 90 is 179900 against
    // 180000 and falls short, in line with what figureLine prints. A figure with nothing counted
    // is never reached.
    return count > 0 && static_cast<long>(hits) * 100 >= static_cast<long>(f.target) * count;
}

namespace {

// The words of s (blank-separated).
size_t wordCount(const std::string &s) {
    size_t n = 0;
    std::istringstream in(s);
    for (std::string w; in >> w;) n += w != "|";
    return n;
}

}  // namespace

BreakCount countPhraseBreaks(const std::string &marked, const std::vector<std::string> &phrases) {
    BreakCount c;
    std::set<size_t> gold, placed;
    size_t words = 0;
    std::istringstream in(marked);
    for (std::string w; in >> w;) {
        // A mark may stand alone or stick to the word before it.
        if (w == "|") {
            gold.insert(words);
            continue;
        }
        // The word carrying the mark has not been counted yet, hence words + 1. A lone mark was
        // handled above, so something is left after the pop.
        if (w.back() == '|') w.pop_back(), gold.insert(words + 1);
        words++;
    }
    size_t engineWords = 0;
    for (size_t i = 0; i < phrases.size(); i++) {
        // Recorded before the phrase's own words are added, and not for the first phrase, so it is
        // the bound between two phrases.
        if (i > 0) placed.insert(engineWords);
        engineWords += wordCount(phrases[i]);
    }
    // Breaks at the very start or end of the sentence are given anyway and would flatter both
    // figures.
    for (std::set<size_t> *set : {&gold, &placed}) {
        set->erase(0);
        set->erase(words);
    }
    // If the engine expanded or dropped words, the positions no longer mean the same place, so the
    // sentence is returned as not aligned with no counts.
    if (engineWords != words) return c;
    c.aligned = true;
    c.marks = static_cast<int>(gold.size());
    c.placed = static_cast<int>(placed.size());
    for (size_t at : placed) c.placedAtMark += gold.count(at) ? 1 : 0;
    c.marksGiven = c.placedAtMark;
    return c;
}

// The categories expected to bear stress in the baseline of countPhraseStress. Matching is exact,
// and a category that is not listed counts as a function word.
bool contentCategory(const std::string &c) {
    static const std::set<std::string> kContent = {"noun",
                                                   "verb",
                                                   "adj",
                                                   "adv",
                                                   "adj_adv",
                                                   "noun_verb",
                                                   "noun_adj",
                                                   "verb_adj",
                                                   "numb",
                                                   "intj",
                                                   "interj",
                                                   "undef"};
    return kContent.count(c) > 0;
}

// Sets a string of marks, one per word with 1 for stressed, against the level in each printed word
// header. A level of 1 or more counts as stressed. The baseline asks how often the word's category
// alone would have guessed the mark, which gives the engine's figure something to be measured
// against.
StressCount countPhraseStress(const std::string &marks, const std::string &notation,
                              const std::string &sentence) {
    StressCount c;
    // A word's header: "<+ category,level ".
    std::vector<std::pair<std::string, int>> printed;
    for (size_t at = notation.find("<+ "); at != std::string::npos;
         at = notation.find("<+ ", at + 3)) {
        const size_t comma = notation.find(',', at + 3);
        if (comma == std::string::npos) break;
        const std::string category = notation.substr(at + 3, comma - at - 3);
        size_t end = comma + 1;
        if (end < notation.size() && notation[end] == '-') end++;
        const size_t digits = end;
        while (end < notation.size() && std::isdigit(static_cast<unsigned char>(notation[end])))
            end++;
        // Drops look-alikes: a comma with no number after it, or one found so far on that the
        // supposed category runs over a blank or a bracket. The search then resumes just past this
        // "<+ ".
        if (end == digits || category.find_first_of(" <>") != std::string::npos) continue;
        printed.emplace_back(category,
                             std::atoi(notation.substr(comma + 1, end - comma - 1).c_str()));
    }
    std::vector<size_t> at(marks.size());
    // Without a sentence, word i is printed word i, and the counts must then be equal. With one,
    // alignAroundNumbers overwrites these indices.
    for (size_t i = 0; i < at.size(); i++) at[i] = i;
    if (marks.empty() ||
        (sentence.empty() ? printed.size() != marks.size()
                          : !alignAroundNumbers(sentence, marks.size(), printed.size(), &at)))
        return c;
    c.aligned = true;
    for (size_t i = 0; i < marks.size(); i++) {
        // A word inside a number has no printed word of its own and is left out of all three
        // counts.
        if (at[i] == std::string::npos) continue;
        const bool stressed = marks[i] == '1';
        c.words++;
        c.agree += (printed[at[i]].second >= 1) == stressed;
        c.baselineAgree += contentCategory(printed[at[i]].first) == stressed;
    }
    return c;
}

// Each phrase of the enhanced notation, "{KIND N ...} ... % words %", by
// sentence: a phrase whose number ends in "$" closes its sentence.
std::vector<std::vector<std::string>> enhancedSentences(const std::string &notation) {
    const std::string &n = notation;
    std::vector<std::vector<std::string>> out(1);
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = n.find('{'); at != std::string::npos; at = n.find('{', at + 1)) {
        size_t i = at + 1;
        while (i < n.size() && !blank(n[i])) i++;
        if (i == at + 1 || i >= n.size() || n[i] != ' ') continue;
        size_t d = ++i;
        while (d < n.size() && std::isdigit(static_cast<unsigned char>(n[d]))) d++;
        if (d == i) continue;
        const bool last = d < n.size() && n[d] == '$';
        const size_t close = n.find('}', d);
        if (close == std::string::npos) break;
        size_t j = close + 1;
        while (j < n.size() && n[j] != '%' && n[j] != '{') j++;
        // The scan above also stops at "{", so a phrase with no words of its own can't take those
        // of the next one.
        if (j + 1 >= n.size() || n[j] != '%' || n[j + 1] != ' ') continue;
        const size_t words = j + 2, end = n.find('%', words);
        // In "% %" the closing mark sits right where the words should start. Without the test end
        // == words, the length computed below would wrap below zero.
        if (end == std::string::npos || end == words || n[end - 1] != ' ') continue;
        out.back().push_back(n.substr(words, end - 1 - words));
        if (last) out.emplace_back();
        // Moves past the closing mark, so that a brace inside the words isn't read as another
        // phrase.
        at = end;
    }
    // A sentence list is opened in advance after each closing phrase, and the last one may have
    // stayed empty. Phrases after the last "$" are kept as a sentence of their own.
    if (out.back().empty()) out.pop_back();
    return out;
}

// Rewrites the peer's mnemonics into the notation that parseNotation reads. A stress mark is held
// until the next vowel and written before it, and vowels with no mark get 0. So f'aI@ becomes
// f1Y0R: the mark goes to Y, and the 0 inside the table entry to R.
std::string peerNotation(const std::string &mnemonics) {
    // The peer's American English mnemonics, longest first where one begins
    // another; vowel: the first notation symbol is a vowel taking the stress
    // (a second vowel, as in aI@, is unstressed). The flap t# is F, which the
    // comparison pairs with T and D; 0 is the peer's unrounded LOT vowel.
    struct Row {
        const char *peer, *notation;
        bool vowel;
    };
    static const Row kRows[] = {
        {"aI@", "Y0R", true}, {"aI3", "Y0R", true}, {"i@3", "Ir", true}, {"a#", "x", true},
        {"A:", "a", true},    {"A@", "ar", true},   {"aI", "Y", true},   {"aU", "W", true},
        {"e@", "Er", true},   {"eI", "e", true},    {"i:", "i", true},   {"i@", "Ir", true},
        {"I2", "I", true},    {"I#", "I", true},    {"O:", "c", true},   {"O2", "c", true},
        {"O@", "cr", true},   {"o@", "cr", true},   {"oU", "o", true},   {"OI", "O", true},
        {"u:", "u", true},    {"U@", "Ur", true},   {"3:", "R", true},   {"@L", "xl", true},
        {"@2", "x", true},    {"@5", "x", true},    {"tS", "C", false},  {"dZ", "J", false},
        {"t#", "F", false},   {"@", "x", true},     {"3", "R", true},    {"a", "A", true},
        {"A", "a", true},     {"0", "a", true},     {"e", "E", true},    {"E", "E", true},
        {"i", "i", true},     {"I", "I", true},     {"O", "c", true},    {"u", "u", true},
        {"U", "U", true},     {"V", "H", true},     {"p", "p", false},   {"b", "b", false},
        {"t", "t", false},    {"d", "d", false},    {"k", "k", false},   {"g", "g", false},
        {"f", "f", false},    {"v", "v", false},    {"T", "T", false},   {"D", "D", false},
        {"s", "s", false},    {"z", "z", false},    {"S", "S", false},   {"Z", "Z", false},
        {"h", "h", false},    {"m", "m", false},    {"n", "n", false},   {"N", "G", false},
        {"l", "l", false},    {"r", "r", false},    {"w", "w", false},   {"j", "y", false},
        {"?", "?", false},    {"x", "k", false},
    };
    std::string out;
    char stress = '0';
    for (size_t i = 0; i < mnemonics.size();) {
        const char c = mnemonics[i];
        if (c == '\'' || c == ',') {
            stress = c == '\'' ? '1' : '2';
            i++;
            continue;
        }
        const Row *hit = nullptr;
        // Looks through every row and keeps the longest fit, so the result doesn't hang on the
        // order of the table: aI@ wins over aI and a.
        for (const Row &r : kRows)
            if (mnemonics.compare(i, std::strlen(r.peer), r.peer) == 0 &&
                (!hit || std::strlen(r.peer) > std::strlen(hit->peer)))
                hit = &r;
        // A character that begins no mnemonic is passed over, and a stress mark already read is
        // kept for the vowel to come.
        if (!hit) {
            i++;
            continue;
        }
        if (hit->vowel) {
            out += stress;
            // Used up by this vowel, so that the next one without a mark comes out unstressed.
            stress = '0';
        }
        out += hit->notation;
        i += std::strlen(hit->peer);
    }
    return out;
}

// Appends to *rows without clearing it and returns false only when the file can't be opened. With
// header set, the first data line is dropped whatever it says, unlike in dataLines, which looks at
// its text.
bool readTsv(const std::string &path, std::vector<std::vector<std::string>> *rows, bool header) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        rows->emplace_back();
        std::istringstream cols(line);
        // An empty last column yields no field here, unlike in split: "a", tab gives one column.
        // Rows can differ in length, so a caller should check the size before indexing.
        for (std::string c; std::getline(cols, c, '\t');) rows->back().push_back(c);
    }
    return true;
}

}  // namespace english_fidelity
