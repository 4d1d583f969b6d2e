// The normaliser on its own: GB18030 in, normalised GB18030 out, with the
// readings written here in UTF-8.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "rominstance.h"
#include "rommodule.h"
#include "textprocess.h"
#include "utf8text.h"

namespace {

std::string normalise(TextProcess &tp, const std::string &gb) {
    std::string out;
    EXPECT_EQ(0, tp.processText(gb.data(), static_cast<int>(gb.size()), out));
    return out;
}

// One text through a fresh normaliser, in and out in UTF-8.
std::string reading(const char *utf8) {
    TextProcess tp(0x60000);
    std::string gb = gbText(utf8);
    EXPECT_FALSE(gb.empty() && *utf8) << utf8;
    return utf8Text(normalise(tp, gb).c_str());
}

struct Case {
    const char *in;
    const char *want;
};

// Each row is one text through a fresh normaliser.
const Case kCases[] = {
    // numbers
    {"1,234,567", "一百二十三万四千五百六十七"},
    {"1,23", "一,二十三"},
    {"3.14", "三点一四"},
    {"2.50", "二点五"},
    {"7.", "七."},
    {"50%", "百分之五十"},
    {"-5%", "负百分之五"},
    {"12‰", "千分之十二"},
    {"3.5‰", "千分之三点五"},
    {"3~5人", "三到五人"},
    {"10~15度", "十到十五度"},
    {"~5", "~五"},
    {"1e5", "一乘以十的五次方"},
    {"2e", "二e"},
    {"1/2", "二分之一"},
    {"5/3", "五除以三"},
    {"3:2", "三比二"},
    {"3∶2", "三比二"},
    {"是￥100", "是人民币一百元"},
    {"a:b", "a:b"},
    {"12345678901234567", "一二三四五六七八九零一二三四五六七"},
    {"1.2.3", "一点二点三"},
    {"10 15", "十，十五"},
    {"5 6", "五，六"},
    {"105和1005", "一百零五和一千零五"},
    {"100015", "十万零一十五"},
    {"100000000", "一亿"},
    {"1000000000000", "一万亿"},
    {"0123", "零一二三"},
    {"12路车", "十二路车"},
    {"100路车", "一百路车"},
    {"123路车", "一二三路车"},
    {"3室", "三室"},
    {"电话12345678", "电话幺二三四五六七八"},
    // telephone numbers without a keyword, brand numbers left as digits
    {"有事请打021-87654321找我。", "有事请打零二幺八七六五四三二幺找我。"},
    {"12-0345", "幺二零三四五"},
    {"请联系13812345678。", "请联系幺三八幺二三四五六七八。"},
    {"12345678901", "一百二十三亿四千五百六十七万八千九百零一"},
    {"K13812345678", "K一三八一二三四五六七八"},
    {"021-8765-", "零二一-八千七百六十五-"},
    {"波音747", "波音747"},
    {"波音 747。", "波音 747。"},
    {"波音7474", "波音七千四百七十四"},
    {"波音747.5", "波音七百四十七点五"},
    {"奔腾100", "奔腾100"},
    {"２００４", "二千零四"},
    // dates and times
    {"是2004-12-25, Sat", "是二零零四年十二月二十五日,星期六"},
    {"2004-12-25, Sat", "2004-12-25, Sat"},
    // In Chinese text (alone, the weekday makes the text English).
    {"日期2004-12-25 (Monday)", "日期二零零四年十二月二十五日,星期一"},
    {"'98/7/05", "一九九八年七月五日"},
    {"12/25/2004", "二零零四年十二月二十五日"},
    {"3/4", "四分之三"},
    {"03/04", "三月四日"},
    {"13/12/2004", "十三除以十二/二千零四"},
    {"2004/2/30", "二零零四年二月三十日"},
    {"99-1-1", "一九九九年一月一日"},
    // No date: three groups are a telephone number, as the engine reads them.
    {"79-1-1", "七九幺幺"},
    {"2004年", "二零零四年"},
    {"是9:05 PM", "是下午九点零五分"},
    {"14:30:15", "十四点三十分十五秒"},
    {"23:59", "二十三点五十九分"},
    {"12:60", "十二比六十"},
    {"24:00", "二十四比零"},
    {"3'05\"5", "三分零五秒五"},
    // currency
    {"RMB100", "人民币一百元"},
    {"HK$50", "港币五十元"},
    {"￥20", "人民币二十元"},
    {"$100", "一百美元"},
    {"EUR5", "五欧元"},
    {"是USD 5", "是USD 五"},
    // Latin text and addresses
    {"B2B", "B二B"},
    {"A4", "A四"},
    {"MP3", "MP三"},
    {"v2004", "v二零零四"},
    {"Win2000", "Win二千"},
    {"a0", "a零"},
    {"abc1000000000000000", "abc一千万亿"},
    {"abc12345678901234500", "abc一二三四五六七八九零一二三四五零零"},
    {"看http://p.q/x1", "看http, p点q斜杠x一"},
    {"写p.q@r.s", "写p.q@r.s"},
    {"写p@q@r", "写p @ q @ r"},
    {"看www.p.com", "看www.p.com"},
    {"好!!!", "好"},
    {"好!!", "好!!"},
    {"中　　文", "中 文"},
    {"中 文 ", "中 文"},
    {"ＡＢ１２", "AB一二"},
    {"１２３", "一百二十三"},
    {"hello a@b", "hello a@b"},
    {"meet me @ noon", "meet me @ noon"},
    {"a@b", "a@b"},
    {"x 12", "x 十二"},
    {"中文~zhong1 好", "中文~zhong1 好"},
    // annotations
    {"`card[123]", "一百二十三"},
    {"`ord[3]", "第三"},
    {"`card 12", "十二"},
    {"`bool[true]", "是"},
    {"`bool[false]", "否"},
    {"`card[ 12", "十二"},
    {"`date[2004-12-25]", "二零零四年十二月二十五日"},
    {"`time[0930]", "九点三十分"},
    {"`tel[12345678]", "幺二三四五六七八"},
    {"`pho 12345678/79", "幺二三四五六七八,或七九"},
    {"`pho 1234 5678 x 12", "幺二三四五六七八分机幺二"},
    {"`pho 12--34", "十二-负三十四"},
    {"`cur 100", "一百元"},
    {"`cur -5", "负五元"},
    {"`num 2*3", "二乘三"},
    {"`num 1=1", "一等于一"},
    {"3+4", "三+四"},
    {"`url www.p.com", "www点p点com"},
    {"`dat 2004", "二零零四年"},
    {"`dat 5", "五月"},
    {"`vb50好", "`vb50 好"},
    {"`ts12好", "好"},
    {"`xyz好", "好"},
    {"`numx 12", "十二"},
    {"`v2好", "好"},
    {"`l6.0好", "好"},
    {"`4好", "好"},
    {"`[+zhong1]好", "`[+zhong1]好"},
    {"` 好", "` 好"},
    {"\xef\xbd\x80num 12", "` num 十二"},
};

TEST(RomTextProcess, Readings) {
    for (const Case &c : kCases) EXPECT_EQ(c.want, reading(c.in)) << c.in;
}

// Bytes the UTF-8 table cannot hold: the single-byte euro sign.
TEST(RomTextProcess, EuroSign) {
    TextProcess tp(0x60000);
    EXPECT_EQ("五欧元",
              utf8Text(normalise(tp,
                                 "\x80"
                                 "5")
                           .c_str()));
    EXPECT_EQ("欧元符号", utf8Text(normalise(tp, "\x80").c_str()));
    EXPECT_EQ(gbText("负五欧元"), normalise(tp, "\x80-5"));
    // A trail byte and the next character spell 电话 only across a character
    // boundary: no phone context, so the digits are a number.
    EXPECT_EQ(std::string("\xC8\xB5\xE7\xBB\xB0\xA1") + gbText("一千二百三十四万五千六百七十八"),
              normalise(tp,
                        "\xC8\xB5\xE7\xBB\xB0\xA1"
                        "12345678"));
    EXPECT_EQ(gbText("电话幺二三四五六七八"), normalise(tp, gbText("电话12345678")));
    // A lead byte cut off at the end is dropped, never read past.
    EXPECT_EQ("a", normalise(tp, "a\x81"));
}

// Modes persist from text to text until an annotation changes them.
TEST(RomTextProcess, ModesAcrossTexts) {
    TextProcess tp(0x60000);
    auto r = [&](const char *utf8) { return utf8Text(normalise(tp, gbText(utf8)).c_str()); };
    EXPECT_EQ("二零零四", r("`dig 2004"));
    EXPECT_EQ("二零零四", r("2004"));
    EXPECT_EQ("二千零四", r("`nor 2004"));
    EXPECT_EQ("`ty1 二零零四", r("`ty1 2004"));
    EXPECT_EQ("二零零四", r("2004"));
    EXPECT_EQ("`ty0 二千零四", r("`ty0 2004"));
    EXPECT_EQ("`ts2 一二点五", r("`ts2 12.5"));
    EXPECT_EQ(TpDottedDigits, tp.modeWord());
    EXPECT_EQ("一二点五", r("12.5"));
    EXPECT_EQ("`ts0 十二点五", r("`ts0 12.5"));
    EXPECT_EQ(0u, tp.modeWord());
    // The say-as form ends its own mode.
    EXPECT_EQ("一百二十三 二千零四", r("`card[123] 2004"));
    EXPECT_EQ(0u, tp.modeWord() & 0xffff0000u);
}

// Readings longer than five bytes per input byte are written whole.
TEST(RomTextProcess, LongReadingsWhole) {
    TextProcess tp(0x60000);
    std::string in, want;
    for (int i = 0; i < 10000; ++i) {
        in += "1e1 ";
        want += i ? "，一乘以十的一次方" : "一乘以十的一次方";
    }
    EXPECT_TRUE(want == utf8Text(normalise(tp, in).c_str()));
    std::string euros(10000, '\x80'), wantEuro;
    for (int i = 0; i < 10000; ++i) wantEuro += "欧元符号";
    EXPECT_TRUE(wantEuro == utf8Text(normalise(tp, euros).c_str()));
}

// Long runs convert with work linear in their length: the bytes the readers
// look at, counted.
TEST(RomTextProcess, LongRunsLinear) {
    size_t big = getenv("ROMANIZER_LONG") ? 1 << 20 : 1 << 15;
    const char *units[] = {"7", "q", "1e1 ", "12:30 ", "1.", "a@", "(1-", "`card["};
    for (const char *unit : units) {
        for (const char *mode : {"", "`pho ", "`tim ", "`ts2 "}) {
            auto run = [&](size_t n) {
                std::string in = mode;
                while (in.size() < n) in += unit;
                TextProcess tp(0x60000);
                std::string out = normalise(tp, in);
                // Every byte but the dropped annotations is read.
                EXPECT_TRUE(!out.empty() || unit[0] == '`') << unit;
                return tp.bytesRead();
            };
            const unsigned long small = run(big / 16), large = run(big);
            // 16 times the text: at most 20 times the bytes looked at.
            EXPECT_LE(large, 20 * small + 1000)
                << "unit " << unit << " mode " << mode << ": " << small << " and " << large;
        }
    }
}

TEST(RomTextProcess, Entry) {
    TextProcess tp(0x60000);
    char *out = nullptr;
    int n = -1;
    EXPECT_FALSE(romNormalise(&tp, "12", 2, 0, &out, &n));
    EXPECT_EQ(nullptr, out);
    ASSERT_TRUE(romNormalise(&tp, "12", 2, 1, &out, &n));
    EXPECT_EQ(gbText("十二"), std::string(out, n));
    EXPECT_EQ(0, out[n]);
    free(out);
    std::string o;
    EXPECT_EQ(1, tp.processText(nullptr, 0, o));
    EXPECT_EQ(0, tp.processText("12", 0, o));
    EXPECT_EQ(gbText("十二"), o);
}

// Which texts take the pure-English pass: no Chinese character and a word
// of two letters or more; asking about a text leaves what
// the last one took.
TEST(RomTextProcess, PureEnglishPass) {
    const struct {
        const char *in;
        bool english;
    } rows[] = {
        {"I was born in 1990.", true},
        {"It costs $5.50 today.", true},
        {"ｉｔ ｃｏｓｔｓ ５", true},  // full-width letters are Latin too
        {"我有3个apple。", false},
        {"It costs 5元.", false},
        {"MP3", false},
        {"$100", false},
        {"a b 12", false},
        {"`card[12] dollars", true},  // a say-as form read in English
        {"`card[12]", false},
        {"我有`card[12]个", false},
        // Words touching punctuation, digits and signs are English words.
        {"It's a well-known fact: 1st place, $13.99.", true},
        {"Hi, you!", true},
        {"(Yes) 3:2.", true},
        {"It is 72°F, £3 or €5.", true},
        {"“Yes,” she said.", true},
        {"2004-12-25 (Monday)", true},
        // Letters joined to digits, signs or addresses are codes.
        {"RMB100", false},
        {"HK$50", false},
        {"me@abc.com", false},
        {"www.p.com", false},
        {"3:2 A4", false},
    };
    for (const auto &r : rows) {
        TextProcess tp(0x60000);
        std::string gb = gbText(r.in);
        EXPECT_EQ(r.english, tp.isPureEnglish(gb.data(), static_cast<int>(gb.size()))) << r.in;
        normalise(tp, gb);
        EXPECT_EQ(r.english, tp.tookPureEnglishPass()) << r.in;
        std::string other = gbText(r.english ? "中文" : "plain words");
        EXPECT_EQ(!r.english, tp.isPureEnglish(other.data(), static_cast<int>(other.size())));
        EXPECT_EQ(r.english, tp.tookPureEnglishPass()) << r.in;
    }
}

// An ordinal the text already marks with 第 takes no second one.
TEST(RomTextProcess, SayAsOrdinalAfterItsMark) {
    EXPECT_EQ("第 三 名", reading("第`ord[3]名"));
    EXPECT_EQ("第 三 名", reading("第 `ord 3名"));
    EXPECT_EQ("他 第三", reading("他`ord[3]"));
}

// The SSML filter's say-as forms in an English sentence: the English text
// the engine reads for each; what no form fits stays as it was written.
TEST(RomTextProcess, SayAsInAnEnglishSentence) {
    const struct {
        const char *in, *out;
    } rows[] = {
        {"She came `ord[3].", "She came 3rd."},
        {"The `ord[21] and `ord[112] and `ord[1002] rows.", "The 21st and 112th and 1,002nd rows."},
        {"I have `card[1234] cats.", "I have 1,234 cats."},
        {"It is `card[-3.5] here.", "It is -3.5 here."},
        {"It is `card 42 here.", "It is 42 here."},
        {"Row `card[abc] here.", "Row abc here."},
        {"Call `tel[555-1234] now.", "Call 5 5 5, 1 2 3 4 now."},
        {"Call `telpunc[+86 10 1234] now.", "Call plus 8 6, 1 0, 1 2 3 4 now."},
        {"Born `dateymd[2026-12-25] here.", "Born December 25th, 2026 here."},
        {"Born `datemdy[03/15/2004] here.", "Born March 15th, 2004 here."},
        {"Born `datedmy[1/2/2003] here.", "Born February 1st, 2003 here."},
        {"Born `datemy[12/2026] here.", "Born December 2026 here."},
        {"Born `datedm[22/7] here.", "Born July 22nd here."},
        {"Born `dateymd[20261225] here.", "Born December 25th, 2026 here."},
        {"Born `datemdy[13/45/2004] here.", "Born 13/45/2004 here."},
        {"Meet at `time[1030] today.", "Meet at 10:30 today."},
        {"Meet at `time[0905] today.", "Meet at 9:05 today."},
        {"Meet at `time[10:30] today.", "Meet at 10:30 today."},
        {"It costs `cur[USD5.50] now.", "It costs $5.50 now."},
        {"It costs `cur[EUR1.05] now.", "It costs 1 euro 5 cents now."},
        {"It costs `cur[2.5GBP] now.", "It costs 2 pounds 50 pence now."},
        {"It costs `cur[JPY300] now.", "It costs 300 yen now."},
        {"It costs `cur[XYZ3] now.", "It costs XYZ3 now."},
        {"The answer is `bool[true].", "The answer is yes."},
        {"The answer is `bool[false].", "The answer is no."},
        {"An open `ord[3 form.", "An open 3 form."},
    };
    for (const auto &r : rows) {
        TextProcess tp(0x60000);
        EXPECT_EQ(r.out, normalise(tp, r.in)) << r.in;
        EXPECT_TRUE(tp.tookPureEnglishPass()) << r.in;
    }
}

// Through the instance: a text with annotations on is spoken as its reading
// with annotations off.
class RomNormalisedSentence : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr)); }
    void TearDown() override {
        if (rom) {
            EXPECT_EQ(0, rom->release());
        }
    }
    std::string convert(const std::string &gb, int annotations) {
        EXPECT_EQ(1, rom->addText(gb.data(), static_cast<int>(gb.size()), annotations));
        std::string all;
        for (size_t i = 0; i <= gb.size() * 8 + 2; ++i) {
            char *out = nullptr;
            int rc = rom->processSentence(&out, 1);
            if (rc == 0) return all;
            EXPECT_EQ(2, rc);
            if (rc != 2 || !out) return all;
            all += out;
        }
        ADD_FAILURE() << "the input does not advance";
        return all;
    }
    RomInstance *rom = nullptr;
};

