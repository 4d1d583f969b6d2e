// Chinese text through RomInstance: exact annotated pinyin for the sentence
// road's runs, segmentation, numbers, overrides and user dictionary.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rom_convert_text.h"
#include "rominstance.h"
#include "rommodule.h"
#include "utf8text.h"
#include "wordlist.h"

namespace {

class RomSentence : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr)); }
    void TearDown() override {
        if (dict) rom->deleteDict(dict);
        if (rom) {
            EXPECT_EQ(0, rom->release());
        }
    }
    // Every sentence of a GB18030 text (given in UTF-8), back in UTF-8.
    std::vector<std::string> sentences(const std::string &utf8, int flush = 1) {
        std::string gb = gbText(utf8.c_str());
        return sentencesGb(gb, flush);
    }
    std::vector<std::string> sentencesGb(const std::string &gb, int flush = 1) {
        EXPECT_EQ(1, rom->addText(gb.data(), static_cast<int>(gb.size()), 0));
        return drain(flush, gb.size() + 2);
    }
    std::vector<std::string> drain(int flush, size_t bound) {
        std::vector<std::string> all;
        for (size_t i = 0; i <= bound; ++i) {
            char *out = nullptr;
            int rc = rom->processSentence(&out, flush);
            if (rc == 0) return all;
            EXPECT_EQ(2, rc);
            if (rc != 2 || !out) return all;
            all.push_back(utf8Text(out));
        }
        ADD_FAILURE() << "the input does not advance";
        return all;
    }
    std::string one(const std::string &utf8, int flush = 1) {
        std::vector<std::string> s = sentences(utf8, flush);
        std::string joined;
        for (const std::string &x : s) joined += x;
        return joined;
    }
    void addEntry(const char *keyUtf8, const char *translation) {
        if (!dict) {
            dict = rom->newDict();
            rom->setDict(dict);
            ASSERT_EQ(1, rom->setParam(3, 1) >= 0);
        }
        std::string key = gbText(keyUtf8);
        ASSERT_EQ(0,
                  rom->updateDictExt(dict,
                                     3,
                                     &key[0],
                                     static_cast<int32_t>(key.size()),
                                     const_cast<char *>(translation),
                                     static_cast<int32_t>(strlen(translation)),
                                     0,
                                     0x60000));
    }
    RomInstance *rom = nullptr;
    void *dict = nullptr;
};

// A sentence's end with the marks after it: closing quotes and brackets
// and repeated ends join the sentence, which then needs no added end (the
// engine would name a second period); a dash or dots alone go without a
// group, a quote, comma or line alone as a blank; the book-title marks read
// as quotation marks.
TEST_F(RomSentence, MarksAfterASentenceEnd) {
    struct {
        const char *in;
        std::vector<std::string> out;
    } rows[] = {
        {"He said \"well.\"", {" `gFu.3_He `gFu.5_said `gFu.7_\"well.\""}},
        {"Done.)", {" `gFu.6_Done.)"}},
        {"It's 'done.'", {" `gFu.5_It's `gFu.7_'done.'"}},
        {"Help me!!", {" `gFu.5_Help `gFu.4_me!!"}},
        {"Really???", {" `gFu.9_Really???"}},
        {"Wait!? No.", {" `gFu.7_Wait!?", " `gFu.3_No."}},
        {"a problem.\"\n", {" `gFu.2_a `gFu.10_problem.\""}},
        {"Hello ... world.", {" `gFu.10_Hello...", " `gFu.6_world."}},
        {"(slightly modified)\n", {" `gFu.10_(slightly `gFu.10_modified)."}},
        {"yourself.\n\t-- Don", {" `gFu.11_yourself.", " -- `gFu.6_Don `##."}},
        {"a - b", {" `gFu.1_a   `gXu.2_-   `gFu.2_b `##."}},
        {"a man -- who", {" `gFu.2_a `gFu.4_man -- `gFu.6_who `##."}},
        {"say ' what", {" `gFu.4_say   `gFu.6_what `##."}},
        {"Tsort:", {" `gFu.6_Tsort:."}},
        {"Name: ____", {" `gFu.6_Name:."}},
        {"teeth *___ and", {" `gFu.6_teeth   `gFu.8_and `##."}},
        {"他说：“好！！”然后走了。",
         {" `gRu3.1_ta1 `gVu3.2_shuo1: `gXu.1_\" `gAu3.4_hao3!\"",
          " `gCu23.2_ran2hou4 `p40  `gVu3.1_zou3 `gUu3.2_le0."}},
        {"我读了《红楼梦》。",
         {" `gRu3.1_wo3 `gVu3.1_du2 `gUu3.1_le0 `gXu.1_\" `gNu323.5_hong2lou2meng4\"."}},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, sentences(r.in)) << r.in;
}

