// The disambiguation passes on the category rig: sentence pairs whose
// ambiguous word reads one way in one and the other way in the other
// (category/subcat/contrac/number/stress after the passes), one case per
// decider and resolver, the second pass deciding what the first left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <rules_english/word_classes.h>

#include "testsupport/fixture_rig.h"

namespace {

using english_categories::Fixture;
using english_categories::Sentence;

struct Reading {
    const char *sentence;
    size_t word;
    const char *fields;  // category/subcat/contrac/number/stress
};

// The sentence through the category pass with the passes.
void expectReadings(const Reading *cases, size_t n) {
    for (size_t k = 0; k < n; k++) {
        const Reading &c = cases[k];
        Sentence s(c.sentence);
        ASSERT_EQ(s.run(true), 0) << c.sentence;
        EXPECT_EQ(s.fields(c.word), c.fields) << c.sentence << " word " << c.word;
    }
}

// The marking, then the word left undef and unstressed (-1), as a
// dictionary that leaves the word to the handlers would give it, then the
// passes.
struct Undecided : Sentence {
    Undecided(const std::string &text, size_t word) : Sentence(text) {
        run(false);
        set(word, fld::word::category, val::word_category::undef);
        set(word, fld::word::subcat, val::word_subcat::non);
        set(word, fld::word::number, val::word_number::nonapp);
        set(word, fld::word::stress_level, -1);
    }
};

TEST(Disambiguation, FunctionWordHandlers) {
    const Reading cases[] = {
        {"I can go.", 1, "aux/modal/no/ambig/-2"},
        {"a can of beans.", 1, "noun/non/no/nonapp/1"},
        {"a tin can", 2, "noun/non/no/nonapp/1"},
        {"Mine is red.", 0, "pro/nomposs/no/nonapp/1"},
        {"a gold mine.", 2, "noun/non/no/sg/1"},
        // Stressed by its handler, undecided: the content-word rules read
        // it after is.
        {"it is mine.", 2, "adj/non/no/nonapp/1"},
        {"he does.", 1, "aux/does/no/sg/-1"},
        {"the does ran.", 1, "noun/non/no/pl/1"},
        {"I will go.", 1, "aux/modal/no/ambig/-2"},
        {"his last will", 2, "noun/non/no/sg/1"},
        {"free will", 1, "noun/non/no/sg/1"},
        {"May this year", 0, "noun/proper/no/sg/1"},
        {"you may go.", 1, "aux/modal/no/ambig/-1"},
        {"a human being", 2, "noun/non/no/nonapp/1"},
        {"she might go.", 1, "aux/modal/no/ambig/0"},
        {"with all his might", 3, "noun/non/no/sg/1"},
        {"it is a must", 3, "noun/non/no/sg/1"},
        {"you must go.", 1, "aux/modal/no/ambig/-1"},
        {"wait till noon", 1, "prep/non/no/nonapp/-1"},
        {"I get it", 1, "verb/non/no/ambig/1"},
        {"I like it.", 1, "verb/non/no/ambig/1"},
        {"I did not like his wife.", 3, "verb/non/no/ambig/1"},
        // After to: the verb before it and a full stop; else, in the
        // second pass, the preposition.
        {"I want to like it.", 3, "verb/non/no/ambig/1"},
        {"I want to like it now", 3, "prep/lik/no/nonapp/-1"},
        {"I am here", 1, "aux/be/no/sg/-2"},
        // Waits for the second pass, then the conjunction.
        {"while he slept", 0, "conj/subord/no/nonapp/-1"},
        {"a while", 1, "noun/non/no/sg/1"},
    };
    for (const Reading &c : cases) {
        Undecided s(c.sentence, c.word);
        ASSERT_EQ(s.disambiguate(), 0) << c.sentence;
        EXPECT_EQ(s.fields(c.word), c.fields) << c.sentence;
    }
}

// A user's stress mark keeps what the handler gives through the stress
// rules, not what it writes over them: can as the auxiliary and that
// after a phrase-initial preposition take their level whatever the mark;
// the noun can keeps the marked word's level.
TEST(Disambiguation, UserStressMark) {
    struct Row {
        const char *sentence;
        size_t word;
        bool undecided;
        const char *fields;
    } rows[] = {
        {"can we go", 0, true, "aux/modal/no/ambig/-2"},
        {"a can of beans.", 1, true, "noun/non/no/nonapp/-1"},
        {"in that case", 1, false, "dem/that/no/sg/1"},
    };
    for (const Row &r : rows) {
        Sentence plain(r.sentence);
        plain.run(false);
        Undecided undecided(r.sentence, r.word);
        Sentence &s = r.undecided ? static_cast<Sentence &>(undecided) : plain;
        s.set(r.word, fld::word::annot, val::word_annot::str);
        s.set(r.word, fld::word::stress_level, -1);
        ASSERT_EQ(s.disambiguate(), 0) << r.sentence;
        EXPECT_EQ(s.fields(r.word), r.fields) << r.sentence;
    }
}

// does as the plural noun, can and will as nouns get the phones of that
// reading over the dictionary's weak form; as auxiliaries they keep it.
TEST(Disambiguation, NounsTakeTheirOwnPhones) {
    const struct {
        const char *sentence;
        size_t word;
        const char *phones;
    } rows[] = {
        {"the does ran.", 1, "d o z"},
        {"he does.", 1, "d I z"},
        {"a can of beans.", 1, "k A n"},
        {"I can go.", 1, "k x n"},
        {"the will was read.", 1, "w I l"},
        {"I will go.", 1, "w x l"},
    };
    for (const auto &r : rows) {
        Sentence s(r.sentence);
        s.run(true);
        EXPECT_EQ(s.phones(r.word), r.phones) << r.sentence;
    }
}

// The closed-class dictionary leaves each word that is a function word or
// a content word undef and unstressed, so that the category pass with its
// disambiguation passes reaches the word's handler: every handler's word,
// without a hand-made undecided word.
TEST(Disambiguation, TheDictionaryLeavesThemToTheHandlers) {
    const Reading cases[] = {
        {"I am here.", 1, "aux/be/no/sg/-2"},
        {"a human being.", 2, "noun/non/no/nonapp/1"},
        {"a can of beans.", 1, "noun/non/no/nonapp/1"},
        {"I can go.", 1, "aux/modal/no/ambig/-2"},
        {"the does ran.", 1, "noun/non/no/pl/1"},
        {"I get it.", 1, "verb/non/no/ambig/1"},
        {"I like it.", 1, "verb/non/no/ambig/1"},
        {"born in May.", 2, "noun/proper/no/sg/1"},
        {"with all his might.", 3, "noun/non/no/sg/1"},
        {"a gold mine.", 2, "noun/non/no/sg/1"},
        {"it is a must.", 3, "noun/non/no/sg/1"},
        {"he still works.", 1, "adv/tim/no/nonapp/1"},
        {"wait till noon.", 1, "prep/non/no/nonapp/-1"},
        {"wait a while.", 2, "noun/non/no/sg/1"},
        {"the will was read.", 1, "noun/non/no/sg/1"},
    };
    for (const Reading &c : cases) {
        Sentence s(c.sentence);
        s.run(true);
        EXPECT_EQ(s.fields(c.word), c.fields) << c.sentence;
    }
}

// Only a word the dispatcher knows, ending at a morph boundary, goes to a
// handler: candle is not can.
TEST(Disambiguation, DispatchByWholeSpelling) {
    Undecided s("a candle of wax.", 1);
    s.disambiguate();
    EXPECT_NE(s.category(1), "noun") << s.fields(1);
    EXPECT_EQ(s.stress(1), -1);
}

// Words the closed-class dictionary leaves to the passes, through the
// whole category pass.
TEST(Disambiguation, ThatAndOneInSentences) {
    const Reading cases[] = {
        {"that man", 0, "dem/that/no/sg/-1"},
        {"I know that he came.", 2, "comp/that/no/nonapp/-2"},
        {"I like that", 2, "dem/that/no/sg/-1"},
        {"no one came.", 1, "pro2/quantif/no/sg/-1"},
        {"I saw no one", 3, "pro2/quantif/no/sg/0"},
        {"one apple", 0, "adj/one/no/sg/0"},
        {"the red one", 2, "pro/one/no/sg/0"},
        // this one: one stays the unstressed word of subcategory one, the
        // demonstrative takes the stress.
        {"this one", 1, "undef/one/no/sg/0"},
        {"the other one", 2, "noun/num/no/sg/1"},
        {"the right one", 2, "noun/num/no/sg/0"},
        // The second one counts, and stresses the first.
        {"one by one", 2, "noun/num/no/sg/1"},
        {"one by one", 0, "pro/one/no/sg/1"},
        // The counted one: before a unit, in a fixed phrase, before of and
        // a plural pronoun, after a coordinator, after up to, in sums.
        {"one inch", 0, "adj/num/no/sg/1"},
        {"in one go", 1, "noun/num/no/sg/1"},
        {"one of them", 0, "noun/num/no/sg/1"},
        {"you and one", 2, "noun/num/no/sg/1"},
        {"up to one", 2, "noun/num/no/sg/1"},
        {"ten raised to one", 3, "noun/num/no/sg/1"},
        {"ten divided by one", 3, "noun/num/no/sg/1"},
        {"ten plus one", 2, "noun/num/no/sg/1"},
        {"all in one", 2, "noun/num/no/sg/1"},
        {"two in one", 2, "noun/num/no/sg/1"},
        // plus in a run of numbers after a word that is none: one is
        // counted, and stressed, not plus.
        {"it was twenty plus one of the boys.", 4, "noun/num/no/sg/1"},
        {"one to ten", 0, "noun/num/no/sg/1"},
        // Not counted: the prop word after an adjective; alone; before a
        // comma; the possessive; no one's (the s clitic: one is).
        {"a little one", 2, "pro/one/no/sg/0"},
        {"one", 0, "noun/num/no/sg/0"},
        {"one, two", 0, "noun/num/no/sg/0"},
        {"one's own", 0, "det/poss/no/sg/-1"},
        {"no one's here", 1, "pro2/be/auxil/sg/-1"},
    };
    expectReadings(cases, std::size(cases));
}

// Without the passes the words keep what the marking gave them.
TEST(Disambiguation, OffLeavesTheMarking) {
    Sentence s("I know that he came.");
    ASSERT_EQ(s.run(false), 0);
    EXPECT_EQ(s.fields(2), "undef/that/no/nonapp/-1");
}

// A Chinese word (not foreign) between English ones keeps its fields: the
// passes visit only the foreign words.
TEST(Disambiguation, ChineseWordUntouched) {
    Sentence s("I know that he came.");
    s.set(2, fld::word::forgn, val::word_forgn::not_yes);
    ASSERT_EQ(s.run(true), 0);
    EXPECT_EQ(s.fields(2), "undef/non/no/nonapp/0");
    EXPECT_EQ(s.fields(1), "verb/non/no/ambig/0");
}

TEST(Disambiguation, Subcategories) {
    const Reading cases[] = {
        {"I saw her cat", 2, "det/poss/no/sg/-1"},
        {"I saw her", 2, "pro/obj/no/sg/-1"},
        {"I gave her more", 2, "pro/obj/no/sg/-1"},
        {"I gave her books", 2, "det/poss/no/sg/-1"},
        {"I'd been there", 0, "pro/hav/auxil/sg/-1"},
        {"I'd go", 0, "pro/modal/auxil/ambig/-1"},
        {"how'd you do it", 0, "wh/does/auxil/nonapp/-1"},
        {"if you go", 1, "pro/subj/no/ambig/-1"},
        {"give it to me", 1, "pro/obj/no/sg/-2"},
        {"give it to me", 2, "prep/non/no/nonapp/-2"},
        {"I want to go", 2, "prep/inf/no/nonapp/-2"},
        {"his was red", 0, "pro/nomposs/no/nonapp/-1"},
        {"it's his", 1, "pro/nomposs/no/nonapp/1"},
    };
    expectReadings(cases, std::size(cases));
}

// right waits in the first pass while the word after it is undecided and
// is decided in the second (the disambiguation dictionary's entry).
TEST(Disambiguation, DeferredToTheSecondPass) {
    Sentence once("he was right that");
    univ::setShort(once.g().disambig_pass_count, 1);
    ASSERT_EQ(once.run(true), 0);
    EXPECT_EQ(once.category(2), "disambigDict");
    univ::setShort(once.g().disambig_pass_count, 2);
    Sentence twice("he was right that");
    ASSERT_EQ(twice.run(true), 0);
    EXPECT_EQ(twice.category(2), "adv");
    // Decided in the first pass already: right before one.
    Sentence first("the right one");
    univ::setShort(first.g().disambig_pass_count, 1);
    ASSERT_EQ(first.run(true), 0);
    EXPECT_EQ(first.category(1), "adj");
    univ::setShort(first.g().disambig_pass_count, 2);
}

// ULX_DISAMBIG_SENTENCES=FILE: each line's words after the passes.
TEST(Disambiguation, Show) {
    const char *file = std::getenv("ULX_DISAMBIG_SENTENCES");
    if (!file) GTEST_SKIP() << "ULX_DISAMBIG_SENTENCES not set";
    std::FILE *f = std::fopen(file, "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) continue;
        // "*" before a word: left undef and unstressed (-1) for the passes.
        std::istringstream in(text);
        std::string plain, w;
        int undefWord = -1, k = 0;
        for (; in >> w; k++) {
            if (w[0] == '*') {
                undefWord = k;
                w = w.substr(1);
            }
            plain += (plain.empty() ? "" : " ") + w;
        }
        for (bool passes : {false, true}) {
            Sentence s(plain);
            if (undefWord >= 0) {
                s.run(false);
                s.set(undefWord, fld::word::category, val::word_category::undef);
                s.set(undefWord, fld::word::subcat, val::word_subcat::non);
                s.set(undefWord, fld::word::number, val::word_number::nonapp);
                s.set(undefWord, fld::word::stress_level, -1);
                if (passes) s.disambiguate();
            } else {
                s.run(passes);
            }
            std::printf("%s %s:", passes ? "passes " : "marking", text.c_str());
            for (size_t i = 0; i < s.words.size(); i++)
                std::printf(" %s[%s]", s.fields(i).c_str(), s.phones(i).c_str());
            std::printf("\n");
        }
    }
    std::fclose(f);
}

}  // namespace

