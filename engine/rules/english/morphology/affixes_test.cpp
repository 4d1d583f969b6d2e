// The affix strippers and the root's spelling on words read into the
// chart: what each word's morphs are after the analysis (each morph's
// name, letters and type), the edge cases of the common step, the
// spelling rules alone, and the prefix tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rules_english/frontend.h>
#include <rules_english/morphology.h>
#include <rules_english/procedures.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulix_dict.h>

#include "front_test_util.h"
#include "test_set.h"

namespace {

using univ_test::TextRig;

struct Analysed : TextRig {
    int n;
    // A blank and a word after it: the word does not end the chart, as in
    // text (a scan held at the chart's end could not read back from it).
    // The word is its first `letters` characters (all when 0).
    explicit Analysed(const std::string &w, int letters = 0)
        : TextRig(w + " x"), n(letters ? letters : static_cast<int>(w.size())) {
        univ::setShort(g().current_language, g().lang_english.sval);
        univ::setShort(g().current_dialect, g().dialect_ga.sval);
        range(0, n);
        init_eng_symbolic_vars(rx);
        for (VarStruct *v : {&g().word_start, &g().root_start}) univ::setPtr(rx, *v, at(0));
        for (VarStruct *v : {&g().word_end, &g().root_end}) univ::setPtr(rx, *v, at(n));
        unsigned char bytes[8] = {};
        TokenValue tv{bytes, vstmtbl[stm::word].fields[0].kind, 2};
        vdef_proj(rx, at(0), stm::word);
        vdef_proj(rx, at(n), stm::word);
        EXPECT_EQ(vins_tok(rx, stm::word, at(0), at(n), &tv), 1);
    }
    ~Analysed() {
        for (VarStruct *v : {&g().word_start, &g().word_end, &g().root_start, &g().root_end})
            univ::setPtr(rx, *v, nullptr);
    }
    // Both passes of the morph analysis, as the word classes and the word
    // pipeline run them.
    void analyse() {
        univ::setShort(g().gcat_pass, 1);
        univ::setShort(g().gcat_code, 1);
        analyze_morphs1(rx);
        univ::setShort(g().gcat_pass, 0);
        univ::setShort(g().gcat_code, 2);
        init_eng_morph_vars(rx);
        analyze_morphs2(rx, &a, &b);
    }
    static std::string letters(Rulix_This_Struct *rx, RObj l, RObj r) {
        std::string out;
        if (l == r) return out;
        for (RObj o = rxRightOf(rx, l, stm::inp); o && o != r; o = rxRightOf(rx, o, stm::inp))
            if (!rxIsSync(o)) out += vstmtbl[stm::inp].fields[0].values[univ::inpSymbol(o)];
        return out;
    }
    // Each morph: name(letters), and :type for a suffix that has one;
    // letters in no morph as [letters].
    std::string morphs() {
        std::string out;
        const auto &f = vstmtbl[stm::morph].fields;
        auto add = [&](const std::string &m) { out += (out.empty() ? "" : " ") + m; };
        RObj last = at(0), end = univ::ptrOf(g().word_end);
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::morph); o;
             o = rxRightOf(rx, o, stm::morph)) {
            if (rxIsSync(o)) continue;
            RObj l = rxLeftOf(rx, o, stm::morph), r = rxRightOf(rx, o, stm::morph);
            const std::string gap = letters(rx, last, l);
            if (!gap.empty()) add("[" + gap + "]");
            std::string m =
                f[fld::morph::name].values[rulixGetField(stm::morph, fld::morph::name, TFLDS(o))];
            m += "(" + letters(rx, l, r) + ")";
            const int type = rulixGetField(stm::morph, fld::morph::type, TFLDS(o));
            if (type) m += std::string(":") + f[fld::morph::type].values[type];
            add(m);
            last = r;
        }
        const std::string rest = letters(rx, last, end);
        if (!rest.empty()) add("[" + rest + "]");
        return out;
    }
    std::string error() { return rx->ccode->rule_error_what ? rx->ccode->rule_error_what : ""; }
    std::string word() { return letters(rx, at(0), univ::ptrOf(g().word_end)); }
    int origin() {
        RObj w = rxRightOf(rx, at(0), stm::word);
        while (w && rxIsSync(w)) w = rxRightOf(rx, w, stm::word);
        return w ? rulixGetField(stm::word, fld::word::origin, TFLDS(w)) : -1;
    }
};

// An action dictionary without keys in place of one for the test's life.
struct NoActions {
    Rulix_This_Struct *rx;
    int n;
    ActDictStruct kept;
    NoActions(Rulix_This_Struct *r, int dict) : rx(r), n(dict), kept(rx->act_dict_table[dict]) {
        rx->act_dict_table[dict].count = 0;
    }
    ~NoActions() { rx->act_dict_table[n] = kept; }
};

// A set of the test's own for the test's life.
struct TestSet : english_test::TestSet {
    TestSet(Analysed &w, int set, std::vector<std::string> words)
        : english_test::TestSet(w.rx, set, std::move(words)) {}
};

struct ClassCase {
    const char *word, *morphs;
};
void analyseAll(const std::vector<ClassCase> &cases) {
    for (const ClassCase &c : cases) {
        Analysed w(c.word);
        w.analyse();
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
}

}  // namespace

// Plurals: the root as it is spelled (y back, f kept, e kept or not) and
// an s morph over the ending; a double s, a French or listed word, a
// word whose i or u ending is no plural keep theirs (wolves is listed
// whole: the rules alone give wolve, below).
TEST(EnglishSuffixes, Plurals) {
    analyseAll({
        {"cities", "root(city) suf(s):s"},
        {"boxes", "root(box) suf(es):s"},
        {"churches", "root(church) suf(es):s"},
        {"glasses", "root(glass) suf(es):s"},
        {"viruses", "root(virus) suf(es):s"},
        {"blouses", "root(blouse) suf(s):s"},
        {"heroes", "root(hero) suf(es):s"},
        {"shoes", "root(shoe) suf(s):s"},
        {"horses", "root(horse) suf(s):s"},
        {"prizes", "root(prize) suf(s):s"},
        {"wolves", "root(wolves)"},
        {"tables", "root(table) suf(s):s"},
        {"dogs", "root(dog) suf(s):s"},
        {"menus", "root(menu) suf(s):s"},
        {"glass", "root(glass)"},
        {"analysis", "root(analysis)"},
    });
    // (axis keeps its a- only where no_a_strip lists it.)
    Analysed w("axis");
    TestSet set(w, dict_no::set::no_a_strip, {"axis"});
    w.analyse();
    EXPECT_EQ(w.morphs(), "root(axis)");
}