// Units and signs in Chinese text: the degree sign with its scale's letter,
// a unit with a slash after a number (a slash between other letters stays
// a sign), a minus before digits, the yuan sign of four bytes, the ratio
// sign; an address whose user part has points.
TEST_F(RomSentence, UnitsAndSigns) {
    struct {
        const char *in;
        const char *out;
    } rows[] = {
        {"气温25°C。", " `gNu23.2_qi4wen1 `gMm.2_25 `gXu.3_she4shi4du4."},
        {"气温72°F。", " `gNu23.2_qi4wen1 `gMm.2_72 `gXu.3_hua2shi4du4."},
        {"时速200km/h。", " `gNu23.2_shi2su4 `gMm.3_200 `gFu.5_km/h."},
        {"用TCP/IP", " `gPu3.1_yong4 `gFu.3_TCP `gXu.1_/ `gFu.2_IP `##."},
        {"温度-5℃。", " `gNu23.2_wen1du4 `gMm.2_-5 `gXu.2_she4shi4du4."},
        {"3-5个", " `gMm.3_3-5 `gNc3.1_ge4 `##."},
        {"价格¥100。", " `gNu23.2_jia4ge2   `gMm.7_100yuan2."},
        {"比分3∶2", " `gDu23.2_bi3fen1 `gMm.3_3:2 `##."},
        {"a.b@c.com", " `gFu.9_a dot b at c dot com  `##."},
        {"邮箱a.b@c.com", " `gNu23.2_you2xiang1 `gFu.9_a `[+dian3] b at c `[+dian3] com  `##."},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, one(r.in)) << r.in;
}

TEST_F(RomSentence, Annotations) {
    struct {
        const char *in;
        const char *out;
    } rows[] = {
        // A lexicon word: category, the default two-syllable stress, count.
        {"国家", " `gNu23.2_guo2jia1 `##."},
        {"abc", " `gFu.3_abc `##."},
        {"123", " `gMm.3_123 `##."},
        // In an English text the space counts with the word before it: one
        // blank between the words.
        {"abc def", " `gFu.4_abc `gFu.3_def `##."},
        {"中国 人民", " `gNp23.2_zhong1guo2 `gNu23.3_ren2min2 `##."},
        // A closing symbol joins the word before it; after a closing mark
        // the added end is the period alone, straight after it.
        {"他说：“好”", " `gRu3.1_ta1 `gVu3.2_shuo1: `gXu.1_\" `gAu3.2_hao3\"."},
        // A lone capital between Chinese words is spelled.
        {"中A国", " `gNd3.1_zhong1 `gXu.1_A `gNu3.1_guo2 `##."},
        // The currency is read after the amount.
        {"$100", " `gMm.4_100$ `##."},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, one(r.in)) << r.in;
}