namespace {

// A decider on word i of a sentence whose words are tagged by hand
// ("category/subcat/number" each, "-" untagged), in a pass.
std::string decide(const std::string &text, const std::vector<std::string> &tags, size_t i,
                   int pass, int (*decider)(Rulix_This_Struct *)) {
    Fixture f(text);
    for (size_t k = 0; k < tags.size(); k++) f.tag(k, tags[k]);
    f.current(i);
    f.pass(pass);
    univ::setShort(f.g().current_language, f.g().lang_english.sval);
    decider(f.rx);
    f.pass(0);
    return f.fields(i);
}

}  // namespace

TEST(Disambiguation, ContentWordDeciders) {
    // A number word before adjectives and a noun modifies it; before an
    // adjective and a verb it waits, and is the noun in the second pass.
    EXPECT_EQ(decide("ten red big vans", {"noun_adj/num", "adj", "adj", "noun"}, 0, 1, noun_vs_adj),
              "adj/num/no/nonapp/0");
    EXPECT_EQ(decide("ten red ran", {"noun_adj/num", "adj", "verb"}, 0, 1, noun_vs_adj),
              "noun_adj/num/no/nonapp/0");
    EXPECT_EQ(decide("ten red ran", {"noun_adj/num", "adj", "verb"}, 0, 2, noun_vs_adj),
              "noun/num/no/nonapp/0");
    EXPECT_EQ(decide("tens", {"noun_adj/num"}, 0, 1, noun_vs_adj), "noun/num/no/nonapp/0");
    // After the infinitive's marker: the verb, without a number.
    EXPECT_EQ(decide("to open it", {"prep/inf", "verb_adj", "pro/obj"}, 1, 1, verb_vs_adj),
              "verb/non/no/nonapp/0");
    EXPECT_EQ(decide("the fast car", {"det/def", "adj_adv", "noun"}, 1, 1, adj_vs_adv),
              "adj/non/no/nonapp/0");
    EXPECT_EQ(decide("it's fast", {"pro/be_poss", "adj_adv"}, 1, 1, adj_vs_adv),
              "adj_adv/non/no/nonapp/0");
    EXPECT_EQ(decide("ran fast", {"verb", "adj_adv"}, 1, 1, adj_vs_adv), "adv/non/no/nonapp/0");
    // Before a verb the noun; it loses the ed subcategory and gets its
    // number.
    EXPECT_EQ(decide("the record ran", {"det/def", "noun_verb/ed", "verb"}, 1, 1, noun_vs_verb),
              "noun/non/no/sg/0");
    // Between a plural noun and a determiner, without an s: the verb.
    EXPECT_EQ(
        decide(
            "dogs chase the cat", {"noun/-/pl", "noun_verb", "det/def", "noun"}, 1, 1, noun_vs_verb)
            .substr(0, 4),
        "verb");
}