// -ed, -ing, -est, -er on e-final, doubled and y-final roots: the root's
// spelling restored and a suffix morph over the ending.
TEST(EnglishSuffixes, InflectionsRestoreTheRoot) {
    analyseAll({
        {"making", "root(make) suf(ing):ing"},
        {"hoped", "root(hope) suf(ed):ed"},
        {"stopped", "root(stop) suf(ed):ed"},
        {"running", "root(run) suf(ing):ing"},
        {"happiest", "root(happy) suf(est):ed"},
        {"carried", "root(carry) suf(ed):ed"},
        {"hopping", "root(hop) suf(ing):ing"},
        {"judging", "root(judge) suf(ing):ing"},
        {"solving", "root(solve) suf(ing):ing"},
        {"handling", "root(handle) suf(ing):ing"},
        {"musing", "root(muse) suf(ing):ing"},
        {"visiting", "root(visit) suf(ing):ing"},
        {"thinnest", "root(thin) suf(est):ed"},
        {"walking", "root(walk) suf(ing):ing"},
        {"calling", "root(call) suf(ing):ing"},
        {"playing", "root(play) suf(ing):ing"},
        // -or and -our after more than one syllable take no e; after one
        // they do (zored: zore).
        {"zavored", "root(zavor) suf(ed):ed"},
        {"zorvouring", "root(zorvour) suf(ing):ing"},
        {"zored", "root(zore) suf(ed):ed"},
        {"zorpelled", "root(zorpell) suf(ed):ed"},
        // forest spells fore + est but is listed whole, so the chart keeps
        // its letters (no foreest); superlatives of its shape get the e.
        {"forest", "root(forest)"},
        {"forests", "root(forest) suf(s):s"},
        {"sorest", "root(sore) suf(est):ed"},
        {"purest", "root(pure) suf(est):ed"},
    });
    Analysed w("agreed");
    TestSet set(w, dict_no::set::no_a_strip, {"agree"});
    w.analyse();
    EXPECT_EQ(w.morphs(), "root(agree) suf(ed):ed");
    // A doubled l is kept unless do_two_to_one lists the shorter root.
    Analysed z("zorpelled");
    TestSet undouble(z, dict_no::set::do_two_to_one, {"zorpel"});
    z.analyse();
    EXPECT_EQ(z.morphs(), "root(zorpel) suf(ed):ed");
    // Unlisted, forest is read as sorest is.
    Analysed f("forest");
    TestSet unlisted(f, dict_no::set::no_suffix_strip, {"wanted"});
    f.analyse();
    EXPECT_EQ(f.morphs(), "root(fore) suf(est):ed");
}

// The dropped g before the mark that follows the word (goin').
TEST(EnglishSuffixes, DroppedG) {
    Analysed w("goin'", 4);
    w.analyse();
    EXPECT_EQ(w.morphs(), "root(go) suf(in):ing");
}

// The common step's edge cases: too little root left, no vowel before
// the ending, a word listed whole (and one of French origin, which is
// marked so), the requests cleared after a strip whether or not it was
// taken.
TEST(EnglishSuffixes, WhatMayBeASuffix) {
    analyseAll({
        {"sing", "root(sing)"},
        {"shhing", "root(shhing)"},
    });
    {
        Analysed w("wanted");
        TestSet set(w, dict_no::set::no_suffix_strip, {"wanted"});
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(wanted)");
    }
    {
        Analysed w("gateaued");
        TestSet set(w, dict_no::set::no_suffix_strip_french, {"gateaued"});
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(gateaued)");
        EXPECT_EQ(w.g().origin_language.sval, w.g().lang_code_3.sval);
        EXPECT_EQ(w.g().final_e_mode.sval + w.g().undouble_allowed.sval + w.g().i_to_y_allowed.sval,
                  0);
    }
}

// A word the word classes mark as a plural loses its s without the later
// tests; French origin keeps it; listed words decide -oes and -ies, and
// without them (the set emptied) the rules' own reading shows.
TEST(EnglishSuffixes, PluralsByMarkAndSet) {
    struct Case {
        const char *word;
        int set;  // -1: the word marked instead (plural s, origin French)
        int field, value;
        const char *morphs;
        const char *member = nullptr;  // the set's member when not the word; "" none
    } cases[] = {
        {"zorbis", -1, fld::word::plural, val::word_plural::s, "root(zorbi) suf(s):s"},
        {"glass", -1, fld::word::plural, val::word_plural::es, "root(glass)"},
        {"dogs", -1, fld::word::origin, val::word_origin::frnch, "root(dogs)"},
        {"canoes", dict_no::set::plural_s_after_oe, 0, 0, "root(canoe) suf(s):s"},
        {"canoes", dict_no::set::plural_s_after_oe, 0, 0, "root(cano) suf(es):s", ""},
        {"potatoes", dict_no::set::not_plural_other, 0, 0, "root(potatoes)"},
        {"movies", dict_no::set::no_ie_to_y_before_s, 0, 0, "root(movie) suf(s):s", "movie"},
        {"movies", dict_no::set::no_ie_to_y_before_s, 0, 0, "root(movy) suf(s):s", ""},
        {"wolves", dict_no::set::not_plural_other, 0, 0, "root(wolve) suf(s):s", ""},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) {
            std::vector<std::string> members;
            if (!c.member || *c.member) members.push_back(c.member ? c.member : c.word);
            set.reset(new TestSet(w, c.set, members));
        } else {
            RObj t = rxRightOf(w.rx, w.at(0), stm::word);
            while (t && rxIsSync(t)) t = rxRightOf(w.rx, t, stm::word);
            rulixPutField(stm::word, c.field, TFLDS(t), c.value);
        }
        w.analyse();
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
    }
}

