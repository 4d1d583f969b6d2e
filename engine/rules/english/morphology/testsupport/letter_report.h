// The letter report: a word through the morph analysis, then every root
// sounded out by the letter rules (whatever the dictionaries hold, so that
// training words show what the rules do), and each letter span the letter
// loop handed to a family set beside the CMU phones that the fidelity
// harness's alignment pairs with its phones. The rule that wrote a span
// comes from the kit's rule trace (RulixRuleTrace), which costs nothing
// while no report runs.
#ifndef ENGLISH_MORPHOLOGY_LETTER_REPORT_H
#define ENGLISH_MORPHOLOGY_LETTER_REPORT_H

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>
#include <rulix/rulekit.h>

#include "letter_test_util.h"
#include "morph_report.h"

namespace english_letter_report {

// One span: the letters a family took (or a whole morph the letter rules
// did not read), what it wrote and what CMU reads there.
struct Unit {
    std::string morph;  // root, pre or suf
    std::string root;   // the root's letters as the chart spells them; "-" for an affix
    int start = 0;      // letters of the word before the span
    std::string letters;
    // "c/3": the family's letter and its rule (the alternative of its rule
    // list, "c/closing" for the steps after it; the statement the family
    // ended with otherwise), a letter for a sub-rule ("o/28b"); "dict" for a
    // root a dictionary read after the British rewrite, "-" for an affix.
    std::string rule;
    int rootStart = 0;                 // letters of the word before its morph
    std::vector<std::string> written;  // the phones as the rules wrote them
    std::vector<std::string> phones;   // realised, in the harness's symbols
    std::vector<std::string> cmu;      // the reference phones aligned with them
    bool agrees = false;
};

struct Report {
    std::string word;
    std::vector<std::string> reading;  // the CMU pronunciation nearest ours
    int distance = 0;
    std::vector<Unit> units;
    // The family's letter and the rule keys it has (every statement, or
    // every alternative of its rule list and the closing steps), for counts
    // that list the rules no word reached.
    std::map<char, std::vector<std::string>> shapes;
};

namespace detail {

// The diaphones break_into_phones realises under General American, and
// the place holder of a letter without a sound.
inline std::string symbol(const std::string &phone) {
    static const std::map<std::string, std::string> realised = {
        {"a@", "a"}, {"c@", "c"}, {"Aa", "A"}, {"H@", "R"}, {"Xx", "X"}, {"GAP", ""}};
    auto it = realised.find(phone);
    return it == realised.end() ? phone : it->second;
}

struct Step {
    int start, end;
    char family;
    std::string rule;
    std::vector<std::string> keys;
    std::vector<std::string> phones;  // as the family wrote them
};

// The phones after the sync x up to the next letter boundary.
inline std::vector<std::string> phonesFrom(Rulix_This_Struct *rx, RObj x) {
    std::vector<std::string> out;
    if (!x || !rxMember(rx, x, stm::phone)) return out;
    for (RObj p = rxRightOf(rx, x, stm::phone); p; p = rxRightOf(rx, p, stm::phone)) {
        if (!rxIsSync(p)) {
            out.push_back(english_test::SpelledWord::name(stm::phone, p));
            continue;
        }
        if (rxMember(rx, p, stm::inp)) break;
    }
    return out;
}

struct Recorder : RulixRuleTrace {
    english_test::SpelledWord *w = nullptr;
    std::vector<Step> steps;

