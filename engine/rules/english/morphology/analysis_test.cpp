// The pronunciation dictionaries and the morph analysis on words read
// into the chart: what a hit writes and what it leaves, the dictionaries'
// edge cases, and both passes of the analysis.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <mandarin/engine_instance.h>
#include <mandarin/user_dict.h>
#include <rules_english/lexicon.h>
#include <rules_english/morphology.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>

#include "english_word_test_util.h"
#include "front_test_util.h"

namespace {

using univ_test::TextRig;
namespace pa = val::morph_phonesAssigned;

struct Word : TextRig {
    int n;
    explicit Word(const std::string &w) : TextRig(w), n(static_cast<int>(w.size())) {
        univ::setShort(g().current_language, g().lang_english.sval);
        univ::setShort(g().current_dialect, g().dialect_ga.sval);
        range(0, n);
    }
    ~Word() {
        for (VarStruct *v : {&g().word_start, &g().word_end, &g().root_start, &g().root_end})
            univ::setPtr(rx, *v, nullptr);
    }
    using TextRig::phones;
    std::string phones() { return phones(0, n); }
    // Each morph token: name and phonesAssigned, "root:dict suf:no".
    std::string morphs() {
        std::string out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::morph); o;
             o = rxRightOf(rx, o, stm::morph)) {
            if (rxIsSync(o)) continue;
            const auto &f = vstmtbl[stm::morph].fields;
            out += (out.empty() ? "" : " ") +
                   std::string(f[fld::morph::name]
                                   .values[rulixGetField(stm::morph, fld::morph::name, TFLDS(o))]) +
                   ":" +
                   f[fld::morph::phonesAssigned]
                       .values[rulixGetField(stm::morph, fld::morph::phonesAssigned, TFLDS(o))];
        }
        return out;
    }
    // The word's syncs as the word-level rules set them.
    void asWord() {
        for (VarStruct *v : {&g().word_start, &g().root_start}) univ::setPtr(rx, *v, at(0));
        for (VarStruct *v : {&g().word_end, &g().root_end}) univ::setPtr(rx, *v, at(n));
    }
    void wordClassPass(bool on) {
        univ::setShort(g().gcat_pass, on ? 1 : 0);
        univ::setShort(g().gcat_code, on ? 1 : 2);
    }
    int pass1() {
        asWord();
        wordClassPass(true);
        const int r = analyze_morphs1(rx);
        wordClassPass(false);
        return r;
    }
    int pass2() {
        init_eng_morph_vars(rx);
        return analyze_morphs2(rx, &a, &b);
    }
};

// A morph token over letters i..j (the names of the test rig).
void addMorph(Word &w, int i, int j, int name, int type = 0) {
    unsigned char bytes[8] = {static_cast<unsigned char>(name)};
    TokenValue tv{bytes, VK_SYM8, 1};
    vdef_proj(w.rx, w.at(i), stm::morph);
    vdef_proj(w.rx, w.at(j), stm::morph);
    ASSERT_EQ(vins_tok(w.rx, stm::morph, w.at(i), w.at(j), &tv), 1);
    if (type)
        rulixPutField(
            stm::morph, fld::morph::type, TFLDS(rxRightOf(w.rx, w.at(i), stm::morph)), type);
}

}  // namespace

// A hit puts the entry's reading over the letters and its pattern in
// dict_stress_pattern; an action without a pattern leaves the one stored
// before; a miss changes nothing.
TEST(EnglishDictionaries, AHitWritesItsReadingAndPattern) {
    struct Case {
        const char *word;
        int (*dict)(Rulix_This_Struct *, VarStruct *, VarStruct *);
        const char *phones;
        int32_t pattern;  // 777: left as it was
    } cases[] = {
        {"begin", roots1a, "b I g I n", 1},
        {"body", roots1a, "b a d i", 777},
        {"chose", eng_words, "C o z", 777},
        {"alabama", places, "A l x b A m x", 777},
        {"alan", pnames, "A l x n", 10},
        {"agile", GAroots, "A J x l", 10},
    };
    for (const Case &c : cases) {
        Word w(c.word);
        w.g().dict_stress_pattern.value.l = 777;
        EXPECT_EQ(c.dict(w.rx, &w.a, &w.b), 0) << c.word;
        EXPECT_EQ(w.phones(), c.phones) << c.word;
        EXPECT_EQ(w.g().dict_stress_pattern.value.l, c.pattern) << c.word;
    }
    Word w("zorpel");
    w.g().dict_stress_pattern.value.l = 777;
    EXPECT_EQ(roots1a(w.rx, &w.a, &w.b), 94);
    EXPECT_EQ(w.phones(), "");
    EXPECT_EQ(w.g().dict_stress_pattern.value.l, 777);
}