// An all-Latin text goes to the engine as English: its numbers are foreign
// words (Fu), not numerals (Mm), written as they stand; a currency sign
// stays before its amount. Annotations in text off and on (the normaliser
// runs first) give the same unless a row says otherwise. Text with a
// Chinese character keeps the numeral and the sign behind it.
TEST_F(RomSentence, AllLatinTextHandsNumbersOver) {
    const struct {
        const char *in;
        const char *off;
        const char *on;  // null: as off
    } rows[] = {
        {"I was born in 1990.", " `gFu.2_I `gFu.4_was `gFu.5_born `gFu.3_in `gFu.5_1990.", nullptr},
        {"It costs $5.50 today.", " `gFu.3_It `gFu.6_costs `gFu.6_$5.50 `gFu.6_today.", nullptr},
        {"Call 555-1234 now.", " `gFu.5_Call `gFu.9_555-1234 `gFu.4_now.", nullptr},
        // No multiplication word, no digit-by-digit pinyin for a year.
        {"He is 3x4 tall.", " `gFu.3_He `gFu.3_is `gFu.4_3x4 `gFu.5_tall.", nullptr},
        {"In 1998 we met", " `gFu.3_In `gFu.5_1998 `gFu.3_we `gFu.3_met `##.", nullptr},
        // An address keeps its spelling for the engine's English, in one
        // piece (the normaliser sets only a lone "@" apart).
        {"Mail me@abc.com or 192.168.1.1 now.",
         " `gFu.5_Mail `gFu.11_me@abc.com `gFu.3_or `gFu.12_192.168.1.1 `gFu.4_now.",
         nullptr},
        {"Meet me @ noon.", " `gFu.5_Meet `gFu.3_me `gFu.2_@ `gFu.5_noon.", nullptr},
        {"I have an MP3 player.",
         " `gFu.2_I `gFu.5_have `gFu.3_an `gFu.4_MP3 `gFu.7_player.",
         nullptr},
        // A word stays whole with what touches it: hyphens, ordinals,
        // amounts, apostrophes.
        {"It's a well-known fact: 1st place, $13.99.",
         " `gFu.5_It's `gFu.2_a `gFu.11_well-known `gFu.6_fact: `gFu.4_1st `gFu.7_place, "
         "`gFu.7_$13.99.",
         nullptr},
        // Chinese text: as it was.
        {"$100", " `gMm.4_100$ `##.", " `gMq3223.4_yi4bai3mei3yuan2 `##."},
        {"我有3个apple。",
         " `gRu3.1_wo2 `gVu3.1_you3 `gMm.1_3 `gNc3.1_ge4 `gFu.6_apple.",
         " `gRu3.1_wo2 `gVu3.1_you3 `gMq23.2_san1ge4 `gFu.6_apple."},
        {"他1998年来了",
         " `gRu3.1_ta1 `gMm.4_yi1jiu3jiu3ba1 `gNc3.1_nian2 `gVu3.1_lai2 `gUu3.1_le0 `##.",
         " `gRu3.1_ta1 `gMq32323.5_yi1jiu3jiu3ba1nian2 `gVu3.1_lai2 `gUu3.1_le0 `##."},
        // The English sentence shares its text with a Chinese one: each
        // sentence is read in its own language.
        {"It costs $5.50. 我有3个苹果。",
         " `gFu.3_It `gFu.6_costs `gFu.7_$5.50. `gRu3.1_wo2 `gVu3.1_you3 `gMm.1_3 "
         "`gNc3.1_ge4 `gNu23.3_ping2guo3.",
         " `gFu.3_It `gFu.6_costs `gFu.6_$5.50. `gRu3.1_wo2 `gVu3.1_you3 `gMq23.2_san1ge4 "
         "`gNu23.3_ping2guo3."},
        // Sentences normalised one by one keep their words apart.
        {"Main St. It's \xe5\xa5\xbd\xe3\x80\x82",
         " `gFu.5_Main `gFu.4_St. `gFu.4_It's   `gAu3.3_hao3.",
         nullptr},
        {"我有3个苹果。It costs $5.50.",
         " `gRu3.1_wo2 `gVu3.1_you3 `gMm.1_3 `gNc3.1_ge4 `gNu23.3_ping2guo3. `gFu.3_It "
         "`gFu.6_costs `gFu.6_$5.50.",
         " `gRu3.1_wo2 `gVu3.1_you3 `gMq23.2_san1ge4 `gNu23.3_ping2guo3. `gFu.3_It "
         "`gFu.6_costs `gFu.6_$5.50."},
    };
    for (int annotations = 0; annotations < 2; ++annotations)
        for (const auto &r : rows)
            EXPECT_EQ(annotations && r.on ? r.on : r.off,
                      romConvertText(rom, r.in, annotations, 0).out)
                << r.in << ", annotations " << annotations;
}