// The spelling alone, on a root before a cut-off suffix: the e inserted
// always in mode 2 (even for a known root), a listed doubled letter kept
// or undone, i left where listed.
TEST(EnglishSpelling, TheRequestsOfOneStrip) {
    struct Case {
        const char *text;  // root + suffix
        int root;          // letters of the root
        int mode, undouble, iy;
        int set;  // a set holding the root, or -1
        int result;
        const char *letters;
    } cases[] = {
        {"staration", 4, 2, 0, 0, -1, 0, "stare"},
        {"omitation", 4, 2, 0, 0, -1, 0, "omite"},
        {"omiting", 4, 1, 0, 0, -1, 0, "omit"},
        {"moveing", 3, 1, 0, 0, -1, 0, "move"},
        {"guessing", 5, 0, 1, 0, -1, 0, "guess"},
        {"zelling", 4, 0, 1, 0, -1, 0, "zell"},
        {"zelling", 4, 0, 1, 0, dict_no::set::do_two_to_one, 0, "zel"},
        {"hopping", 4, 0, 1, 0, -1, 0, "hop"},
        {"hopping", 4, 0, 1, 0, dict_no::set::no_two_to_one, 0, "hopp"},
        {"copied", 4, 0, 0, 1, -1, 0, "copy"},
        {"copied", 4, 0, 0, 1, dict_no::set::no_i_to_y, 94, "copi"},
        {"watched", 5, 0, 0, 0, -1, 0, "watch"},
    };
    for (const Case &c : cases) {
        Analysed w(c.text);
        init_eng_morph_vars(w.rx);
        std::unique_ptr<TestSet> set;
        std::string root(c.text, c.root);
        if (c.set == dict_no::set::do_two_to_one) root.pop_back();
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {root}));
        univ::setPtr(w.rx, w.g().root_end, w.at(c.root));
        univ::setShort(w.g().final_e_mode, c.mode);
        univ::setShort(w.g().undouble_allowed, c.undouble);
        univ::setShort(w.g().i_to_y_allowed, c.iy);
        EXPECT_EQ(adjust_root(w.rx), c.result) << c.text << " " << c.set;
        EXPECT_EQ(Analysed::letters(w.rx, w.at(0), univ::ptrOf(w.g().root_end)), c.letters)
            << c.text << " " << c.set;
    }
}

// Whether a root can begin after a prefix: two letters before the next
// morph boundary, a vowel or glide, and no consonants but a cluster that
// begins English words.
TEST(EnglishPrefixes, WhatMayFollowAPrefix) {
    struct Case {
        const char *text;
        int q;  // letters of the prefix
        int legal, potential;
    } cases[] = {
        {"unable", 2, 0, 0},    {"unstring", 2, 0, 0}, {"unsplit", 2, 0, 0},
        {"unschool", 2, 0, 0},  {"unshrink", 2, 0, 0}, {"unthrow", 2, 0, 0},
        {"unchrome", 2, 0, 0},  {"unphrase", 2, 0, 0}, {"unbright", 2, 0, 0},
        {"untwist", 2, 0, 0},   {"unsphere", 2, 0, 0}, {"unknown", 2, 0, 0},
        {"unwrap", 2, 0, 0},    {"unwhite", 2, 0, 0},  {"unpsalm", 2, 0, 0},
        {"untie", 2, 0, 0},     {"unrtie", 2, 94, 94}, {"unstlam", 2, 94, 94},
        {"unshlap", 2, 94, 94}, {"unkpan", 2, 94, 94}, {"unsprl", 2, 94, 94},
        {"uns", 2, 0, 94},      {"unst", 2, 0, 94},    {"unzz", 2, 94, 94},
    };
    for (const Case &c : cases) {
        Analysed w(c.text);
        VarStruct q{};
        univ::setPtr(w.rx, q, w.at(c.q));
        EXPECT_EQ(legal_initial_consonants(w.rx, &q), c.legal) << c.text;
        EXPECT_EQ(potential_prefix(w.rx, &q), c.potential) << c.text;
        univ::setPtr(w.rx, q, nullptr);
    }
    // A morph boundary two letters on: too little before it.
    Analysed w("unabduct");
    unsigned char bytes[8] = {static_cast<unsigned char>(val::morph_name::root)};
    TokenValue tv{bytes, VK_SYM8, 1};
    vdef_proj(w.rx, w.at(3), stm::morph);
    vdef_proj(w.rx, w.at(8), stm::morph);
    ASSERT_EQ(vins_tok(w.rx, stm::morph, w.at(3), w.at(8), &tv), 1);
    VarStruct q{};
    univ::setPtr(w.rx, q, w.at(2));
    EXPECT_EQ(potential_prefix(w.rx, &q), 94);
    univ::setPtr(w.rx, q, nullptr);
}

// The scientific prefixes: a pattern that the prefix dictionary does not
// hold (here a dictionary without keys) leaves root_start where it was,
// and the loop ends there instead of finding the same prefix again; a
// word listed as no scientific prefix, or whose rest cannot begin a root,
// keeps it.
TEST(EnglishPrefixes, TheScientificLoopEndsOnAMiss) {
    for (const char *word : {"hydroplane", "deoxyribose", "thermoelectric", "polyglot", "hydrxx"}) {
        Analysed w(word);
        NoActions none(w.rx, dict_no::action::nonlex_prefixes);
        TestSet unlisted(w, dict_no::set::no_scientific_prefix_strip, {});
        init_eng_morph_vars(w.rx);
        univ::setShort(w.g().root_lookup_needed, 0);
        EXPECT_EQ(strip_scientific_prefixes(w.rx), 94) << word;
        EXPECT_EQ(univ::ptrOf(w.g().root_start), w.at(0)) << word;
        EXPECT_EQ(w.morphs(), "[" + std::string(word) + "]") << word;
        EXPECT_EQ(w.error(), "") << word;
    }
    // Through the driver, which then tries the other strippers: the outer
    // one ends it, having found no un-, dis- or re-.
    Analysed w("microwave");
    NoActions none(w.rx, dict_no::action::nonlex_prefixes);
    init_eng_morph_vars(w.rx);
    EXPECT_EQ(strip_nonlex_prefixes(w.rx), 0);
    EXPECT_EQ(univ::ptrOf(w.g().root_start), w.at(0));
    EXPECT_EQ(w.g().root_lookup_needed.sval, 0);
}

// has_lex_prefix: re- words from their own set, others from lex_prefix;
// once found it holds for the rest of the word.
TEST(EnglishPrefixes, ListedLexicalPrefix) {
    struct Case {
        const char *word;
        int set, result;
    } cases[] = {
        {"receive", dict_no::set::lex_prefix_re, 0},
        {"receive", dict_no::set::lex_prefix, 94},
        {"compose", dict_no::set::lex_prefix, 0},
        {"compose", dict_no::set::lex_prefix_re, 94},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        init_eng_morph_vars(w.rx);
        TestSet set(w, c.set, {c.word});
        EXPECT_EQ(has_lex_prefix(w.rx, &w.a, &w.b), c.result) << c.word;
        EXPECT_EQ(w.g().lex_prefix_found.sval, c.result == 0 ? 1 : 0) << c.word;
    }
    Analysed w("zorp");
    init_eng_morph_vars(w.rx);
    univ::setShort(w.g().lex_prefix_found, 1);
    EXPECT_EQ(has_lex_prefix(w.rx, &w.a, &w.b), 0);
}