// While the word classes are marked a hit answers 0 and writes nothing.
TEST(EnglishDictionaries, WhileWordClassesAreMarkedAHitOnlyAnswers) {
    Word w("begin");
    w.wordClassPass(true);
    EXPECT_EQ(roots1a(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.phones(), "");
    EXPECT_EQ(w.g().dict_stress_pattern.value.l, 0);
}

// Only the whole range is a key: part of a word, an empty range, a range
// beyond the 254 symbols a look-up compares, each answers 94.
TEST(EnglishDictionaries, OnlyTheWholeRangeMatches) {
    Word w("beginner");
    w.range(0, 5);
    EXPECT_EQ(roots1a(w.rx, &w.a, &w.b), 0);  // "begin"
    w.range(0, 8);
    EXPECT_EQ(roots1a(w.rx, &w.a, &w.b), 94);
    w.range(2, 2);
    EXPECT_EQ(roots1a(w.rx, &w.a, &w.b), 94);
    Word longWord("begin" + std::string(300, 'a'));
    longWord.range(0, 305);
    EXPECT_EQ(roots1a(longWord.rx, &longWord.a, &longWord.b), 94);
}

// The root laxed before a suffix: the first reading only when a suffix
// morph follows that begins with one of the laxing suffixes' letters.
TEST(EnglishDictionaries, Roots2ChoosesByTheSuffix) {
    struct Case {
        const char *text;
        bool suffix;
        const char *phones;
    } cases[] = {{"saneity", true, "s A n"},
                 {"saneic", true, "s A n"},
                 {"saneify", true, "s A n"},
                 {"saneous", true, "s e n"},
                 {"saneity", false, "s e n"},
                 {"sane", false, "s e n"}};
    for (const Case &c : cases) {
        Word w(c.text);
        addMorph(w, 0, 4, val::morph_name::root);
        if (c.suffix) addMorph(w, 4, w.n, val::morph_name::suf);
        w.range(0, 4);
        EXPECT_EQ(roots2(w.rx, &w.a, &w.b), 0) << c.text;
        EXPECT_EQ(w.phones(0, 4), c.phones) << c.text << (c.suffix ? " suffix" : "");
    }
}

// French origin: the names' and places' action 139 sets it.
TEST(EnglishDictionaries, TheFrenchNameSetsTheOrigin) {
    for (auto dict : {pnames, places}) {
        Word w(dict == pnames ? "jacques" : "versailles");
        univ::setShort(w.g().origin_language, 0);
        EXPECT_EQ(dict(w.rx, &w.a, &w.b), 0);
        EXPECT_EQ(w.g().origin_language.sval, w.g().lang_code_3.sval);
    }
    Word w("alan");
    univ::setShort(w.g().origin_language, 0);
    EXPECT_EQ(pnames(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.g().origin_language.sval, 0);
}

// GAroots is consulted under General American only: another dialect
// leaves a root only it holds to the letter rules.
TEST(EnglishDictionaries, GaRootsOnlyUnderGeneralAmerican) {
    Word ga("herb");
    init_eng_morph_vars(ga.rx);
    EXPECT_EQ(eng_internal_dict_lookup(ga.rx, &ga.a, &ga.b), 0);
    EXPECT_EQ(ga.phones(), "R b");
    Word other("herb");
    univ::setShort(other.g().current_dialect, other.g().dialect_alt.sval);
    init_eng_morph_vars(other.rx);
    EXPECT_EQ(eng_internal_dict_lookup(other.rx, &other.a, &other.b), 94);
    EXPECT_EQ(other.phones(), "");
}

// A word found whole in the word-class pass: one worddict root and no
// phones; the pronunciation pass looks it up again and makes it dict. A
// root found: rootdict, then dict. A one-syllable word no dictionary
// knows: undef, then no.
TEST(EnglishMorphs, BothPassesOfAWord) {
    struct Case {
        const char *word, *first, *second, *phones;
    } cases[] = {
        {"chose", "root:worddict", "root:dict", "C o z"},
        {"begin", "root:rootdict", "root:dict", "b I g I n"},
        {"zorp", "root:undef", "root:no", ""},
    };
    for (const Case &c : cases) {
        Word w(c.word);
        EXPECT_EQ(w.pass1(), 0) << c.word;
        EXPECT_EQ(w.morphs(), c.first) << c.word;
        EXPECT_EQ(w.phones(), "") << c.word;
        EXPECT_EQ(w.pass2(), 0) << c.word;
        EXPECT_EQ(w.morphs(), c.second) << c.word;
        EXPECT_EQ(w.phones(), c.phones) << c.word;
    }
}

// A word of more syllables no dictionary knows, without an ending that
// asks for decomposition, has no morphs after the word-class pass; the
// pronunciation pass decomposes it: one root left to the letter rules.
TEST(EnglishMorphs, AnUnknownWordIsDecomposedInThePronunciationPass) {
    Word w("zorpelin");
    EXPECT_EQ(w.pass1(), 0);
    EXPECT_EQ(w.morphs(), "");
    EXPECT_EQ(w.pass2(), 0);
    EXPECT_EQ(w.morphs(), "root:no");
    // One ending in -ing is decomposed in the word-class pass already.
    Word ing("zorpeling");
    EXPECT_EQ(ing.pass1(), 0);
    EXPECT_EQ(ing.morphs(), "root:no");
}

// With root_lookup_needed 0 the root look-up consults nothing, even for
// a root a dictionary holds.
TEST(EnglishMorphs, NoRootLookupUntilTheSpanChanges) {
    Word w("begin");
    init_eng_morph_vars(w.rx);
    univ::setShort(w.g().root_lookup_needed, 0);
    EXPECT_EQ(eng_roots_dict_lookup(w.rx, &w.a, &w.b), 94);
    EXPECT_EQ(w.phones(), "");
    univ::setShort(w.g().root_lookup_needed, 1);
    EXPECT_EQ(eng_roots_dict_lookup(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.phones(), "b I g I n");
    EXPECT_EQ(w.g().root_lookup_needed.sval, 0);
}

// The morphs of the word-class pass are reused: the root is looked up
// and suffix_count is 1 however many suffixes follow the last root.
TEST(EnglishMorphs, ThePronunciationPassReusesTheMorphs) {
    Word w("beginsss");
    addMorph(w, 0, 5, val::morph_name::root);
    rulixPutField(stm::morph,
                  fld::morph::phonesAssigned,
                  TFLDS(rxRightOf(w.rx, w.at(0), stm::morph)),
                  pa::rootdict);
    addMorph(w, 5, 6, val::morph_name::suf, val::morph_type::s);
    addMorph(w, 6, 7, val::morph_name::suf, val::morph_type::s);
    addMorph(w, 7, 8, val::morph_name::suf, val::morph_type::clitic);
    EXPECT_EQ(w.pass2(), 0);
    EXPECT_EQ(w.morphs(), "root:dict suf:undef suf:undef suf:undef");
    EXPECT_EQ(w.phones(0, 5), "b I g I n");
    EXPECT_EQ(w.g().suffix_count.sval, 1);
}

// find_root passes every clitic and at most one suffix.
TEST(EnglishMorphs, FindRootPassesCliticsAndOneSuffix) {
    Word w("rootssxy");
    addMorph(w, 0, 4, val::morph_name::root);
    addMorph(w, 4, 5, val::morph_name::suf, val::morph_type::s);
    addMorph(w, 5, 6, val::morph_name::suf, val::morph_type::s);
    addMorph(w, 6, 7, val::morph_name::suf, val::morph_type::clitic);
    addMorph(w, 7, 8, val::morph_name::suf, val::morph_type::clitic);
    VarStruct result{}, from{};
    univ::setPtr(w.rx, result, nullptr);
    univ::setPtr(w.rx, from, w.at(8));
    EXPECT_EQ(find_root(w.rx, &result, &from), 0);
    EXPECT_EQ(univ::ptrOf(result), w.at(5));
    univ::setPtr(w.rx, result, nullptr);
    univ::setPtr(w.rx, from, nullptr);
}

// One syllable: one nucleus between consonant runs (qu and the glides
// among the consonants), a silent final e.
TEST(EnglishMorphs, OneSyllable) {
    struct Case {
        const char *word;
        int result;
    } cases[] = {{"cat", 0},
                 {"strengths", 0},
                 {"boat", 0},
                 {"day", 0},
                 {"gym", 0},
                 {"made", 0},
                 {"field", 0},
                 {"tie", 0},
                 {"food", 0},
                 {"table", 94},
                 {"acre", 94},
                 {"belle", 0},
                 {"create", 94},
                 {"dual", 94},
                 {"iamb", 94},
                 {"nth", 94},
                 {"again", 94},
                 {"eaten", 94},
                 // qu and the glides begin or end a run (isolate_z_root
                 // read quizes and whizes as Spanish without them).
                 {"quiz", 0},
                 {"squid", 0},
                 {"whiz", 0},
                 {"what", 0},
                 {"yes", 0},
                 {"how", 0},
                 {"snow", 0},
                 {"my", 0},
                 {"queen", 0},
                 {"quota", 94},
                 {"ugly", 94},
                 {"wagon", 94},
                 {"yellow", 94}};
    for (const Case &c : cases) {
        Word w(c.word);
        EXPECT_EQ(one_eng_syllable(w.rx, &w.a, &w.b), c.result) << c.word;
    }
    // A morph boundary inside the span: the scans cannot pass it.
    Word w("catdog");
    addMorph(w, 0, 3, val::morph_name::root);
    addMorph(w, 3, 6, val::morph_name::root);
    w.range(0, 6);
    EXPECT_EQ(one_eng_syllable(w.rx, &w.a, &w.b), 94);
}

// Clitics: a possessive or up to two contractions become clitic morphs
// with their phones; the stem's end moves left of them. The host decides
// the short or the long form.
TEST(EnglishClitics, StrippedByTheirHost) {
    struct Case {
        const char *word;
        int stem;  // letters left of the clitics
        const char *morphs, *phones;
    } cases[] = {
        {"alan's", 4, "suf:undef", "s"},
        {"boys'", 4, "suf:undef", "s"},
        {"i'll", 1, "suf:undef", "l"},
        {"it'll", 2, "suf:undef", "x l"},
        {"they're", 4, "suf:undef", "r"},
        {"you're", 3, "suf:undef", "R"},
        {"who'd", 3, "suf:undef", "d"},
        {"could've", 5, "suf:undef", "x v"},
        {"you'd've", 3, "suf:undef suf:undef", "d x v"},
        {"'ll", 3, "", ""},
        {"2's", 3, "", ""},
    };
    for (const Case &c : cases) {
        Word w(c.word);
        VarStruct stem{};
        univ::setPtr(w.rx, stem, w.at(w.n));
        EXPECT_EQ(strip_eng_clitics(w.rx, &w.a, &stem, &w.b), 0) << c.word;
        EXPECT_EQ(univ::ptrOf(stem), w.at(c.stem)) << c.word;
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
        EXPECT_EQ(w.phones(), c.phones) << c.word;
        univ::setPtr(w.rx, stem, nullptr);
    }
}

// Compounds: split where a word that may begin a compound meets one that
// may end one (the longest final part first), else before an inner
// capital; each part a root looked up, the final part first. A span of
// four letters, one syllable or a listed non-compound is never split.
TEST(EnglishCompounds, SplitIntoTwoRoots) {
    struct Case {
        const char *word, *morphs;
    } cases[] = {
        {"footwear", "root:dict root:dict"},  // foot + wear: wear ends compounds
        {"headrest", "root:dict root:no"},    // head begins compounds
        {"brickhouse", "root:no root:dict"},  // brick may begin one
        {"zorpwork", "root:no"},              // zorp is no word
        {"zorpQuix", "root:no root:no"},      // an inner capital
        {"zoba", "root:no"},                  // four letters
        {"strengths", "root:no"},             // one syllable
        {"abalone", "root:no"},               // listed as no compound
    };
    for (const Case &c : cases) {
        Word w(c.word);
        w.asWord();
        init_eng_morph_vars(w.rx);
        univ::setShort(w.g().gcat_code, 2);
        EXPECT_EQ(break_into_morphs(w.rx), 0) << c.word;
        EXPECT_EQ(w.morphs(), c.morphs) << c.word;
    }
    // After a suffix stripper has cleared it, nothing is split.
    Word w("footwear");
    w.asWord();
    init_eng_morph_vars(w.rx);
    univ::setShort(w.g().compound_split_allowed, 0);
    EXPECT_EQ(split_final_compound(w.rx), 94);
    EXPECT_EQ(split_initial_compound(w.rx), 94);
}

// A listed compound splits at its entry's point, the second part to the
// span's end.
TEST(EnglishCompounds, TheDictionarySplitsAtItsEntry) {
    Word w("adventure");
    w.asWord();
    init_eng_morph_vars(w.rx);
    univ::setShort(w.g().gcat_code, 2);
    EXPECT_EQ(compounds(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.morphs(), "root:no root:no");
    EXPECT_EQ(univ::ptrOf(w.g().root_end), w.at(2));
}

// A word the user dictionary holds is never looked up in eng_words: the
// user's entry stands (letters no dictionary knows, so no phones), not
// eng_words' reading of the word.
TEST(EnglishDictionaries, AUserDictionaryWordIsNeverLookedUpInEngWords) {
    Word w("chose");
    DictionarySet set(w.rx);
    ASSERT_EQ(set.updateEntry(1, "chose", "zorp"), 0);
    setCurrentUserDict(w.rx, &set);
    w.asWord();
    EXPECT_EQ(eng_words_dict_lookup(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.phones(), "");
    EXPECT_EQ(univ_test::inpText(w.rx).substr(0, 4), "zorp");
    // Without the entry eng_words answers with its reading.
    setCurrentUserDict(w.rx, nullptr);
    Word v("chose");
    v.asWord();
    EXPECT_EQ(eng_words_dict_lookup(v.rx, &v.a, &v.b), 0);
    EXPECT_EQ(v.phones(), "C o z");
    EXPECT_EQ(v.morphs(), "root:dict");
}

// The compiled table holds every key of its data file with each of its
// readings (those with a vowel), and answers nothing else: no prefix of a
// key, no upper case, nothing longer than its longest key.
TEST(CmuLexicon, TheTableHoldsEveryKeyOfItsFileAndNothingElse) {
    std::ifstream in(ENGLISH_DATA "/cmu_lexicon.tsv");
    ASSERT_TRUE(in);
    std::map<std::string, int> readings;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line == "word\tcmu") continue;
        const size_t tab = line.find('\t');
        const std::string phones = line.substr(tab + 1);
        if (phones.find_first_of("012") == std::string::npos) continue;
        readings[line.substr(0, tab)]++;
    }
    ASSERT_GT(readings.size(), 120000u);
    EXPECT_EQ(cmu_lexicon::words(), static_cast<int>(readings.size()));
    int wrong = 0;
    for (const auto &[key, n] : readings) {
        cmu_lexicon::Reading r;
        if (cmu_lexicon::find(key.data(), key.size(), &r) != n || r.count <= 0) wrong++;
    }
    EXPECT_EQ(wrong, 0);
    const std::string thousand(1000, 'a');
    for (const std::string &miss : {std::string(),
                                    std::string("worceste"),
                                    std::string("worcesterx"),
                                    std::string("Worcester"),
                                    std::string("'bout"),
                                    std::string("r2d2"),
                                    thousand,
                                    std::string("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz")})
        EXPECT_EQ(cmu_lexicon::find(miss.data(), miss.size(), nullptr), 0) << miss;
    EXPECT_LT(cmu_lexicon::longestKey(), 64);
    // The first reading is the file's first: read R EH1 D (red), then R IY1 D.
    cmu_lexicon::Reading r;
    ASSERT_EQ(cmu_lexicon::find("read", 4, &r), 2);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.pattern, 1);
}

namespace {

void lexiconOn(Word &w, bool on) {
    reinterpret_cast<EngineInstance *>(w.rx)->english_lexicon = on ? 1 : 0;
}

}  // namespace

// The lexicon as the whole-word chain's last step: a CMU word records a
// dict root with CMU's phones and stress pattern, as an eng_words hit does;
// not with the setting off, not under the other dialect, not past a user
// dictionary entry, nor in the word-class pass (the categories are the
// rules').
TEST(CmuLexicon, TheWholeWordChainEndsInTheLexicon) {
    struct Case {
        const char *name;
        bool on, ga, wordClasses, user;
        int answer;
        const char *phones, *morphs;
        long pattern;
    } cases[] = {
        {"on", true, true, false, false, 0, "w U s t R", "root:dict", 10},
        {"off", false, true, false, false, 94, "", "", 777},
        {"other dialect", true, false, false, false, 94, "", "", 777},
        {"word classes", true, true, true, false, 94, "", "", 777},
        {"user entry", true, true, false, true, 0, "", "", 777},
    };
    for (const Case &c : cases) {
        Word w("worcester");
        lexiconOn(w, c.on);
        if (!c.ga) univ::setShort(w.g().current_dialect, w.g().dialect_alt.sval);
        DictionarySet set(w.rx);
        if (c.user) {
            ASSERT_EQ(set.updateEntry(1, "worcester", "zorp"), 0);
            setCurrentUserDict(w.rx, &set);
        }
        w.asWord();
        init_eng_morph_vars(w.rx);
        if (c.wordClasses) w.wordClassPass(true);
        w.g().dict_stress_pattern.value.l = 777;
        EXPECT_EQ(eng_words_dict_lookup(w.rx, &w.a, &w.b), c.answer) << c.name;
        EXPECT_EQ(w.phones(), c.phones) << c.name;
        if (!c.user) {
            EXPECT_EQ(w.morphs(), c.morphs) << c.name;
        }
        EXPECT_EQ(w.g().dict_stress_pattern.value.l, c.pattern) << c.name;
        if (c.user) {
            EXPECT_EQ(univ_test::inpText(w.rx).substr(0, 4), "zorp");
        }
        setCurrentUserDict(w.rx, nullptr);
    }
}

// eng_words still comes first: its reading of a word CMU also holds stands.
TEST(CmuLexicon, EngWordsComesBeforeTheLexicon) {
    Word w("chose");
    lexiconOn(w, true);
    w.asWord();
    EXPECT_EQ(eng_words_dict_lookup(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.phones(), "C o z");
}

// Letters that are no key: longer than the longest key, digits, an empty
// span. The lexicon answers 94 and writes nothing. (A word of 1,000
// letters through the module: cmu_lexicon_say_test.cpp.)
TEST(CmuLexicon, BadWordsAreNoKeys) {
    for (const std::string &text : {std::string(100, 'a'), std::string("r2d2")}) {
        Word w(text);
        lexiconOn(w, true);
        w.g().dict_stress_pattern.value.l = 0;
        EXPECT_EQ(eng_lexicon(w.rx, &w.a, &w.b), 94) << text.size();
        EXPECT_EQ(w.phones(), "");
        EXPECT_EQ(w.g().dict_stress_pattern.value.l, 0);
    }
    Word w("worcester");
    lexiconOn(w, true);
    w.range(3, 3);
    EXPECT_EQ(eng_lexicon(w.rx, &w.a, &w.b), 94);
}

// Only a-z (either case, read as lower case) and the apostrophe are key
// characters among the input symbols; accented letters, digits and marks
// are none.
TEST(CmuLexicon, KeyCharactersAreTheAsciiLettersAndTheApostrophe) {
    const FieldDescStruct &name = vstmtbl[stm::inp].fields[0];
    int letters = 0;
    for (int v = 0; v < name.nvalues && v < 256; v++) {
        const char *s = name.values[v];
        const bool single = s && s[0] && !s[1];
        const unsigned char c = single ? static_cast<unsigned char>(s[0]) : 0;
        char want = 0;
        if (c == '\'' || (c >= 'a' && c <= 'z')) want = static_cast<char>(c);
        if (c >= 'A' && c <= 'Z') want = static_cast<char>(c - 'A' + 'a');
        letters += want != 0;
        EXPECT_EQ(cmu_lexicon::keyCharacter(static_cast<uint8_t>(v)), want) << v;
    }
    EXPECT_EQ(letters, 53);
}

// The word-class pass analyses a CMU word by the rules (a root and its
// -ed); the pronunciation pass puts one dict root with CMU's reading in
// place of those morphs. With the lexicon off the rules' morphs stay.
TEST(CmuLexicon, ThePronunciationPassReplacesTheRulesMorphs) {
    for (bool on : {true, false}) {
        Word w("appeared");
        lexiconOn(w, on);
        init_eng_morph_vars(w.rx);
        w.pass1();
        EXPECT_NE(w.morphs(), "root:worddict") << on;
        w.g().dict_stress_pattern.value.l = 0;
        EXPECT_EQ(w.pass2(), 0);
        if (on) {
            EXPECT_EQ(w.morphs(), "root:dict");
            EXPECT_EQ(w.phones(), "x p I r d");
            EXPECT_EQ(w.g().dict_stress_pattern.value.l, 1);
        } else {
            EXPECT_EQ(w.morphs().find("root:dict"), std::string::npos) << w.morphs();
            EXPECT_EQ(w.phones(), "");
        }
    }
}
