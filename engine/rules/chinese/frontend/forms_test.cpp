// The Chinese text forms on text read into inp, called as the front end
// calls them; what a listener hears is compared: the pinyin syllables
// (letters closed by a tone digit) left in inp, digits and signs that no
// reading replaced passed over as the word building passes over them.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <rules_chinese/frontend.h>
#include <rules_chinese/lexicon.h>
#include <rulix/rulekit_place.h>

#include "chidict_actions.h"
#include "chidict_literals.h"
#include "chiforms_literals.h"
#include "front2_test_util.h"
#include "front_test_util.h"

namespace {

using univ_test::TextRig;
constexpr int kChinese = 6;

// The syllables of inp: letters with the tone digit after them; a digit
// that follows no letter was not read and is not heard.
std::string spoken(const std::string &inp) {
    std::string out, letters;
    auto flush = [&](char tone) {
        if (letters.empty()) return;
        out += (out.empty() ? "" : " ") + letters + (tone ? std::string(1, tone) : "");
        letters.clear();
    };
    for (char c : inp) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            letters += c;
        else if (std::isdigit(static_cast<unsigned char>(c)) && !letters.empty())
            flush(c);
        else
            flush(0);
    }
    flush(0);
    return out;
}
// A field of the word the next built word copies.
void setWordVal(Rulix_This_Struct *rx, int field, int value) {
    rk::Proc p(rx, {});
    p.run(rk::action(rk::put_var_field(ruleGlobals(rx)->word_vals.ptr(), stm::word, field, value),
                     rk::succeed()));
}
// Of inp, the letters and digits (a mark read as no letter is not heard).
std::string heard(Rulix_This_Struct *rx) {
    RuleGlobals &g = *ruleGlobals(rx);
    std::string text;
    RObj end = univ::ptrOf(g.input_end_ptr);
    for (RObj o = rxRightOf(rx, univ::ptrOf(g.chart_first), stm::inp); o && o != end;
         o = rxRightOf(rx, o, stm::inp)) {
        if (rxIsSync(o)) continue;
        const int t = univ::charType(o);
        const bool kept =
            t == val::inp_character_type::letter || t == val::inp_character_type::digit;
        text += kept ? vstmtbl[stm::inp].fields[0].values[univ::inpSymbol(o)] : " ";
    }
    return spoken(text);
}

struct Rig : TextRig {
    // The character names and the digit reader with their Chinese targets,
    // which the module's table still holds back.
    explicit Rig(const std::string &text) : TextRig(text, kChinese) {
        plugins.hook[hook::char_name].chi = plug<&chi_char_name>;
        plugins.hook[hook::convert_lang_digits_to_words].chi = plug<&convert_chi_digits_to_words>;
    }
    // A word token over the characters i to j.
    void word(int i, int j) {
        VarStruct x{}, y{};
        univ::setPtr(rx, x, at(i));
        univ::setPtr(rx, y, at(j));
        front2_test::standInWords(rx, std::array<VarStruct *, 2>{&x, &y}.data());
        univ::setPtr(rx, x, nullptr);
        univ::setPtr(rx, y, nullptr);
    }
    int digits(int i, int j) {
        range(i, j);
        return convert_chi_digits_to_words(rx, &a, &b);
    }
};

struct Case {
    const char *text;
    const char *heard;
};