TEST_F(RomNormalisedSentence, SpokenAsItsReading) {
    const Case kPairs[] = {
        {"RMB100", "人民币一百元"},
        {"$100", "一百美元"},
        {"EUR5", "五欧元"},
        {"50%", "百分之五十"},
        {"-5%", "负百分之五"},
        {"3:2", "三比二"},
        {"3∶2", "三比二"},
        {"是￥100", "是人民币一百元"},
        {"1,234,567", "一百二十三万四千五百六十七"},
        {"3.14", "三点一四"},
        {"1e5", "一乘以十的五次方"},
        {"1/2", "二分之一"},
        {"5/3", "五除以三"},
        {"1.2.3", "一点二点三"},
        {"12路车", "十二路车"},
        {"123路车", "一二三路车"},
        {"`pho 5234-5678/79", "五二三四五六七八,或七九"},
        {"是2004-12-25, Sat", "是二零零四年十二月二十五日,星期六"},
        {"'98/7/05", "一九九八年七月五日"},
        {"12/25/2004", "二零零四年十二月二十五日"},
        {"03/04", "三月四日"},
        {"2004年", "二零零四年"},
        {"14:30:15", "十四点三十分十五秒"},
        {"3'05\"5", "三分零五秒五"},
        {"B2B", "B二B"},
        {"Win2000", "Win二千"},
        {"好!!!", "好"},
        {"１２３", "一百二十三"},
        {"`card[123]", "一百二十三"},
        {"`ord[3]", "第三"},
        {"`bool[true]", "是"},
        {"`bool[false]", "否"},
        {"`xyz好", "好"},
        {"`v2好", "好"},
    };
    for (const Case &c : kPairs) {
        // Each row on an instance of its own: modes outlive a text.
        ASSERT_EQ(0, rom->release());
        rom = nullptr;
        ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr));
        std::string spoken = convert(gbText(c.in), 1);
        std::string reading = convert(gbText(c.want), 0);
        EXPECT_FALSE(reading.empty()) << c.want;
        EXPECT_EQ(reading, spoken) << c.in;
    }
    // The euro sign from UCS-2 or UTF-8 text (A2E3) is read as the byte.
    EXPECT_EQ(convert(gbText("价格五欧元"), 0), convert(gbText("价格€5"), 1));
    EXPECT_EQ(convert(gbText("欧元符号好"), 0), convert(gbText("€好"), 1));
    // The euro sign is one byte the UTF-8 table cannot hold.
    EXPECT_EQ(convert(gbText("五欧元"), 0),
              convert("\x80"
                      "5",
                      1));
}

// The mode word lives in the instance's normaliser, from text to text.
TEST_F(RomNormalisedSentence, ModesAcrossTexts) {
    EXPECT_EQ(convert(gbText("二零零四"), 0), convert("`dig 2004", 1));
    EXPECT_EQ(convert(gbText("二零零四"), 0), convert("2004", 1));
    EXPECT_EQ(convert(gbText("二千零四"), 0), convert("`nor 2004", 1));
}

// Readings longer than five bytes per input byte are written whole and all
// input is consumed.
TEST_F(RomNormalisedSentence, LongReadings) {
    std::string in, want;
    for (int i = 0; i < 2000; ++i) {
        in += "1e1 ";
        want += i ? "，一乘以十的一次方" : "一乘以十的一次方";
    }
    EXPECT_TRUE(convert(gbText(want.c_str()), 0) == convert(in, 1));
}

}  // namespace