// A title's period before a name ends no sentence; a street's
// abbreviation after its name and a title at the end do.
TEST_F(RomSentence, TitlesBeforeNamesEndNoSentence) {
    const struct {
        const char *in;
        std::vector<std::string> out;
    } rows[] = {
        {"We met Mr. Smith and Dr. Jones.",
         {" `gFu.3_We `gFu.4_met `gFu.4_Mr. `gFu.6_Smith `gFu.4_and `gFu.4_Dr. `gFu.6_Jones."}},
        {"I live on Main St. Then I left.",
         {" `gFu.2_I `gFu.5_live `gFu.3_on `gFu.5_Main `gFu.4_St.",
          " `gFu.5_Then `gFu.2_I `gFu.5_left."}},
        {"Mt. Fuji is high.", {" `gFu.4_Mt. `gFu.5_Fuji `gFu.3_is `gFu.5_high."}},
        // Lower case after it, or no title: the period ends the sentence.
        {"I saw Dr. then.", {" `gFu.2_I `gFu.4_saw `gFu.4_Dr.", " `gFu.5_then."}},
        {"It is Ed. Then go.", {" `gFu.3_It `gFu.3_is `gFu.4_Ed.", " `gFu.5_Then `gFu.3_go."}},
        // In Chinese text too.
        {"他是Dr. Wang。", {" `gRu3.1_ta1 `gVu3.1_shi4 `gFu.4_Dr. `gFu.5_Wang."}},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, sentences(r.in)) << r.in;
}

// As libulx drives it: sentences without flush while text comes, then one
// flush at the end of the input. An English sentence the text left open is
// ended then ("`##."), as one call with flush ends it; an ended one, and
// Chinese text, get nothing more.
TEST_F(RomSentence, OpenEnglishSentenceEndedAtTheFlush) {
    const struct {
        const char *in;
        const char *flushed;  // what the flush at the end gives
    } rows[] = {
        {"It costs $13.99", " `##."},
        {"This login session: $13.99\n", " `##."},
        {"It costs $13.99.", ""},
        {"\xe6\x88\x91\xe4\xbb\xac", ""},
    };
    for (const auto &r : rows) {
        rom->clearErrors();
        rom->setParam(0, 0);
        const std::string gb = gbText(r.in);
        ASSERT_EQ(1, rom->addText(gb.data(), static_cast<int>(gb.size()), 0)) << r.in;
        std::string sentences;
        char *out = nullptr;
        for (int n = 0; n < 20 && rom->processSentence(&out, 0) == 2; ++n)
            if (out) sentences += out;
        std::string flushed;
        out = nullptr;
        if (rom->processSentence(&out, 1) == 2 && out) flushed = out;
        EXPECT_EQ(r.flushed, flushed) << r.in << ": " << sentences;
        EXPECT_EQ(sentences.find("`##"), std::string::npos) << r.in;
        out = nullptr;
        EXPECT_NE(2, rom->processSentence(&out, 1)) << r.in << ": ended once only";
    }
}

// With annotations off, a backquote in English text opens a quotation
// (`quoted'): it reads as a blank and the word after it as a word.
TEST_F(RomSentence, BackquoteOpensAQuotationInEnglishText) {
    for (const char *text : {"They tinker with `programming systems', but.", "`Hello' he said."}) {
        std::string blank = text;
        blank[blank.find('`')] = ' ';
        const std::string got = romConvertText(rom, text, 0, 0).out;
        EXPECT_EQ(romConvertText(rom, blank.c_str(), 0, 0).out, got) << text;
        EXPECT_EQ(got.find("\\`"), std::string::npos) << text << ": " << got;
    }
}

// Control characters are no text: a terminal's colour sequences and other
// control bytes read as blanks, in English and in Chinese text, with
// annotations in text off and on; nothing of them reaches the engine.
TEST_F(RomSentence, ControlCharactersReadAsBlanks) {
    const struct {
        const char *in;
        const char *plain;  // the same text without the control characters
    } rows[] = {
        {"\x1b[37;1mHello\x1b[m world.", "       Hello    world."},
        {"\x1b[33;1m *\x1b[;m \xe4\xbd\xa0\xe5\xa5\xbd\xe3\x80\x82",
         "        *     \xe4\xbd\xa0\xe5\xa5\xbd\xe3\x80\x82"},
        {"a\x01"
         "b\x07"
         "c\x7f day.",
         "a b c  day."},
        // A sequence cut short: only the escape goes.
        {"\x1b[", " ["},
    };
    for (int annotations = 0; annotations < 2; ++annotations)
        for (const auto &r : rows) {
            const std::string got = romConvertText(rom, r.in, annotations, 0).out;
            EXPECT_EQ(romConvertText(rom, r.plain, annotations, 0).out, got)
                << r.in << ", annotations " << annotations;
            for (char c : got)
                EXPECT_FALSE((c > 0 && c < 0x20 && c != '\n') || c == 0x7f) << r.in << ": " << got;
        }
}

