// Golden transcriptions through the module as the host drives it (the
// code of mandarin_say), and its sound file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mandarin_say.h"
#include "spr_syllables.h"

namespace {

mandarin_say::Options phonemes() {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    return o;
}

}  // namespace

TEST(MandarinSay, Transcriptions) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"ni3hao3.", "`[+.ni3.hao3]"},
        {"ma1ma0.", "`[+.ma1.ma]"},
        {"ni3hao3 zhong1guo2.", "`2 `[+.ni3.hao3] `2 `[+.zhong1.guo2]"},
        {"ni3hao3, zhong1guo2.", "`[+.ni3.hao3], `[+.zhong1.guo2]"},
        // Phonetic text and speech at once: the speech passes run too.
        {"`espr1 `esp1 ni3hao3 zhong1guo2.", "`2 `[+.ni3.hao3] `2 `[+.zhong1.guo2]"},
    };
    std::vector<std::string> in, out;
    for (const Case &c : cases) in.push_back(c.in);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(phonemes(), in, &out, &err)) << err;
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); i++) {
        // The phrase rules may append the sentence's period.
        std::string got = out[i];
        if (!got.empty() && got.back() == '.') got.pop_back();
        EXPECT_EQ(got, cases[i].out) << cases[i].in;
    }
}

// A long line without a sentence mark (cut by forced synthesis, its phrase
// ends found once per phrase rather than per word) has exactly the
// syllables of its pieces spoken one at a time, however long its notation
// (2000 syllables: about 18 KB read after the line), and the line after it
// gets its own notation alone.
TEST(MandarinSay, ALongLineHasTheSyllablesOfItsPiecesAlone) {
    struct Case {
        const char *piece;
        int times;
    } cases[] = {
        {"ni3hao3 zhong1guo2 ", 80}, {"12 ", 200}, {"3 45 ", 120}, {"ni3hao3 zhong1guo2 ", 500}};
    for (const Case &c : cases) {
        std::string line;
        for (int i = 0; i < c.times; i++) line += c.piece;
        std::vector<std::string> out;
        std::string err;
        const std::string alone = std::string(c.piece) + ".";
        ASSERT_TRUE(mandarin_say::run(phonemes(), {alone, line + ".", alone}, &out, &err)) << err;
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[2], out[0]) << c.piece << " after " << c.times;
        std::vector<std::string> one = spr_syllables::of(out[0]), want;
        ASSERT_FALSE(one.empty()) << out[0];
        for (int i = 0; i < c.times; i++) want.insert(want.end(), one.begin(), one.end());
        std::vector<std::string> got = spr_syllables::of(out[1]);
        size_t i = 0;
        while (i < got.size() && i < want.size() && got[i] == want[i]) i++;
        EXPECT_TRUE(i == got.size() && i == want.size())
            << c.piece << ": " << got.size() << " syllables for " << want.size()
            << ", the first difference at " << i << " in " << out[1].substr(0, 400);
    }
}

TEST(MandarinSay, RefusesAMissingModule) {
    mandarin_say::Options o = phonemes();
    o.module = "/nonexistent/mandarin.so";
    std::vector<std::string> out;
    std::string err;
    EXPECT_FALSE(mandarin_say::run(o, {"ni3."}, &out, &err));
    EXPECT_NE(err.find("cannot load"), std::string::npos);
}

// The samples go to a 16-bit mono wav at the chosen rate.
TEST(MandarinSay, SoundFile) {
    for (int rate : {8000, 22050}) {
        mandarin_say::Options o;
        o.module = MANDARIN_MODULE;
        o.rate = rate;
        o.wav = testing::TempDir() + "mandarin_say_" + std::to_string(rate) + ".wav";
        std::vector<std::string> out;
        std::string err;
        ASSERT_TRUE(mandarin_say::run(o, {"ni3hao3."}, &out, &err)) << err;
        std::ifstream f(o.wav, std::ios::binary);
        std::string head(44, '\0');
        ASSERT_TRUE(f.read(&head[0], 44)) << o.wav;
        EXPECT_EQ(head.substr(0, 4), "RIFF");
        EXPECT_EQ(head.substr(8, 4), "WAVE");
        auto u16 = [&](int at) {
            return static_cast<unsigned char>(head[at]) | static_cast<unsigned char>(head[at + 1])
                                                              << 8;
        };
        auto u32 = [&](int at) {
            return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16;
        };
        EXPECT_EQ(u16(22), 1);  // mono
        EXPECT_EQ(u32(24), static_cast<uint32_t>(rate));
        EXPECT_EQ(u16(34), 16);  // bits per sample
        // Two syllables and the pause after them: most of a second.
        const uint32_t samples = u32(40) / 2;
        EXPECT_GT(samples, static_cast<uint32_t>(rate) * 6 / 10) << rate;
        EXPECT_LT(samples, static_cast<uint32_t>(rate) * 2) << rate;
        std::remove(o.wav.c_str());
    }
}

