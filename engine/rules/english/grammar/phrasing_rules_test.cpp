// The English phrasing rules on the category rig: words tagged by hand
// where a test needs a class the category pass does not give, the break
// walk of the phrase builder over the whole sentence as one stretch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rules_universal/phrasing_procs.h>

#include "fixture_rig.h"

namespace {

using english_categories::Fixture;

// The sentence as one major phrase, its ends positions of the phrase
// stream, with English current and the categories marked.
struct Stretch : Fixture {
    explicit Stretch(const std::string &s) : Fixture(s) {
        EXPECT_EQ(run(), 0);
        univ::makePosition(rx, stm::inton_phr, at(0));
        univ::makePosition(rx, stm::inton_phr, at(static_cast<int>(text.size())));
        univ::setShort(g().current_language, g().lang_english.sval);
    }
    // The break walk over the stretch: each word's priority.
    std::vector<int> priorities() {
        range(0, static_cast<int>(text.size()));
        VarStruct max{};
        max.kind = VK_SHORT;
        mark_potential_phrase_breaks(rx, &a, &b, &max);
        std::vector<int> out;
        for (size_t i = 0; i < words.size(); i++)
            out.push_back(static_cast<int16_t>(field(i, fld::word::brk_priority)));
        return out;
    }
};

// The driver's answer goes back through the hook: a rule that moves the
// word's right end on marks the words it passed, and the walk resumes
// after them (alone, "that" would have taken the wh-word's 3); one that
// moves the left end back puts the mark on the word before.
TEST(EnglishPhraseBreaks, TheHookHandsTheMovedWordEndsBack) {
    {
        Stretch s("we all left the house early so that we could eat");
        s.tag(6, "conj/so");
        s.tag(7, "wh/that");
        EXPECT_EQ(s.priorities(), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0}));
    }
    {
        Stretch s("we all waited in the cold almost until the sun came up");
        s.tag(7, "conj/subord");
        const std::vector<int> p = s.priorities();
        EXPECT_EQ(p[5], 0);
        EXPECT_EQ(p[6], 2);
        EXPECT_EQ(p[7], 2);
    }
}

}  // namespace