// Signs English text holds reach the engine in the bytes its English
// reads (Latin-1, the euro at 0x80); in Chinese text they keep their
// Chinese readings.
TEST_F(RomSentence, EnglishSignsInTheEngineBytes) {
    const struct {
        const char *in;
        const char *out;
    } rows[] = {
        {"It is 72\xA1\xE3"
         "F or 5\xA1\xE6.",
         " `gFu.3_It `gFu.3_is `gFu.5_72\xB0"
         "F `gFu.3_or `gFu.3_5\xB0"
         "C."},
        {"Pay \x81\x30\x84\x35"
         "3 or \xA2\xE3"
         "4 now.",
         " `gFu.4_Pay `gFu.3_\xA3"
         "3 `gFu.3_or `gFu.3_\x80"
         "4 `gFu.4_now."},
        {"\xA1\xB0Yes\xA1\xB1 she said\xA1\xAD", " `gFu.6_\"Yes\" `gFu.4_she `gFu.5_said..."},
    };
    for (const auto &r : rows) {
        ASSERT_EQ(1, rom->addText(r.in, static_cast<int>(strlen(r.in)), 0));
        std::string all;
        for (int i = 0; i < 8; ++i) {
            char *out = nullptr;
            if (rom->processSentence(&out, 1) != 2 || !out) break;
            all += out;
        }
        EXPECT_EQ(r.out, all) << r.in;
    }
}

TEST_F(RomSentence, TraditionalTextReadsAsSimplified) {
    EXPECT_EQ(one("国家"), one("國家"));
}

TEST_F(RomSentence, UcsTwoInputConvertedFirst) {
    ASSERT_EQ(0x60000, rom->setParam(2, 0x60800));
    const unsigned short text[] = {0x56FD, 0x5BB6, 0};  // 国家
    char *gb = nullptr;
    ASSERT_EQ(0, rom->UCS2ToMBCS(text, &gb, 0));
    EXPECT_EQ(std::vector<std::string>{" `gNu23.2_guo2jia1 `##."}, sentencesGb(std::string(gb), 1));
}

TEST_F(RomSentence, MarksAndSentenceEnds) {
    ASSERT_EQ(1, rom->insertIndex());
    EXPECT_EQ(" `ui `gFu.3_abc `##.", one("abc"));
    // Nothing but a mark: result 2 and the mark alone.
    ASSERT_EQ(1, rom->insertIndex());
    char *out = nullptr;
    EXPECT_EQ(2, rom->processSentence(&out, 1));
    EXPECT_STREQ(" `ui", out);
    // Without flush a text that has no separator ends without the end mark.
    EXPECT_EQ(" `gFu.3_abc", one("abc", 0));
    // A line followed by an empty line is a caption.
    std::vector<std::string> s = sentences("标题\n\n正文");
    ASSERT_EQ(2u, s.size());
    EXPECT_EQ(" `gNu23.4_biao1ti2 `##.", s[0]);  // the line breaks join the word
}

TEST_F(RomSentence, PronunciationOverride) {
    std::string s = one("中国~zhong1_guo2 ");
    EXPECT_EQ(0u, s.find(" `[+zhong1.guo2] ")) << s;
    EXPECT_EQ(std::string::npos, s.find("zhong1guo2")) << s;
    // After a space, or before a syllable not in the table: ordinary text.
    EXPECT_EQ(std::string::npos, one("中国 ~zhong1_guo2 ").find("`[+"));
    EXPECT_EQ(std::string::npos, one("中国~xyz1 ").find("`[+"));
    // Override syllables are written as given, also those with u-umlaut.
    EXPECT_EQ(0u, one("女~nue:3 ").find(" `[+nue:3] "));
}

TEST_F(RomSentence, UserDictionary) {
    addEntry("北京", "`[+bei3.jing1.shi4]");
    addEntry("北京大学", "`[+bei3.da4]");
    addEntry("大学", "`[+da4.xue2.xiao4]");
    // One position: the longer key; two positions: the earlier one.
    EXPECT_EQ(0u, one("北京大学").find(" `[+bei3.da4] "));
    std::string s = one("大学在北京");
    EXPECT_EQ(0u, s.find(" `[+da4.xue2.xiao4] ")) << s;
    // A reading in syllables is spoken as an override.
    addEntry("中国", "zhong1guo2");
    EXPECT_EQ(0u, one("中国").find(" `[+zhong1.guo2] "));
    // Switched off, the dictionary has no effect.
    ASSERT_GE(rom->setParam(3, 0), 0);
    EXPECT_EQ(" `gNp23.2_zhong1guo2 `##.", one("中国"));
}