namespace {

// Runs the lines through the module with the options, which must succeed.
std::vector<std::string> runLines(mandarin_say::Options o, const std::vector<std::string> &lines) {
    o.module = MANDARIN_MODULE;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    return out;
}

// The lines' phonetic notation, each without the period the phrase rules
// may append.
std::vector<std::string> transcribe(const std::vector<std::string> &lines) {
    std::vector<std::string> out = runLines(phonemes(), lines);
    for (std::string &s : out)
        if (!s.empty() && s.back() == '.') s.pop_back();
    return out;
}

// The lines spoken: their samples.
std::vector<int32_t> speak(const std::vector<std::string> &lines) {
    mandarin_say::Options o;
    std::vector<int32_t> samples;
    o.samples = &samples;
    runLines(o, lines);
    return samples;
}

// The enhanced text of each phrase without its input characters: the
// words, syllables, tones, durations and F0 points.
std::vector<std::string> prosody(const std::string &line) {
    mandarin_say::Options o;
    o.enhanced = true;
    std::vector<std::string> out = runLines(o, {line});
    for (std::string &s : out) s = s.substr(0, s.find(" %"));
    return out;
}

}  // namespace

// The phonetic output read back by a fresh instance gives itself again, the
// neutral tone and the emphasis marks included; and it is spoken as the
// text it came from, sample for sample (the bracket read back ends the last
// word at a separator before the mark).
TEST(MandarinSay, PhoneticOutputIsAFixedPoint) {
    for (const char *text : {"ni3hao3.",
                             "ma1ma0.",
                             "ni3hao3 zhong1guo2.",
                             "zhong1guo2 ren2.",
                             "ni3hao3, zhong1guo2 ren2.",
                             "ni3hao3?",
                             "ni3 hao3 ma0?",
                             "xie4xie0ni3."}) {
        SCOPED_TRACE(text);
        std::vector<std::string> s1 = transcribe({text});
        ASSERT_EQ(s1.size(), 1u);
        EXPECT_EQ(s1[0].find('`'), 0u) << s1[0];
        const std::string again = s1[0] + (s1[0].back() == '?' ? "" : ".");
        EXPECT_EQ(transcribe({again}), s1);
        EXPECT_EQ(prosody(again), prosody(text));
        EXPECT_EQ(speak({again}), speak({text}));
    }
}

// u-umlaut typed as v after l and n is the syllable the romanizer spells
// with uu: the same notation, prosody and samples. A v anywhere else, or a
// syllable without its tone digit, is the Latin text it was.
TEST(MandarinSay, UmlautTypedAsVAfterLOrN) {
    struct Case {
        const char *typed, *spelt, *notation;
    } pinyin[] = {
        {"lv4 shi4.", "luu4 shi4.", "`2 `[+.lu:4] `2 `[+.shi4]"},
        {"nv3 er2 zai4 du2 shu1.",
         "nuu3 er2 zai4 du2 shu1.",
         "`2 `[+.nu:3] `2 `[+.er2] `2 `[+.zai4] `2 `[+.du2] `2 `[+.shu1]"},
        {"lve4.", "luue4.", "`[+.lue4]"},
        {"nve4 dai4.", "nuue4 dai4.", "`2 `[+.nue4] `2 `[+.dai4]"},
        {"lv0.", "luu0.", "`[+.lu:]"},
        {"LV4 NVE4.", "LUU4 NUUE4.", "`2 `[+.lu:4] `2 `[+.nue4]"},
        {"Lv3 you2.", "Luu3 you2.", "`2 `[+.lu:3] `2 `[+.you2]"},
        // Inside a word: after a tone digit, before an er suffix.
        {"xiao3lv4.", "xiao3luu4.", "`[+.xiao3.lu:4]"},
        {"lv4shi4.", "luu4shi4.", "`[+.lu:4.shi4]"},
        {"nv3er2.", "nuu3er2.", "`[+.nu:3.er2]"},
        {"lv4er0.", "luu4er0.", "`[+.lu:4.er]"},
        {"\"lv4 shi4.", "\"luu4 shi4.", "`2 `[+.lu:4] `2 `[+.shi4]"},
    };
    for (const Case &c : pinyin) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> typed = transcribe({c.typed});
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_EQ(typed[0], c.notation);
        EXPECT_EQ(typed, transcribe({c.spelt}));
        EXPECT_EQ(prosody(c.typed), prosody(c.spelt));
        EXPECT_EQ(speak({c.typed}), speak({c.spelt}));
    }
    struct Latin {
        const char *text, *notation;
    } latin[] = {
        {"lv.", "`[.1El] `2 `[.1vi]"},
        {"lvalue.", "`[.1lvAl.0yu]"},
        {"TV.", "`[.1ti] `2 `[.1vi]"},
        {"very.", "`[.1vEr.0i]"},
        {"ni3 lv.", "`2 `[+.ni3] `[.1El] `2 `[.1vi]"},
        // Not one of the four syllables: the v begins none, or a tone digit
        // does not follow.
        {"ulv4.", "`[+.ulv4]"},
        {"xlv4.", "`[.1Eks] `[.1El] `[.1vi] `2 `[.1fcr]"},
        {"lvn4.", "`[.1El] `[.1vi] `[.1En] `2 `[.1fcr]"},
        {"lv4r.", "`[.1El] `[.1vi] `[.1fcr] `2 `[.1ar]"},
    };
    for (const Latin &c : latin) EXPECT_EQ(transcribe({c.text})[0], c.notation) << c.text;
}