// -er: the comparative or agent after the root's spelling is restored;
// kept where its letters are the root's (feather, whether, career,
// chamber, master).
TEST(EnglishSuffixes, Er) {
    analyseAll({
        {"thinner", "root(thin) suf(er)"},
        {"zarker", "root(zark) suf(er)"},
        {"feather", "root(feather)"},
        {"whether", "root(whether)"},
        {"career", "root(career)"},
        {"chamber", "root(chamber)"},
        {"master", "root(master)"},
    });
}

// -man and -men where no listed word or roman says otherwise; -land and
// -mouth only for the words listed; where the ending is refused the
// compound splitter takes the word; nothing in the word-class pass.
TEST(EnglishSuffixes, EndingsThatAlsoEndCompounds) {
    struct Case {
        const char *word;
        int set;  // a set holding the stem (the word without its ending), or -1
        const char *stem, *morphs;
    } cases[] = {
        {"zorkmen", -1, nullptr, "root(zork) suf(men)"},
        {"zorkman", dict_no::set::man_compounds, "zork", "root(zork) root(man)"},
        {"zoroman", -1, nullptr, "root(zoro) root(man)"},
        {"zorkland", -1, nullptr, "root(zork) root(land)"},
        {"zorkland", dict_no::set::land_suffix, "zork", "root(zork) suf(land)"},
        {"zorkmouth", dict_no::set::mouth_suffix, "zork", "root(zork) suf(mouth)"},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        // zork and zoro may begin a compound.
        TestSet initial(w, dict_no::set::initial_compound_word, {"zork", "zoro"});
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {c.stem}));
        w.analyse();
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
    }
    Analysed w("zorkmen");
    init_eng_morph_vars(w.rx);
    univ::setShort(w.g().gcat_code, 1);
    EXPECT_EQ(strip_ambig_suffix(w.rx), 94);
    EXPECT_EQ(w.morphs(), "[zorkmen]");
}

// insert_e's order: a listed root takes the e before the dictionary is
// asked; a known root is accepted before the refusal list; a word of
// marked origin never gets it from the letter rules.
TEST(EnglishSpelling, InsertEOrder) {
    struct Case {
        const char *text;
        int root, set, origin;
        int result;
        const char *letters;
    } cases[] = {
        {"begining", 5, dict_no::set::do_insert_e, 0, 0, "begine"},
        {"begining", 5, dict_no::set::no_insert_e, 0, 0, "begin"},
        {"zokeing", 3, dict_no::set::no_insert_e, 0, 94, "zok"},
        {"zoking", 3, -1, 0, 0, "zoke"},
        {"zoking", 3, -1, val::word_origin::spnsh, 94, "zok"},
        {"zoking", 3, -1, val::word_origin::frnch, 94, "zok"},
    };
    for (const Case &c : cases) {
        Analysed w(c.text);
        init_eng_morph_vars(w.rx);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {std::string(c.text, c.root)}));
        if (c.origin) {
            RObj t = rxRightOf(w.rx, w.at(0), stm::word);
            while (t && rxIsSync(t)) t = rxRightOf(w.rx, t, stm::word);
            rulixPutField(stm::word, fld::word::origin, TFLDS(t), c.origin);
        }
        univ::setPtr(w.rx, w.g().root_end, w.at(c.root));
        univ::setShort(w.g().final_e_mode, 1);
        EXPECT_EQ(insert_e(w.rx), c.result) << c.text;
        EXPECT_EQ(Analysed::letters(w.rx, w.at(0), univ::ptrOf(w.g().root_end)), c.letters)
            << c.text;
    }
}

// -izes: the e is the suffix's for a word listed in iz_words, and a word
// of more syllables so spelled is marked Spanish; -eeze keeps its e.
TEST(EnglishSpelling, ZEndings) {
    {
        Analysed w("breezes");
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(breeze) suf(s):s");
    }
    {
        Analysed w("rodriguezes");
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(rodriguez) suf(es):s");
        EXPECT_EQ(w.origin(), val::word_origin::spnsh);
    }
    {
        Analysed w("frizes");
        TestSet set(w, dict_no::set::iz_words, {"friz"});
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(friz) suf(es):s");
        EXPECT_EQ(w.origin(), val::word_origin::undfn);
    }
    // One syllable after qu or a glide: no Spanish name.
    for (const char *word : {"quizes", "whizes"}) {
        Analysed w(word);
        TestSet set(w, dict_no::set::iz_words, {"quiz", "whiz"});
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(" + std::string(word, 4) + ") suf(es):s") << word;
        EXPECT_EQ(w.origin(), val::word_origin::undfn) << word;
    }
}

// -ation after -ize or -ise takes its e back whatever the dictionaries
// say, then -ize goes too; -ise becomes -ize unless listed as American
// -ise (advertise) or with a lexical prefix; after a vowel, u or w the
// ending stays; -ation elsewhere stays.
TEST(EnglishSuffixes, AtionAndIze) {
    analyseAll({
        {"organization", "root(organ) suf(ize) suf(ation)"},
        {"zorkization", "root(zork) suf(ize) suf(ation)"},
        {"zorkisation", "root(zork) suf(ize) suf(ation)"},
        {"zorkize", "root(zork) suf(ize)"},
        {"zorkise", "root(zork) suf(ize)"},
        {"zorkwise", "root(zorkwise)"},
        {"zorkation", "root(zorkation)"},
    });
    Analysed w("zorkise");
    TestSet set(w, dict_no::set::amer_ise_words, {"zorkise"});
    w.analyse();
    EXPECT_EQ(w.morphs(), "root(zorkise)");
}

