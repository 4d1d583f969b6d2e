// Numbers read digit by digit (years, telephone numbers, brand numbers) and
// numbers that stay cardinals, with annotations in text off and on: through
// romanizer.so alone and through the whole system (libulx, the romanizer,
// the engine's phonetic notation). Both switches and both paths must give
// the same syllables.
#include <string>

#include <gtest/gtest.h>

#include "pinyin_compare.h"
#include "rom_convert_text.h"
#include "romanizer_alone.h"
#include "system_speaker.h"

namespace {

using namespace systest;

struct DigitRow {
    const char *text;
    const char *pinyin;
    // A cardinal: the digits the romanizer hands to the engine with
    // annotations off (the engine reads them); null when read digit by digit.
    const char *cardinal;
};

const DigitRow kDigitRows[] = {
    // A year before 年, as the normaliser's date reader takes it.
    {"他生于1987年。", "ta1 sheng1 yu2 yi1 jiu3 ba1 qi1 nian2", nullptr},
    {"2008年奥运会", "er4 ling2 ling2 ba1 nian2 ao4 yun4 hui4", nullptr},
    // After a telephone word; 1 is yao1.
    {"请打电话62345678。", "qing3 da3 dian4 hua4 liu4 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    {"电话62345678", "dian4 hua4 liu4 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    {"电话６２３４５６７８", "dian4 hua4 liu4 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    {"传真：81234567", "chuan2 zhen1 ba1 yao1 er4 san1 si4 wu3 liu4 qi1", nullptr},
    // Without a keyword: a mobile number standing alone, two groups with an
    // area code, three groups.
    {"请联系13812345678。",
     "qing3 lian2 xi4 yao1 san1 ba1 yao1 er4 san1 si4 wu3 liu4 qi1 ba1",
     nullptr},
    {"13812345678", "yao1 san1 ba1 yao1 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    {"有事请打021-87654321找我。",
     "you3 shi4 qing3 da3 ling2 er4 yao1 ba1 qi1 liu4 wu3 si4 san1 er4 yao1 zhao3 wo3",
     nullptr},
    {"010-12345678", "ling2 yao1 ling2 yao1 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    {"号是12-345-678", "hao4 shi4 yao1 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    // The area code in brackets, half or full width, a space or a hyphen
    // after it: the brackets cut the number in two, and both halves are
    // the telephone number's.
    {"请拨打(021)87654321。",
     "qing3 bo1 da3 ling2 er4 yao1 ba1 qi1 liu4 wu3 si4 san1 er4 yao1",
     nullptr},
    {"（0571）8888-6666", "ling2 wu3 qi1 yao1 ba1 ba1 ba1 ba1 liu4 liu4 liu4 liu4", nullptr},
    {"(010) 12345678", "ling2 yao1 ling2 yao1 er4 san1 si4 wu3 liu4 qi1 ba1", nullptr},
    // A brand's number.
    {"波音747", "bo1 yin1 qi1 si4 qi1", nullptr},
    // Cardinals stay cardinals: an amount, numbers in a row, a count, a
    // brand name with another number, 11 digits that are no mobile number,
    // a year-month-day date.
    {"我有1987块钱", "wo3 you3 yi4 qian1 jiu3 bai3 ba1 shi2 qi1 kuai4 qian2", "1987"},
    {"数字 123 456", "shu4 zi4 yi4 bai3 er4 shi2 san1 si4 bai3 wu3 shi2 liu4", "123"},
    {"来了15个人", "lai2 le0 shi2 wu3 ge4 ren2", "15"},
    // Brackets without an area code, or too few digits after one.
    {"(12)345", "shi2 er4 san1 bai3 si4 shi2 wu3", "345"},
    {"(021)123", "ling2 er4 yi1 yi4 bai3 er4 shi2 san1", "123"},
    // Near a telephone word, but a sum of money.
    {"电话费100元", "dian4 hua4 fei4 yi4 bai3 yuan2", "100"},
    {"波音7474", "bo1 yin1 qi1 qian1 si4 bai3 qi1 shi2 si4", "7474"},
    {"共12345678901人",
     "gong4 yi4 bai3 er4 shi2 san1 yi4 si4 qian1 wu3 bai3 liu4 shi2 qi1 wan4 ba1 qian1 jiu3 bai3 "
     "ling2 yi1 ren2",
     "12345678901"},
};

// Syllables and tones right (a third tone before a third may be spoken as
// the second), none missing, none extra.
void expectReading(const DigitRow &r, const std::vector<Syllable> &got, const char *path,
                   int annotations, const std::string &raw) {
    std::vector<Syllable> want = syllablesOf(r.pinyin);
    Score s = compare(want, got);
    EXPECT_TRUE(s.syllables == static_cast<int>(want.size()) && s.tonesRight == s.syllables)
        << r.text << " through " << path << ", annotations " << annotations << ": want " << r.pinyin
        << ", got " << spell(got) << " (" << raw << ")";
}

TEST(DigitReadings, RomanizerAloneInBothModes) {
    RomanizerAlone romanizer;
    ASSERT_NE(nullptr, romanizer.rom) << dlerror();
    for (int annotations : {0, 1})
        for (const DigitRow &r : kDigitRows) {
            RomConversion c = romConvertText(romanizer.rom, r.text, annotations, 0);
            if (!annotations && r.cardinal)
                EXPECT_NE(std::string::npos, c.out.find(std::string("_") + r.cardinal + " "))
                    << r.text << ": the digits go to the engine: " << c.out;
            else
                expectReading(r, romanizerSyllables(c.out), "romanizer.so", annotations, c.out);
        }
}

TEST(DigitReadings, WholeSystemInBothModes) {
    system_speaker::Speaker speaker;
    ASSERT_NE(NULL_ULX_HAND, speaker.h);
    ASSERT_TRUE(speaker.useBuffer());
    for (int annotations : {0, 1}) {
        ASSERT_EQ(0, ulxSetParam(speaker.h, ulxAnnotationsInText, annotations));
        for (const DigitRow &r : kDigitRows) {
            std::string notation = speaker.phonemes(r.text);
            expectReading(r, engineSyllables(notation), "the engine", annotations, notation);
        }
    }
}

}  // namespace
