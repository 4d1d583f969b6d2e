// The chart as read: inp and char_count for a pinyin and an English
// sentence, printed by the run time's chart print.
#include <string>

#include <gtest/gtest.h>
#include <rulix/chart_print.h>
#include <rulix/rulix_logio.h>

#include "driver_test_util.h"

using namespace univ_test;

namespace {

int noNormalizer(Rulix_This_Struct *, VarStruct *const *) {
    return 0;
}

std::string printInput(Rig &r) {
    DynaBuf *out = dynaBufNew(256);
    // The program output gets a text buffer beside its null file.
    int lf = vffind_lf(r.rx, "pgmout");
    EXPECT_GE(lf, 0);
    EXPECT_EQ(logicalFileAddPhysical(
                  r.rx, lf, "listing.buf", &dynaBufFileClass_glob, out, LF_MODE_OUTPUT),
              1);
    EXPECT_EQ(logicalFileOpen(r.rx, "pgmout", LF_MODE_OUTPUT), 1);
    const unsigned char spec[] = {2, stm::inp, 0, stm::char_count, 0};
    const unsigned char none[2] = {0, 0};
    EXPECT_EQ(lf_print_rulix(r.rx, lf, nullptr, nullptr, spec, 0, 0, none, 0, 0, 200), 1);
    logicalFileRemovePhysical(r.rx, lf, "listing.buf", 0);
    std::string text(dynaBufContents(out), dynaBufLength(out));
    dynaBufDelete(out);
    return text;
}

}  // namespace

TEST(ChartPrint, InputAsReadForPinyinAndEnglish) {
    struct Case {
        const char *text;
        const char *inp;
        std::vector<int> counts;
        const char *print;  // the separator prints as its byte, 0x1F
    };
    const Case cases[] = {
        // A token and the separator before it count apart; the last one
        // takes the blank that ends the line.
        {"ni3 hao3, shi4jie4.",
         "ni3_hao3,_shi4jie4.",
         {3, 4, 9, 10, 20},
         "inp:        |n|i|3|\x1f|h|a|o|3|,|\x1f |s|h|i|4|j|i|e|4|.|||\n"
         "char_count: |3    |4|9        |10|20                ||\n\n"},
        {"Hello, dear  world!",
         "Hello,_dear_ world!",
         {6, 7, 11, 13, 20},
         "inp:        |H|e|l|l|o|,|\x1f|d|e|a|r|\x1f|' '|w|o|r|l|d|!|||\n"
         "char_count: |6          |7|11     |13   |20          ||\n\n"},
    };
    for (const Case &c : cases) {
        Rig r(false);
        r.plugins.service[svc::normalize_text] = noNormalizer;
        ASSERT_EQ(engsynStart(r.rx), 0);
        EXPECT_EQ(r.sentences(c.text), 0);
        EXPECT_EQ(inpText(r.rx), c.inp);
        EXPECT_EQ(charCounts(r.rx), c.counts);
        EXPECT_EQ(printInput(r), c.print);
    }
}
