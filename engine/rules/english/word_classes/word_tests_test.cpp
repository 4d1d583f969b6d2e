// The context tests, the word-form tests, the homograph category tests,
// the phrase predicates and the state names, each on fixture sentences
// whose neighbours are tagged by hand (as the marking and the first
// disambiguation pass would leave them).
#include <gtest/gtest.h>
#include <rules_english/lexicon.h>
#include <rules_english/word_classes.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <mandarin/dict_numbers.h>

#include "../morphology/test_set.h"
#include "testsupport/fixture_rig.h"

namespace {

using english_categories::Fixture;
using english_test::TestSet;
namespace st = dict_no::set;

using Tags = std::vector<std::pair<size_t, const char *>>;

// A test of the current word: 0 (holds) or 94.
struct ContextCase {
    // Words are counted from zero, and a hyphen parts them as a space does: in "sugar-glorped" the
    // word glorped is word 1, just as in "sugar glorped".
    const char *text;
    size_t word;
    // Pairs of a word's index and its fields, parted by slashes, with "-" for a field the row does
    // not set. The order is not that of the strings compared with fields(): pl stands third in
    // "dem/-/pl" here but fourth in "noun/num/no/pl/0", so the two kinds of string cannot be
    // swapped.
    Tags tags;
    // 2 is the second pass, which opens the cases held back until then; a row with 0 shows what
    // holds without it.
    int pass;
    // The tests take nothing but the engine, so the word and the pass have to be set in the
    // fixture's state before the call.
    int (*test)(Rulix_This_Struct *);
    bool holds;
    bool analysed;  // the current word's morphs from the analysis (an s morph)
};

// Each row gets a fixture of its own, so tags, morphs, the current word and the pass of one row
// cannot reach the next.
void runContext(const std::vector<ContextCase> &cases) {
    for (const ContextCase &c : cases) {
        Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        // The analysis is asked for only where the s morph matters: "these glorp" passes the
        // verb-adjective test without it, and "these glorps" with it does not.
        if (c.analysed) f.analyse(c.word);
        f.current(c.word);
        f.pass(c.pass);
        // Only 0 counts as holding. A row that expects failure accepts any other code, so the
        // value 94 itself is not checked here.
        EXPECT_EQ(c.test(f.rx) == 0, c.holds)
            << c.text << " (word " << c.word << ", pass " << c.pass << ")";
    }
}

// Several rows come in near pairs that differ in one thing. After a determiner, glorp is a noun
// before a verb ("the glorp runs") but not before an adjective ("the glorp blue"); after to, bare
// glorp fails while glorps with its s morph holds.
TEST(ContextTests, NounFromContext) {
    auto t = is_noun_from_context;
    runContext({
        {"the glorp", 1, {{0, "det"}}, 0, t, true, false},  // the phrase's end counts
        {"the glorp runs", 1, {{0, "det"}, {2, "verb"}}, 0, t, true, false},
        {"the glorp blue", 1, {{0, "det"}, {2, "adj"}}, 0, t, false, false},
        {"to glorp", 1, {{0, "prep/inf"}}, 0, t, false, false},
        {"day to day", 0, {{1, "prep/inf"}}, 0, t, true, false},
        {"wave upon wave", 0, {}, 0, t, true, false},
        {"seven to seven", 0, {{0, "-/num"}, {1, "prep/inf"}}, 0, t, false, false},
        {"glorping is fun", 0, {{0, "-/ing"}, {1, "aux"}}, 0, t, true, false},
        {"big glorp runs", 1, {{0, "adj"}, {2, "verb"}}, 0, t, true, false},
        {"these glorps", 1, {{0, "dem/-/pl"}}, 0, t, true, true},
        {"big glorp and", 1, {{0, "adj"}, {2, "conj"}}, 0, t, true, false},
        // Case 10 holds in the second pass only.
        {"of glorp blue", 1, {{0, "-/of"}, {2, "adj"}}, 0, t, false, false},
        {"of glorp blue", 1, {{0, "-/of"}, {2, "adj"}}, 2, t, true, false},
        {"to glorps", 1, {{0, "-/inf"}}, 0, t, true, true},
    });
}

// The neighbours on both sides count. "they glorp" holds, but a form of be in front of the pronoun
// ("is they glorp") turns it down; not between a modal and the word is stepped over; and "you
// glorp" holds with no tag set at all.
TEST(ContextTests, VerbFromContext) {
    auto t = is_verb_from_context;
    runContext({
        {"glorp himself", 0, {{1, "pro/refl"}}, 0, t, true, false},
        {"can glorp", 1, {{0, "aux/modal"}}, 0, t, true, false},
        {"can not glorp", 2, {{0, "aux/modal"}, {1, "not"}}, 0, t, true, false},
        {"the glorp", 1, {{0, "det"}}, 0, t, false, false},
        {"you glorp", 1, {}, 0, t, true, false},
        {"they glorp", 1, {{0, "pro/subj"}}, 0, t, true, false},
        {"is they glorp", 2, {{0, "aux/be"}, {1, "pro/subj"}}, 0, t, false, false},
        {"let him glorp", 2, {{1, "pro/obj"}}, 0, t, true, false},
        {"to glorp", 1, {{0, "prep/inf"}}, 0, t, true, false},
        // Case 17 holds in the second pass only.
        {"glorp them", 0, {{1, "-/subj_obj"}}, 0, t, false, false},
        {"glorp them", 0, {{1, "-/subj_obj"}}, 2, t, true, false},
    });
}

// Case 16: after a verb and to, the verb decides, and a verb not in
// verb_to_verb fails the test though case 17 would hold.
TEST(ContextTests, VerbBeforeToDecides) {
    // The same sentence runs twice, and only the membership of went in verb_to_verb changes. In
    // the unlisted run the set holds want instead, so it is filled but does not match.
    for (bool listed : {false, true}) {
        Fixture f("went to glorps them");
        TestSet set(f.rx,
                    st::verb_to_verb,
                    listed ? std::vector<std::string>{"went"} : std::vector<std::string>{"want"});
        f.tag(0, "verb");
        f.tag(1, "prep/inf");
        // The pronoun after the word together with the second pass is what case 17 asks for. Both
        // are set so that a failure in the unlisted run shows case 16 ending the search before
        // case 17 is reached.
        f.tag(3, "pro/subj_obj");
        f.analyse(2);
        f.current(2);
        f.pass(2);
        // The answer follows the list alone: went listed gives 0, went not listed gives a failure.
        EXPECT_EQ(is_verb_from_context(f.rx) == 0, listed);
    }
}

// One table serves four tests, so each row names its own. The near pairs show what decides: the
// hyphen in "sugar-glorped" against the space in "sugar glorped", or the number of the be form,
// where plural are before "enough glorp" fails and singular is holds.
TEST(ContextTests, AdjSubstantiveAndTheOthers) {
    runContext({
        {"very glorp", 1, {{0, "-/very"}}, 0, is_adj_from_context, true, false},
        {"sugar-glorped", 1, {{0, "noun"}, {1, "-/ed"}}, 0, is_adj_from_context, true, false},
        {"sugar glorped", 1, {{0, "noun"}, {1, "-/ed"}}, 0, is_adj_from_context, false, false},
        {"is not glorp", 2, {{0, "aux/be"}, {1, "not"}}, 0, is_adj_from_context, true, false},
        {"to glorped", 1, {{0, "-/inf"}, {1, "-/ed"}}, 0, is_adj_from_context, true, false},
        {"the glorp", 1, {{0, "det"}}, 0, is_substantive_from_context, true, false},
        {"the glorp", 1, {{0, "det/foreign"}}, 0, is_substantive_from_context, false, false},
        {"in glorp", 1, {{0, "prep"}}, 0, is_substantive_from_context, true, false},
        {"enough glorp", 1, {{0, "quant"}}, 0, is_substantive_from_context, true, false},
        {"are enough glorp",
         2,
         {{0, "aux/be/pl"}, {1, "quant"}},
         0,
         is_substantive_from_context,
         false,
         false},
        {"is enough glorp",
         2,
         {{0, "aux/be/sg"}, {1, "quant"}},
         0,
         is_substantive_from_context,
         true,
         false},
        // all goes on to the demonstrative and be cases, which do not hold.
        {"all glorp", 1, {{0, "quant"}}, 0, is_substantive_from_context, false, false},
        {"many glorp", 1, {{0, "quant"}}, 0, is_substantive_from_context, true, false},
        {"is glorp", 1, {{0, "aux/be"}}, 0, is_substantive_from_context, true, false},
        {"is glorp",
         1,
         {{0, "aux/be"}, {1, "-/ing"}},
         0,
         is_substantive_from_context,
         false,
         false},
        {"these glorp", 1, {{0, "dem/-/pl"}}, 0, is_verb_adj_from_context, true, false},
        {"these glorps", 1, {{0, "dem/-/pl"}}, 0, is_verb_adj_from_context, false, true},
        {"glorp the", 0, {{1, "det"}}, 0, is_noun_verb_from_context, true, false},
        {"glorp his", 0, {{1, "pro/poss"}}, 0, is_noun_verb_from_context, true, false},
        {"glorp it", 0, {{1, "pro"}}, 0, is_noun_verb_from_context, false, false},
    });
}

TEST(ContextTests, AdjMarkerInTheSecondPassOnly) {
    for (int pass : {0, 1, 2}) {
        Fixture f("quite glorp");
        // No word is tagged in this sentence, so the set and the pass are all the setup the test
        // gets. The set is built after the fixture whose engine it is given, and so is destroyed
        // before it.
        TestSet set(f.rx, st::adj_marker, {"quite"});
        f.current(1);
        f.pass(pass);
        EXPECT_EQ(is_adj_from_context(f.rx) == 0, pass == 2) << pass;
    }
}

// is_noun and is_verb decide last: is_noun never in the first pass, is_verb
// only in the second, and only for the phrase's one verb candidate.
TEST(ContextTests, LastResortsMark) {
    // The adjective in front is the same in both runs; only the pass differs.
    for (int pass : {1, 2}) {
        Fixture f("big glorp");
        f.tag(0, "adj");
        f.current(1);
        f.pass(pass);
        EXPECT_EQ(is_noun(f.rx) == 0, pass == 2);
        // A last resort writes the category as well as answering. When it fails, the word must
        // stay undef, or later tests would take it for decided.
        EXPECT_EQ(f.category(1), pass == 2 ? "noun" : "undef");
    }
    struct Case {
        const char *text;
        int pass;
        bool holds;
    };
    // In "they glorp it" the two pronouns are tagged, which leaves glorp as the one open word. An
    // untagged zork is a second candidate and blocks the marking whether it comes after glorp or
    // at the front of the phrase.
    for (const Case &c : std::vector<Case>{{"they glorp it", 2, true},
                                           {"they glorp it", 1, false},
                                           {"they glorp zork", 2, false},
                                           {"zork they glorp it", 2, false}}) {
        Fixture f(c.text);
        // The place of glorp is looked up because it moves: word 1 in the first three rows, word 2
        // in "zork they glorp it".
        size_t g = 0;
        for (size_t i = 0; i < f.words.size(); i++) {
            // A span holds a start and an end offset, while substr wants a length, hence the
            // subtraction.
            const std::string w =
                f.text.substr(f.spans[i].first, f.spans[i].second - f.spans[i].first);
            // Only the pronouns are tagged. Tagging zork too would take away the second candidate
            // that the last two rows depend on.
            if (w == "they" || w == "it") f.tag(i, "pro");
            if (w == "glorp") g = i;
        }
        f.current(g);
        f.pass(c.pass);
        EXPECT_EQ(is_verb(f.rx, f.left(g), f.right(g)) == 0, c.holds) << c.text;
        // The category is checked on failure too: a refused glorp must still be undef.
        EXPECT_EQ(f.category(g), c.holds ? "verb" : "undef") << c.text;
    }
}

// ---- word-form tests --------------------------------------------------------

TEST(WordForms, PrecededByAdj) {
    Fixture f("big glorp");
    f.tag(0, "adj");
    EXPECT_EQ(is_preceded_by_adj(f.rx, f.left(1)), 0);
    // Besides answering, the test leaves the word before in the prev1 globals, which its callers
    // can then read.
    EXPECT_EQ(univ::ptrOf(f.g().prev1_left), f.leftSync(0));
    f.tag(0, "noun");
    EXPECT_EQ(is_preceded_by_adj(f.rx, f.left(1)), 94);
    // The word before is kept though it is no adjective.
    EXPECT_EQ(univ::ptrOf(f.g().prev1_right), f.rightSync(0));
    // The first word has nothing before it, so the test fails instead of binding a word.
    EXPECT_EQ(is_preceded_by_adj(f.rx, f.left(0)), 94);
}

// The same john's gets a different subcategory from its surroundings: nomposs as the last word,
// poss before house, poss_nom when a preposition comes before it. Plain john fails with 94 and
// keeps non.
TEST(WordForms, NounContraction) {
    struct Case {
        const char *text;
        size_t word;
        Tags tags;
        int result;
        const char *fields;  // category/subcat/contrac/number/stress after
    };
    const Case cases[] = {
        {"john's", 0, {}, 0, "undef/nomposs/no/nonapp/0"},  // ends the phrase
        {"at john's house", 1, {{0, "prep"}}, 0, "undef/poss_nom/no/nonapp/0"},
        {"john's house", 0, {}, 0, "undef/poss/no/nonapp/0"},
        // let's ends in the s clitic, which is tried first.
        {"let's go", 0, {}, 0, "undef/poss/no/nonapp/0"},
        {"john", 0, {}, 94, "undef/non/no/nonapp/0"},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        // The sum is compared, not size minus one, since these are unsigned counts. For "john's" 1
        // < 1 is false, so there is no next word; for "john's house" 1 < 2 is true.
        const bool next = c.word + 1 < f.words.size();
        // Past the last word there is no left or right edge to ask for, so both ends of the next
        // word are passed as null pointers.
        VarStruct *nl = next ? f.left(c.word + 1) : f.ptr(nullptr);
        VarStruct *nr = next ? f.right(c.word + 1) : f.ptr(nullptr);
        EXPECT_EQ(is_noun_contraction(f.rx, f.left(c.word), f.right(c.word), nl, nr), c.result)
            << c.text;
        // The fields are compared in the failing row as well, which shows that a 94 leaves the
        // word unmarked.
        EXPECT_EQ(f.fields(c.word), c.fields) << c.text;
    }
}

TEST(WordForms, SuperlativeAndComparative) {
    {
        Fixture f("greatest");
        f.analyse(0);
        EXPECT_EQ(is_superlative_adj(f.rx, f.left(0), f.right(0)), 0);
        // The set is filled between two calls on the same analysed word, so the change from 0 to
        // 94 comes from the list alone.
        TestSet kept(f.rx, st::no_suffix_strip, {"greatest"});
        EXPECT_EQ(is_superlative_adj(f.rx, f.left(0), f.right(0)), 94);
    }
    {
        // The only vowel is the ending's.
        Fixture f("zest");
        // Without est only the letter z is left of zest, which cannot stand as an adjective's
        // stem.
        f.analyse(0);
        EXPECT_EQ(is_superlative_adj(f.rx, f.left(0), f.right(0)), 94);
    }
    struct Case {
        const char *word;
        int stress;
        const char *category;
        int result;
    };
    // The same taller passes with stress 1 and fails with stress 0, and a word already marked noun
    // is refused while undef and adj are let through. In ter the letter t is all that remains
    // before er, so it fails as zest does above.
    for (const Case &c : std::vector<Case>{{"taller", 1, "undef", 0},
                                           {"taller", 0, "undef", 94},
                                           {"better", 1, "adj", 0},
                                           // Each irregular one by its letters.
                                           {"more", 1, "undef", 0},
                                           {"less", 1, "undef", 0},
                                           {"worse", 1, "undef", 0},
                                           {"lesser", 1, "undef", 0},
                                           {"further", 1, "undef", 0},
                                           {"taller", 1, "noun", 94},
                                           {"ter", 1, "undef", 94},
                                           {"tall", 1, "undef", 94}}) {
        Fixture f(c.word);
        // The stress is set by hand because nothing in this test runs the stress rules, and the
        // answer for taller depends on it.
        f.set(0, fld::word::stress_level, c.stress);
        f.tag(0, c.category);
        EXPECT_EQ(is_comparative_adj(f.rx, f.left(0), f.right(0)), c.result)
            << c.word << " " << c.stress << " " << c.category;
    }
}

// The s ending means opposite things for the two tests: glorps is singular as a verb and plural as
// a noun. A word before can outweigh the form, so "a glorp" is sg and "these glorp" is pl although
// neither has an s.
TEST(WordForms, PluralVerbAndNoun) {
    struct Case {
        const char *text;
        size_t word;
        Tags tags;
        bool analysed;
        // Chooses the procedure, so one table can set a word's verb reading beside its noun
        // reading.
        bool noun;  // is_plural_noun, else is_plural_verb
        int result;
        const char *number;
    };
    const Case cases[] = {
        {"glorps", 0, {}, true, false, 0, "sg"},
        {"glorp", 0, {}, false, false, 0, "ambig"},
        {"to glorp", 1, {}, false, false, 94, "nonapp"},
        {"glorping", 0, {{0, "-/ing"}}, false, false, 94, "nonapp"},
        {"a glorp", 1, {{0, "det/indef"}}, false, true, 0, "sg"},
        {"these glorp", 1, {}, false, true, 0, "pl"},
        {"news", 0, {}, true, true, 0, "sg"},
        {"glorps", 0, {}, true, true, 0, "pl"},
        {"Glorpese", 0, {}, false, true, 0, "ambig"},
        {"of Glorpese", 1, {{0, "prep/of"}}, false, true, 0, "pl"},
        {"glorpmen", 0, {}, false, true, 0, "pl"},
        {"glorp", 0, {}, false, true, 0, "sg"},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        if (c.analysed) f.analyse(c.word);
        auto proc = c.noun ? is_plural_noun : is_plural_verb;
        // is_plural_noun answers 0 for singular nouns as well, so its result does not tell the
        // number; the field checked next does. is_plural_verb does refuse some words, to glorp and
        // glorping, and leaves their number at nonapp.
        EXPECT_EQ(proc(f.rx, f.left(c.word), f.right(c.word)), c.result) << c.text;
        EXPECT_EQ(f.name(c.word, fld::word::number), c.number) << c.text;
    }
    Fixture f("specimen");
    // By its ending specimen would go the way of glorpmen, which comes out pl. Listing it in
    // sg_nouns_in_men is what makes it sg.
    TestSet set(f.rx, st::sg_nouns_in_men, {"specimen"});
    EXPECT_EQ(is_plural_noun(f.rx, f.left(0), f.right(0)), 0);
    EXPECT_EQ(f.name(0, fld::word::number), "sg");
}

// Which set holds the word decides what is written: an irregular plural gets pl, a noun that is
// both gets ambig, a weekday or state gets sg, and nouns and not_to_verb write nothing. A listed
// word can still be refused, as one is in "one day".
TEST(WordForms, NounSets) {
    struct Case {
        const char *text;
        size_t word;
        int set;
        // Members are written in lower case and still match a capitalised word, as glorp does for
        // "Glorp went".
        std::vector<std::string> members;
        int result;
        const char *fields;
    };
    const Case cases[] = {
        // A number word alone in its phrase is a noun, else noun_adj.
        {"seven", 0, st::numbers, {"seven"}, 0, "noun/num/no/pl/0"},
        {"seven days", 0, st::numbers, {"seven"}, 0, "noun_adj/num/no/pl/0"},
        {"half an hour", 0, st::numbers, {"half"}, 0, "noun_adj/num/no/nonapp/0"},
        {"one day", 0, st::numbers, {"one"}, 94, "undef/non/no/nonapp/0"},
        {"glorps", 0, st::not_to_verb, {"glorps"}, 0, "undef/non/no/nonapp/0"},
        {"glorp", 0, st::nouns, {"glorp"}, 0, "undef/non/no/nonapp/0"},
        {"glorpi", 0, st::irreg_pl_nouns, {"glorpi"}, 0, "undef/non/no/pl/0"},
        {"glorp", 0, st::sg_and_pl_nouns, {"glorp"}, 0, "undef/non/no/ambig/0"},
        {"on glorpday", 1, st::days_of_the_week, {"glorpday"}, 0, "undef/non/no/sg/0"},
        {"Glorp went", 0, st::personal_names, {"glorp"}, 0, "undef/non/no/sg/0"},
        {"we saw Glorp", 2, st::personal_names, {"glorp"}, 94, "undef/non/no/nonapp/0"},
        {"in glorpland", 1, st::state_names, {"glorpland"}, 0, "undef/non/no/sg/0"},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        TestSet set(f.rx, c.set, c.members);
        EXPECT_EQ(all_nouns_lookup_sets(
                      f.rx, f.left(c.word), f.left(c.word), f.right(c.word), f.right(c.word)),
                  c.result)
            << c.text;
        // All five fields are compared at once, so a lookup that wrote one field too many would
        // show up here.
        EXPECT_EQ(f.fields(c.word), c.fields) << c.text;
    }
}

// ---- homograph category tests -----------------------------------------------

TEST(Homographs, CategoryTestsSetHomogPos) {
    using Test = int (*)(Rulix_This_Struct *, VarStruct *, VarStruct *);
    struct Case {
        const char *text;
        size_t word;
        Tags tags;
        Test test;
        // What homog_pos must hold afterwards. The procedures answer 0 even when nothing was
        // decided, so a caller has to read this value and not the result.
        int pos;  // 1 noun, 2 verb, 3 adj, 0 none
    };
    // An s morph outranks the tag: "the glorps" marked adj still comes out as a noun. A category
    // outside the pair is mapped or dropped: noun_adj counts as noun for test_noun_verb, noun
    // counts as adjective for test_verb_adj, and noun_verb decides nothing.
    const Case cases[] = {
        {"the record", 1, {{0, "det"}, {1, "noun"}}, test_noun_verb, 1},
        {"to record", 1, {{0, "prep/inf"}, {1, "verb"}}, test_noun_verb, 2},
        {"a live show", 1, {{0, "det"}, {1, "adj"}, {2, "noun"}}, test_nva, 3},
        {"they live", 1, {{0, "pro"}, {1, "verb"}}, test_nva, 2},
        // Unmarked: after a form of be an adjective; nothing else decides.
        {"is live", 1, {{0, "aux/be"}}, test_nva, 3},
        {"they live", 1, {{0, "pro"}}, test_nva, 0},
        {"the record", 1, {{1, "noun_adj"}}, test_noun_verb, 1},
        {"the record", 1, {{1, "noun_verb"}}, test_noun_verb, 0},
        {"the glorps", 1, {{1, "adj"}}, test_noun_adj, 1},
        {"the elder", 1, {{1, "noun"}}, test_noun_adj, 1},
        {"the elder", 1, {{1, "adj"}}, test_noun_adj, 3},
        {"the content", 1, {{1, "noun"}}, test_verb_adj, 3},
        {"to content", 1, {{1, "verb"}}, test_verb_adj, 2},
        {"to content", 1, {}, test_verb_adj, 0},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        // Only this row needs the s morph. It is picked out by its text, so changing the row's
        // sentence means changing this string too.
        if (std::string(c.text) == "the glorps") f.analyse(1);
        // 9 lies outside the expected answers 0 to 3, so a test that forgot to write homog_pos
        // would fail even in the rows that expect 0.
        univ::setShort(f.g().homog_pos, 9);  // an earlier answer never stays
        EXPECT_EQ(c.test(f.rx, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.g().homog_pos.sval, c.pos) << c.text;
    }
}

TEST(Homographs, AffixesFirstAndTheNextWordBound) {
    Fixture f("the recorded music");
    f.tag(1, "noun");
    // The root "record" inside "recorded": the -ed decides, before the
    // word's own category and before the next word is bound.
    VarStruct *rl = f.left(1), *rr = f.ptr(f.at(10));
    // Letters are counted from zero with the spaces included, so record fills 4 to 9 of "the
    // recorded music" and position 10 is the boundary before ed. The noun tag on the word would
    // give a noun; the ending outside the root gives a verb.
    EXPECT_EQ(test_noun_verb(f.rx, rl, rr), 0);
    EXPECT_EQ(f.g().homog_pos.sval, f.g().pos_verb.sval);
    // The empty pointer shows that the procedure was done before it looked for a next word, so
    // callers cannot count on next1 after an affix has decided.
    EXPECT_EQ(univ::ptrOf(f.g().next1_left), nullptr);
    // With the bounds of the whole word no ending is left outside, so the noun tag decides, and
    // music is bound as the next word on the way.
    EXPECT_EQ(test_noun_verb(f.rx, f.left(1), f.right(1)), 0);
    EXPECT_EQ(f.g().homog_pos.sval, f.g().pos_noun.sval);
    EXPECT_EQ(univ::ptrOf(f.g().next1_left), f.leftSync(2));
    EXPECT_EQ(univ::ptrOf(f.g().next1_right), f.rightSync(2));
    // The prefix: unkind (an adjective) and a root without affixes.
    Fixture u("unkind");
    VarStruct *pos = &u.g().homog_pos;
    univ::setShort(*pos, 0);
    // The root is given as starting at position 2, between un and kind, which leaves the prefix
    // outside it to decide.
    EXPECT_EQ(get_root_POS_from_morph(u.rx, u.left(0), u.ptr(u.at(2)), u.right(0), u.right(0), pos),
              0);
    EXPECT_EQ(pos->sval, u.g().pos_adj.sval);
    // Here the root starts where the word does, so there is no affix to judge by and the answer is
    // 94.
    EXPECT_EQ(get_root_POS_from_morph(u.rx, u.left(0), u.left(0), u.right(0), u.right(0), pos), 94);
}

// The tags build up from one check to the next, so the order of the lines matters: seemed first
// lacks its ed, then lacks a be before it, and passes only when both are there. The not between
// them is stepped over.
TEST(Homographs, CopulaVerbs) {
    Fixture f("was not seemed glorp");
    TestSet copulas(f.rx, st::copula_verbs, {"was"});
    TestSet passive(f.rx, st::passive_copula_verbs, {"seemed"});
    // Membership in copula_verbs is enough here: was has no tag yet at this point.
    EXPECT_EQ(is_copula_verb(f.rx, f.left(0), f.right(0)), 0);
    EXPECT_EQ(is_copula_verb(f.rx, f.left(2), f.right(2)), 94);  // not ed
    f.tag(2, "verb/ed");
    EXPECT_EQ(is_copula_verb(f.rx, f.left(2), f.right(2)), 94);  // no be before
    f.tag(0, "aux/be");
    f.tag(1, "not");
    EXPECT_EQ(is_copula_verb(f.rx, f.left(2), f.right(2)), 0);
}

// ---- phrase predicates ----------------------------------------------------

TEST(PhrasePredicates, NounPhrases) {
    struct Case {
        const char *text;
        Tags tags;
        // The first asks only whether a noun phrase starts at word 0, the second whether the whole
        // span is one. "big dog runs" therefore begins one but is not one, because the verb is
        // left over.
        bool begins, is;  // begins_noun_phrase at word 0; is_noun_phrase over all
    };
    // Proper nouns may run together up to three: "ann bob cy" is a noun phrase and "ann bob cy
    // dee" is not, though it still begins one. A phrase that ends in a noun_adj, such as "the
    // big", also begins without being complete.
    const Case cases[] = {
        {"the man", {{0, "det"}, {1, "noun"}}, true, true},
        {"big red dog", {{0, "adj"}, {1, "adj"}, {2, "noun"}}, true, true},
        {"very big dog", {{0, "adv"}, {1, "adj"}, {2, "noun"}}, true, true},
        {"big runs", {{0, "adj"}, {1, "verb"}}, false, false},
        {"runs", {{0, "verb"}}, false, false},
        {"big dog runs", {{0, "adj"}, {1, "noun"}, {2, "verb"}}, true, false},
        {"the big", {{0, "det"}, {1, "noun_adj"}}, true, false},
        {"big", {{0, "noun_adj"}}, true, false},
        // A noun or a noun-adjective before the head is no adjective.
        {"the stone wall", {{0, "det"}, {1, "noun"}, {2, "noun"}}, true, false},
        {"the gold ring", {{0, "det"}, {1, "noun_adj"}, {2, "noun"}}, true, false},
        {"it", {{0, "pro"}}, true, true},
        {"ann bob cy", {{0, "noun/proper"}, {1, "noun/proper"}, {2, "noun/proper"}}, true, true},
        {"ann bob cy dee",
         {{0, "noun/proper"}, {1, "noun/proper"}, {2, "noun/proper"}, {3, "noun/proper"}},
         true,
         false},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        EXPECT_EQ(begins_noun_phrase(f.rx, f.left(0)) == 0, c.begins) << c.text;
        // The last word's right edge closes the span, so the text needs at least one word; with
        // none, size minus one would wrap round.
        EXPECT_EQ(is_noun_phrase(f.rx, f.left(0), f.right(f.words.size() - 1)) == 0, c.is)
            << c.text;
    }
    Fixture f("in the house");
    f.tag(0, "prep");
    f.tag(1, "det");
    f.tag(2, "noun");
    EXPECT_EQ(is_prep_phrase(f.rx, f.left(0), f.right(2)), 0);
    // The same words without the preposition are a noun phrase, and that alone does not make a
    // prepositional one.
    EXPECT_EQ(is_prep_phrase(f.rx, f.left(1), f.right(2)), 94);
}

TEST(PhrasePredicates, CopulasPickUpWordsAndClauses) {
    Fixture f("is not big and once");
    f.tag(0, "aux/be");
    f.tag(1, "not");
    f.tag(3, "conj/coord");
    EXPECT_EQ(preceded_by_copula_verb(f.rx, f.left(1)), 0);
    // From big the search passes over not and reaches is. The two checks after it fail because
    // nothing stands before is, and because the word before and is an adjective's place, not a
    // copula.
    EXPECT_EQ(preceded_by_copula_verb(f.rx, f.left(2)), 0);
    EXPECT_EQ(preceded_by_copula_verb(f.rx, f.left(0)), 94);
    EXPECT_EQ(preceded_by_copula_verb(f.rx, f.left(3)), 94);
    EXPECT_EQ(is_pick_up_word(f.rx, f.left(3), f.right(3)), 0);
    EXPECT_EQ(is_pick_up_word(f.rx, f.left(2), f.right(2)), 94);
    EXPECT_EQ(is_clause_indicator(f.rx, f.left(4), f.right(4)), 94);
    // once counts as a clause indicator only after it is tagged as an adverb; the same call failed
    // one line earlier.
    f.tag(4, "adv");
    EXPECT_EQ(is_clause_indicator(f.rx, f.left(4), f.right(4)), 0);
    // big has no tag, so the set alone makes it a clause indicator.
    TestSet set(f.rx, st::clause_indicators, {"big"});
    EXPECT_EQ(is_clause_indicator(f.rx, f.left(2), f.right(2)), 0);
}

// ---- state names ------------------------------------------------------------

TEST(StateNames, OneAndTwoWords) {
    // The comma takes no index: New is word 3, York word 4, and the York that stands alone is word
    // 6.
    Fixture f("Texas and texas, New York and York");
    TestSet one(f.rx, st::state_names, {"texas"});
    TestSet two(f.rx, st::two_word_states, {"new york"});
    // The set's texas is lower case, so the capital in the text does not hinder the match, and a
    // one-word name is found in either direction.
    EXPECT_EQ(state_name_leftward(f.rx, f.left(0), f.right(0)), 0);
    EXPECT_EQ(state_name_rightward(f.rx, f.left(0), f.right(0)), 0);
    // Lower case: leftward finds it, rightward wants the capital.
    EXPECT_EQ(state_name_leftward(f.rx, f.left(2), f.right(2)), 0);
    EXPECT_EQ(state_name_rightward(f.rx, f.left(2), f.right(2)), 94);
    // New York from either end; the word after is kept in next1.
    EXPECT_EQ(state_name_leftward(f.rx, f.left(4), f.right(4)), 0);
    // Leftward starts at York and looks back to New; rightward starts at New and looks ahead to
    // York. Both put together the one member "new york".
    EXPECT_EQ(state_name_rightward(f.rx, f.left(3), f.right(3)), 0);
    EXPECT_EQ(univ::ptrOf(f.g().next1_left), f.leftSync(4));
    // York alone is no state.
    EXPECT_EQ(state_name_leftward(f.rx, f.left(6), f.right(6)), 94);
    // Word 6 has and before it and nothing after it, so neither direction can complete the pair.
    EXPECT_EQ(state_name_rightward(f.rx, f.left(6), f.right(6)), 94);
}

}  // namespace