// The outer prefixes (root_start moves past each one stripped): un- kept
// in under-, uni- as its sets say,
// nothing where the rest cannot begin a root; re- after it, not before
// -ali nor on a root the dictionaries know whole.
TEST(EnglishPrefixes, OuterPrefixes) {
    struct Case {
        const char *word;
        int set;
        int result;
        int stripped;  // letters root_start moves
    } cases[] = {
        {"undergo", -1, 0, 0},
        {"unhappy", -1, 0, 2},
        {"unrtx", -1, 94, 0},
        {"union", dict_no::set::strip_uni_not_un, 0, 0},
        {"unify", dict_no::set::no_uni_strip, 94, 0},
        {"unkind", dict_no::set::no_outer_prefix_strip, 94, 0},
        {"disagree", -1, 0, 3},
        {"redo", -1, 0, 2},
        {"reason", -1, 94, 0},
        {"realizor", -1, 0, 0},
        {"rexx", -1, 94, 0},
        {"rework", dict_no::set::no_re_strip, 94, 0},
        {"zorp", -1, 0, 0},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        init_eng_morph_vars(w.rx);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {c.word}));
        EXPECT_EQ(strip_outer_prefixes(w.rx), c.result) << c.word;
        EXPECT_EQ(univ::ptrOf(w.g().root_start), w.at(c.stripped)) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
}

// The lexical prefixes: a- before one syllable that begins with an
// English cluster (asleep; not atomic, abbey), be- and en- where listed,
// circum- before what may begin a root; none for a word listed with its
// prefix.
TEST(EnglishPrefixes, LexicalPrefixes) {
    struct Case {
        const char *word;
        int set;
        int result;
    } cases[] = {
        {"asleep", -1, 0},
        {"atomic", -1, 94},
        {"abbey", -1, 94},
        {"atom", dict_no::set::no_a_strip, 94},
        {"anew", dict_no::set::strip_unstressed_a_prefix, 0},
        {"become", dict_no::set::lex_prefix_strip, 0},
        {"become", -1, 94},
        {"enjoy", dict_no::set::lex_prefix_strip, 0},
        {"circumvent", -1, 0},
        {"circumvent", dict_no::set::no_lex_prefix_strip, 94},
        {"asleep", dict_no::set::lex_prefix, 94},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        init_eng_morph_vars(w.rx);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {c.word}));
        EXPECT_EQ(strip_inner_prefix(w.rx), c.result) << c.word << " " << c.set;
    }
}

// An indicative inflection figure over the held-out words themselves:
// the held-out words in -s, -es, -ed, -ing whose lemma (the word
// without the ending, with its e, y or single consonant back) is a
// held-out word or a dictionary key, analysed into a root that spells
// that lemma. Printed as a harness line.
TEST(EnglishSuffixFigures, IndicativeInflectionLemmas) {
    const std::string dir = ENGLISH_DATA;
    auto keys = [](const std::string &path) {
        std::set<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') out.insert(line.substr(0, line.find('\t')));
        return out;
    };
    std::set<std::string> held = keys(dir + "/heldout_words.tsv"), known = held;
    for (const char *d :
         {"roots1a", "roots1b", "roots2", "roots3", "roots4", "roots5", "eng_words"}) {
        const auto k = keys(dir + "/../rules/dictionaries/english/lexicon/" + d + ".tsv");
        known.insert(k.begin(), k.end());
    }
    int right = 0, counted = 0;
    for (const std::string &w : held) {
        std::string lemma;
        for (const char *end : {"ing", "ed", "es", "s", "d"}) {
            const size_t n = std::string(end).size();
            if (w.size() <= n + 2 || w.compare(w.size() - n, n, end) != 0) continue;
            const std::string stem = w.substr(0, w.size() - n);
            for (const std::string &l :
                 {stem,
                  stem + "e",
                  stem.back() == 'i' ? stem.substr(0, stem.size() - 1) + "y" : "",
                  stem.size() > 2 && stem.back() == stem[stem.size() - 2]
                      ? stem.substr(0, stem.size() - 1)
                      : ""})
                if (!l.empty() && l != w && known.count(l)) {
                    lemma = l;
                    break;
                }
            if (!lemma.empty()) break;
        }
        if (lemma.empty()) continue;
        Analysed a(w);
        a.analyse();
        const std::string m = a.morphs();
        counted++;
        right += m.rfind("root(" + lemma + ")", 0) == 0;
        if (getenv("ULX_ENGLISH_FIDELITY_SHOW") && m.rfind("root(" + lemma + ")", 0) != 0)
            std::printf("%s %s: %s\n", w.c_str(), lemma.c_str(), m.c_str());
    }
    ASSERT_GT(counted, 0);
    std::printf("inflection_lemmas (indicative) %d/%d %.1f %% (target 90 %%)\n",
                right,
                counted,
                100.0 * right / counted);
    // Short of its target: the floor is what the rules reach (156 of 193,
    // 80.8 %), and a drop below it fails.
    EXPECT_GE(1000L * right, 808L * counted)
        << "inflection_lemmas " << right << "/" << counted << " fell below its floor of 80.8 %";
}

// The suffix and spelling sets as derived from the training words: the e
// the root spells comes back (purged) or stays out (lathers), a word the
// oracles read whole keeps its ending (fifteen, boisterous, knives, alias),
// the plural s after a vowel comes off (canoes, skis, alibis, taxis); the
// origin sets keep a name or a Latin -es whole and mark where it comes from.
TEST(EnglishSuffixes, DerivedSetsOnTrainingWords) {
    analyseAll({
        {"purged", "root(purge) suf(ed):ed"},
        {"lathers", "root(lather) suf(s):s"},
        {"fifteen", "root(fifteen)"},
        {"boisterous", "root(boisterous)"},
        {"knives", "root(knives)"},
        {"alias", "root(alias)"},
        {"canoes", "root(canoe) suf(s):s"},
        {"skis", "root(ski) suf(s):s"},
        {"alibis", "root(alibi) suf(s):s"},
        {"taxis", "root(taxi) suf(s):s"},
        {"macho", "root(macho)"},
        {"circumspect", "root(circumspect)"},
    });
    struct Case {
        const char *word, *morphs;
        int origin;
    } origins[] = {
        {"socrates", "root(socrates)", val::word_origin::grk},
        {"crises", "root(crises)", val::word_origin::latin},
        {"marcos", "root(marcos)", val::word_origin::spnsh},
        {"dupont", "pre(du) root(pont)", val::word_origin::frnch},
    };
    for (const Case &c : origins) {
        Analysed w(c.word);
        w.analyse();
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
        EXPECT_EQ(w.origin(), c.origin) << c.word;
    }
}