TEST_F(RomSentence, UserDictionaryKeysCountToTheirFirstNul) {
    dict = rom->newDict();
    rom->setDict(dict);
    ASSERT_GE(rom->setParam(3, 1), 0);
    // Keys empty up to a NUL, or with a NUL inside, and an empty translation.
    char empty[] = "\0abc";
    char inner[] = "ab\0zz";
    ASSERT_EQ(0, rom->updateDictExt(dict, 3, empty, 4, const_cast<char *>("da4"), 3, 0, 0x60000));
    ASSERT_EQ(0, rom->updateDictExt(dict, 3, inner, 5, const_cast<char *>("xyz"), 3, 0, 0x60000));
    std::vector<std::string> s = sentences("ab cd");
    std::string all;
    for (auto &x : s) all += x;
    EXPECT_NE(std::string::npos, all.find("xyz")) << all;
    EXPECT_NE(std::string::npos, all.find("cd")) << all;
}

TEST_F(RomSentence, Runs) {
    struct {
        const char *in;
        std::vector<std::string> out;
    } rows[] = {
        // Four dotted digit groups are a name, two a number; in a text with
        // no Chinese a name's points are read "dot", as its "at".
        {"192.168.1.1", {" `gFu.11_ 1 9 2 dot  1 6 8 dot  1 dot  1  `##."}},
        {"1.5", {" `gMm.3_1.5 `##."}},
        {"me@abc.com", {" `gFu.10_me at abc dot com  `##."}},
        // The parts of an address are words, its signs read by name (in
        // Chinese text in Chinese); a dash may stand in the host's labels.
        {"help-desk_1@firm.co.uk",
         {" `gFu.22_help dash desk underscore  1 at firm dot co dot uk  `##."}},
        // A number with a unit in Chinese text stays a number.
        {"速度是2.5MB", {" `gNu23.2_su4du4 `gVu3.1_shi4 `gMm.3_2.5 `gXu.2_MB `##."}},
        {"写信到a-b_c@d-e.cn",
         {" `gVu23.2_xie3xin4 `gVu3.1_dao4 `gFu.12_a `[+heng2.gang4] b `[+xia4.hua4.xian4] c "
          "at d `[+heng2.gang4] e `[+dian3] cn  `##."}},
        // A comma between digits stays in the number; between letters it ends.
        {"1,2", {" `gMm.3_1,2 `##."}},
        {"a,b", {" `gXu.2_a,", " `gXu.1_b `##."}},
        // "." before a letter does not end the sentence.
        {"好.b好", {" `gAu3.1_hao3 `gXu.2_.b `gAu3.1_hao3 `##."}},
        // A closing quotation mark after a separator stays in the sentence.
        {"你好。”他说", {" `gIu23.4_ni3hao3.\"", " `gRu3.1_ta1 `gVu3.1_shuo1 `##."}},
        {"3x4", {" `gMm.3_3 cheng2 4 `##."}},
        {"１２３４５", {" `gMm.5_12345 `##."}},
        // A full-width number ends at 51 digits, as an ASCII one does; the
        // rest is a second number in the same output group.
        {"１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２３４"
         "５６７８９０１２３４５６７８９０",
         {" `gMm.60_123456789012345678901234567890123456789012345678901234567890 `##."}},
        {"我在北京工作。", {" `gRu3.1_wo3 `gPu3.1_zai4 `gNp23.2_bei3jing1 `gVn23.3_gong1zuo4."}},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, sentences(r.in)) << r.in;
}

TEST_F(RomSentence, Segmentation) {
    struct {
        const char *in;
        const char *out;
    } rows[] = {
        {"高高兴兴", " `gNp3223.4_gao1gao1xing4xing4 `##."},  // AABB (高兴 xing4)
        {"自言自语", " `gIu3223.4_zi4yan2zi4yu3 `##."},       // ABAC
        {"看不看", " `gIu323.3_kan4bu2kan4 `##."},            // ABA, 不 after tone 4
        {"说一说", " `gIu323.3_shuo1yi0shuo1 `##."},          // ABA, 一
        {"我们看了看", " `gRu30.2_wo3men0 `gIu323.3_kan4le0kan4 `##."},
        {"看看", " `gVu23.2_kan4kan0 `##."},    // a doubled verb
        {"缓缓", " `gDu23.2_huan3huan3 `##."},  // by the dictionary
        // 的 joins the word before it by its category's attachment rule.
        {"这是我的书", " `gRu3.1_zhe4 `gVu3.1_shi4 `gUa30.2_wo3de0 `gNu3.1_shu1 `##."},
        {"我们是学生", " `gRu30.2_wo3men0 `gVu3.1_shi4 `gNu30.2_xue2sheng0 `##."},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, one(r.in)) << r.in;
}

