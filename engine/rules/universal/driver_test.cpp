// The sentence driver and input reading with test stand-ins of the later
// procedures they call.
#include <gtest/gtest.h>

#include "driver_test_util.h"

using namespace univ_test;

namespace {

// Brackets keep the boundaries between elements visible, so one string comparison checks count,
// order and content.
std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &x : v) s += "[" + x + "]";
    return s;
}

}  // namespace

// With no sentence mark the text stays in the input, spaces shown as underscores, until
// remaining() takes it and empties the input.
TEST(Driver, TextWithoutAMarkWaitsForTheRemainingCall) {
    DriverRig r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.sentences("hello world"), 0);
    EXPECT_EQ(joined(r.rec.sentences), "");
    EXPECT_EQ(inpText(r.rx), "hello_world");
    EXPECT_EQ(r.remaining(nullptr), 0);
    EXPECT_EQ(joined(r.rec.sentences), "[hello_world]");
    EXPECT_EQ(inpText(r.rx), "");
}

// The trailing "Five" has no mark, so it stays behind after both sentences are taken.
TEST(Driver, TwoSentencesInOneCallAreTakenAndTheRestWaits) {
    DriverRig r;
    EXPECT_EQ(r.sentences("One two. Three four? Five"), 0);
    EXPECT_EQ(joined(r.rec.sentences), "[One_two.][Three_four?]");
    EXPECT_EQ(inpText(r.rx), "Five");
}