// The single prefixes (root_start moves past each one stripped): a
// before h whatever follows, but not a before n (answers, anaerobic:
// the a- rule then fails for want of a listed stem), a- before a listed
// stem (else the stripper fails and the next is tried), the name
// prefixes, Mac- before a capital whatever follows, not in machine nor
// The prefix sets as derived from the training words: re- and a- stay
// where the whole word reads as CMU reads it (report, record, receive,
// agent), and come off where the prefix and the rest read so (reheat,
// aglow; the negative a- before a listed stem: amoral); answer keeps its
// a, a before h goes whatever follows.
TEST(EnglishPrefixes, DerivedSetsKeepWhatReadsWhole) {
    analyseAll({
        {"reports", "root(report) suf(s):s"},
        {"recording", "root(record) suf(ing):ing"},
        {"receiving", "root(receive) suf(ing):ing"},
        {"agents", "root(agent) suf(s):s"},
        {"reheats", "pre(re) root(heat) suf(s):s"},
        {"aglow", "pre(a) root(glow)"},
        {"asymmetric", "pre(a) root(symmetric)"},
        {"atypical", "pre(a) root(typical)"},
        {"answers", "root(answer) suf(s):s"},
        {"ahold", "pre(ah) root(old)"},
    });
}
// before k, a, e or r, and not where its rest cannot begin a root.
TEST(EnglishPrefixes, SinglePrefixes) {
    struct Case {
        const char *word;
        int set;
        const char *member;
        int result;
        int stripped;  // letters root_start moves
    } cases[] = {
        {"ahold", -1, nullptr, 0, 2},
        {"ahistorical", -1, nullptr, 0, 2},
        {"answers", -1, nullptr, 94, 0},
        {"anaerobic", -1, nullptr, 94, 0},
        {"amoral", dict_no::set::strip_neg_a_prefix, "moral", 0, 1},
        {"amazing", -1, nullptr, 94, 0},
        {"fitzgerald", -1, nullptr, 0, 4},
        {"mcdonald", -1, nullptr, 0, 2},
        {"o'brien", -1, nullptr, 0, 2},
        {"macArthur", -1, nullptr, 0, 3},
        {"macHine", -1, nullptr, 0, 3},
        {"machine", -1, nullptr, 94, 0},
        {"mackerel", -1, nullptr, 0, 0},
        {"macro", -1, nullptr, 0, 0},
        {"macdonald", dict_no::set::no_mac_strip, "macdo", 0, 0},
        {"zorp", -1, nullptr, 94, 0},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        init_eng_morph_vars(w.rx);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {c.member}));
        EXPECT_EQ(strip_single_nonlex_prefix(w.rx), c.result) << c.word;
        EXPECT_EQ(univ::ptrOf(w.g().root_start), w.at(c.stripped)) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
}

// The derivational strippers on unknown roots: -ly and what stands
// before it (-arily kept whole after a consonant, one suffix after -ent;
// le back in -ibly and -ably; -ical's -al joined to the -ly; -edly one
// suffix with the root's spelling back and a compound split before it),
// -ness and -liness with y back, -ful but not -iful after a consonant
// (the adjective stripper takes it, y back), -ship, -dom, -en but kitchen, -ize's e back after -un
// and -ur; the adjective endings: -less, -able (not after st; -ize before it), -ous, -ance, -some,
// -esque (not after l nor a root of one syllable, e back in picturesque), -ial only after -ent
// behind s or d; the noun endings: -ist (not after s; no e back after ch, nt, l, r but ir, ur),
// -ment with y back (not after u, a or a short stem), -ize before it,
// -hood, -ism, -ancy.
// Each stripped ending is its suffix morph; an ending the suffixes
// dictionary lacks would show as a gap of letters in no morph.
TEST(EnglishSuffixes, Derivations) {
    analyseAll({
        {"zorkly", "root(zork) suf(ly)"},
        {"zorkarily", "root(zorkarily)"},
        {"zowarily", "root(zowary) suf(ly)"},
        {"zorkentarily", "root(zorkent) suf(arily)"},
        {"zorkibly", "root(zorkible) suf(ly)"},
        {"zorkably", "root(zork) suf(able) suf(ly)"},
        {"zorkically", "root(zorkic) suf(ally)"},
        {"tragically", "root(tragic) suf(ally)"},
        {"zorkedly", "root(zork) suf(edly)"},
        {"zopedly", "root(zope) suf(edly)"},
        {"zottedly", "root(zot) suf(edly)"},
        {"zorriedly", "root(zorry) suf(edly)"},
        {"wholeheartedly", "root(whole) root(heart) suf(edly)"},
        {"happily", "root(happy) suf(ly)"},
        {"visibly", "root(visible) suf(ly)"},
        {"zorkness", "root(zork) suf(ness)"},
        {"zorkiness", "root(zorky) suf(ness)"},
        {"zorkliness", "root(zork) suf(liness)"},
        {"kindness", "root(kind) suf(ness)"},
        {"zorkful", "root(zork) suf(ful)"},
        {"zoriful", "root(zory) suf(ful)"},
        {"zorkfulness", "root(zork) suf(ful) suf(ness)"},
        {"cheerfully", "root(cheer) suf(ful) suf(ly)"},
        {"zorkship", "root(zork) suf(ship)"},
        {"zorkdom", "root(zork) suf(dom)"},
        {"freedom", "root(free) suf(dom)"},
        {"zorken", "root(zork) suf(en)"},
        {"zorkitchen", "root(zorkitchen)"},
        {"zorkunize", "root(zorkune) suf(ize)"},
        {"zorkurize", "root(zorkure) suf(ize)"},
        {"zorkerize", "root(zork) suf(er) suf(ize)"},
        {"zorkless", "root(zork) suf(less)"},
        {"zorkiless", "root(zorky) suf(less)"},
        {"zorkable", "root(zork) suf(able)"},
        {"zorkstable", "root(zorkstable)"},
        {"zorkizable", "root(zork) suf(ize) suf(able)"},
        {"zorkous", "root(zork) suf(ous)"},
        {"zorkance", "root(zork) suf(ance)"},
        {"zorkiance", "root(zorky) suf(ance)"},
        {"zorksome", "root(zork) suf(some)"},
        {"zorkesque", "root(zorkesque)"},
        {"zorkturesque", "root(zorkture) suf(esque)"},
        {"zorkelesque", "root(zorkelesque)"},
        {"grotesque", "root(grotesque)"},
        {"zorkential", "root(zorkential)"},
        {"zorksential", "root(zorksent) suf(ial)"},
        {"zorkdential", "root(zorkdent) suf(ial)"},
        {"zorklessly", "root(zork) suf(less) suf(ly)"},
        {"zorkist", "root(zork) suf(ist)"},
        {"zorkinsist", "root(zorkinsist)"},
        {"zorkchist", "root(zorkch) suf(ist)"},
        {"zorkntist", "root(zorknt) suf(ist)"},
        {"zorkilist", "root(zorkil) suf(ist)"},
        {"zorkalist", "root(zork) suf(al) suf(ist)"},
        {"zorkarist", "root(zorkar) suf(ist)"},
        {"zorkirist", "root(zorkire) suf(ist)"},
        {"zorkurist", "root(zorkure) suf(ist)"},
        {"zorkiment", "root(zorky) suf(ment)"},
        {"zorkment", "root(zorkment)"},
        {"zorkument", "root(zorkument)"},
        {"zorkament", "root(zorkament)"},
        {"zament", "root(zament)"},
        {"zorkizement", "root(zork) suf(ize) suf(ment)"},
        {"zorkhood", "root(zork) suf(hood)"},
        {"zorkism", "root(zork) suf(ism)"},
        {"zorkiancy", "root(zorky) suf(ancy)"},
    });
}