TEST(ChineseNumbers, ReadWithTheirMagnitudes) {
    const Case cases[] = {
        {"0", "ling2"},
        {"5", "wu3"},
        {"10", "shi2"},
        {"12", "shi2 er4"},
        {"20", "er4 shi2"},
        {"21", "er4 shi2 yi1"},
        {"100", "yi4 bai3"},
        {"105", "yi4 bai3 ling2 wu3"},
        {"115", "yi4 bai3 yi1 shi2 wu3"},
        {"200", "liang3 bai3"},
        {"1000", "yi4 qian1"},
        {"1001", "yi4 qian1 ling2 yi1"},
        {"2000", "liang3 qian1"},
        {"2345", "liang3 qian1 san1 bai3 si4 shi2 wu3"},
        {"10000", "yi2 wan4"},
        {"10005", "yi2 wan4 ling2 wu3"},
        {"20000", "liang3 wan4"},
        {"120000", "shi2 er4 wan4"},
        {"30000000", "san1 qian1 wan4"},
        {"123456789",
         "yi2 yi4 liang3 qian1 san1 bai3 si4 shi2 wu3 wan4 liu4 qian1 qi1 bai3 ba1 shi2 jiu3"},
        {"200000000", "liang3 yi4"},
        {"100000000000", "yi4 qian1 yi4"},
        {"1,234", "yi4 qian1 liang3 bai3 san1 shi2 si4"},
        // Thirteen digits and more: one by one.
        {"1234567890123", "yi1 er4 san1 si4 wu3 liu4 qi1 ba1 jiu3 ling2 yi1 er4 san1"},
        // A leading zero: the digits one by one.
        {"007", "ling2 ling2 qi1"},
        // A decimal point with digits after it.
        {"3.14", "san1 dian3 yi1 si4"},
    };
    for (const Case &c : cases) {
        const std::string number = c.text;
        Rig r("you3 " + number + " ge4");
        ASSERT_TRUE(r.started);
        r.word(0, 4);
        // The front end hands over the digits before a decimal point.
        const size_t digits =
            number.find('.') == std::string::npos ? number.size() : number.find('.');
        EXPECT_EQ(r.digits(5, 5 + static_cast<int>(digits)), 0) << c.text;
        EXPECT_EQ(heard(r.rx), std::string("you3 ") + c.heard + " ge4") << c.text;
    }
}

// The front end hands over only where the number starts: the reader finds
// its end (and gives it back after what it read).
TEST(ChineseNumbers, TheEndIsFoundFromTheStart) {
    const Case cases[] = {
        {"123", "yi4 bai3 er4 shi2 san1"},
        {"10005", "yi2 wan4 ling2 wu3"},
        {"1,234", "yi4 qian1 liang3 bai3 san1 shi2 si4"},
    };
    for (const Case &c : cases) {
        Rig r(std::string("you3 ") + c.text + " ge4");
        r.word(0, 4);
        EXPECT_EQ(r.digits(5, 5), 0) << c.text;
        EXPECT_EQ(heard(r.rx), std::string("you3 ") + c.heard + " ge4") << c.text;
        // Given back at the blank after the number's reading.
        RObj next = univ::inpRight(r.rx, univ::ptrOf(r.b));
        ASSERT_NE(next, nullptr) << c.text;
        EXPECT_EQ(univ::inpSymbol(next), val::inp_name::separator) << c.text;
    }
}

TEST(ChineseNumbers, YearModeTwoAndTheDecimalFlag) {
    Rig r("2008 12");
    r.g().year_mode.sval = 2;
    EXPECT_EQ(r.digits(5, 7), 0);
    EXPECT_EQ(r.digits(0, 4), 0);
    EXPECT_EQ(heard(r.rx), "er4 ling2 ling2 ba1 yi1 er4");
    Rig d("3.5");
    EXPECT_EQ(d.g().chi_decimal_point_seen.sval, 0);
    EXPECT_EQ(d.digits(0, 1), 0);
    EXPECT_EQ(d.g().chi_decimal_point_seen.sval, 1);
    // A point with no digit after it stays, and is not read.
    Rig e("3. ");
    EXPECT_EQ(e.digits(0, 1), 0);
    EXPECT_EQ(e.g().chi_decimal_point_seen.sval, 0);
    EXPECT_EQ(heard(e.rx), "san1");
}

// The digit names by place leave the caller's digit count as it was.
TEST(ChineseNumbers, DigitNamesKeepTheCallersCount) {
    for (const char *text : {"2", "1", "2345"}) {
        Rig r(text);
        r.g().digit_count.sval = 7;
        r.range(0, 1);
        EXPECT_EQ(chi_char_name(r.rx, &r.a, &r.b), 0) << text;
        EXPECT_EQ(r.g().digit_count.sval, 7) << text;
    }
    Rig p("010-1234-5678");
    p.g().digit_count.sval = 11;
    EXPECT_EQ(p.digits(0, 13), 0);
    EXPECT_EQ(p.g().digit_count.sval, 11);
}

