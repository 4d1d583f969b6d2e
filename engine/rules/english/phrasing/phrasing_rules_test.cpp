// The English break rules on the fixture rig: a sentence tagged by hand,
// one word made the current one, the potential-break driver asked about
// it; the answer is the priority and where the word's right end went.
#include <gtest/gtest.h>
#include <rules_english/phrasing.h>

#include <string>
#include <vector>

#include "../word_classes/testsupport/fixture_rig.h"

namespace {

using english_categories::Fixture;

TEST(EnglishBreakRules, PriorityAndMovedEndByCase) {
    struct Case {
        const char *text;
        std::vector<const char *> tags;  // per word; "" keeps the pass's
        size_t word;                     // W
        int priority;
        size_t rightEnd;  // the word whose end word_right ends at
    } cases[] = {
        // A subordinator: 2.
        {"we left because it snowed",
         {"pro/subj", "verb", "conj/subord", "pro/subj", "verb"},
         2,
         2,
         2},
        // so that: 2, and the walk passes that.
        {"we left so that we ate",
         {"pro/subj", "verb", "conj/so", "comp/that", "pro/subj", "verb"},
         2,
         2,
         3},
        // as takes the next words with it, even with no break (as tall
        // as a tree).
        {"he is as tall as a tree",
         {"pro/subj", "aux/be", "adv/as", "adj", "adv/as", "det/indef", "noun"},
         2,
         0,
         5},
        // A preposition after not: none; of before a wh-word: the weakest.
        {"it is not in the box", {"pro", "aux/be", "not", "prep", "det/def", "noun"}, 3, 0, 3},
        {"the question of what to do",
         {"det/def", "noun", "prep/of", "wh", "prep/inf", "verb"},
         2,
         4,
         2},
        // A wh-word after a verb: none; after a noun: 3.
        {"i know where he went", {"pro/subj", "verb", "wh", "pro/subj", "verb"}, 2, 0, 2},
        {"the place where he went", {"det/def", "noun", "wh", "pro/subj", "verb"}, 2, 3, 2},
        // but between two adjectives: the default 4; whereas: 2.
        {"it was small but clean and quite new",
         {"pro", "aux/be", "adj", "conj/coord", "adj", "conj/coord", "adv", "adj"},
         3,
         4,
         3},
        {"he stayed whereas she left the town",
         {"pro/subj", "verb", "conj/coord", "pro/subj", "verb", "det/def", "noun"},
         2,
         2,
         2},
        // Fewer than three words after W: the later rules are not tried.
        {"we left and she stayed", {"pro/subj", "verb", "conj/coord", "pro/subj", "verb"}, 2, 0, 2},
        // A subject pronoun after an object pronoun: 2, but none after a
        // verb of telling.
        {"we met him she left the town",
         {"pro/subj", "verb", "pro/obj", "pro/subj", "verb", "det/def", "noun"},
         3,
         2,
         3},
        {"we tell him she left the town",
         {"pro/subj", "verb", "pro/obj", "pro/subj", "verb", "det/def", "noun"},
         3,
         0,
         3},
        // Otherwise a subject pronoun breaks only after the listed word
        // (said that | she), and not when a form of be stands before that;
        // after an opening clause or phrase it gets none.
        {"he said that she left the town",
         {"pro/subj", "verb", "comp/that", "pro/subj", "verb", "det/def", "noun"},
         3,
         2,
         3},
        {"the truth is that she left the town",
         {"det/def", "noun", "aux/be", "comp/that", "pro/subj", "verb", "det/def", "noun"},
         4,
         0,
         4},
        {"when it snowed they went home early",
         {"wh", "pro/subj", "verb", "pro/subj", "verb", "noun", "adv"},
         3,
         0,
         3},
        // Two auxiliaries: a modal second gets 2, an unlisted pair none.
        {"what we do will matter to them",
         {"wh", "pro/subj", "aux/does", "aux/modal", "verb", "prep/inf", "pro/obj"},
         3,
         2,
         3},
        {"we have been gone for years",
         {"pro/subj", "aux/hav", "aux/be", "verb/ed", "prep", "noun"},
         2,
         0,
         2},
        // yet before a noun phrase: 2.
        {"he is tired yet he runs every day",
         {"pro/subj", "aux/be", "adj", "adv", "pro/subj", "verb", "quant", "noun"},
         3,
         2,
         3},
        // A verb after a subject that a prepositional phrase ends: 2.
        {"copies of the old books are sold in this shop",
         {"noun", "prep/of", "det/def", "adj", "noun", "aux/be", "adj", "prep", "dem", "noun"},
         5,
         2,
         5},
        // A subject whose phrase after the preposition holds a noun as a
        // modifier, or a noun-adjective, is no noun phrase: none.
        {"copies of the school books are sold in this shop",
         {"noun", "prep/of", "det/def", "noun", "noun", "aux/be", "adj", "prep", "dem", "noun"},
         5,
         0,
         5},
        {"copies of the gold books are sold in this shop",
         {"noun", "prep/of", "det/def", "noun_adj", "noun", "aux/be", "adj", "prep", "dem", "noun"},
         5,
         0,
         5},
        // than before the and a word that begins one: 3 (the one, the ones).
        {"it is better than the ones we had",
         {"pro/subj", "aux/be", "adj", "conj/than", "det/def", "noun", "pro/subj", "verb"},
         3,
         3,
         3},
        {"it is better than the one we had",
         {"pro/subj", "aux/be", "adj", "conj/than", "det/def", "pro", "pro/subj", "verb"},
         3,
         3,
         3},
        // No break before a noun, whatever the rules would say.
        {"we saw because houses fell",
         {"pro/subj", "verb", "conj/subord", "noun", "verb"},
         3,
         0,
         3},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        ASSERT_EQ(f.run(), 0) << c.text;
        for (size_t i = 0; i < c.tags.size(); i++)
            if (*c.tags[i]) f.tag(i, c.tags[i]);
        f.current(c.word);
        RuleGlobals &g = f.g();
        univ::setShort(g.break_priority, 0);
        find_eng_potential_phrase(f.rx);
        EXPECT_EQ(g.break_priority.sval, c.priority) << c.text;
        EXPECT_EQ(univ::ptrOf(g.word_right), f.rightSync(c.rightEnd)) << c.text;
    }
}

// The obligatory break, before a coordinating conjunction only: one that
// ends a stretch, or closes a series after a comma (the word before the
// comma, the one after it and the second after the conjunction of one
// category); never at the start of a stretch or at the major phrase's end.
TEST(EnglishBreakRules, ObligatoryBreakBeforeAConjunction) {
    struct Case {
        const char *text;
        std::vector<const char *> tags;
        std::vector<size_t> boundaryAfter;  // words a phrase boundary follows
        size_t word;
        bool breaks;
    } cases[] = {
        {"apples pears and the plums", {"noun", "noun", "conj/coord", "det", "noun"}, {0}, 2, true},
        {"apples pears and the sweet", {"noun", "noun", "conj/coord", "det", "adj"}, {0}, 2, false},
        {"apples pears and the plums", {"noun", "noun", "conj/coord", "det", "noun"}, {}, 2, false},
        {"we sat and they danced", {"pro", "verb", "conj/coord", "pro", "verb"}, {2}, 2, true},
        {"we sat and they danced", {"pro", "verb", "conj/coord", "pro", "verb"}, {1}, 2, false},
        {"we sat and", {"pro", "verb", "conj/coord"}, {}, 2, false},
        {"we sat then they danced", {"pro", "verb", "adv", "pro", "verb"}, {2}, 2, false},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        ASSERT_EQ(f.run(), 0) << c.text;
        for (size_t i = 0; i < c.tags.size(); i++) f.tag(i, c.tags[i]);
        for (size_t i : c.boundaryAfter) univ::makePosition(f.rx, stm::inton_phr, f.rightSync(i));
        VarStruct prio{};
        prio.kind = VK_SHORT;
        const int r = find_eng_obligatory_phrase(f.rx, f.left(c.word), f.right(c.word), &prio);
        EXPECT_EQ(r == 0, c.breaks) << c.text;
        EXPECT_EQ(prio.sval, c.breaks ? 1 : 0) << c.text;
    }
}

}  // namespace