// -ess: of a root listed in strip_ess_not_ness instead of -ness (lioness);
// after a consonant and r the r is the suffix's (actress: act), else the
// root may get its e back (princess: prince).
TEST(EnglishSuffixes, Ess) {
    {
        Analysed w("zorkness");
        TestSet set(w, dict_no::set::strip_ess_not_ness, {"zorkn"});
        w.analyse();
        EXPECT_EQ(w.morphs(), "root(zorkn) suf(ess)");
    }
    struct Case {
        const char *word, *root;
    };
    for (const Case &c : {Case{"zorktress", "zorkt"}, Case{"zorkaress", "zorkare"}}) {
        Analysed w(c.word);
        EXPECT_EQ(strip_ess(w.rx), 0) << c.word;
        EXPECT_EQ(Analysed::letters(w.rx, w.at(0), univ::ptrOf(w.g().root_end)), c.root) << c.word;
    }
    Analysed w("zorkes");
    EXPECT_EQ(strip_ess(w.rx), 94);
}

// Both parts of a split must be words that may begin and end a compound;
// a first part without a vowel is never split off.
TEST(EnglishCompounds, BothPartsAreWords) {
    struct Case {
        const char *word;
        std::vector<std::string> initial;
        const char *morphs;
    } cases[] = {
        {"zorkwork", {"zork"}, "root(zork) root(work)"},
        {"zorkwork", {}, "root(zorkwork)"},
        {"brwwork", {"brw"}, "root(brwwork)"},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        TestSet initial(w, dict_no::set::initial_compound_word, c.initial);
        w.analyse();
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
    }
}

// The prefixes of personal names, each a nonlex_prefixes key, so that a
// strip moves root_start past it: dela-, delos- and
// monte- mark a Spanish name; sant- stays before a single vowel; the
// Arabic and Swedish ones strip only where listed; the French ones where
// listed, marking the origin and the plural a final s makes.
TEST(EnglishPrefixes, NamePrefixes) {
    namespace pl = val::word_plural;
    namespace wo = val::word_origin;
    struct Case {
        const char *word;
        int set;  // a set holding `member` ("": none), or -1
        const char *member;
        int result, origin, plural;
        int stripped;  // letters root_start moves
    } cases[] = {
        {"vanderzork", -1, nullptr, 0, wo::undfn, pl::sing, 6},
        {"delacruz", -1, nullptr, 0, wo::spnsh, pl::sing, 4},
        {"delossantos", -1, nullptr, 0, wo::spnsh, pl::sing, 5},
        {"delzork", -1, nullptr, 94, wo::undfn, pl::sing, 0},
        {"montesdeoca", -1, nullptr, 0, wo::spnsh, pl::sing, 6},
        {"santa", -1, nullptr, 0, wo::undfn, pl::sing, 0},
        {"santangelo", -1, nullptr, 0, wo::undfn, pl::sing, 4},
        {"vanderzork", dict_no::set::no_pname_prefix_strip, "vanderz", 0, wo::undfn, pl::sing, 0},
        {"abdelaziz", -1, nullptr, 94, wo::undfn, pl::sing, 0},
        {"abdelaziz", dict_no::set::pname_prefix_strip, "abdelaziz", 0, wo::undfn, pl::sing, 5},
        {"lindqvist", dict_no::set::pname_prefix_strip, "lindqvist", 0, wo::undfn, pl::sing, 4},
        {"dupont", dict_no::set::pname_prefix_strip_french, "", 94, wo::undfn, pl::sing, 0},
        {"dupont", dict_no::set::pname_prefix_strip_french, "dupont", 0, wo::frnch, pl::sing, 2},
        {"duponts", dict_no::set::pname_prefix_strip_french, "dupont", 0, wo::frnch, pl::s, 2},
        {"dupontes", dict_no::set::pname_prefix_strip_french, "dupon", 0, wo::frnch, pl::s, 2},
        {"desjardins",
         dict_no::set::pname_prefix_strip_french,
         "desjardin",
         0,
         wo::frnch,
         pl::s,
         3},
        {"lafontes", dict_no::set::pname_prefix_strip_french, "lafont", 0, wo::frnch, pl::es, 2},
        {"leblancs", dict_no::set::pname_prefix_strip_french, "leblanc", 0, wo::frnch, pl::s, 2},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0)
            set.reset(new TestSet(
                w,
                c.set,
                *c.member ? std::vector<std::string>{c.member} : std::vector<std::string>{}));
        init_eng_morph_vars(w.rx);
        EXPECT_EQ(strip_pname_prefix(w.rx), c.result) << c.word;
        EXPECT_EQ(w.origin(), c.origin) << c.word;
        EXPECT_EQ(univ::ptrOf(w.g().root_start), w.at(c.stripped)) << c.word;
        RObj t = rxRightOf(w.rx, w.at(0), stm::word);
        while (t && rxIsSync(t)) t = rxRightOf(w.rx, t, stm::word);
        ASSERT_TRUE(t);
        EXPECT_EQ(rulixGetField(stm::word, fld::word::plural, TFLDS(t)), c.plural) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
}