TEST(ChineseDates, BothFormsYearFirstAndHyphensAreDates) {
    const Case cases[] = {
        {"2008/8/8", "er4 ling2 ling2 ba1 nian2 ba1 yue4 ba1 ri4"},
        {"2008-8-8", "er4 ling2 ling2 ba1 nian2 ba1 yue4 ba1 ri4"},
        {"2008.10.25", "er4 ling2 ling2 ba1 nian2 shi2 yue4 er4 shi2 wu3 ri4"},
        {"8/15/2008", "er4 ling2 ling2 ba1 nian2 ba1 yue4 shi2 wu3 ri4"},
        {"99/1/2", "jiu3 jiu3 nian2 yi1 yue4 er4 ri4"},
        // A telephone number stays one.
        {"010-1234-5678", "ling2 yi1 ling2 yi1 er4 san1 si4 wu3 liu4 qi1 ba1"},
    };
    for (const Case &c : cases) {
        const std::string text = c.text;
        Rig r(text + " hao3");
        EXPECT_EQ(r.digits(0, static_cast<int>(text.size())), 0) << c.text;
        EXPECT_EQ(heard(r.rx), std::string(c.heard) + " hao3") << c.text;
    }
    // Month, day, year needs the same separator twice.
    Rig r("8/15-2008");
    r.range(0, 9);
    const std::string before = univ_test::inpText(r.rx);
    EXPECT_EQ(convert_chi_date(r.rx, &r.a, &r.b), 94);
    EXPECT_EQ(univ_test::inpText(r.rx), before);
}

TEST(ChineseTimes, HoursMinutesAndThePartOfTheDay) {
    const Case cases[] = {
        {"8:30", "ba1 dian3 san1 shi2 fen1"},
        {"24:00", "er4 shi2 si4 dian3 ling2 fen1"},
        {"3:05:09", "san1 dian3 ling2 wu3 fen1 ling2 jiu3 miao3"},
        {"3:15 pm", "xia4 wu3 san1 dian3 shi2 wu3 fen1"},
        {"8:30 pm", "wan3 shang4 ba1 dian3 san1 shi2 fen1"},
        {"9:30 am", "shang4 wu3 jiu3 dian3 san1 shi2 fen1"},
        {"8 pm", "wan3 shang4 ba1 dian3"},
        {"8:30pm", "wan3 shang4 ba1 dian3 san1 shi2 fen1"},
        {"6pm", "xia4 wu3 liu4 dian3"},
        {"2:20", "liang3 dian3 er4 shi2 fen1"},
    };
    for (const Case &c : cases) {
        const std::string text = c.text;
        Rig r(text + " jian4");
        r.range(0, static_cast<int>(text.size()));
        EXPECT_EQ(convert_chi_time(r.rx, &r.a, &r.b), 0) << c.text;
        EXPECT_EQ(heard(r.rx), std::string(c.heard) + " jian4") << c.text;
    }
    for (const char *text : {"25:00", "8:60", "12"}) {
        Rig r(text);
        r.range(0, static_cast<int>(std::string(text).size()));
        const std::string before = univ_test::inpText(r.rx);
        EXPECT_EQ(convert_chi_time(r.rx, &r.a, &r.b), 94) << text;
        EXPECT_EQ(univ_test::inpText(r.rx), before) << text;
    }
}

