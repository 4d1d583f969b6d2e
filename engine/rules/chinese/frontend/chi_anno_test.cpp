// The Chinese word-category and input-type annotations through the
// annotation reader: what the next word will copy, and what is read out.
#include <gtest/gtest.h>

#include <cstdint>

#include "annotation_test_util.h"

using namespace univ_test;

namespace {

// The word the annotation went to, as the reader left it.
int wordField(AnnoRig &r, int f) {
    const AnnoSnapshot s = r.snap();
    return f == fld::word::category     ? s.category
           : f == fld::word::subcat     ? s.subcat
           : f == fld::word::str_patten ? s.pattern
                                        : s.foreign;
}

}  // namespace

TEST(ChineseAnnotations, WordCategory) {
    namespace wc = val::word_category;
    namespace ws = val::word_subcat;
    struct Case {
        const char *text;
        int category, subcat, pattern, foreign;
    } cases[] = {
        // Category, subcategory, stress digits with 1 and 3 exchanged.
        {"`gNa23.2_ ni3", wc::noun, ws::ani, 21, 0},
        {"`gMm.4_ ni3", wc::numb, ws::digit, 0, 0},
        {"`gAs.2_ ni3", wc::adj, ws::status, 0, 0},
        {"`gVl13.2_ ni3", wc::verb, 0, 31, 0},  // no verb subcategory "l": passed over
        {"`gQt2.2_ ni3", wc::quant, ws::tq, 2, 0},
        {"`gDt.2_ ni3", wc::adv, ws::dtime, 0, 0},
        {"`gDm.2_ ni3", wc::adv, ws::dtime, 0, 0},
        {"`gNt.2_ ni3", wc::noun, ws::title, 0, 0},
        {"`gRi.2_ ni3", wc::pro, ws::pque, 0, 0},
        {"`gV.2_ ni3", wc::verb, 0, 0, 0},        // a category letter alone
        {"`gCu213.2_ ni3", wc::conj, 0, 231, 0},  // no subcategories at all
        // The foreign letter keeps the category.
        {"`gFu.5_ ni3", 0, 0, 0, 1},
        // No category letter: the letters are passed over, digits still read.
        {"`gxy2.2_ ni3", 0, 0, 2, 0},
        // A pattern past 16 bits (the romanizer's default for eight
        // syllables) is cut to them.
        {"`gN21212123.2_ ni3", wc::noun, 0, static_cast<int16_t>(23232321), 0},
        // What stands first is the category character, a digit too.
        {"`g213.2_ ni3", 0, 0, 31, 0},
    };
    for (const Case &c : cases) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        r.send(c.text);
        EXPECT_EQ(wordField(r, fld::word::category), c.category) << c.text;
        EXPECT_EQ(wordField(r, fld::word::subcat), c.subcat) << c.text;
        EXPECT_EQ(wordField(r, fld::word::str_patten), c.pattern) << c.text;
        EXPECT_EQ(wordField(r, fld::word::forgn) == val::word_forgn::yes, c.foreign == 1) << c.text;
        // Nothing of a well-formed annotation is read out, and the word stays.
        EXPECT_EQ(r.names(), "") << c.text;
        EXPECT_NE(r.snap().inp.find("ni3"), std::string::npos) << c.text;
    }
}

// A foreign annotation after a category keeps that category.
TEST(ChineseAnnotations, ForeignKeepsCategory) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    r.send("`gNa.2_`gF.1_ ni3");
    EXPECT_EQ(wordField(r, fld::word::category), val::word_category::noun);
    EXPECT_EQ(wordField(r, fld::word::subcat), val::word_subcat::ani);
    EXPECT_EQ(wordField(r, fld::word::forgn), val::word_forgn::yes);
}

// Without a count: a category read holds for the next word, nothing read
// out (wo3 you3 `gF email); with no category either, the annotation is
// spelled out and what the reader set is withdrawn, so the spelled names
// are no foreign word for the English rules.
TEST(ChineseAnnotations, CategoryWithoutACount) {
    namespace wc = val::word_category;
    struct Case {
        const char *text;
        bool spelled;
        int category, subcat, pattern, foreign;
    } cases[] = {
        {"`gF ni3", false, 0, 0, 0, 1},
        {"`gNa ni3", false, wc::noun, val::word_subcat::ani, 0, 0},
        {"`gx3 ni3", true, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        r.send(c.text);
        EXPECT_EQ(r.names() != "", c.spelled) << c.text << ": " << r.names();
        EXPECT_EQ(wordField(r, fld::word::category), c.category) << c.text;
        EXPECT_EQ(wordField(r, fld::word::subcat), c.subcat) << c.text;
        EXPECT_EQ(wordField(r, fld::word::str_patten), c.pattern) << c.text;
        EXPECT_EQ(wordField(r, fld::word::forgn) == val::word_forgn::yes, c.foreign == 1) << c.text;
        EXPECT_NE(r.snap().inp.find("ni3"), std::string::npos) << c.text;
    }
}

TEST(ChineseAnnotations, InputType) {
    struct Case {
        const char *text, *spelled;
    } cases[] = {
        {"`ip ni3", ""},
        {"`ic ni3", ""},
        {"`iz ni3", "`:2 i:2 z:2"},
        {"`ipc ni3", "`:2 i:2 p:2 c:2"},
        {"`i ni3", "`:2 i:2"},
    };
    for (const Case &c : cases) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        r.send(c.text);
        EXPECT_EQ(r.names(), c.spelled) << c.text;
        EXPECT_NE(r.snap().inp.find("ni3"), std::string::npos) << c.text;
    }
}