// A possessive after a preposition is the pronoun before a word of its
// phrase that continues no noun phrase (for his going). With no word
// after it, and the phrase's end not deciding (a mark and a letter after
// the bound next word: his 'n' hers), the first pass leaves it open.
TEST(Disambiguation, PossessiveAfterPreposition) {
    struct Row {
        const char *text;
        std::vector<std::string> tags;
        int pass;
        const char *fields;
    } rows[] = {
        {"for his glorp", {"prep", "det/poss_nom", "verb"}, 1, "pro/nomposs/no/nonapp/0"},
        {"for his glorp", {"prep", "det/poss_nom", "noun"}, 1, "det/poss_nom/no/nonapp/-1"},
        {"o'n for his", {"-", "prep", "det/poss_nom"}, 1, "det/poss_nom/no/nonapp/-1"},
        {"o'n for his", {"-", "prep", "det/poss_nom"}, 2, "det/poss/no/nonapp/-1"},
    };
    for (const Row &r : rows) {
        Fixture f(r.text);
        for (size_t k = 0; k < r.tags.size(); k++) f.tag(k, r.tags[k]);
        const size_t his = r.tags.size() == 3 && r.tags[0] == "-" ? 2 : 1;
        f.set(his, fld::word::stress_level, -1);
        // The next word bound before an apostrophe and a letter.
        if (his == 2) univ::setPtr(f.rx, f.g().next1_right, f.at(1));
        f.pass(r.pass);
        poss_vs_nom(f.rx, f.left(his), f.right(his));
        f.pass(0);
        EXPECT_EQ(f.fields(his), r.fields) << r.text << " pass " << r.pass;
    }
}