TEST(ChineseYears, AYearOpensItsPhrase) {
    Rig r("1998 nian2");
    EXPECT_EQ(r.digits(0, 4), 0);
    EXPECT_EQ(heard(r.rx), "yi1 jiu3 jiu3 ba1 nian2");
    // After a word of the phrase it is a number.
    Rig n("you3 2000 ge4");
    n.word(0, 4);
    EXPECT_EQ(n.digits(5, 9), 0);
    EXPECT_EQ(heard(n.rx), "you3 liang3 qian1 ge4");
    // Off in year mode 0; two digits before the year word.
    Rig off("1998 nian2");
    off.g().year_mode.sval = 0;
    off.range(0, 4);
    EXPECT_EQ(convert_chi_year(off.rx, &off.a, &off.b), 94);
    Rig two("98 nian2");
    EXPECT_EQ(two.digits(0, 2), 0);
    EXPECT_EQ(heard(two.rx), "jiu3 ba1 nian2");
    Rig range("2008-2010 nian2");
    EXPECT_EQ(range.digits(0, 9), 0);
    EXPECT_EQ(heard(range.rx), "er4 ling2 ling2 ba1 dao4 er4 ling2 yi1 ling2 nian2");
    // A range before its year word is one after a word of the phrase too
    // (the romanizer's category mark before the year word: the rows of
    // system/englishtext).
    Rig after("zai4 2008-2010 nian2");
    after.word(0, 4);
    EXPECT_EQ(after.digits(5, 14), 0);
    EXPECT_EQ(heard(after.rx), "zai4 er4 ling2 ling2 ba1 dao4 er4 ling2 yi1 ling2 nian2");
    // A lone four-digit number there stays a number.
    Rig lone("zai4 2008 ge4");
    lone.word(0, 4);
    EXPECT_EQ(lone.digits(5, 9), 0);
    EXPECT_EQ(heard(lone.rx), "zai4 liang3 qian1 ling2 ba1 ge4");
}