TEST_F(RomSentence, LongGroupsGrowTheOutput) {
    // Addresses with a 31-letter user part and five long parts, and a
    // 51-digit number: groups far longer than any fixed margin.
    std::string part(40, 'q');
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += std::string(31, 'u') + "@" + part + "1." + part + "." + part + "." + part + "." +
                part + " ";
    text += std::string(51, '9');
    std::string all;
    for (const std::string &x : sentencesGb(text, 1)) all += x;
    size_t at = 0, count = 0;
    while ((at = all.find(" at ", at)) != std::string::npos) ++count, ++at;
    EXPECT_EQ(24u, count);
    EXPECT_NE(std::string::npos, all.find(" `gMm.52_" + std::string(51, '9') + " `##."));
    // Dictionary replacements copied into one output of many times 4096 bytes.
    std::string reading = "`[+";
    for (int i = 0; i < 200; ++i) reading += "zhong1.";
    reading += "guo2]";
    addEntry("国", reading.c_str());
    std::vector<std::string> s =
        sentences("国国国国国国国国国国国国国国国国国国国国国国国国国国国国国国");
    ASSERT_FALSE(s.empty());
    EXPECT_GT(s[0].size(), 30 * reading.size());
    EXPECT_EQ(std::string::npos, s[0].find("guo2]zhong")) << "groups run together";
}

TEST_F(RomSentence, LookAheadAndBinding) {
    // A remaining text that is one lexicon word is taken whole.
    EXPECT_EQ(" `gNp2121213.7_zhong1hua2ren2min2gong4he2guo2 `##.", one("中华人民共和国"));
    // 在家 + 里 and 在 + 家里 score alike; the binding of 在 cuts the first.
    EXPECT_EQ(" `gRu3.1_ta1 `gPu3.1_zai4 `gNp30.2_jia1li0 `##.", one("他在家里"));
}

TEST(RomCandidates, RowChoice) {
    struct Row {
        int level;
        int length;
    };
    struct {
        std::vector<Row> rows;
        int first;
    } cases[] = {
        // Equal totals: the two-word row wins wherever it stands.
        {{{0, 2}, {1, 1}, {2, 1}, {0, 1}, {1, 3}}, 1},
        {{{0, 1}, {1, 3}, {0, 2}, {1, 1}, {2, 1}}, 1},
        // Two three-word rows of equal total: the smaller spread.
        {{{0, 3}, {1, 1}, {2, 2}, {0, 2}, {1, 2}, {2, 2}}, 2},
        // Equal spread: the earlier row stays.
        {{{0, 1}, {1, 2}, {2, 3}, {0, 3}, {1, 2}, {2, 1}}, 1},
        // A greater total always wins; an empty first entry is the row's above.
        {{{0, 2}, {1, 1}, {1, 4}, {0, 3}, {1, 1}}, 2},
        // A new first word without a second word of its own borrows none
        // of the row above: 1 + 5 beats a 4 followed by no word.
        {{{0, 1}, {1, 5}, {0, 4}}, 1},
    };
    for (const auto &c : cases) {
        ThreeWordPropertyList list;
        for (const Row &r : c.rows) list.addValue(66, 0, r.length, r.level);
        OneWordProperty w;
        ASSERT_TRUE(list.getWord(&w));
        EXPECT_EQ(c.first, w.length);
    }
    // Eight first words with eight second words each fit.
    ThreeWordPropertyList full;
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b) {
            if (b == 0) full.addValue(66, 0, 8 - a, 0);
            full.addValue(66, 0, 8 - b, 1);
        }
    EXPECT_EQ(64, full.rows());
    EXPECT_TRUE(full.matchPattern(1, 8, 0));
}

