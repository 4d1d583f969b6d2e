// The English phonetic notation: every symbol of the SSML filter's US
// English IPA table read into its phone and written back, the dialect's
// own symbols, and words written in the notation spoken and transcribed
// through the module as the host drives it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <mandarin/engsyn.h>
#include <rules_english/procedures.h>

#include <ssmlcore/ipatables.h>
#include "front_test_util.h"
#include "mandarin_say.h"

namespace {

using univ_test::TextRig;

// The notation symbols of the US English table: the characters of its
// texts but the syllable dot, the stress digits and the pause annotation.
std::set<char> usEnglishSymbols() {
    std::set<char> out;
    auto add = [&](const char *text) {
        if (text[0] == '`') return;
        for (const char *c = text; *c; c++)
            if (*c != '.' && (*c < '0' || *c > '9')) out.insert(*c);
    };
    for (const IpaPlain &p : kUsEnPlain) add(p.symbol);
    for (const IpaPair &p : kUsEnPairs) add(p.symbol);
    return out;
}

struct Read {
    int result;
    std::string phone;  // the name, with "*" when the notation made it a vowel
    std::string printed, enhanced;
};

std::string logical(Rulix_This_Struct *rx, bool enhanced) {
    char buf[256];
    int n = 0;
    int r = enhanced ? engsynReadConSprs(rx, buf, sizeof buf - 1, &n)
                     : engsynReadPhonemes(rx, buf, sizeof buf - 1, &n);
    return r == 0 ? std::string(buf, n) : "<error>";
}

// The symbol read by the English reader under the dialect, and its phone
// written by both writers.
Read readSymbol(const std::string &symbol, bool ga = true) {
    TextRig r(symbol);
    EXPECT_TRUE(r.started);
    univ::setShort(r.g().current_language, r.g().lang_english.sval);
    univ::setShort(r.g().current_dialect, ga ? r.g().dialect_ga.sval : r.g().dialect_alt.sval);
    r.range(0, 1);
    Read out{insert_eng_spr_phone(r.rx, &r.a, &r.b), "", "", ""};
    RObj o = rxRightOf(r.rx, univ::ptrOf(r.a), stm::phone);
    if (out.result == 0 && o && !rxIsSync(o)) {
        out.phone = vstmtbl[stm::phone].fields[0].values[rulixGetField(stm::phone, 0, TFLDS(o))];
        const int cls = rulixGetField(stm::phone, fld::phone::class_, TFLDS(o));
        const int son = rulixGetField(stm::phone, fld::phone::sonority, TFLDS(o));
        if (out.phone.size() == 1 && std::string("nm").find(out.phone) != std::string::npos &&
            cls == val::phone_class::vow && son == val::phone_sonority::son)
            out.phone += "*";
        logical(r.rx, false);
        logical(r.rx, true);
        VarStruct q{};
        q.kind = VK_POINTER;
        univ::setPtr(r.rx, q, univ::ptrOf(r.b));
        EXPECT_EQ(print_eng_SPR(r.rx, &r.a, &q), 0);
        univ::setPtr(r.rx, q, univ::ptrOf(r.b));
        EXPECT_EQ(print_eng_espr_phone(r.rx, &r.a, &q), 0);
        univ::setPtr(r.rx, q, nullptr);
        out.printed = logical(r.rx, false);
        out.enhanced = logical(r.rx, true);
    }
    char msg[256] = "";
    EXPECT_TRUE(chart_check(r.rx, msg, sizeof msg)) << msg;
    return out;
}

mandarin_say::Options phonemes() {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    return o;
}

std::vector<std::string> transcribe(const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(phonemes(), lines, &out, &err)) << err;
    for (std::string &s : out)
        if (!s.empty() && s.back() == '.') s.pop_back();
    return out;
}

}  // namespace

// Every symbol is read as the phone of its own name, and both writers give
// the symbol back; N and M are n and m made vowels.
TEST(EnglishNotation, EverySymbolOfTheUsTableReadsAndPrintsBack) {
    const std::set<char> symbols = usEnglishSymbols();
    EXPECT_EQ(symbols.size(), 45u);
    for (char c : symbols) {
        const std::string s(1, c);
        const Read r = readSymbol(s);
        EXPECT_EQ(r.result, 0) << s;
        EXPECT_EQ(r.phone, c == 'N' ? "n*" : c == 'M' ? "m*" : s) << s;
        EXPECT_EQ(r.printed, s) << s;
        EXPECT_EQ(r.enhanced, s) << s;
    }
}