// The medial prefixes, first or after un-, dis-, re-: section A's prefix
// wherever what follows can begin a root (mis- only before a consonant,
// palaeo- spelled paleo-, uni- kept where listed), section B's number and
// chemistry prefixes only in their contexts (tri- before c, a vowel and a
// consonant; tetra- before a and a vowel; bi- before its stems; non-
// before re; a verb of one letter and its ending keeps di-), the others
// only where listed.
TEST(EnglishPrefixes, MedialPrefixes) {
    struct Case {
        const char *word;
        int set;
        const char *member;
        const char *morphs;
        const char *letters;  // the word as the chart spells it after
    } cases[] = {
        {"hyperzork", -1, nullptr, "pre(hyper) root(zork)", "hyperzork"},
        {"undiszork", -1, nullptr, "pre(un) pre(dis) root(zork)", "undiszork"},
        {"miszork", -1, nullptr, "pre(mis) root(zork)", "miszork"},
        {"misezork", -1, nullptr, "root(misezork)", "misezork"},
        {"palaeozork", -1, nullptr, "pre(paleo) root(zork)", "paleozork"},
        {"unizork", dict_no::set::strip_uni_not_un, "unizork", "pre(uni) root(zork)", "unizork"},
        {"unizork", dict_no::set::no_uni_strip, "uniz", "root(unizork)", "unizork"},
        {"hyperzork",
         dict_no::set::no_medial_prefix_strip,
         "hyperz",
         "root(hyperzork)",
         "hyperzork"},
        {"carried", dict_no::set::no_medial_prefix_strip, "car", "root(carry) suf(ed):ed", "carry"},
        {"tricazork", -1, nullptr, "pre(tri) root(cazork)", "tricazork"},
        {"trizork", -1, nullptr, "root(trizork)", "trizork"},
        {"trizorkes",
         dict_no::set::chemical_roots,
         "zorke",
         "pre(tri) root(zorke) suf(s):s",
         "trizorkes"},
        {"trizorks", dict_no::set::chemical_roots, "zork", "root(trizork) suf(s):s", "trizorks"},
        {"tetraezork", -1, nullptr, "pre(tetra) root(ezork)", "tetraezork"},
        {"lines", -1, nullptr, "root(line) suf(s):s", "lines"},
        {"dizes", dict_no::set::medial_prefix_strip, "dizes", "root(dize) suf(s):s", "dizes"},
        {"bilinguzork", -1, nullptr, "pre(bi) root(linguzork)", "bilinguzork"},
        {"bipolazork", -1, nullptr, "pre(bi) root(polazork)", "bipolazork"},
        {"bikork", -1, nullptr, "root(bikork)", "bikork"},
        {"nonrezork", -1, nullptr, "pre(non) root(rezork)", "nonrezork"},
        {"nonzork", -1, nullptr, "root(nonzork)", "nonzork"},
        {"nonzork", dict_no::set::medial_prefix_strip, "nonz", "pre(non) root(zork)", "nonzork"},
        {"metazork", -1, nullptr, "root(metazork)", "metazork"},
        {"dezork", -1, nullptr, "root(dezork)", "dezork"},
        {"dezork", dict_no::set::medial_prefix_strip, "dezo", "pre(de) root(zork)", "dezork"},
    };
    for (const Case &c : cases) {
        Analysed w(c.word);
        std::unique_ptr<TestSet> set;
        if (c.set >= 0) set.reset(new TestSet(w, c.set, {c.member}));
        w.analyse();
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
        EXPECT_EQ(w.word().substr(0, std::string(c.letters).size()), c.letters) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
}

// The noun and adjective endings on unknown roots: -y (-ary at once after
// -ent, else whole; kept after a vowel and after l; the root's spelling
// back after ck, sh, th, ss and after a root of one syllable; else kept),
// -al (after -ic as it stands; the root's spelling back after v, us, ur,
// rr and after a consonant closing one syllable; else kept), -ative after
// a vowel; -ic (e back after en, as it stands after et, and after a
// t-final or -ot stem of two syllables; else kept), -ive (kept in native
// and after s behind a consonant), -or only after t but not doc, mo, s,
// -ence (kept after qu and after l or d behind a consonant but n, r),
// -ish (kept after an), -ibility, -ity; y put back for an i stays.
TEST(EnglishSuffixes, NounAndAdjectiveEndings) {
    analyseAll({
        {"zorkmentary", "root(zorkment) suf(ary)"},
        {"zorkary", "root(zorkary)"},
        {"zorky", "root(zork) suf(y)"},
        {"zorkay", "root(zorkay)"},
        {"zorkicky", "root(zorkick) suf(y)"},
        {"zorkinty", "root(zorkinty)"},
        {"zorkies", "root(zorky) suf(s):s"},  // the y put back stays
        {"zorkical", "root(zorkic) suf(al)"},
        {"zorkival", "root(zorkive) suf(al)"},
        {"zorkural", "root(zorkure) suf(al)"},
        {"zadal", "root(zade) suf(al)"},
        {"zorkanimal", "root(zorkanimal)"},
        {"zorkenic", "root(zorken) suf(ic)"},
        {"zorketic", "root(zorket) suf(ic)"},
        {"zorkastic", "root(zorkast) suf(ic)"},
        {"zorbiotic", "root(zorbiot) suf(ic)"},
        {"zorkic", "root(zorkic)"},
        {"zorkive", "root(zork) suf(ive)"},
        {"anative", "root(anative)"},
        {"zorkensive", "root(zorkensive)"},
        {"zorkactor", "root(zorkact) suf(or)"},
        {"zorkdoctor", "root(zorkdoctor)"},
        {"zorkor", "root(zorkor)"},
        {"zorksequence", "root(zorksequence)"},
        {"zorkexcellence", "root(zorkexcellence)"},
        {"zorkdependence", "root(zorkdepend) suf(ence)"},
        {"zorkish", "root(zork) suf(ish)"},
        {"zorkvanish", "root(zorkvanish)"},
        {"zorkibility", "root(zork) suf(ibility)"},
        {"zorkity", "root(zork) suf(ity)"},
    });
}

// The name endings: one that is a suffixes key comes off (-worth, and
// then what stands before it), one the dictionary lacks leaves the name
// whole, every letter in its root (-wood, -ington, -son, -ston).
TEST(EnglishSuffixes, NameEndings) {
    analyseAll({
        {"zorkworth", "root(zork) suf(worth)"},
        {"zorkwoodworth", "root(zorkwood) suf(worth)"},
        {"zorkington", "root(zorkington)"},
        {"harrison", "root(harrison)"},
        {"kingston", "root(kingston)"},
    });
}
