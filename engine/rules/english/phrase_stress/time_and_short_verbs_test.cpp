// The phrase-stress handlers of time words, short verbs and fixed
// expressions on fixture sentences: words tagged and stressed by hand, one
// phrase over the sentence, the neighbours bound as the driver binds them,
// then one handler on one word.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rules_english/phrase_stress.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>

#include "../morphology/test_set.h"
#include "../word_classes/testsupport/fixture_rig.h"
#include "time_and_short_verbs.h"

namespace tshv_test {
namespace {

using english_categories::Fixture;
using english_test::TestSet;
namespace st = dict_no::set;

// A found_word_ptr at no word's left end.
constexpr int kInside = -1;

struct Stress : Fixture {
    size_t n;
    Stress(const std::string &s, const std::vector<std::string> &tags,
           const std::vector<int> &levels)
        : Fixture(s), n(words.size()) {
        for (size_t i = 0; i < n; i++) {
            if (i < tags.size() && !tags[i].empty()) tag(i, tags[i]);
            set(i, fld::word::stress_level, i < levels.size() ? levels[i] : 1);
        }
        EXPECT_TRUE(phrase(0, n - 1)) << s;
    }
    // W := word i, its neighbours and found_word_ptr as the driver sets them.
    void on(size_t i) {
        current(i);
        VarStruct three{};
        univ::setShort(three, 3);
        set_adjacent_word_ptrs(rx, &three, &three);
        univ::setPtr(rx, g().found_word_ptr, leftSync(i));
    }
    VarStruct *pl() { return left(0); }
    VarStruct *pr() { return right(n - 1); }
    std::vector<int> levels() const {
        std::vector<int> out;
        for (size_t i = 0; i < n; i++) out.push_back(stress(i));
        return out;
    }
    // The word whose left end found_word_ptr holds, or kInside.
    int found() {
        RObj f = univ::ptrOf(g().found_word_ptr);
        for (size_t i = 0; i < n; i++)
            if (f == leftSync(i)) return static_cast<int>(i);
        return kInside;
    }
    void annotate(size_t i, const char *value) {
        set(i, fld::word::annot, chartValueIndex(stm::word, fld::word::annot, value));
    }
};

enum class H { time, shortVerbs, eitherOr, named, soForth, things, ofMine, titles };

int runHandler(Stress &s, H h) {
    switch (h) {
    case H::time:
        return handle_time_adverbials(s.rx, s.pl());
    case H::shortVerbs:
        return handle_short_verbs(s.rx, s.pr());
    case H::eitherOr:
        return handle_either_or(s.rx);
    case H::named:
        return handle_named(s.rx);
    case H::soForth:
        return handle_so_forth(s.rx);
    case H::things:
        return handle_things(s.rx, s.pr());
    case H::ofMine:
        return handle_of_mine(s.rx);
    case H::titles:
        return handle_titles(s.rx);
    }
    return -1;
}

struct Case {
    const char *text;
    std::vector<std::string> tags;
    std::vector<int> levelsIn;
    size_t word;
    int result;
    std::vector<int> levelsOut;
    int found;             // the word found_word_ptr names afterwards
    const char *category;  // W's category afterwards ("" unchecked)
};

void expectAll(H h, const std::vector<Case> &cases,
               const std::vector<std::string> &shortVerbs = {}) {
    for (const Case &c : cases) {
        Stress s(c.text, c.tags, c.levelsIn);
        std::unique_ptr<TestSet> verbs;
        if (!shortVerbs.empty())
            verbs = std::make_unique<TestSet>(s.rx, st::short_verbs, shortVerbs);
        s.on(c.word);
        EXPECT_EQ(runHandler(s, h), c.result) << c.text;
        EXPECT_EQ(s.levels(), c.levelsOut) << c.text;
        EXPECT_EQ(s.found(), c.found) << c.text;
        if (*c.category) {
            EXPECT_EQ(s.category(c.word), c.category) << c.text;
        }
    }
}

TEST(TimeAdverbials, KindOneAtTheEndOfAClause) {
    expectAll(
        H::time,
        {
            // A stressed noun before: W lowered, the walk goes on with it.
            {"we met John yesterday",
             {"pro/subj", "verb", "noun", "noun"},
             {-1, 1, 1, 1},
             3,
             0,
             {-1, 1, 1, 0},
             3,
             "adv"},
            // A stressed adjective: dealt with too.
            {"it was cold today",
             {"pro", "aux/be", "adj", "noun"},
             {-1, -1, 1, 1},
             3,
             0,
             {-1, -1, 1, 0},
             2,
             "adv"},
            // An unstressed pronoun: no class fits, the handler fails
            // with W an adverb.
            {"we saw him yesterday",
             {"pro/subj", "verb", "pro/obj", "noun"},
             {-1, 1, -1, 1},
             3,
             94,
             {-1, 1, -1, 1},
             3,
             "adv"},
            // No W-1: kind 1 is not tried, nor is any other kind.
            {"yesterday we came",
             {"noun", "pro/subj", "verb"},
             {1, -1, 1},
             0,
             94,
             {1, -1, 1},
             0,
             "noun"},
            // The adverb singled out: it keeps its stress.
            {"open today only", {"adj", "noun", "adv"}, {1, 1, 1}, 1, 94, {1, 1, 1}, 1, "adv"},
            {"we wait until today",
             {"pro", "verb", "prep", "noun"},
             {-1, 1, -1, 1},
             3,
             94,
             {-1, 1, -1, 1},
             3,
             "adv"},
            {"we met only yesterday",
             {"pro", "verb", "adv", "noun"},
             {-1, 1, 1, 1},
             3,
             94,
             {-1, 1, 1, 1},
             3,
             "adv"},
            // Always background, or after a negated auxiliary.
            {"everyone texts nowadays",
             {"pro2", "verb", "adv"},
             {1, 1, 1},
             2,
             0,
             {1, 1, 0},
             1,
             "adv"},
            {"I didn't yesterday",
             {"pro/subj", "aux/does/-/negat", "noun"},
             {-1, -1, 1},
             2,
             0,
             {-1, -1, 0},
             1,
             "adv"},
        });
}

TEST(TimeAdverbials, KindTwoAgain) {
    expectAll(
        H::time,
        {
            {"never again", {"adv", "adv"}, {1, 1}, 1, 0, {1, 1}, 1, ""},
            {"again and again", {"adv", "conj/coord", "adv"}, {1, -1, 1}, 2, 0, {1, -1, 1}, 0, ""},
            {"and again", {"conj/coord", "adv"}, {-1, 1}, 1, 0, {-1, 1}, 1, ""},
            {"we will be there again",
             {"pro", "aux/modal", "aux/be", "there", "adv"},
             {-1, -1, -1, 1, 1},
             4,
             0,
             {-1, -1, -1, 1, 1},
             4,
             ""},
            // At the end after an unstressed word of no class: only the
            // walk moves on.
            {"do it again", {"verb", "pro/obj", "adv"}, {1, -1, 1}, 2, 0, {1, -1, 1}, 1, ""},
            // Otherwise lowered, and a does auxiliary before it raised,
            // unless it is negated.
            {"he does again today",
             {"pro/subj", "aux/does", "adv", "noun"},
             {-1, -1, 1, 1},
             2,
             0,
             {-1, 1, 0, 1},
             2,
             ""},
            {"he doesn't again today",
             {"pro/subj", "aux/does/-/negat", "adv", "noun"},
             {-1, -1, 1, 1},
             2,
             0,
             {-1, -1, 0, 1},
             2,
             ""},
        });
}

TEST(TimeAdverbials, KindThreeDayAfterOneOrSome) {
    expectAll(
        H::time,
        {
            // W-1 one becomes an unstressed adjective before the cases.
            {"we left one day",
             {"pro/subj", "verb", "-/one", "noun"},
             {-1, 1, 1, 1},
             3,
             0,
             {-1, 1, 0, 0},
             1,
             "noun"},
            {"for one day", {"prep", "-/one", "noun"}, {-2, 1, 1}, 2, 0, {-2, 0, 1}, 0, ""},
            {"thirty one days", {"numb/num", "-/one", "noun"}, {1, 1, 1}, 2, 0, {1, 0, 1}, 0, ""},
            {"but one day", {"conj/coord", "-/one", "noun"}, {-1, 1, 1}, 2, 0, {-1, 1, 0}, 1, ""},
            // till this day: the demonstrative raised, till dealt with.
            {"till this day", {"prep", "dem/non/sg", "noun"}, {-2, -1, 1}, 2, 0, {-2, 1, 0}, 0, ""},
            // some day: some dealt with as it stands.
            {"we left some day",
             {"pro", "verb", "quant/some", "noun"},
             {-1, 1, -2, 1},
             3,
             0,
             {-1, 1, -2, 1},
             2,
             ""},
            // A longer W-1 that ends in some: the position handed over
            // lies inside it.
            {"we left handsome day",
             {"pro", "verb", "quant/some", "noun"},
             {-1, 1, 1, 1},
             3,
             0,
             {-1, 1, 1, 1},
             kInside,
             ""},
        });
    // The inside position is inside W-1, where some begins.
    Stress s("we left handsome day", {"pro", "verb", "quant/some", "noun"}, {-1, 1, 1, 1});
    s.on(3);
    ASSERT_EQ(handle_time_adverbials(s.rx, s.pl()), 0);
    RObj f = univ::ptrOf(s.g().found_word_ptr);
    int letters = 0;
    for (RObj o = s.leftSync(2); o && o != f; o = rxRightOf(s.rx, o, stm::inp))
        if (!rxIsSync(o)) letters++;
    EXPECT_EQ(letters, 4);
}

TEST(TimeAdverbials, Helpers) {
    struct OneCase {
        const char *tag;
        int result;
        int level;
        const char *category;
    } ones[] = {
        {"undef/one", 0, 0, "adj"},
        {"numb/num", 94, 1, "numb"},
    };
    for (const OneCase &c : ones) {
        Stress s("one", {c.tag}, {1});
        EXPECT_EQ(convert_1_to_one(s.rx, s.left(0), s.right(0)), c.result) << c.tag;
        EXPECT_EQ(s.stress(0), c.level) << c.tag;
        EXPECT_EQ(s.category(0), c.category) << c.tag;
    }
    // A be after a wh-word, before a pronoun anchor, takes the stress.
    Stress s("where was he today", {"wh", "aux/be", "pro/subj", "noun"}, {-1, -1, -1, 1});
    s.on(3);
    EXPECT_EQ(destress_time_words(s.rx, s.pl(), s.left(2), s.right(2)), 0);
    EXPECT_EQ(s.levels(), (std::vector<int>{-1, 1, -1, 0}));
}

// Members of the short verbs for these fixtures.
const std::vector<std::string> kShort = {"cut",
                                         "cutting",
                                         "paste",
                                         "pasting",
                                         "bound",
                                         "hand",
                                         "go",
                                         "help",
                                         "try",
                                         "shut",
                                         "plans",
                                         "lead",
                                         "care",
                                         "place",
                                         "cup",
                                         "fall"};

TEST(ShortVerbs, CasesThatSettleTheWord) {
    expectAll(
        H::shortVerbs,
        {
            // Already a noun: fails, the next handler is tried.
            {"the cut", {"det/def", "noun"}, {-2, 1}, 1, 94, {-2, 1}, 1, "noun"},
            // Not a short verb.
            {"we glorp", {"pro", "undef"}, {-1, 1}, 1, 94, {-1, 1}, 1, "undef"},
            // Two verbs of one form: both verbs; a phrase-initial -ing
            // noun first makes W a noun.
            {"cut and paste",
             {"undef/-/ambig", "conj/coord", "undef/-/ambig"},
             {1, -1, 1},
             2,
             0,
             {1, -1, 1},
             0,
             "verb"},
            {"cutting and pasting",
             {"noun/ing", "conj/coord", "undef/ing"},
             {1, -1, 1},
             2,
             0,
             {1, -1, 1},
             0,
             "noun"},
            // bound to before a verb, be one to three words before.
            {"he is bound to win",
             {"pro", "aux/be", "undef", "prep/inf", "verb"},
             {-1, -1, 1, -2, 1},
             2,
             0,
             {-1, -1, -1, -2, 1},
             2,
             ""},
            {"he is not so bound to win",
             {"pro", "aux/be", "not", "adv/so", "undef", "prep/inf", "verb"},
             {-1, -1, 1, 1, 1, -2, 1},
             4,
             0,
             {-1, -1, 1, 1, -1, -2, 1},
             4,
             ""},
            {"off hand", {"adv", "undef"}, {1, 1}, 1, 0, {1, 1}, 0, ""},
            // go opening the phrase before a stressed word.
            {"go home", {"undef", "noun"}, {1, 1}, 0, 0, {0, 1}, 0, ""},
            {"it might help", {"pro", "aux/modal", "undef"}, {-1, -1, 1}, 2, 0, {-1, -1, 1}, 2, ""},
            // give it a try at the end: the walk goes on before give; a
            // longer word that ends in give hands over a position
            // inside it.
            {"we give it a try",
             {"pro", "verb", "pro", "det", "undef"},
             {-1, 1, -1, -2, 1},
             4,
             0,
             {-1, 1, -1, -2, 1},
             1,
             ""},
            {"we forgive it a try",
             {"pro", "verb", "pro", "det", "undef"},
             {-1, 1, -1, -2, 1},
             4,
             0,
             {-1, 1, -1, -2, 1},
             kInside,
             ""},
            // An -ing word after a singular demonstrative: nothing.
            {"this cutting", {"dem/non/sg", "undef/ing"}, {-1, 1}, 1, 0, {-1, 1}, 1, "undef"},
            {"making plans", {"verb/ing", "undef"}, {1, 1}, 1, 0, {1, 1}, 1, "noun"},
            {"take care of it",
             {"verb", "undef", "prep/of", "pro"},
             {1, 1, -2, -1},
             1,
             0,
             {1, 1, -2, -1},
             1,
             "noun"},
            {"it took place", {"pro", "verb", "undef"}, {-1, 1, 1}, 2, 0, {-1, 1, 1}, 1, "noun"},
            {"a cup of tea",
             {"det", "undef", "prep/of", "noun"},
             {-2, 1, -2, 1},
             1,
             0,
             {-2, 1, -2, 1},
             1,
             "noun"},
            {"fall apart", {"undef", "adv"}, {1, 1}, 0, 0, {1, 1}, 0, "verb"},
            {"these plans", {"dem/non/pl", "undef"}, {-1, 1}, 1, 0, {-1, 1}, 1, "noun"},
        },
        kShort);
}

TEST(ShortVerbs, ParticleTakesTheVerbsLevel) {
    // A stressed particle after W leaves W as it is; then up gets W's level.
    for (int verb : {1, 0}) {
        Stress s("shut up the shop", {"verb", "prep", "det/def", "noun"}, {verb, 1, -2, 1});
        TestSet verbs(s.rx, st::short_verbs, kShort);
        s.on(0);
        EXPECT_EQ(handle_short_verbs(s.rx, s.pr()), 0);
        EXPECT_EQ(s.stress(1), verb) << verb;
    }
}

TEST(ShortVerbs, SameTense) {
    struct TenseCase {
        const char *x, *y;
        int result;
    } cases[] = {
        {"undef/-/sg", "verb/-/sg", 0},
        {"undef/-/ambig", "verb/-/nonapp", 0},
        {"verb/ed", "verb/ed", 0},
        {"verb/ing", "verb/ing", 0},
        {"verb/-/sg", "verb/-/ambig", 94},
        {"verb/ing/sg", "verb/ed/pl", 94},
    };
    for (const TenseCase &c : cases) {
        Stress s("cut paste", {c.x, c.y}, {1, 1});
        EXPECT_EQ(are_same_tense(s.rx, s.left(0), s.left(1)), c.result) << c.x << " " << c.y;
    }
}

TEST(FixedExpressions, EitherNamedSoForthOfMine) {
    expectAll(H::eitherOr,
              {
                  {"either red or blue", {"conj"}, {1, 1, -1, 1}, 0, 0, {0, 1, -1, 1}, 0, ""},
                  {"neither red nor blue", {"conj"}, {1, 1, -1, 1}, 0, 0, {0, 1, -1, 1}, 0, ""},
                  // The or straight after W is passed over.
                  {"either or", {"conj"}, {1, -1}, 0, 0, {1, -1}, 0, ""},
                  {"either way", {"det"}, {1, 1}, 0, 0, {1, 1}, 0, ""},
                  {"whether or not", {"conj"}, {1, -1, 1}, 0, 94, {1, -1, 1}, 0, ""},
              });
    expectAll(
        H::named,
        {
            {"a boy named Sue",
             {"det", "noun", "verb", "noun"},
             {-2, 1, 1, 1},
             2,
             0,
             {-2, 1, 0, 1},
             2,
             ""},
            {"a boy named sue",
             {"det", "noun", "verb", "noun"},
             {-2, 1, 1, 1},
             2,
             0,
             {-2, 1, 1, 1},
             2,
             ""},
            {"the name Smith", {"det/def", "noun", "noun"}, {-2, 1, 1}, 1, 0, {-2, 0, 1}, 1, ""},
            {"a name Smith", {"det/indef", "noun", "noun"}, {-2, 1, 1}, 1, 94, {-2, 1, 1}, 1, ""},
        });
    expectAll(
        H::soForth,
        {
            {"and so forth", {"conj/coord", "adv/so", "adv"}, {-1, -1, 1}, 2, 0, {-1, 1, 0}, 0, ""},
            // In mid-phrase before a noun: fails, the walk unmoved.
            {"and so forth things",
             {"conj/coord", "adv/so", "adv", "noun"},
             {-1, -1, 1, 1},
             2,
             94,
             {-1, -1, 1, 1},
             2,
             ""},
        });
    expectAll(H::ofMine,
              {
                  {"a friend of mine",
                   {"det", "noun", "prep/of", "pro/nomposs"},
                   {-2, 1, -2, 1},
                   3,
                   0,
                   {-2, 1, -2, 0},
                   3,
                   ""},
                  {"all of mine",
                   {"quant", "prep/of", "pro/nomposs"},
                   {-1, -2, 1},
                   2,
                   94,
                   {-1, -2, 1},
                   2,
                   ""},
                  // No W-2.
                  {"of mine", {"prep/of", "pro/nomposs"}, {-2, 1}, 1, 94, {-2, 1}, 1, ""},
              });
}

TEST(FixedExpressions, Things) {
    expectAll(
        H::things,
        {
            // that sort of thing: thing kept at 0 by a user's mark.
            {"that sort of thing",
             {"dem/non/sg", "noun", "prep/of", "noun"},
             {-1, 1, -2, 1},
             3,
             0,
             {1, 0, -2, 0},
             0,
             ""},
            // No W-3: not that frame; thing after of is left alone.
            {"sort of thing", {"noun", "prep/of", "noun"}, {1, -2, 1}, 2, 0, {1, -2, 1}, 2, ""},
            {"he likes things", {"pro", "verb", "undef"}, {-1, 1, 1}, 2, 0, {-1, 1, 0}, 2, "noun"},
            {"some things change",
             {"quant/some", "undef", "verb"},
             {-2, 1, 1},
             1,
             0,
             {1, 0, 1},
             0,
             "noun"},
            {"all things", {"quant", "undef"}, {-1, 1}, 1, 0, {-1, 1}, 1, "noun"},
            // At the phrase's start: neither things case applies.
            {"things happen", {"undef", "verb"}, {1, 1}, 0, 94, {1, 1}, 0, "undef"},
            {"the same thing", {"det/def", "adj", "noun"}, {-2, 1, 1}, 2, 0, {-2, 1, 0}, 0, ""},
            {"the real thing", {"det/def", "adj", "noun"}, {-2, 1, 1}, 2, 0, {-2, 1, 1}, 0, ""},
            {"the best thing is",
             {"det/def", "adj", "noun", "aux/be"},
             {-2, 1, 1, -1},
             2,
             0,
             {-2, 1, 0, -1},
             0,
             ""},
            {"the thing", {"det/def", "noun"}, {-2, 1}, 1, 0, {-2, 0}, 1, ""},
            {"a single thing", {"det", "adj", "noun"}, {-2, 1, 1}, 2, 0, {-2, 1, 0}, 1, ""},
            {"another thing", {"det", "noun"}, {1, 1}, 1, 0, {1, 0}, 0, ""},
            {"a nice thing", {"det", "adj", "noun"}, {-2, 1, 1}, 2, 0, {-2, 1, 1}, 2, ""},
        });
    // Its user's mark keeps thing at 0 when a later rule raises it.
    Stress s("that sort of thing", {"dem/non/sg", "noun", "prep/of", "noun"}, {-1, 1, -2, 1});
    s.on(3);
    ASSERT_EQ(handle_things(s.rx, s.pr()), 0);
    VarStruct one{};
    univ::setShort(one, 1);
    mark_word_stress(s.rx, s.left(3), &one);
    EXPECT_EQ(s.stress(3), 0);
}

TEST(FixedExpressions, Titles) {
    expectAll(
        H::titles,
        {
            {"Professor Smith came", {"noun", "noun", "verb"}, {1, 1, 1}, 0, 0, {0, 1, 1}, 0, ""},
            {"John Smith came", {"noun", "noun", "verb"}, {1, 1, 1}, 0, 0, {0, 1, 1}, 0, ""},
            {"the professor came", {"det", "noun", "verb"}, {-2, 1, 1}, 1, 94, {-2, 1, 1}, 1, ""},
            {"Professor smith", {"noun", "noun"}, {1, 1}, 0, 94, {1, 1}, 0, ""},
            // The last word: no W+1.
            {"we met Professor", {"pro", "verb", "noun"}, {-1, 1, 1}, 2, 94, {-1, 1, 1}, 2, ""},
            // Titles that keep their stress, but before another title.
            {"King George", {"noun", "noun"}, {1, 1}, 0, 94, {1, 1}, 0, ""},
            {"Queen Mother", {"noun", "noun"}, {1, 1}, 0, 0, {0, 1}, 0, ""},
            {"Glorp Smith", {"noun", "noun"}, {1, 1}, 0, 94, {1, 1}, 0, ""},
        });
    // North before a place's second word: no title, whatever the sets say.
    Stress s("North Carolina", {"noun", "noun"}, {1, 1});
    TestSet titles(s.rx, st::title_words, {"north"});
    s.on(0);
    EXPECT_EQ(handle_titles(s.rx), 94);
    EXPECT_EQ(s.stress(0), 1);
}

TEST(FixedExpressions, UserStressKeepsItsLevel) {
    // The handler succeeds; the word marked by the user keeps its level.
    Stress s("the same thing", {"det/def", "adj", "noun"}, {-2, 1, 1});
    s.annotate(2, "str");
    s.on(2);
    EXPECT_EQ(handle_things(s.rx, s.pr()), 0);
    EXPECT_EQ(s.stress(2), 1);
    Stress t("Professor Smith", {"noun", "noun"}, {1, 1});
    t.annotate(0, "str_acc");
    t.on(0);
    EXPECT_EQ(handle_titles(t.rx), 0);
    EXPECT_EQ(t.stress(0), 1);
}

TEST(InsideAWord, TheWalkGoesOnWithTheWordBefore) {
    // Both cases hand the driver a position inside the capitalised word;
    // the walk goes on with John, which the title handler then lowers
    // before that capitalised word, and skips the words between.
    struct WalkCase {
        const char *text;
        std::vector<std::string> tags;
        std::vector<int> levels;
    } cases[] = {
        {"John Handsome day", {"noun", "quant/some", "noun"}, {0, 1, 1}},
        {"John Forgive it a try", {"noun", "verb", "pro", "det", "undef"}, {0, 1, -1, -2, 1}},
    };
    for (const WalkCase &c : cases) {
        std::vector<int> in(c.levels.size(), 1);
        for (size_t i = 1; i < in.size(); i++) in[i] = c.levels[i];
        Stress s(c.text, c.tags, in);
        TestSet verbs(s.rx, st::short_verbs, kShort);
        EXPECT_EQ(adjust_eng_word_stress(s.rx, s.pl(), s.pr()), 0) << c.text;
        EXPECT_EQ(s.levels(), c.levels) << c.text;
    }
}

TEST(ThroughTheDriver, AFailedHandlerLetsTheNextOneTry) {
    // A time adverb with no word before it: kind 1 is not tried, kind 2
    // is (again opening the phrase keeps its level, and the handler
    // succeeds, so no later handler lowers it).
    {
        Stress s("again we came", {"adv", "pro/subj", "verb"}, {1, -1, 1});
        TestSet times(s.rx, st::time_adverbials, {"again"});
        s.on(0);
        EXPECT_EQ(handle_time_adverbials(s.rx, s.pl()), 0);
        EXPECT_EQ(s.levels(), (std::vector<int>{1, -1, 1}));
        EXPECT_EQ(s.category(0), "adv");
    }
    // A short verb already a noun: the short-verb handler fails and the
    // either-or handler after it lowers the word.
    Stress s("either red or blue", {"noun", "adj", "conj/coord", "adj"}, {1, 1, -1, 1});
    TestSet verbs(s.rx, st::short_verbs, {"either"});
    s.on(0);
    EXPECT_EQ(handle_short_verbs(s.rx, s.pr()), 94);
    EXPECT_EQ(adjust_eng_word_stress(s.rx, s.pl(), s.pr()), 0);
    EXPECT_EQ(s.stress(0), 0);
}

TEST(FixedExpressions, NamedAsTheAnalysisLeavesIt) {
    // The morph analysis gives named's stem its e back (n a m e e d); it
    // still reads as named, and termed as it stands.
    for (const char *text : {"a boy named Sue", "a style termed Baroque"}) {
        Stress s(text, {"det", "noun", "verb", "noun"}, {-2, 1, 1, 1});
        s.analyse(2);
        s.on(2);
        EXPECT_EQ(handle_named(s.rx), 0) << text;
        EXPECT_EQ(s.stress(2), 0) << text;
    }
}

}  // namespace
}  // namespace tshv_test
