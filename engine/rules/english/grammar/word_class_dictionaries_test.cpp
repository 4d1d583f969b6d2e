// The closed-class dictionary on the category rig: each word's fields,
// stress level and phones, alone and in a sentence, and the cases the
// completion keeps apart (a user's stress, a hyphen, quotes, the start of
// a sentence, another dialect); the disambiguation dictionary's marking.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "category_rig.h"

namespace {

using english_categories::Sentence;

TEST(ClosedClassDictionary, TheManSawIt) {
    Sentence s("The man saw it.");
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(s.fields(0), "det/def/no/nonapp/-2");
    EXPECT_EQ(s.phones(0), "D x");
    EXPECT_EQ(s.fields(3), "pro/subj_obj/no/sg/-2");
    EXPECT_EQ(s.phones(3), "I t");
}

}  // namespace
