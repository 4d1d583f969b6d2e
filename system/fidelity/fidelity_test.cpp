// Chinese text read as a listener expects: every sentence of
// sentences.tsv through the whole system (libulx, the romanizer, the
// engine), its syllables and tones taken from the engine's phonetic
// notation and compared with the table; the romanizer alone on the same
// text tells which module a wrong reading comes from.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ulxmodule.h>

#include "fidelity_table.h"
#include "romanizer_alone.h"
#include "system_speaker.h"

namespace {

using namespace systest;
using namespace system_speaker;

// Floors of the development table: syllables and tones overall, and in
// each scored class it holds (reached: 100.0 % and 99.6 % overall, every
// class 100 %).
constexpr double kDevOverallFloor = 98.5;
constexpr double kDevClassFloor = 95.0;

// An English word's group is no pinyin: its phones are not read as
// syllables, and a foreign word of the reading stands for it.
TEST(PinyinCompare, EnglishGroupsAreNoSyllables) {
    struct Case {
        const char *notation, *syllables;
    } cases[] = {
        {"`2 `[+.ni3] `[.1hE.0lo] `2 `[+.hao3].", "ni3 hao3"},
        {"`[.1kat] `[.0ba.1to]", ""},
        {"`[.1man]", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spell(engineSyllables(c.notation)), c.syllables) << c.notation;
    Score s = compare(syllablesOf("ni3 [hello] hao3"), engineSyllables(cases[0].notation));
    EXPECT_EQ(2, s.syllables);
    EXPECT_EQ(2, s.tonesRight);
}

TEST(PinyinCompare, AlignsSpellingsSandhiAndForeignWords) {
    // ü in every spelling, the neutral tone without a digit, erhua joined.
    auto got = engineSyllables("`2 `[+.nu:3.er2] `[+.lv4.luu4.de] `2 `[+.wan2er].");
    EXPECT_EQ("nv3 er2 lv4 lv4 de0 wan2 er0", spell(got));
    Score s = compare(syllablesOf("nv3 er2 lv4 lv4 de0 wan2 er0"), got);
    EXPECT_EQ(7, s.syllables);
    EXPECT_EQ(7, s.tonesRight);
    // A missing syllable costs one, not the rest; an extra one costs one.
    s = compare(syllablesOf("wo3 bu2 qu4 le0"), syllablesOf("wo3 qu4 le0 ma0"));
    EXPECT_EQ(5, s.syllables);
    EXPECT_EQ(3, s.lettersRight);
    // Third tone before a third tone may be spoken as the second.
    s = compare(syllablesOf("ni3 hao3"), syllablesOf("ni2 hao3"));
    EXPECT_EQ(2, s.tonesRight);
    s = compare(syllablesOf("ni3 hao3"), syllablesOf("ni3 hao2"));
    EXPECT_EQ(1, s.tonesRight);
    // An English word takes whatever its letters were read as.
    s = compare(syllablesOf("ta1 shuo1 [hello]"), syllablesOf("ta1 shuo1 ha1 lou1"));
    EXPECT_EQ(2, s.syllables);
    EXPECT_EQ(2, s.tonesRight);
}

TEST(Fidelity, SentencesAreReadAsTheTableSays) {
    std::vector<Row> rows = readTable(std::string(TEST_SOURCE_DIR) + "/sentences.tsv");
    ASSERT_GE(rows.size(), 100u);
    Speaker speaker;
    ASSERT_NE(NULL_ULX_HAND, speaker.h);
    ASSERT_TRUE(speaker.useBuffer());
    // Annotations in text on: the romanizer reads numbers, dates, times,
    // money and telephone numbers into words.
    ASSERT_EQ(0, ulxSetParam(speaker.h, ulxAnnotationsInText, 1));
    RomanizerAlone romanizer;
    ASSERT_NE(nullptr, romanizer.rom) << dlerror();
    Score whole, rom;
    std::string wrong;
    for (const Row &r : rows) {
        std::vector<Syllable> want = syllablesOf(r.pinyin);
        std::string notation = speaker.phonemes(r.text);
        // A sentence the engine refuses counts its syllables as wrong
        // (ForeignWordLeavesTheRestOfTheSentence shows the one known).
        ulxClearErrors(speaker.h);
        std::vector<Syllable> got = engineSyllables(notation);
        Score s = compare(want, got);
        whole += s;
        RomConversion c = romConvertText(romanizer.rom, r.text.c_str(), 1, 0);
        std::vector<Syllable> romGot = romanizerSyllables(c.out);
        Score sr = compare(want, romGot);
        rom += sr;
        if (s.tonesRight != s.syllables || sr.tonesRight != sr.syllables)
            wrong += r.group + " " + r.text + "\n  want   " + spell(want) + "\n  system " +
                     spell(got) + "   (" + notation + ")\n  romanizer " + spell(romGot) + "   (" +
                     c.out + ")\n";
    }
    double letters = percent(whole.lettersRight, whole.syllables);
    double tones = percent(whole.tonesRight, whole.syllables);
    std::printf(
        "fidelity: %zu sentences, %d syllables: %.1f %% syllables right, %.1f %% with "
        "their tones (romanizer alone %.1f %%, %.1f %%)\n",
        rows.size(),
        whole.syllables,
        letters,
        tones,
        percent(rom.lettersRight, rom.syllables),
        percent(rom.tonesRight, rom.syllables));
    EXPECT_GE(letters, 95.0) << wrong;
    EXPECT_GE(tones, 95.0) << wrong;
    if (const char *all = getenv("ULX_FIDELITY_SHOW"); all && *all)
        std::printf("%s", wrong.c_str());
}

// An English word inside Chinese text is read in its place, and the words
// after it are read as they are.
TEST(Fidelity, ForeignWordLeavesTheRestOfTheSentence) {
    Speaker speaker;
    ASSERT_TRUE(speaker.useBuffer());
    std::string notation = speaker.phonemes("我用iPhone打电话。");
    EXPECT_EQ(0, ulxProgStatus(speaker.h));
    EXPECT_EQ("wo3 yong4 [en] da3 dian4 hua4", groupsOf(notation)) << notation;
}

// A long text's notation reaches the application whole, in messages of the
// phoneme buffer's size: 2000 syllables in one stretch without a sentence
// end give the engine far more notation at once than one buffer holds.
TEST(Fidelity, ALongTextComesWholeThroughThePhonemeBuffer) {
    std::string text, want;
    for (int i = 0; i < 500; ++i) {
        text += "你好世界，";
        want += std::string(i ? " " : "") + "ni3 hao3 shi4 jie4";
    }
    text += "。";
    Speaker speaker;
    ASSERT_TRUE(speaker.useBuffer());
    for (int bytes : {8192, 100}) {
        const std::string notation = speaker.phonemes(text, bytes);
        EXPECT_EQ(0, ulxProgStatus(speaker.h));
        const std::string got = spell(engineSyllables(notation));
        EXPECT_EQ(want.size(), got.size()) << bytes << " bytes";
        EXPECT_EQ(want, got) << bytes << " bytes";
        // The text after it has its own notation alone.
        EXPECT_EQ("ni3 hao3 shi4 jie4",
                  spell(engineSyllables(speaker.phonemes("你好世界。", bytes))))
            << bytes << " bytes";
    }
}

// SSML forms that are not text: a mark becomes an index and its name is not
// read; an audio element's fallback text, a say-as element's content and a
// sub element's alias are read, never the markup. The plain text of each
// row comes after the SSML of the row before it and is read as it is.
TEST(Ssml, FormsThatAreNotTextAreNotSpoken) {
    const char *const rows[] = {
        "<speak>你好<mark name=\"here\"/>世界。</speak>",
        "<speak>你好<audio src=\"missing.wav\">世界</audio>。</speak>",
        "<speak>你好<audio src=\"missing.wav\"/>世界。</speak>",
        "<speak>你好<say-as interpret-as=\"characters\">世界</say-as>。</speak>",
        "<speak>你好<sub alias=\"世界\">地球</sub>。</speak>",
    };
    Speaker speaker;
    ASSERT_TRUE(speaker.useBuffer());
    for (const char *ssml : rows) {
        const std::string plain = speaker.phonemes("你好世界。");
        EXPECT_EQ("ni3 hao3 shi4 jie4", spell(engineSyllables(plain))) << "after " << ssml;
        const std::string marked = speaker.phonemes(ssml);
        EXPECT_EQ("ni3 hao3 shi4 jie4", spell(engineSyllables(marked))) << ssml << "\n" << marked;
    }
}

// The SSML filter reads the text that holds the markup, the text before
// the markup read as it is, and no later text: plain text after it is read
// as it is alone, in notation and in speech (the filter once stayed on and
// took "<stdio.h>" and "<int>" for tags), and the instance's annotation
// setting stays as the application left it.
TEST(Ssml, MarkupIsReadInItsOwnTextOnly) {
    const std::string markup = "前面 <?xml version=\"1.0\"?> 后面";
    Speaker alone, after;
    ASSERT_TRUE(alone.useBuffer());
    ASSERT_TRUE(after.useBuffer());
    // The same start: a first text sends the instance's settings.
    ASSERT_TRUE(alone.say("你好。"));
    const std::string read = spell(engineSyllables(after.phonemes(markup)));
    EXPECT_EQ(0u, read.find("qian2 mian4 hou4 mian")) << read;
    ASSERT_TRUE(after.speak(markup));
    EXPECT_EQ(0, ulxGetParam(after.handle(), ulxAnnotationsInText));
    for (const char *text : {"#include <stdio.h>", "vector<int> v;", "a <b> c 你好。"}) {
        SCOPED_TRACE(text);
        const std::string want = alone.phonemes(text);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(want, after.phonemes(text));
        ASSERT_TRUE(alone.say(text));
        ASSERT_TRUE(after.say(text));
        EXPECT_EQ(alone.samples().size(), after.samples().size());
    }
}

// Speech, not only notation: plain text after SSML sounds as before it, a
// mark gives its string index, and an application that reads annotations
// and switches the filter off in its text goes on speaking plain text.
TEST(Ssml, PlainTextAfterMarkupIsSpoken) {
    Speaker speaker;
    ASSERT_TRUE(speaker.useBuffer());
    ASSERT_TRUE(speaker.say("你好世界。"));
    const size_t want = speaker.samples().size();
    ASSERT_GT(want, 1000u);
    ASSERT_TRUE(speaker.say("<speak>你好<mark name=\"here\"/>世界。</speak>"));
    EXPECT_EQ(want, speaker.samples().size());
    int indices = 0;
    for (const Message &m : speaker.messages()) indices += m.message == ulxStringIndexMessage;
    EXPECT_EQ(1, indices);
    ASSERT_TRUE(speaker.say("你好世界。"));
    EXPECT_EQ(want, speaker.samples().size());
    ASSERT_GE(ulxSetParam(speaker.handle(), ulxAnnotationsInText, 1), 0);
    ASSERT_TRUE(speaker.say("`gfd1 你好世界。"));
    EXPECT_EQ(want, speaker.samples().size());
    ASSERT_TRUE(speaker.say("你好世界。"));
    EXPECT_EQ(want, speaker.samples().size());
}

// A text without a final mark is read and spoken whole, and the instance
// goes on: its notation and speech leave the next text as it is alone (it
// failed with an engine error from then on, or lost its first stretch).
TEST(Fidelity, TextWithoutAFinalMarkLeavesTheNextWhole) {
    Speaker speaker;
    ASSERT_TRUE(speaker.useBuffer());
    ASSERT_TRUE(speaker.say("中国。"));
    const size_t alone = speaker.samples().size();
    ASSERT_GT(alone, 1000u);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ("zhong1 guo2", spell(engineSyllables(speaker.phonemes("中国"))));
        EXPECT_EQ(0, ulxProgStatus(speaker.h));
        ASSERT_TRUE(speaker.say("中国"));
        // The end of the text closes it as the mark would.
        EXPECT_EQ(alone, speaker.samples().size()) << "round " << round;
        EXPECT_EQ("zhong1 guo2", spell(engineSyllables(speaker.phonemes("中国。"))));
        ASSERT_TRUE(speaker.say("中国。"));
        EXPECT_EQ(alone, speaker.samples().size()) << "round " << round;
        EXPECT_EQ(0, ulxProgStatus(speaker.h));
    }
}

// The development table of the polyphone classes (dev_polyphones.tsv)
// through the romanizer alone, annotations off and on: the figures are
// printed, each held to the floor the tables reach today (a drop is a
// reading lost). ULX_FIDELITY_SHOW=1 prints the rows read wrong.
TEST(Fidelity, DevelopmentPolyphonesKeepTheirFloor) {
    std::vector<Row> rows = readTable(std::string(TEST_SOURCE_DIR) + "/dev_polyphones.tsv");
    ASSERT_GE(rows.size(), 150u);
    RomanizerAlone romanizer;
    ASSERT_NE(nullptr, romanizer.rom) << dlerror();
    const char *show = getenv("ULX_FIDELITY_SHOW");
    for (int annotations : {0, 1}) {
        const std::string mode = annotations ? "annotations on" : "annotations off";
        Tally t;
        std::string wrong;
        for (const Row &r : rows) {
            ASSERT_TRUE(chineseOnly(r.text)) << r.text;
            ASSERT_EQ(hanOf(r.text).size(), syllablesOf(r.pinyin).size()) << r.text;
            RomConversion c = romConvertText(romanizer.rom, r.text.c_str(), annotations, 0);
            std::vector<Syllable> got = romanizerSyllables(c.out);
            std::vector<Syllable> want = syllablesOf(r.pinyin);
            Score s = compare(want, got);
            if (s.tonesRight != s.syllables)
                wrong += r.group + " " + r.text + "\n  want " + spell(want) + "\n  got  " +
                         spell(got) + "   (" + c.out + ")\n";
            t.add(r, got);
        }
        std::printf("%s", t.lines("romanizer alone, " + mode, "development").c_str());
        if (show && *show) std::printf("%s", wrong.c_str());
        EXPECT_EQ("", t.missed(kDevOverallFloor, kDevClassFloor)) << mode << "\n" << wrong;
    }
}

}  // namespace