TEST(ChinesePhoneNumbers, GroupsKeywordsAndPostcodes) {
    struct PhoneCase {
        const char *text;
        int from, to;
        int result;
        const char *heard;
    };
    const PhoneCase cases[] = {
        {"0755-1234", 0, 9, 0, "ling2 qi1 wu3 wu3 yi1 er4 san1 si4"},
        {"12-0345", 0, 7, 0, "yi1 er4 ling2 san1 si4 wu3"},
        {"12-34", 0, 5, 94, ""},
        {"dian4hua4 1234-5678", 10, 19, 0, "dian4 hua4 yi1 er4 san1 si4 wu3 liu4 qi1 ba1"},
        {"you2bian1 100080", 10, 16, 0, "you2 bian1 yi1 ling2 ling2 ling2 ba1 ling2"},
    };
    for (const PhoneCase &c : cases) {
        Rig r(c.text);
        const std::string word = c.text;
        if (c.from) r.word(0, c.from - 1);
        r.range(c.from, c.to);
        const std::string before = univ_test::inpText(r.rx);
        EXPECT_EQ(convert_chi_phone_and_postcode(r.rx, &r.a, &r.b), c.result) << c.text;
        if (c.result == 0)
            EXPECT_EQ(heard(r.rx), c.heard) << c.text;
        else
            EXPECT_EQ(univ_test::inpText(r.rx), before) << c.text;
    }
    // A hyphen of a telephone number is a pause, not a word.
    Rig r("0755-1234");
    r.range(0, 9);
    ASSERT_EQ(convert_chi_phone_and_postcode(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(r.g().hyphen_number_reading.sval, r.g().hyph_code_3.sval);
    EXPECT_EQ(r.g().number_format.sval, r.g().numf_phone.sval);
}

TEST(ChineseNumberForms, FractionsPercentDegreesAndMoney) {
    const Case cases[] = {
        {"3/4", "si4 fen1 zhi1 san1"},
        {"50%", "bai3 fen1 zhi1 wu3 shi2"},
        {"30\xb0", "san1 shi2 du4"},
        {"30\xb0"
         "C",
         "she4 shi4 san1 shi2 du4"},
        {"98\xb0"
         "F",
         "hua2 shi4 jiu3 shi2 ba1 du4"},
    };
    for (const Case &c : cases) {
        const std::string text = c.text;
        Rig r(text + " le0");
        int end = static_cast<int>(text.find_first_not_of("0123456789/"));
        EXPECT_EQ(r.digits(0, end < 0 ? static_cast<int>(text.size()) : end), 0) << c.text;
        EXPECT_EQ(heard(r.rx), std::string(c.heard) + " le0") << c.text;
    }
    // No denominator of zeros.
    Rig z("3/00");
    z.range(0, 4);
    EXPECT_EQ(convert_chi_fraction(z.rx, &z.a, &z.b), 94);
    // Money: the amount, then the currency.
    struct Money {
        const char *text;
        int code;
        const char *heard;
    };
    const Money money[] = {
        {"$5", 1, "wu3 mei3 yuan2"},
        {"$50", 1, "wu3 shi2 mei3 yuan2"},
        {"\x80"
         "3.5",
         7,
         "san1 dian3 wu3 ou1 yuan2"},
        {"\xa3"
         "20",
         4,
         "er4 shi2 ying1 bang4"},
        {"\xa5"
         "50",
         2,
         "wu3 shi2 yuan2"},
    };
    for (const Money &m : money) {
        Rig r(std::string(m.text) + " ba0");
        VarStruct code{}, none{};
        code.kind = none.kind = VK_SHORT;
        code.sval = static_cast<int16_t>(m.code);
        r.range(1, 1);
        EXPECT_EQ(convert_chi_monetary_exp(r.rx, &r.a, &r.b, &code, &none), 0) << m.text;
        EXPECT_EQ(heard(r.rx), std::string(m.heard) + " ba0") << m.text;
        // A number token: the front end builds the words of what was read.
        EXPECT_EQ(r.g().token_kind.sval, r.g().tok_number.sval) << m.text;
    }
    // Without an amount the sign is left to its name.
    Rig bare("$ ba0");
    VarStruct code{}, none{};
    code.kind = none.kind = VK_SHORT;
    code.sval = 1;
    bare.range(1, 1);
    const std::string before = univ_test::inpText(bare.rx);
    EXPECT_EQ(convert_chi_monetary_exp(bare.rx, &bare.a, &bare.b, &code, &none), 94);
    EXPECT_EQ(univ_test::inpText(bare.rx), before);
}

TEST(ChineseDictionaries, LookupsAndTheirConditions) {
    RuleGlobals *g = nullptr;
    // A missing key fails and changes nothing.
    {
        Rig r("Qxz");
        r.range(0, 3);
        const std::string before = univ_test::inpText(r.rx);
        EXPECT_EQ(chi_abbr(r.rx, &r.a, &r.b), 94);
        EXPECT_EQ(chi_char_name(r.rx, &r.a, &r.b), 94);
        EXPECT_EQ(chi_tok_dict(r.rx, &r.a, &r.b), 94);
        EXPECT_EQ(univ_test::inpText(r.rx), before);
    }
    // A capital opening the abbreviation opens its expansion.
    {
        Rig r("Dr Wang");
        r.range(0, 2);
        EXPECT_EQ(chi_abbr(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(heard(r.rx), "bo2 shi4 Wang");
        g = &r.g();
        EXPECT_EQ(g->abbr_type.sval, g->abbr_title.sval);
        RObj first = univ::inpRight(r.rx, univ::settleRight(r.rx, r.at(0)));
        EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letcase, TFLDS(first)),
                  val::inp_letcase::upper);
    }
    // The abbreviation that stands only after a slash.
    for (int slash : {0, 1}) {
        Rig r("m/s");
        r.g().prev_token_kind.sval = slash ? r.g().tok_slash.sval : 0;
        r.range(2, 3);
        EXPECT_EQ(chi_abbr(r.rx, &r.a, &r.b), slash ? 0 : 94);
        EXPECT_EQ(heard(r.rx), slash ? "m miao3" : "m s");
    }
    // A unit before the noun it measures: read, its period no sentence end;
    // before another word it is no abbreviation and nothing changes.
    const struct {
        const char *text;
        int result;
        const char *heard;
    } followers[] = {
        {"in. diameter", 0, "cun4 diameter"},
        {"in across", 0, "cun4 across"},
        {"pr. earrings", 0, "dui4 earrings"},
        {"pr. gloves", 0, "dui4 gloves"},
        {"in. depth", 94, "in depth"},
        {"pr earring", 94, "pr earring"},
        {"in", 94, "in"},
    };
    for (const auto &f : followers) {
        Rig r(f.text);
        r.range(0, 2);
        const std::string before = univ_test::inpText(r.rx);
        EXPECT_EQ(chi_abbr(r.rx, &r.a, &r.b), f.result) << f.text;
        EXPECT_EQ(heard(r.rx), f.heard) << f.text;
        if (f.result == 0) {
            EXPECT_EQ(r.g().abbr_type.sval, r.g().abbr_title.sval) << f.text;
        } else {
            EXPECT_EQ(univ_test::inpText(r.rx), before) << f.text;
        }
    }
    // A state's ZIP code.
    {
        Rig r("CA 94043");
        r.range(0, 2);
        EXPECT_EQ(chi_abbr(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(heard(r.rx), "jia1 li4 fu2 ni2 ya4 zhou1 jiu3 si4 ling2 si4 san1");
        EXPECT_EQ(r.g().number_format.sval, r.g().numf_zip.sval);
    }
    // Spelled out only digits, letters and fractions are named; a Chinese
    // noun gets no names.
    {
        Rig r("%5");
        r.g().spellout_mode.sval = 1;
        r.range(0, 1);
        EXPECT_EQ(chi_char_name(r.rx, &r.a, &r.b), 94);
        r.range(1, 2);
        EXPECT_EQ(chi_char_name(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(heard(r.rx), "wu3");
    }
    {
        Rig r("%");
        setWordVal(r.rx, fld::word::category, val::word_category::noun);
        setWordVal(r.rx, fld::word::forgn, val::word_forgn::not_yes);
        r.range(0, 1);
        EXPECT_EQ(chi_char_name(r.rx, &r.a, &r.b), 94);
    }
    // Tokens and words.
    {
        Rig r("OK hi");
        r.range(0, 2);
        EXPECT_EQ(chi_tok_dict(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(heard(r.rx), "ou1 kai4 hi");
    }
}

TEST(ChineseDictionaries, ContextNames) {
    struct Sign {
        const char *text;
        int at;
        int hyphen;  // hyphen_number_reading
        const char *heard;
    };
    const Sign signs[] = {
        {"3+4=7", 1, 0, "jia1"},
        {"a+b", 1, 0, "a jia1 hao4 b"},
        {"3.5", 1, 0, "dian3"},
        {"end.", 3, 0, "end ju4 hao4"},
        {"12,345", 2, 0, ""},
        {"a,b", 1, 0, "a dou4 hao4 b"},
        {"3*4=", 1, 0, "cheng2"},
        {"a*b", 1, 0, "a xing1 hao4 b"},
        {"3-4=", 1, 0, "jian3"},
        {"3-4", 1, 1, "dao4"},
        {"-5", 0, 0, "fu4"},
        {"a-b", 1, 0, "a lian2 jie1 hao4 b"},
    };
    for (const Sign &c : signs) {
        Rig r(c.text);
        r.g().hyphen_number_reading.sval = static_cast<int16_t>(c.hyphen);
        r.range(c.at, c.at + 1);
        EXPECT_EQ(chi_char_name(r.rx, &r.a, &r.b), 0) << c.text;
        EXPECT_EQ(heard(r.rx), c.heard) << c.text;
    }
}

TEST(ChineseLetters, ForeignWordsPlainFormsAndAcronyms) {
    struct Foreign {
        const char *text;
        bool english;
    };
    const Foreign foreign[] = {
        {"ni3hao3 ma", false},
        {"hello", true},
        {"\"hello", true},
        {"\xdf"
         "ab",
         false},
        {"www.abc", false},
        {"xing2hao4 A380", false},
        // The special tokens of Chinese text, not a word that begins with one.
        {"PRC", false},
        {"C++ hao3", false},
        {"O.K.", false},
        {"OKAY", true},
        {"PRCs", true},
        // u-umlaut typed as v after l or n; v as a Latin letter.
        {"lv4", false},
        {"NVE4", false},
        {"lvalue", true},
        {"lv", true},
    };
    for (const Foreign &f : foreign) {
        const std::string text = f.text;
        Rig r(text);
        setWordVal(r.rx, fld::word::forgn, val::word_forgn::not_yes);
        const int at =
            text.rfind(' ') == std::string::npos ? 0 : static_cast<int>(text.rfind(' ')) + 1;
        r.range(text[0] == 'x' ? at : 0, 0);
        EXPECT_EQ(set_foreign_word_vals(r.rx, &r.a), 0) << f.text;
        EXPECT_EQ(r.g().current_language.sval == r.g().lang_english.sval, f.english) << f.text;
    }
    // Without a mark, the word the next word copies is not foreign (the
    // template after start): pinyin stays Chinese, a bare letter word
    // turns English.
    for (const Foreign &f : {Foreign{"ni3hao3 ma", false}, Foreign{"hello", true}}) {
        Rig r(f.text);
        EXPECT_EQ(rulixGetField(stm::word, fld::word::forgn, rxTokenVarArea(r.g().word_vals.ptr())),
                  val::word_forgn::not_yes)
            << f.text;
        r.range(0, 0);
        EXPECT_EQ(set_foreign_word_vals(r.rx, &r.a), 0) << f.text;
        EXPECT_EQ(r.g().current_language.sval == r.g().lang_english.sval, f.english) << f.text;
    }
    // A word marked not foreign stays Chinese.
    Rig m("hello");
    m.word(0, 5);
    RObj wt = rxRightOf(m.rx, univ::settleRight(m.rx, m.at(0)), stm::word);
    ASSERT_NE(wt, nullptr);
    rulixPutField(stm::word, fld::word::forgn, TFLDS(wt), val::word_forgn::not_yes);
    setWordVal(m.rx, fld::word::forgn, val::word_forgn::not_yes);
    m.range(0, 0);
    EXPECT_EQ(set_foreign_word_vals(m.rx, &m.a), 0);
    EXPECT_EQ(m.g().current_language.sval, m.g().lang_chinese.sval);

    // Plain forms: rows 3, 10 and 11 share one, 12 and 13 another.
    Rig p("\xe0\xe6\xfd\xff\xdd\xf9\xb5\xe7\xdf");
    p.range(0, 9);
    EXPECT_EQ(normalize_chi_letters(p.rx, &p.a, &p.b), 0);
    EXPECT_EQ(univ_test::inpText(p.rx).substr(0, 10), "aaeyyyuuc\xdf");

    // The acronym test sees the capitals lower-cased by the letter rules.
    const std::pair<const char *, int> acronyms[] = {
        {"gdp", 0}, {"ceo", 0}, {"xyz", 94}, {"abq", 94}};
    for (const auto &[text, result] : acronyms) {
        Rig r(text);
        r.range(0, 3);
        EXPECT_EQ(chi_acrotest(r.rx, &r.a, &r.b), result) << text;
    }
}

// What the data gives per action: the lengths fixed for the context and
// inserting actions, and the sizes of the sets.
TEST(ChineseDictionaries, DataLengthsAndSizes) {
    EXPECT_EQ(chidict::L::chi_tok_dict::zhong1hua2ren2min2gong4he2guo2.count, 34);
    EXPECT_EQ(chidict::L::chi_tok_dict::ou1kai4.count, 7);
    EXPECT_EQ(chidict::L::chi_tok_dict::xi1jia1jia1.count, 11);
    EXPECT_EQ(chidict::L::chi_words::ye4.count, 5);
    EXPECT_EQ(chidict::L::chi_words::hai1.count, 4);
    EXPECT_EQ(chidict::L::chi_words::ha1lou1.count, 12);
    int states = 0, titles = 0;
#define COUNT_STATE(n) ++states;
#define COUNT_TITLE(n) ++titles;
    CHI_ABBR_STATE(COUNT_STATE)
    CHI_ABBR_TITLE(COUNT_TITLE)
#undef COUNT_STATE
#undef COUNT_TITLE
    EXPECT_EQ(states, 54);
    EXPECT_EQ(titles, 31);
    namespace C = chiforms::L::char_name;
    const std::pair<const rk::Lit *, int> lengths[] = {
        {&C::comma, 8},
        {&C::times, 6},
        {&C::star, 9},
        {&C::minus, 5},
        {&C::to, 4},
        {&C::negative, 3},
        {&C::hyphen, 13},
        {&C::point, 5},
        {&C::stop, 7},
        {&C::plus, 4},
        {&C::plus_sign, 17},
        {&C::D2_2, 6},
        {&C::D1_1, 3},
        {&C::D2_5, 3},
        {&C::no_space, 7},
        {&C::open_bracket, 13},
    };
    for (const auto &l : lengths) EXPECT_EQ(l.first->count, l.second);
}

// Every character the input can hold has a name, but the blank and the
// token separator (a line feed is no key: it ends the line before any
// name is looked up); the abbreviations hold units and titles in real use.
TEST(ChineseDictionaries, EveryInputCharacterHasAName) {
    auto keys = [](const std::string &file) {
        std::set<std::string> out;
        std::ifstream in(std::string(ULX_SOURCE_DIR) + "/data/rules/dictionaries/chinese/" + file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line != "#" && line.compare(0, 2, "# ") != 0)
                out.insert(line.substr(0, line.find('\t')));
        return out;
    };
    const std::set<std::string> names = keys("chi_char_name.tsv");
    std::ifstream in(std::string(ULX_SOURCE_DIR) + "/data/chart/inp_chars.tsv");
    std::string line, missing;
    int characters = 0;
    while (std::getline(in, line)) {
        std::istringstream cols(line);
        std::string value, hex;
        if (!(cols >> value >> hex) || !std::isdigit(static_cast<unsigned char>(value[0])) ||
            hex.size() != 2)
            continue;
        const int byte = std::stoi(hex, nullptr, 16);
        if (byte < 0x20 || byte == 0x20) continue;
        characters++;
        // The key as the file writes it: the character in UTF-8.
        static const char16_t k80[32] = {
            0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
        const unsigned cp = byte >= 0x80 && byte < 0xA0 ? k80[byte - 0x80] : byte;
        std::string key;
        if (cp < 0x80)
            key = std::string(1, static_cast<char>(cp));
        else if (cp < 0x800)
            key = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
        else
            key = {static_cast<char>(0xE0 | cp >> 12),
                   static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                   static_cast<char>(0x80 | (cp & 0x3F))};
        if (!names.count(key)) missing += " " + hex;
    }
    EXPECT_EQ(missing, "");
    EXPECT_EQ(characters, 203);
    EXPECT_EQ(names.size(), 203u);
    EXPECT_GE(keys("chi_abbr.tsv").size(), 246u);
}

}  // namespace

// A Chinese sentence: no English word's mark anywhere left of the position
// (one token away at least), and not two English articles right of it.
TEST(ChineseSentence, NoEnglishMarkBeforeAndNoTwoArticlesAfter) {
    const struct {
        const char *text;
        int at, result;
    } cases[] = {
        {"ni3hao3 shi4jie4", 8, 0},
        {"`gFu.3_the ni3hao3", 11, 94},
        // The mark must end one token or more before the position.
        {"`gFu.3_the", 5, 94},
        {"`gFu.3_the", 4, 0},
        {"`gFu.3_the", 0, 0},
        {"ni3 the cat and the dog", 0, 94},
        {"ni3 the cat", 0, 0},
        {"ni3 the these", 3, 94},
        // An article after the position's first one counts only once.
        {"ni3 the cat", 4, 0},
        {"the the", 0, 0},
    };
    for (const auto &c : cases) {
        Rig r(c.text);
        ASSERT_TRUE(r.started);
        r.range(c.at, c.at);
        EXPECT_EQ(isChineseSentence(r.rx, &r.a), c.result) << c.text << " at " << c.at;
    }
}