// The flap and the r-coloured vowel are General American's: under the
// other dialect they are refused, as is a symbol of no row, and nothing
// is written.
TEST(EnglishNotation, RefusedSymbols) {
    struct Case {
        const char *symbol;
        bool ga;
    } cases[] = {{"F", false}, {"R", false}, {"q", true}, {"Q", true}, {"@", true}, {"L", true}};
    for (const Case &c : cases) {
        const Read r = readSymbol(c.symbol, c.ga);
        EXPECT_EQ(r.result, 94) << c.symbol;
        EXPECT_EQ(r.phone, "") << c.symbol;
    }
    EXPECT_EQ(readSymbol("F", false).result, 94);
    EXPECT_EQ(readSymbol("t", false).result, 0);
}

// Notation words through the module: the stress of each syllable after
// its dot, the pairs written as the symbols they were read from, the
// syllabic n a syllable of its own; Chinese around them as without them.
TEST(EnglishNotation, TranscriptionsThroughTheModule) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"ni3 `[k1at] hao3.", "`2 `[+.ni3] `[.1kat] `2 `[+.hao3]"},
        {"`[b0a t1o].", "`[.0ba.1to]"},
        {"`[.1hE.0lo].", "`[.1hE.0lo]"},
        {"`[C1Ip].", "`[.1CIp]"},
        {"`[.1Y].", "`[.1Y]"},
        {"`[b1AtN].", "`[.1bAt.0N]"},
    };
    std::vector<std::string> in;
    for (const Case &c : cases) in.push_back(c.in);
    const std::vector<std::string> out = transcribe(in);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); i++) EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
    // ni3 and hao3 as they are without the English word between them.
    const std::vector<std::string> alone = transcribe({"ni3 hao3."});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0], "`2 `[+.ni3] `2 `[+.hao3]");
}

// Printed notation read back gives itself: every symbol in a word (a
// vowel alone, a consonant after a; h, which ends no syllable, before it),
// and words of several syllables.
TEST(EnglishNotation, PrintedNotationIsAFixedPoint) {
    std::vector<std::string> words;
    for (char c : usEnglishSymbols()) {
        const std::string s(1, c);
        if (c == 'N' || c == 'M')
            words.push_back("`[.1ta.0" + s + "]");
        else if (std::string("iIeERAHauUocXxYWO").find(c) != std::string::npos)
            words.push_back("`[.1" + s + "]");
        else if (c == 'h')
            words.push_back("`[.1ha]");
        else
            words.push_back("`[.1a" + s + "]");
    }
    for (const char *w : {"`[.1hE.0lo]", "`[.0ba.1to]", "`[.1bAt.0N]", "`[.2Cx.1JO]", "`[.1tY.0W]"})
        words.push_back(w);
    std::vector<std::string> lines;
    for (const std::string &w : words) lines.push_back(w + ".");
    const std::vector<std::string> once = transcribe(lines);
    ASSERT_EQ(once.size(), words.size());
    for (size_t i = 0; i < words.size(); i++) EXPECT_EQ(once[i], words[i]);
    std::vector<std::string> again;
    for (const std::string &s : once) again.push_back(s + ".");
    EXPECT_EQ(transcribe(again), once);
}

// A voice annotation puts the engine into speech, whose passes add phone
// syncs: the notation of the same words is the one without it, the pairs
// still one symbol (the diphthongs and affricates of written words, a
// notation word's) and Chinese as it was.
TEST(EnglishNotation, TheSameUnderAVoice) {
    const std::vector<std::string> lines = {
        "I am five.", "Now the boy, a choir of joy.", "`[.2Cx.1JO] `[b1AtN].", "ni3 hao3."};
    const std::vector<std::string> plain = transcribe(lines);
    std::vector<std::string> voiced;
    for (const std::string &l : lines) voiced.push_back("`v1 " + l);
    const std::vector<std::string> spoken = transcribe(voiced);
    ASSERT_EQ(plain.size(), lines.size());
    ASSERT_EQ(spoken.size(), lines.size());
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(spoken[i], " `v1" + plain[i]) << lines[i];
    EXPECT_EQ(plain[0], "`00 `[.0Y] `00 `[.0Xm] `2 `[.1fYv]");
}

// A sentence with a notation word speaks, through the module as the host
// drives it, with the Chinese around it.
TEST(EnglishNotation, ASentenceWithANotationWordSpeaks) {
    std::vector<int32_t> samples;
    std::string err;
    EXPECT_TRUE(mandarin_say::samplesOf(MANDARIN_MODULE, {"ni3 `[k1at] hao3."}, &samples, &err))
        << err;
    EXPECT_FALSE(samples.empty());
}