// Input that is not phonetic notation, or notation the engine refuses (a
// symbol of no phone, stress above 2, no vowel ...), is read as text: nothing hangs,
// and the Chinese after it is spoken and transcribed as Chinese.
TEST(MandarinSay, RejectedNotationIsReadAsText) {
    const std::string reference = transcribe({"ni3hao3."})[0];
    const size_t alone = speak({"ni3hao3."}).size();
    for (const char *bad :
         {"`[+.ni3.hao3", "`[].", "`[k1aqt].", "`[k3at].", "`[b1'Aa n].", "`[bt]."}) {
        SCOPED_TRACE(bad);
        const std::string line = std::string(bad) + " ni3hao3.";
        std::vector<std::string> out = transcribe({line});
        ASSERT_EQ(out.size(), 1u);
        ASSERT_GE(out[0].size(), reference.size());
        EXPECT_EQ(out[0].substr(out[0].size() - reference.size()), reference);
        // Read as text, the notation is spoken too.
        EXPECT_GT(speak({line}).size(), alone + 11025 / 10);
    }
}

// With -e each phrase the engine hands over is a line: two phrases here,
// the second the sentence's last, each with its input characters.
TEST(MandarinSay, EnhancedTextOneLinePerPhrase) {
    mandarin_say::Options o;
    o.enhanced = true;
    std::vector<int32_t> samples;
    o.samples = &samples;
    std::vector<std::string> out = runLines(o, {"ni3hao3, zhong1guo2 ren2.", "ma1."});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].rfind("{, 1 <", 0), 0u) << out[0];
    EXPECT_NE(out[0].find("  % ni3hao3 %"), std::string::npos) << out[0];
    EXPECT_EQ(out[1].rfind("{. 2$ <", 0), 0u) << out[1];
    EXPECT_NE(out[1].find("  % zhong1guo2 ren2 %"), std::string::npos) << out[1];
    EXPECT_EQ(out[2].rfind("{. 1$ <", 0), 0u) << out[2];
    for (const std::string &line : out) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The concatenative library speaks, not the engine.
    EXPECT_TRUE(samples.empty()) << samples.size();
}

// Up to 80 the volume lowers only the overall gain, by (100 - 1.25 v) / 4
// dB: volume 0 is the same speech 25 dB below volume 80, not silence, and
// nothing rides on it unscaled (no offset, no steady term in every frame;
// what is silent at 80 is silent at 0), for either vocal tract.
TEST(MandarinSay, VolumeZeroIsTheSpeech25dBDown) {
    const double k = std::pow(10.0, -25.0 / 20.0);
    for (const char *tract : {"", "`vg1 "}) {
        SCOPED_TRACE(tract);
        const std::string text = "ni3hao3 zhong1guo2, ta1 shuo1 xie4xie4.";
        const std::vector<int32_t> loud = speak({std::string(tract) + "`vv80 " + text});
        const std::vector<int32_t> soft = speak({std::string(tract) + "`vv0 " + text});
        ASSERT_EQ(soft.size(), loud.size());
        ASSERT_GT(loud.size(), 11025u);
        double peakLoud = 0, peakSoft = 0, energy = 0, rest = 0, offset = 0;
        for (size_t i = 0; i < soft.size(); i++) {
            peakLoud = std::max(peakLoud, std::fabs(double(loud[i])));
            peakSoft = std::max(peakSoft, std::fabs(double(soft[i])));
            const double r = soft[i] - k * loud[i];
            energy += double(soft[i]) * soft[i];
            rest += r * r;
            offset += r;
        }
        EXPECT_NEAR(peakSoft / peakLoud, k, k * 0.02);
        // Within the rounding of the samples.
        EXPECT_LT(std::sqrt(rest / energy), 0.02);
        EXPECT_LT(std::fabs(offset / soft.size()), 0.25);
        for (size_t at = 0; at + 55 <= soft.size(); at += 55) {
            bool silent = true, stillSilent = true;
            for (size_t i = at; i < at + 55; i++) {
                silent = silent && loud[i] == 0;
                stillSilent = stillSilent && soft[i] == 0;
            }
            if (silent) {
                EXPECT_TRUE(stillSilent) << "5 ms at sample " << at;
            }
        }
    }
}