    int offset(RObj x) {
        if (!x) return -1;
        x = univ::settleRight(w->rx, x);
        for (int k = 0; k <= 4 * w->n + 8; k++) {
            RObj at = w->at(k);
            if (!at) return -1;
            if (at == x) return k;
        }
        return -1;
    }
    static void record(RulixRuleTrace *t, Rulix_This_Struct *, int32_t what) {
        auto *r = static_cast<Recorder *>(t);
        RuleGlobals &g = r->w->g();
        Step s{r->offset(univ::ptrOf(g.letter_start)),
               r->offset(univ::ptrOf(g.letter_end)),
               static_cast<char>(what),
               {},
               {},
               phonesFrom(r->w->rx, univ::settleRight(r->w->rx, univ::ptrOf(g.letter_start)))};
        const std::string f(1, s.family);
        auto sub = [&](int n) { return n ? std::string(1, static_cast<char>('a' + n - 1)) : ""; };
        if (t->rules) {
            s.rule = t->rule ? std::to_string(t->rule) + sub(t->sub) : "closing";
            for (int i = 1; i <= t->rules; i++) s.keys.push_back(f + "/" + std::to_string(i));
            s.keys.push_back(f + "/closing");
        } else {
            s.rule = std::to_string(std::max(1, t->stmt)) + sub(t->sub);
            for (int i = 1; i <= std::max(1, t->stmts); i++)
                s.keys.push_back(f + "/" + std::to_string(i));
        }
        s.rule = f + "/" + s.rule;
        if (s.start < 0 || s.end <= s.start) return;
        // A family that moved letter_start back over letters already done
        // (u before -ual) rewrote them: its span replaces theirs.
        while (!r->steps.empty() && r->steps.back().start >= s.start) r->steps.pop_back();
        if (!r->steps.empty() && r->steps.back().end > s.start) r->steps.back().end = s.start;
        r->steps.push_back(s);
    }
};

inline std::string joined(const std::vector<std::string> &v) {
    if (v.empty()) return "-";
    std::string out;
    for (const std::string &s : v) out += (out.empty() ? "" : "_") + s;
    return out;
}

}  // namespace detail

// The word's report against its CMU pronunciations (none: no reading).
inline Report analyse(const std::string &word, const std::vector<std::vector<std::string>> &cmu,
                      const english_fidelity::Alphabet &alphabet) {
    Report rep;
    rep.word = word;
    const std::vector<english_morphs::Morph> morphs = english_morphs::analyse(word);
    std::vector<english_test::Morph> spelled;
    for (const english_morphs::Morph &m : morphs)
        if (!m.spelling.empty())
            spelled.push_back({m.name == "root" ? "root" : m.name.c_str(), m.spelling.c_str(), ""});
    if (spelled.empty()) spelled.push_back({"root", word.c_str(), ""});
    english_test::SpelledWord w(spelled, " x");
    detail::Recorder rec;
    rec.w = &w;
    rec.step = &detail::Recorder::record;
    w.rx->ccode->rule_trace = &rec;
    w.letters();
    w.rx->ccode->rule_trace = nullptr;

    // The word's letters as the chart now spells them.
    RObj end = univ::settleRight(w.rx, univ::ptrOf(w.right));
    std::vector<RObj> pos;
    for (int k = 0; k <= 4 * w.n + 8; k++) {
        RObj x = w.at(k);
        if (!x) break;
        pos.push_back(x);
        if (x == end) break;
    }
    const int n = static_cast<int>(pos.size()) - 1;
    auto offset = [&](RObj x) {
        x = univ::settleRight(w.rx, x);
        for (int k = 0; k <= n; k++)
            if (pos[k] == x) return k;
        return -1;
    };
    auto letterAt = [&](int k) {
        RObj o = rxRightOf(w.rx, pos[k], stm::inp);
        return o && !rxIsSync(o) ? english_test::SpelledWord::name(stm::inp, o) : std::string();
    };
    // The phones that begin at letter k, up to the next letter boundary.
    auto phonesAt = [&](int k) { return detail::phonesFrom(w.rx, pos[k]); };
    auto realised = [](const std::vector<std::string> &phones) {
        std::vector<std::string> out;
        for (const std::string &p : phones)
            if (!detail::symbol(p).empty()) out.push_back(detail::symbol(p));
        return out;
    };

    // Units in letter order: a letter-read root's steps, else the morph.
    for (RObj o = rxRightOf(w.rx, pos[0], stm::morph); o; o = rxRightOf(w.rx, o, stm::morph)) {
        if (rxIsSync(o)) {
            if (o == end || offset(o) < 0 || offset(o) >= n) break;
            continue;
        }
        const int a = offset(rxLeftOf(w.rx, o, stm::morph));
        const int b = offset(rxRightOf(w.rx, o, stm::morph));
        if (a < 0 || b <= a) continue;
        const auto &f = vstmtbl[stm::morph].fields;
        const std::string name =
            f[fld::morph::name].values[rulixGetField(stm::morph, fld::morph::name, TFLDS(o))];
        const bool byLetters = rulixGetField(stm::morph, fld::morph::phonesAssigned, TFLDS(o)) ==
                               val::morph_phonesAssigned::no;
        std::string letters;
        for (int k = a; k < b; k++) letters += letterAt(k);
        const std::string root = name == "root" ? letters : "-";
        auto add = [&](int from, int to, const std::string &rule) {
            Unit u;
            u.morph = name;
            u.root = root;
            u.rootStart = a;
            u.start = from;
            u.rule = rule;
            for (int k = from; k < to; k++) {
                u.letters += letterAt(k);
                for (const std::string &p : phonesAt(k)) u.phones.push_back(p);
            }
            rep.units.push_back(u);
            return rep.units.size() - 1;
        };
        if (!byLetters || name != "root") {
            add(a, b, name == "root" ? "dict" : "-");
            continue;
        }
        // Each family's phones as it wrote them, less those degemination
        // took out afterwards (the earlier of two alike): what the root now
        // holds, matched from the right.
        const size_t first = rep.units.size();
        std::vector<std::vector<std::string>> wrote;
        std::vector<std::string> now;
        int k = a;
        for (const detail::Step &s : rec.steps) {
            if (s.start < k || s.start >= b) continue;
            if (s.start > k) {
                add(k, s.start, "-");
                wrote.push_back({});
            }
            add(s.start, std::min(s.end, b), s.rule);
            wrote.push_back(s.phones);
            rep.shapes[s.family] = s.keys;
            k = std::min(s.end, b);
        }
        if (k < b) {
            add(k, b, "-");
            wrote.push_back({});
        }
        for (size_t u = first; u < rep.units.size(); u++)
            now.insert(now.end(), rep.units[u].phones.begin(), rep.units[u].phones.end());
        size_t left = now.size();
        for (size_t u = rep.units.size(); u-- > first;) {
            std::vector<std::string> kept;
            const auto &mine = wrote[u - first];
            for (size_t j = mine.size(); j-- > 0;)
                if (left > 0 && now[left - 1] == mine[j]) {
                    kept.insert(kept.begin(), mine[j]);
                    left--;
                }
            rep.units[u].written = kept;
            rep.units[u].phones = realised(kept);
        }
    }
    for (size_t u = 0; u < rep.units.size(); u++)
        if (rep.units[u].rule == "-" || rep.units[u].rule == "dict") {
            rep.units[u].written = rep.units[u].phones;
            rep.units[u].phones = realised(rep.units[u].phones);
        }

    // Our phones against the nearest CMU reading.
    std::vector<english_fidelity::Phone> printed;
    std::vector<int> unitOf;
    for (size_t u = 0; u < rep.units.size(); u++)
        for (const std::string &p : rep.units[u].phones) {
            english_fidelity::Phone ph;
            ph.symbol = p;
            printed.push_back(ph);
            unitOf.push_back(static_cast<int>(u));
        }
    english_fidelity::Alignment best;
    bool first = true;
    for (const auto &pron : cmu) {
        english_fidelity::Alignment al = english_fidelity::align(
            pron, printed, alphabet, english_fidelity::Compare::vowelsMerged);
        if (first || al.distance < best.distance) {
            best = al;
            rep.reading = pron;
            first = false;
        }
    }
    rep.distance = best.distance;
    if (cmu.empty()) return rep;
    // A reference phone aligned with none of ours goes to the first span
    // without phones between its neighbours' spans, else to the span before
    // it (at the word's start, the one after).
    std::vector<int> extra(rep.units.size(), 0);
    const int units = static_cast<int>(rep.units.size());
    for (size_t i = 0; i < rep.reading.size(); i++) {
        int u = -1;
        if (best.paired[i] >= 0) {
            u = unitOf[best.paired[i]];
        } else {
            int before = -1, after = units;
            for (size_t j = i; j-- > 0;)
                if (best.paired[j] >= 0) {
                    before = unitOf[best.paired[j]];
                    break;
                }
            for (size_t j = i + 1; j < rep.reading.size(); j++)
                if (best.paired[j] >= 0) {
                    after = unitOf[best.paired[j]];
                    break;
                }
            for (int c = before + 1; c < after && u < 0; c++)
                if (rep.units[c].phones.empty()) u = c;
            if (u < 0) u = before >= 0 ? before : std::min(after, units - 1);
            if (u >= 0) extra[u]++;
        }
        if (u >= 0) rep.units[u].cmu.push_back(rep.reading[i]);
    }
    for (size_t u = 0, j = 0; u < rep.units.size(); u++) {
        bool ok = extra[u] == 0;
        for (size_t k = 0; k < rep.units[u].phones.size(); k++, j++) ok = ok && best.matched[j];
        rep.units[u].agrees = ok;
    }
    return rep;
}

// "lspan WORD MORPH ROOT ROOTSTART START LETTERS RULE OURS CMU AGREES" a
// span (OURS as the rules wrote them), then "lword WORD READING DISTANCE";
// phones joined by "_", "-" for none.
inline std::vector<std::string> reportLines(const Report &r) {
    std::vector<std::string> out;
    for (const Unit &u : r.units)
        out.push_back("lspan " + r.word + " " + u.morph + " " + u.root + " " +
                      std::to_string(u.rootStart) + " " + std::to_string(u.start) + " " +
                      u.letters + " " + u.rule + " " + detail::joined(u.written) + " " +
                      detail::joined(u.cmu) + " " + (u.agrees ? "1" : "0"));
    out.push_back("lword " + r.word + " " + detail::joined(r.reading) + " " +
                  std::to_string(r.distance));
    return out;
}

// The counts over many words: agreement per family and per letters-to-
// phones pair, and per rule (and sub-rule) the words it fires on (every
// rule of each family that acted, so that those no word reached show 0).
struct Counts {
    std::map<std::string, std::pair<int, int>> family, pair;
    std::map<std::string, std::set<std::string>> fired;