// The modifiers after a number word are one search inside its phrase:
// past a dozen at the phrase's end it moves on no further than past an
// adjective there (ten dozen, red vans).
TEST(Disambiguation, NumberWordModifiersStayInThePhrase) {
    struct Row {
        const char *text;
        std::vector<std::string> tags;
        bool split;
        const char *category;
    } rows[] = {
        {"ten dozen red vans", {"noun_adj/num", "-", "adj", "noun"}, false, "adj"},
        {"ten dozen red vans", {"noun_adj/num", "-", "adj", "noun"}, true, "noun_adj"},
        {"ten big red vans", {"noun_adj/num", "adj", "adj", "noun"}, true, "noun_adj"},
    };
    for (const Row &r : rows) {
        Fixture f(r.text);
        for (size_t k = 0; k < r.tags.size(); k++) f.tag(k, r.tags[k]);
        if (r.split) {
            ASSERT_TRUE(f.phrase(0, 1));
            ASSERT_TRUE(f.phrase(2, 3));
        }
        f.current(0);
        f.pass(1);
        noun_vs_adj(f.rx);
        f.pass(0);
        EXPECT_EQ(f.category(0), r.category) << r.text << (r.split ? " (two phrases)" : "");
    }
}

TEST(Disambiguation, NumberTests) {
    struct Row {
        const char *word, *tag;
        bool number, expression;
    } rows[] = {
        {"zero", "-", true, true},
        {"x", "-", true, true},
        {"apple", "noun/num", true, true},  // the subcategory alone
        {"tenth", "-", false, true},        // an ordinal
        {"second", "-", false, false},      // the unit of time first
        {"tens", "-", false, true},
        {"umpteen", "-", false, true},
        {"apple", "-", false, false},
    };
    for (const Row &r : rows) {
        Fixture f(r.word);
        f.tag(0, r.tag);
        f.analyse(0);
        EXPECT_EQ(isit_number(f.rx, f.left(0), f.right(0)) == 0, r.number) << r.word;
        EXPECT_EQ(isit_num_expr(f.rx, f.left(0), f.right(0)) == 0, r.expression) << r.word;
    }
}