namespace {

// The samples at the end that are near silence: the final pause.
size_t trailingQuiet(const std::vector<int32_t> &samples) {
    size_t n = 0;
    while (n < samples.size() && std::abs(samples[samples.size() - 1 - n]) <= 50) n++;
    return n;
}

}  // namespace

// The end of the input closes a text without a final mark as a statement,
// as a period does: the same phrasing, the same enhanced text (the last
// syllable's durations and the sentence pause after it), the same sound; and
// the text after it is spoken as it is alone.
TEST(MandarinSay, TheEndOfTheInputEndsTheSentenceAsAPeriod) {
    const char *const texts[] = {
        "ni3hao3",
        "zhong1guo2 ren2",
        "wo3 shi4 zhong1guo2 ren2",
        "ni3hao3, zhong1guo2 ren2",
        "wo3 you3 35",
    };
    const std::vector<int32_t> next = speak({"ma1."});
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const std::string closed = std::string(text) + ".";
        EXPECT_EQ(transcribe({text}), transcribe({closed}));
        const std::vector<std::string> enhanced = prosody(text);
        EXPECT_EQ(enhanced, prosody(closed));
        const std::string last = enhanced.empty() ? "" : enhanced.back();
        EXPECT_NE(last.find(" #(p500) w0 }"), std::string::npos) << last;

        const std::vector<int32_t> samples = speak({text}), want = speak({closed});
        EXPECT_TRUE(samples == want) << samples.size() << " samples for " << want.size();
        EXPECT_GE(trailingQuiet(samples), 11025u * 4 / 10);
        EXPECT_EQ(speak({text, "ma1."}).size(), samples.size() + next.size());
    }
}

// Blanks around words and marks do not change the speech: a wider gap (two
// blanks or more, which the reader marks in the chart), a leading blank, a
// blank before the mark. The wider gap before the last token once silenced
// the whole text; a blank before a mark lengthened a vowel before a nasal.
TEST(MandarinSay, BlanksSpeakAsThePlainForm) {
    struct Case {
        const char *blanks, *plain;
    } cases[] = {
        {"ni3  hao3.", "ni3 hao3."},
        {"ni3,  hao3.", "ni3, hao3."},
        {"ni3  hao3ma1.", "ni3 hao3ma1."},
        {"ni3   hao3 ma1.", "ni3 hao3 ma1."},
        {"ni3hao3.  zhong1guo2.", "ni3hao3. zhong1guo2."},
        {" ni3hao3.", "ni3hao3."},
        {"  ni3hao3.", "ni3hao3."},
        {"ni3hao3.  ", "ni3hao3."},
        {"ni3hao3 ?", "ni3hao3?"},
        {"ren2 .", "ren2."},
        {"ren2  .", "ren2."},
        {"zhong1guo2 ren2 ?", "zhong1guo2 ren2?"},
        {"ren2 , ni3.", "ren2, ni3."},
        {"ni3hao3 , zhong1guo2 ren2  .", "ni3hao3, zhong1guo2 ren2."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blanks);
        const std::vector<int32_t> plain = speak({c.plain});
        ASSERT_GT(plain.size(), 11025u / 2);
        EXPECT_EQ(speak({c.blanks}), plain);
    }
}

// A word whose last letters make no phone (the soft hyphen before a tone
// digit) still has its pause and its end spoken.
TEST(MandarinSay, LettersWithoutAPhoneBeforeTheMarkKeepThePause) {
    EXPECT_EQ(speak({"ma1ma\xad"
                     "0."}),
              speak({"ma1ma0."}));
}