    void add(const Report &r) {
        for (const auto &[f, keys] : r.shapes)
            for (const std::string &k : keys) fired[k];
        for (const Unit &u : r.units) {
            if (u.rule == "-" || u.rule == "dict") continue;
            const std::string f = u.rule.substr(0, 1);
            auto &fa = family[f];
            fa.second++;
            fa.first += u.agrees;
            auto &pa = pair[f + " " + u.letters + " " + detail::joined(u.written)];
            pa.second++;
            pa.first += u.agrees;
            fired[u.rule].insert(r.word);
            // A sub-rule's word counts for its rule too (o/32c for o/32).
            const size_t digits = u.rule.find_last_of("0123456789");
            if (digits != std::string::npos && digits + 1 < u.rule.size())
                fired[u.rule.substr(0, digits + 1)].insert(r.word);
        }
    }
    // "lfamily F AGREE SPANS", "lpair F LETTERS OURS AGREE SPANS", "lrule KEY WORDS".
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto &[f, c] : family)
            out.push_back("lfamily " + f + " " + std::to_string(c.first) + " " +
                          std::to_string(c.second));
        for (const auto &[p, c] : pair)
            out.push_back("lpair " + p + " " + std::to_string(c.first) + " " +
                          std::to_string(c.second));
        for (const auto &[k, words] : fired)
            out.push_back("lrule " + k + " " + std::to_string(words.size()));
        return out;
    }
};

}  // namespace english_letter_report

#endif