TEST_F(RomSentence, FullListGivesItsOpeningBracketBack) {
    std::string text;
    for (int i = 0; i < 62; ++i) text += "x ";
    text += "y1(2)";
    std::vector<std::string> s = sentencesGb(text, 1);
    ASSERT_EQ(2u, s.size());
    EXPECT_EQ(std::string::npos, s[0].find("Mm")) << s[0];
    EXPECT_EQ(0u, s[1].find(" `gMm.1_1")) << s[1];
}

// The syllables of a sentence's output without tones, in order.
std::vector<std::string> syllables(const std::string &out) {
    std::vector<std::string> all;
    std::string cur;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (c == '`') {
            while (i < out.size() && out[i] != '_' && out[i] != ' ') ++i;
            cur.clear();
        } else if (c >= 'a' && c <= 'z') {
            cur += c;
        } else if (c >= '0' && c <= '5' && !cur.empty()) {
            all.push_back(cur);
            cur.clear();
        } else {
            cur.clear();
        }
    }
    return all;
}

// The output without its annotations.
std::string withoutAnnotations(const std::string &out) {
    std::string plain;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '`') {
            while (i < out.size() && out[i] != '_' && out[i] != ' ') ++i;
            continue;
        }
        plain += out[i];
    }
    return plain;
}

TEST_F(RomSentence, LongTextWithoutSentenceEnd) {
    const char *unit = "我们今天去北京看天安门";  // 11 characters
    std::vector<std::string> want = syllables(one(unit));
    ASSERT_EQ(11u, want.size());
    size_t repeat = getenv("ROMANIZER_LONG") ? 12000 : 600;  // 264 kB or 13 kB
    std::string text;
    for (size_t i = 0; i < repeat; ++i) text += unit;
    std::vector<std::string> got;
    std::vector<std::string> s = sentences(text, 1);
    EXPECT_GT(s.size(), repeat * 11 / 127);
    for (const std::string &x : s) {
        std::vector<std::string> v = syllables(x);
        got.insert(got.end(), v.begin(), v.end());
    }
    ASSERT_EQ(repeat * 11, got.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i % 11]) {
            ADD_FAILURE() << "syllable " << i << ": " << got[i];
            break;
        }
}

TEST_F(RomSentence, BadInputEndsWithEverythingConsumed) {
    // A lone surrogate becomes "?" on the way in.
    ASSERT_EQ(0x60000, rom->setParam(2, 0x60800));
    const unsigned short wide[] = {0x4F60, 0xD800, 0x597D, 0xDC00, 0};
    char *gb = nullptr;
    ASSERT_EQ(0, rom->UCS2ToMBCS(wide, &gb, 0));
    EXPECT_EQ((std::vector<std::string>{" `gRu3.2_ni3?", " `gAu3.2_hao3?"}), sentencesGb(gb, 1));
    ASSERT_EQ(0x60800, rom->setParam(2, 0x60000));
    // Incomplete and invalid GB18030 bytes are white space.
    EXPECT_EQ((std::vector<std::string>{" `gRu3.1_ni3  `gAu3.3_hao3 `##."}),
              sentencesGb("\xC4\xE3\x81\x30\xBA\xC3", 1));
    EXPECT_EQ((std::vector<std::string>{" `gRu3.2_ni3 `##."}), sentencesGb("\xC4\xE3\xFF", 1));
    // Nested openings fill the list without a separator.
    std::string nested;
    for (int i = 0; i < 200; ++i) nested += "(1";
    std::string all;
    for (const std::string &x : sentencesGb(nested, 1)) all += withoutAnnotations(x);
    EXPECT_EQ(200, std::count(all.begin(), all.end(), '1'));
    EXPECT_EQ(200, std::count(all.begin(), all.end(), '('));
    // 300 full-width digits: numbers of at most 51 digits, every digit read.
    std::string digits;
    for (int i = 0; i < 300; ++i) digits += "\xA3\xB1";
    all.clear();
    for (const std::string &x : sentencesGb(digits, 1)) all += withoutAnnotations(x);
    EXPECT_EQ(300, std::count(all.begin(), all.end(), '1'));
    // Two characters 40,000 spaces apart: one word over them.
    std::string apart = "\xD6\xD0" + std::string(40000, ' ') + "\xB9\xFA";
    std::vector<std::string> s = sentencesGb(apart, 1);
    ASSERT_EQ(1u, s.size());
    EXPECT_EQ(" `gNp23.40002_zhong1guo2 `##.", s[0]);
}

}  // namespace
