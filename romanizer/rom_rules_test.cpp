// The special rules over hand-made word lists: the rule interpreter with the
// fixture tables (testdata/rules/rule_words.tsv), the fixed reading rules
// with the built-in readings, attachment, names, numbers and erhua.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internaldict.h"
#include "readingrules.h"
#include "romanizer.h"
#include "rominstance.h"
#include "rommodule.h"
#include "rule_fixture.h"
#include "utf8text.h"

namespace {

struct W {
    const char *text;  // UTF-8; for a number its digits; for a symbol the symbol
    const char *cat;   // category name; for a symbol its class letter
    int type;
};

class RomRules : public ::testing::Test {
protected:
    RomRules() : param(nullptr), dict(&param, 0), spec(&dict, &param, &words) {
        spec.setTables(RuleFixtureTables);
        spec.setSentence(sentence, &bytes);
        memset(sentence, 0, sizeof sentence);
    }

    // Builds the list; returns the node at index `at`.
    WordProperty *list(std::vector<W> ws, int at) {
        words.setNewList();
        bytes = 0;
        store.clear();
        store.reserve(ws.size());
        for (const W &w : ws) {
            WordProperty *n = words.newNode();
            std::string gb = gbText(w.text);
            n->m_eType = w.type;
            if (w.type == CT_CHICHAR || w.type == CT_CHISYMB) {
                memcpy(sentence + bytes, gb.data(), gb.size());
                n->m_pSrc = sentence + bytes;
                bytes += static_cast<int>(gb.size());
            } else {
                store.push_back(gb);
                n->m_pSrc = store.back().c_str();
            }
            n->m_nBytes = static_cast<int>(gb.size());
            if (w.type == CT_CHICHAR) {
                n->m_nChars = static_cast<uint8_t>(gb.size() / 2);
                n->m_nChiBytes = static_cast<int>(gb.size());
                n->m_cGCat = CHDict::getGCat(w.cat);
                n->m_nUnits = n->m_nChars;
            } else if (w.type == CT_DIGIT) {
                n->m_cGCat = 'D';
                n->m_nUnits = n->m_nBytes;
                words.setPinyin(n, w.text);
            } else {
                n->m_nChars = 1;
                n->m_cGCat = static_cast<uint8_t>(w.cat[0]);
                n->m_nUnits = 1;
            }
        }
        sentence[bytes] = 0;
        return words.at(at);
    }
    const char *ruleOf(ChiSpecTable t, const char *utf8, int *len) {
        std::string key = gbText(utf8);
        const uint8_t *e = spec.findWord(t, key.data(), static_cast<int>(key.size()));
        EXPECT_TRUE(e) << utf8;
        return spec.ruleOf(spec.table(t), e, len);
    }
    // The fixture condition keyed by `key` evaluated on the node at `at`.
    bool cond(const char *key, std::vector<W> ws, int at) {
        WordProperty *w = list(ws, at);
        int len = 0;
        const char *r = ruleOf(ChiSpec31, key, &len);
        return r && spec.processCondition(w, r, len);
    }
    bool ruleError() { return (param.getErrors() & RomErrRule) != 0; }
    std::string text(OutputBuffer &o) { return utf8Text(o.text()); }

    RomInstParam param;
    CHDict dict;
    WordsPropertyList words;
    CHSpecDict spec;
    char sentence[512];
    int bytes = 0;
    std::vector<std::string> store;
};

const int C = CT_CHICHAR;
const int D = CT_DIGIT;
const int S = CT_CHISYMB;

TEST_F(RomRules, AndOrGroupToTheRightAndStopEarly) {
    // 甲: {Nz} & [~]{Vz} | [~]{Az}, that is {Nz} and (next V or next A).
    struct {
        const char *prev, *next;
        bool holds;
    } rows[] = {{"Na", "Vu", true},
                {"Na", "Au", true},
                {"Na", "Du", false},
                {"Vu", "Vu", false},
                {"Vu", "Au", false},
                {"Nb", "Vz", true}};
    for (const auto &r : rows)
        EXPECT_EQ(r.holds, cond("甲", {{"书", r.prev, C}, {"好", "Au", C}, {"看", r.next, C}}, 1))
            << r.prev << " " << r.next;
    // A literal with a bad position digit sets error 16 when evaluated: after
    // a false left part neither right part is.
    const char bad[] =
        "A&\xD6\xD0"
        "5|\xD6\xD0"
        "5";
    WordProperty *w = list({{"看", "Vu", C}, {"书", "Nu", C}}, 1);
    EXPECT_FALSE(spec.processCondition(w, bad, static_cast<int>(strlen(bad))));
    EXPECT_FALSE(ruleError());
    w = list({{"书", "Nu", C}, {"书", "Nu", C}}, 1);
    EXPECT_FALSE(spec.processCondition(w, bad, static_cast<int>(strlen(bad))));
    EXPECT_TRUE(ruleError());
    param.clearErrors();
    const char orBad[] =
        "A|\xD6\xD0"
        "5";
    EXPECT_TRUE(spec.processCondition(w, orBad, static_cast<int>(strlen(orBad))));
    EXPECT_FALSE(ruleError());
}

TEST_F(RomRules, Elements) {
    struct Row {
        const char *key;
        std::vector<W> ws;
        int at;
        bool holds;
    } rows[] = {
        // Negation of what follows.
        {"乙", {{"书", "Nu", C}, {"他", "Ru", C}, {"看", "Vu", C}}, 1, false},
        {"乙", {{"书", "Nu", C}, {"他", "Ru", C}, {"书", "Nu", C}}, 1, true},
        {"丙", {{"书", "Nu", C}, {"他", "Ru", C}}, 1, false},
        {"丙", {{"看", "Vu", C}, {"他", "Ru", C}}, 1, true},
        // [~] then codes: the next word, not the one before.
        {"丁", {{"看", "Vu", C}, {"他", "Ru", C}, {"书", "Nu", C}}, 1, false},
        {"丁", {{"书", "Nu", C}, {"他", "Ru", C}, {"好", "Au", C}}, 1, true},
        {"丁", {{"他", "Ru", C}, {"看", "Vu", C}}, 1, false},  // no next word
        // A z name is its whole class; another name only itself.
        {"戊", {{"书", "Nb", C}, {"他", "Ru", C}}, 1, true},
        {"戊", {{"看", "Vu", C}, {"他", "Ru", C}}, 1, false},
        {"己", {{"书", "Na", C}, {"他", "Ru", C}}, 1, true},
        {"己", {{"书", "Nb", C}, {"他", "Ru", C}}, 1, false},
        {"己", {{"他", "Ru", C}}, 0, false},  // no word before
        // [+D]: over numbers.
        {"庚", {{"看", "Vu", C}, {"12", "", D}, {"他", "Ru", C}}, 2, true},
        {"庚", {{"书", "Nu", C}, {"12", "", D}, {"他", "Ru", C}}, 2, false},
        // [.]: nothing but closing symbols after the word.
        {"辛", {{"他", "Ru", C}, {"看", "Vu", C}, {"。", "B", S}}, 1, true},
        {"辛", {{"他", "Ru", C}, {"看", "Vu", C}, {"书", "Nu", C}}, 1, false},
        {"辛", {{"他", "Ru", C}, {"看", "Vu", C}, {"×", "I", S}}, 1, false},
        // [^]: the first Chinese word.
        {"壬", {{"他", "Ru", C}}, 0, true},
        {"壬", {{"“", "B", S}, {"他", "Ru", C}}, 1, true},
        {"壬", {{"×", "I", S}, {"他", "Ru", C}}, 1, false},
        {"壬", {{"看", "Vu", C}, {"他", "Ru", C}}, 1, false},
        // [^N]: back over Chinese words to where the Chinese run starts.
        {"癸", {{"“", "B", S}, {"看", "Vu", C}, {"他", "Ru", C}}, 2, true},
        {"癸", {{"×", "I", S}, {"看", "Vu", C}, {"他", "Ru", C}}, 2, false},
        {"癸", {{"看", "Vu", C}, {"他", "Ru", C}}, 1, true},
        // [#0], [#1]: a digit after, before.
        {"丑", {{"他", "Ru", C}, {"12", "", D}}, 0, true},
        {"丑", {{"他", "Ru", C}, {"书", "Nu", C}}, 0, false},
        {"寅", {{"12", "", D}, {"他", "Ru", C}}, 1, true},
        {"寅", {{"他", "Ru", C}, {"12", "", D}}, 0, false},
        {"卯", {{"他", "Ru", C}}, 0, true},
        // [`cd]: a category before (1) or from the word on (2).
        {"巳", {{"张", "Nh", C}, {"他", "Ru", C}}, 1, true},
        {"巳", {{"他", "Ru", C}, {"张", "Nh", C}}, 0, false},
        {"午", {{"他", "Ru", C}, {"张", "Nh", C}}, 0, true},
        {"午", {{"张", "Nh", C}, {"他", "Ru", C}}, 1, false},
        // Parentheses, negation of a parenthesised part.
        {"乾", {{"书", "Nu", C}, {"他", "Ru", C}, {"书", "Nu", C}}, 1, true},
        {"乾", {{"书", "Nu", C}, {"他", "Ru", C}, {"看", "Vu", C}}, 1, false},
        {"乾", {{"好", "Au", C}, {"他", "Ru", C}, {"书", "Nu", C}}, 1, false},
        // [+]]: the word before, whatever its type.
        {"坤", {{"一本", "Mq", C}, {"书", "Nu", C}}, 1, true},
        {"坤", {{"看", "Vu", C}, {"书", "Nu", C}}, 1, false},
    };
    for (auto &r : rows) {
        std::string where;
        for (const W &w : r.ws) where += std::string(w.text) + "/" + w.cat + " ";
        EXPECT_EQ(r.holds, cond(r.key, r.ws, r.at)) << r.key << " on " << r.at << ": " << where;
    }
    EXPECT_FALSE(ruleError());
}

TEST_F(RomRules, NextReadingAndLiteralPositions) {
    WordProperty *w = list({{"他", "Ru", C}, {"是", "Vu", C}}, 0);
    words.setPinyin(words.at(1), "shi4");
    int len = 0;
    const char *r = ruleOf(ChiSpec31, "辰", &len);  // [@]s
    EXPECT_TRUE(spec.processCondition(w, r, len));
    words.setPinyin(words.at(1), "mao");
    EXPECT_FALSE(spec.processCondition(w, r, len));

    // 中国 0 anywhere, 1 right before, 2 right after, 3 before, 4 after the
    // word's first character.
    const char *keys[] = {"未", "申", "酉", "戌", "亥"};
    struct {
        std::vector<W> ws;
        int at;
        bool holds[5];
    } rows[] = {
        {{{"中国", "Nu", C}, {"人", "Nu", C}, {"中国", "Nu", C}},
         1,
         {true, true, true, true, true}},
        {{{"人", "Nu", C}, {"中国", "Nu", C}}, 0, {true, false, true, false, true}},
        {{{"中国", "Nu", C}, {"人", "Nu", C}}, 1, {true, true, false, true, false}},
        {{{"中国", "Nu", C}}, 0, {true, false, false, false, false}},
        {{{"国中", "Nu", C}, {"国", "Nu", C}}, 0, {true, false, false, false, true}},
        {{{"人", "Nu", C}}, 0, {false, false, false, false, false}},
    };
    for (auto &row : rows)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(row.holds[k], cond(keys[k], row.ws, row.at))
                << "digit " << k << " row " << (&row - rows);
    EXPECT_FALSE(ruleError());
    // Digit 5 sets error 16 and fails.
    w = list({{"中国", "Nu", C}}, 0);
    const char five[] =
        "\xD6\xD0\xB9\xFA"
        "5";
    EXPECT_FALSE(spec.processCondition(w, five, 5));
    EXPECT_TRUE(ruleError());
    // A literal longer than the work buffer fails instead of overrunning it.
    param.clearErrors();
    std::string longLit;
    for (int i = 0; i < 80; ++i) longLit += "\xD6\xD0";
    longLit += "0";
    EXPECT_FALSE(spec.processCondition(w, longLit.data(), static_cast<int>(longLit.size())));
    EXPECT_TRUE(ruleError());
}

TEST_F(RomRules, NestedRulesChooseTheirOutcome) {
    // 坎: {Nz} ? ({Vz} | [~]{Vz} ? ma1 : ma2) : ([~]{Nz} ? ma3 : ma4)
    struct {
        const char *prev, *next, *reading;
    } rows[] = {{"Nu", "Vu", "ma1"}, {"Nu", "Au", "ma2"}, {"Vu", "Nu", "ma3"}, {"Vu", "Au", "ma4"}};
    for (const auto &r : rows) {
        WordProperty *w = list({{"书", r.prev, C}, {"坎", "Xu", C}, {"看", r.next, C}}, 1);
        int len = 0;
        const char *rule = ruleOf(ChiSpec61, "坎", &len);
        CHSpecDict::Outcome o;
        ASSERT_TRUE(spec.processRule(w, rule, len, &o)) << r.reading;
        EXPECT_EQ(r.reading, std::string(o.text, 3));
        // The outcome stays inside its rule.
        EXPECT_LE(o.text + o.length, rule + len);
        OutputBuffer out;
        out.append(" `gx.1_");
        EXPECT_TRUE(spec.processChiSpec6(w, out));
        EXPECT_EQ(std::string(" `g") + static_cast<char>(w->m_cGCat) + ".1_" + r.reading,
                  out.text());
    }
    EXPECT_EQ(RomNoError, param.getLastError());
}

TEST_F(RomRules, OutcomeWords) {
    // Two words: the first rewrites the word's annotation and keeps only its
    // own characters, the second writes its own over the characters left.
    WordProperty *w = list({{"大意", "Nu", C}}, 0);
    OutputBuffer out;
    out.append(" `gA.2_");
    ASSERT_TRUE(spec.processChiSpec6(w, out));
    EXPECT_EQ(std::string(" `g\x01.1_da4 `gA.1_yi4"), out.text());
    EXPECT_EQ(65, w->m_cGCat);
    // More syllables than characters: the second word counts none.
    w = list({{"离", "Nu", C}}, 0);
    out.clear();
    out.append(" `gA.1_");
    ASSERT_TRUE(spec.processChiSpec6(w, out));
    EXPECT_EQ(std::string(" `gA.1_ma1ma1 `gE.0_ba4"), out.text());
    // An annotation in the outcome; an attached word keeps the group's annotation.
    w = list({{"巽兑", "Nu", C}}, 0);
    w->m_nLink = 2;
    out.clear();
    out.append(" `gA.2_");
    ASSERT_TRUE(spec.processChiSpec6(w, out));
    EXPECT_EQ(std::string(" `gA.2_xun4dui4 `p20 "), out.text());
    EXPECT_EQ(1, w->m_cGCat);
    // A word that wrote no annotation of its own leaves the one before it alone.
    w = list({{"大意", "Nu", C}}, 0);
    out.clear();
    out.append(" `gA.1_ta1");
    spec.setAnnotationFrom(out.length());
    ASSERT_TRUE(spec.processChiSpec6(w, out));
    EXPECT_EQ(std::string(" `gA.1_ta1da4 `gA.1_yi4"), out.text());
    spec.setAnnotationFrom(0);
}

TEST_F(RomRules, BadRulesGiveErrorAndNoReading) {
    WordProperty *w = list({{"书", "Nu", C}, {"他", "Ru", C}}, 1);
    const char *bad[] = {
        "A?ma1m",          // no ":"
        "(A?ma1m:ma2m",    // unbalanced
        "A?ma1m:ma2m)",    // unbalanced
        "A?  :  ",         // no outcome
        "[1]?(:)",         // no outcome
        "[zz]?ma1m:ma2m",  // unknown element
    };
    for (const char *b : bad) {
        param.clearErrors();
        // The rule area ends where the rule does, without a NUL.
        std::vector<char> area(b, b + strlen(b));
        std::vector<uint8_t> entry = {0xCB, 0xFB, 0, 0};  // 他, offset 0
        CHSpecDictStruct t = {
            entry.data(), area.data(), 1, static_cast<uint16_t>(area.size()), 2, 4};
        const CHSpecDictStruct *tables[ChiSpecTableCount] = {};
        for (int i = 0; i < ChiSpecTableCount; ++i) tables[i] = RuleFixtureTables[i];
        tables[ChiSpec61] = &t;
        spec.setTables(tables);
        int len = 0;
        EXPECT_EQ(area.data(), spec.ruleOf(&t, entry.data(), &len));
        EXPECT_EQ(static_cast<int>(area.size()), len);
        OutputBuffer out;
        EXPECT_FALSE(spec.processChiSpec6(w, out)) << b;
        EXPECT_EQ(0u, out.length()) << b;
        EXPECT_TRUE(ruleError()) << b;
        spec.setTables(RuleFixtureTables);
    }
}

TEST_F(RomRules, ToneSandhi) {
    struct Row {
        std::vector<W> ws;
        int at;
        const char *reading;  // null: no sandhi, the caller reads the default
    } rows[] = {
        {{{"一", "Mu", C}, {"去", "Vu", C}}, 0, "yi2"},
        {{{"一", "Mu", C}, {"天", "Nu", C}}, 0, "yi4"},
        {{{"一", "Mu", C}, {"本", "Qu", C}}, 0, "yi4"},
        {{{"他", "Ru", C}, {"一", "Mu", C}}, 1, "yi1"},
        {{{"三", "Mu", C}, {"一", "Mu", C}, {"天", "Nu", C}}, 1, nullptr},
        {{{"一", "Mu", C}, {"三", "Mu", C}}, 0, nullptr},
        {{{"12", "", D}, {"一", "Mu", C}, {"天", "Nu", C}}, 1, nullptr},
        {{{"一", "Mu", C}, {"号", "Qu", C}}, 0, nullptr},
        {{{"不", "Du", C}, {"去", "Vu", C}}, 0, "bu2"},
        {{{"不", "Du", C}, {"好", "Au", C}}, 0, "bu4"},
        {{{"他", "Ru", C}, {"不", "Du", C}}, 1, "bu4"},
        {{{"我", "Ru", C}, {"想", "Vu", C}}, 0, "wo2"},
        {{{"有", "Vu", C}, {"想", "Vu", C}}, 0, nullptr},
        {{{"我", "Ru", C}, {"去", "Vu", C}}, 0, nullptr},
        {{{"我", "Ru", C}, {"想法", "Nu", C}}, 0, nullptr},
        // The next word as its rule reads it, not its default kan3: ma3, ma4.
        {{{"我", "Ru", C}, {"坎", "Xu", C}, {"书", "Nu", C}}, 0, "wo2"},
        {{{"我", "Ru", C}, {"坎", "Xu", C}, {"去", "Vu", C}}, 0, nullptr},
        {{{"一", "Mu", C}, {"坎", "Xu", C}, {"去", "Vu", C}}, 0, "yi2"},
    };
    for (auto &r : rows) {
        WordProperty *w = list(r.ws, r.at);
        OutputBuffer out;
        spec.setGroupGCat(w->m_cGCat);
        bool wrote = spec.processToneSandhi(w, 0, w->m_pSrc, out);
        EXPECT_EQ(r.reading != nullptr, wrote) << r.ws[r.at].text << " in row " << (&r - rows);
        if (r.reading) {
            EXPECT_STREQ(r.reading, out.text());
        }
    }
    // Inside a word: 不 before its next character; 一 of a longer word keeps its tone.
    WordProperty *w = list({{"不去", "Vu", C}}, 0);
    OutputBuffer out;
    ASSERT_TRUE(spec.processToneSandhi(w, 0, w->m_pSrc, out));
    EXPECT_STREQ("bu2", out.text());
    w = list({{"第一", "Mm", C}}, 0);
    EXPECT_FALSE(spec.processToneSandhi(w, 1, w->m_pSrc + 2, out));
    // Not after a group of category Nh (code 69).
    w = list({{"一", "Mu", C}, {"去", "Vu", C}}, 0);
    spec.setGroupGCat(69);
    EXPECT_FALSE(spec.processToneSandhi(w, 0, w->m_pSrc, out));
}

TEST_F(RomRules, ParticleA) {
    struct {
        const char *before, *reading;
    } rows[] = {{"ta1", "ya0"},
                {"hao3", "wa0"},
                {"zou3", "wa0"},
                {"kan4", "na0"},
                {"qu4", "wa0"},
                {"nuu3", "ya0"},
                {"Zhang1", nullptr}};
    for (const auto &r : rows) {
        WordProperty *w = list({{"他", "Ru", C}, {"啊", "Yu", C}}, 1);
        OutputBuffer out;
        out.append(" `gU.1_");
        out.append(r.before);
        out.append(" `gR.1_");
        size_t at = out.length();
        EXPECT_EQ(r.reading != nullptr, spec.processChiSpecA(w, out)) << r.before;
        if (r.reading) {
            EXPECT_STREQ(r.reading, out.text() + at);
        }
    }
    WordProperty *w = list({{"啊", "Yu", C}, {"？", "E", S}}, 0);
    OutputBuffer out;
    ASSERT_TRUE(spec.processChiSpecA(w, out));
    EXPECT_STREQ("a3", out.text());
    w = list({{"啊", "Yu", C}, {"。", "E", S}}, 0);
    EXPECT_FALSE(spec.processChiSpecA(w, out));
}

TEST_F(RomRules, SingleCharactersInContext) {
    OutputBuffer out;
    WordProperty *w = list({{"三", "Mu", C}, {"十", "Mu", C}}, 1);
    ASSERT_TRUE(spec.processChiSpec9(w, out));
    EXPECT_STREQ("shi0", out.text());
    out.clear();
    w = list({{"来", "Vu", C}, {"吗", "Yu", C}}, 1);
    ASSERT_TRUE(spec.processChiSpec9(w, out));
    EXPECT_STREQ("ma0", out.text());
    out.clear();
    w = list({{"“", "A", S}, {"吗", "Yu", C}}, 1);
    EXPECT_FALSE(spec.processChiSpec9(w, out));
    // Category 72 becomes 68, attached, its annotation rewritten.
    w = list({{"桌", "Nu", C}, {"上", "Ny", C}}, 1);
    out.append(" `gA.1_zhuo1 `gH.1_");
    ASSERT_TRUE(spec.processChiSpec9(w, out));
    EXPECT_STREQ(" `gA.1_zhuo1 `gD.1_shang4", out.text());
    EXPECT_EQ(68, w->m_cGCat);
    EXPECT_EQ(2, w->m_nLink);
    // The first word of a sentence has no context.
    w = list({{"吗", "Yu", C}}, 0);
    EXPECT_FALSE(spec.processChiSpec9(w, out));
    // A fixed reading is written unchanged.
    w = list({{"阿嚏", "Iu", C}}, 0);
    out.clear();
    ASSERT_TRUE(spec.processChiSpec81(w, out));
    EXPECT_STREQ("a1ti4", out.text());
}

class RomAttach : public RomRules {
protected:
    RomAttach() : names(&dict, &spec, &param, &words) {}
    InternalDict names;
};

TEST_F(RomAttach, Outcomes) {
    struct Row {
        std::vector<W> ws;
        int link;  // of the second word
        const char *cat0, *cat1;
        const char *reading;  // of the second word
    } rows[] = {
        {{{"他", "Ru", C}, {"们", "Xu", C}}, 4, "Nu", "Xu", nullptr},    // a
        {{{"科学", "Nu", C}, {"家", "Xu", C}}, 2, "Ne", "Xu", nullptr},  // b, 119 after two
        {{{"学", "Vu", C}, {"家", "Xu", C}}, 0, "Vu", "Xu", nullptr},    // b, 119 after one
        {{{"看", "Vu", C}, {"着", "Xu", C}}, 2, "Uu", "Xu", nullptr},    // b
        {{{"看", "Vu", C}, {"下", "Xu", C}}, 0, "Vu", "Mq", "xia4"},     // d, a reading
        {{{"玩", "Vu", C}, {"儿", "Xu", C}}, 5, "Nu", "Xu", nullptr},    // e
        {{{"，", "P", S}, {"们", "Xu", C}}, 0, nullptr, "Nu", nullptr},  // no word before
        {{{"站", "Vu", C}, {"起来", "Xu", C}}, 4, "Vu", "Xu", nullptr},  // two characters
        {{{"来", "Vu", C}, {"吧", "Yu", C}}, 4, "Yu", "Yu", nullptr},    // by category
    };
    for (auto &r : rows) {
        WordProperty *w = list(r.ws, 1);
        names.processChineseWord(w);
        EXPECT_EQ(r.link, w->m_nLink) << r.ws[1].text;
        if (r.cat0) {
            EXPECT_EQ(CHDict::getGCat(r.cat0), words.at(0)->m_cGCat) << r.ws[1].text;
        }
        EXPECT_EQ(CHDict::getGCat(r.cat1), w->m_cGCat) << r.ws[1].text;
        const char *p = words.pinyin(w);
        EXPECT_STREQ(r.reading ? r.reading : "", p ? p : "") << r.ws[1].text;
    }
    EXPECT_FALSE(ruleError());
}

TEST_F(RomAttach, MeasureWordsAndNumbers) {
    WordProperty *w = list({{"三十", "Mm", C}, {"个", "Qu", C}}, 1);
    names.processChineseWord(w);
    EXPECT_EQ(2, w->m_nLink);
    EXPECT_EQ(23, words.at(0)->m_cGCat);
    w = list({{"三十", "Mm", C}, {"五", "Mu", C}}, 1);
    names.processChineseWord(w);
    EXPECT_EQ(2, w->m_nLink);
    EXPECT_EQ(22, words.at(0)->m_cGCat);

    // Two digits of 10 or more before a listed measure word (次: no rule;
    // 号: when a noun follows).
    struct {
        std::vector<W> ws;
        int link;
    } rows[] = {
        {{{"12", "", D}, {"次", "Qu", C}}, 7},
        {{{"35", "", D}, {"次", "Qu", C}}, 7},
        {{{"09", "", D}, {"次", "Qu", C}}, 0},
        {{{"9", "", D}, {"次", "Qu", C}}, 0},
        {{{"123", "", D}, {"次", "Qu", C}}, 0},
        {{{"12", "", D}, {"个", "Qu", C}}, 0},
        {{{"12", "", D}, {"号", "Qu", C}, {"楼", "Nu", C}}, 7},
        {{{"12", "", D}, {"号", "Qu", C}, {"来", "Vu", C}}, 0},
    };
    for (auto &r : rows) {
        WordProperty *n = list(r.ws, 0);
        names.processChiSpec31(n);
        EXPECT_EQ(r.link, n->m_nLink) << r.ws[0].text << r.ws[1].text;
    }
    // Brand numbers.
    struct {
        const char *brand, *digits;
        int link;
    } brands[] = {{"波音", "747", 7},
                  {"波音", "757", 7},
                  {"波音", "746", 0},
                  {"波音", "77", 0},
                  {"视窗", "98", 7},
                  {"视窗", "100", 0},
                  {"奔腾", "586", 7},
                  {"奔腾", "4", 0}};
    for (const auto &b : brands) {
        WordProperty *n = list({{b.brand, "Nu", C}, {b.digits, "", D}}, 0);
        EXPECT_EQ(b.link == 7, names.processInternalDict(n));
        EXPECT_EQ(b.link, words.at(1)->m_nLink) << b.brand << b.digits;
    }
}

// Years before 年 and telephone numbers are read digit by digit (link 7),
// telephone numbers with yao1 for 1; other numbers are left alone.
TEST_F(RomAttach, NumbersReadDigitByDigit) {
    const int L = CT_LETTER;
    struct {
        std::vector<W> ws;
        int at, link;
        bool phone;
    } rows[] = {
        {{{"生于", "Vu", C}, {"1987", "", D}, {"年", "Nc", C}}, 1, 7, false},
        {{{"1987", "", D}, {" ", "S", CT_SPACE}, {"年底", "Nc", C}}, 0, 7, false},
        {{{"有", "Vu", C}, {"1987", "", D}, {"块", "Qu", C}}, 1, 0, false},
        {{{"有", "Vu", C}, {"198", "", D}, {"年", "Nc", C}}, 1, 0, false},
        {{{"abc", "C", L}, {"1987", "", D}, {"年", "Nc", C}}, 1, 0, false},
        {{{"电话", "Nu", C}, {"62345678", "", D}}, 1, 7, true},
        {{{"传真", "Nu", C}, {"：", "B", S}, {"8123-4567", "", D}}, 2, 7, true},
        {{{"电话号码", "Nu", C}, {"是", "Vu", C}, {"62345678", "", D}}, 2, 7, true},
        // The word within 20 bytes before the number.
        {{{"电话", "Nu", C}, {"我们大家都知道了", "Nu", C}, {"62345678", "", D}}, 2, 7, true},
        {{{"电话", "Nu", C}, {"我们大家都已知道了", "Nu", C}, {"62345678", "", D}}, 2, 0, false},
        // A date after a telephone word.
        {{{"电话", "Nu", C}, {"2004", "", D}, {"年", "Nc", C}}, 1, 7, false},
        {{{"电话", "Nu", C}, {"12", "", D}, {"月", "Nc", C}}, 1, 0, false},
        {{{"电话", "Nu", C}, {"3.14", "", D}}, 1, 0, false},
        // No keyword needed.
        {{{"打", "Vu", C}, {"021-87654321", "", D}, {"找", "Vu", C}}, 1, 7, true},
        {{{"12-0345", "", D}}, 0, 7, true},
        {{{"79-1-1", "", D}}, 0, 7, true},
        {{{"13812345678", "", D}}, 0, 7, true},
        {{{"19912345678", "", D}}, 0, 7, true},
        {{{"12345678901", "", D}}, 0, 0, false},
        {{{"138123456789", "", D}}, 0, 0, false},
        {{{"1381234567", "", D}}, 0, 0, false},
        {{{"X", "C", L}, {"13812345678", "", D}}, 1, 0, false},
        {{{"13812345678", "", D}, {"abc", "C", L}}, 0, 0, false},
        {{{"2004-12-25", "", D}}, 0, 0, false},
        {{{"2004-13-25", "", D}}, 0, 7, true},
        {{{"12-345", "", D}}, 0, 0, false},
        {{{"1-2-3-4", "", D}}, 0, 0, false},
        {{{"021-", "", D}}, 0, 0, false},
        {{{"021--8765", "", D}}, 0, 0, false},
    };
    for (auto &r : rows) {
        WordProperty *n = list(r.ws, r.at);
        std::string where = r.ws[r.at].text;
        EXPECT_EQ(r.link == 7, names.processDigitByDigit(n)) << where;
        EXPECT_EQ(r.link, n->m_nLink) << where;
        EXPECT_EQ(r.phone, n->m_bPhone) << where;
    }
}

TEST_F(RomAttach, Endings) {
    struct {
        const char *word;
        int link, erhua;
        const char *before, *after;
    } rows[] = {
        {"玩", 5, 0, "wan2", "wan2"},
        {"玩", 5, 1, "wan2", "wan2er0"},
        {"玩", 6, 1, "wan2", "wan2er0"},
        {"们", 4, 0, "men2", "men0"},
        {"们", 2, 1, "men2", "men2"},
        {"儿儿", 5, 1, "er2er0", "er2er0"},
        {"们", 0, 1, "men2", "men2"},
    };
    for (const auto &r : rows) {
        WordProperty *w = list({{"他", "Ru", C}, {r.word, "Nu", C}}, 1);
        w->m_nLink = r.link;
        param.setRetroflexEnding(r.erhua);
        OutputBuffer out;
        out.append("ta1");
        size_t from = out.length();
        out.append(r.before);
        names.attachChiWordPinyin(out, w, from);
        EXPECT_EQ(std::string("ta1") + r.after, out.text()) << r.word << " " << r.link;
    }
}

TEST_F(RomAttach, SurnamesAndNames) {
    for (const char *title : {"老", "小", "大"}) {
        WordProperty *w = list({{title, "Au", C}, {"王", "Nu", C}}, 1);
        names.processChineseWord(w);
        EXPECT_EQ(2, w->m_nLink) << title;
        EXPECT_STREQ("Wang2", words.pinyin(w));
    }
    WordProperty *w = list({{"曾", "Nu", C}, {"庄", "Nl", C}}, 0);
    names.processChineseWord(w);
    EXPECT_EQ(74, w->m_cGCat);
    EXPECT_EQ(2, words.at(1)->m_nLink);
    EXPECT_STREQ("Zeng1", words.pinyin(w));  // a surname read otherwise than its default

    struct Row {
        std::vector<W> ws;
        int head;  // the name's first node, -1 none
        int length;
        const char *reading;
    } rows[] = {
        {{{"张", "Nu", C}, {"伟", "Vu", C}}, 0, 2, "Zhang1"},
        {{{"他", "Ru", C}, {"张", "Nu", C}, {"伟", "Vu", C}, {"。", "E", S}}, 1, 2, "Zhang1"},
        {{{"张", "Nu", C}, {"伟", "Vu", C}, {"强", "Au", C}}, 0, 3, "Zhang1"},
        // 来 is left out of the finals: the word after the name.
        {{{"张", "Nu", C}, {"伟", "Vu", C}, {"来", "Vu", C}}, 0, 2, "Zhang1"},
        {{{"王", "Nu", C}, {"建", "Vu", C}, {"国", "Nu", C}}, 0, 3, "Wang2"},
        {{{"欧阳", "Nu", C}, {"华", "Nu", C}}, 0, 3, "Ou1yang2"},
        {{{"欧阳", "Nu", C}, {"建", "Vu", C}, {"华", "Nu", C}}, 0, 4, "Ou1yang2"},
        {{{"竺", "Nu", C}, {"田", "Nu", C}}, -1, 0, nullptr},  // weights 1 + 1
    };
    for (auto &r : rows) {
        list(r.ws, 0);
        names.processName();
        std::string where = r.ws[0].text;
        if (r.head < 0) {
            for (int i = 0; i < words.count(); ++i) EXPECT_EQ(0, words.at(i)->m_nLink) << where;
            continue;
        }
        WordProperty *h = words.at(r.head);
        EXPECT_EQ(74, h->m_cGCat) << where;
        EXPECT_STREQ(r.reading, words.pinyin(h)) << where;
        int chars = h->m_nChars;
        for (int i = r.head + 1; i < words.count() && words.at(i)->m_nLink == 2; ++i)
            chars += words.at(i)->m_nChars;
        EXPECT_EQ(r.length, chars) << where;
    }
    // The name must end before a node that is not attached to it.
    list({{"张", "Nu", C}, {"伟", "Vu", C}, {"们", "Nu", C}}, 0);
    words.at(2)->m_nLink = 4;
    names.processName();
    EXPECT_EQ(0, words.at(1)->m_nLink);
    EXPECT_EQ(nullptr, words.pinyin(words.at(0)));
}

}  // namespace

namespace {

class RomRuleSentences : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr)); }
    void TearDown() override {
        if (rom) {
            EXPECT_EQ(0, rom->release());
        }
    }
    std::string one(const char *utf8) {
        std::string gb = gbText(utf8);
        EXPECT_EQ(1, rom->addText(gb.data(), static_cast<int>(gb.size()), 0));
        std::string all;
        for (size_t i = 0; i < gb.size() + 2; ++i) {
            char *out = nullptr;
            int rc = rom->processSentence(&out, 1);
            if (rc != 2 || !out) break;
            all += utf8Text(out);
        }
        return all;
    }
    void fixture() {
        static_cast<RomInstanceImpl *>(rom)->converter()->specDict()->setTables(RuleFixtureTables);
    }
    RomInstance *rom = nullptr;
};

// The readings of a sentence without its annotations.
std::string readings(const std::string &out) {
    std::string r;
    size_t i = 0;
    while (i < out.size()) {
        size_t e = out.find(' ', i);
        if (e == std::string::npos) e = out.size();
        std::string tok = out.substr(i, e - i);
        if (tok.compare(0, 2, "`g") == 0) {
            size_t u = tok.find('_');
            if (u != std::string::npos) r += tok.substr(u + 1);
        } else if (!tok.empty() && tok[0] != '`') {
            r += tok;
        }
        i = e + 1;
    }
    return r;
}

TEST_F(RomRuleSentences, BuiltInTables) {
    struct {
        const char *in, *readings;
    } rows[] = {
        {"不去", "bu2qu4"},
        {"他不好", "ta1bu4hao3"},
        {"一本书", "yi4ben3shu1"},
        {"他是第一", "ta1shi4di4yi1"},
        {"啊？", "a3?"},
        {"他们好啊", "ta1men0hao3wa0"},
        {"波音747", "bo1yin1qi1si4qi1"},
        {"视窗98", "shi4chuang1jiu3ba1"},
        {"老王", "lao3Wang2"},
        {"玩儿", "wan2er0"},
        {"桌子", "zhuo1zi0"},
        {"好吗", "hao3ma0"},
        {"三十个", "san1shi2ge4"},
    };
    for (const auto &r : rows) EXPECT_EQ(r.readings, readings(one(r.in))) << r.in;
    // A name: one group of category Nn, the surname capitalised.
    EXPECT_EQ(" `gNn23.2_Zhang1wei3 `gVu3.1_shuo1 `##.", one("张伟说"));
    // Erhua words take their syllable only with the parameter on.
    EXPECT_EQ("da4huo3", readings(one("大伙")));
    rom->setParam(15, 1);
    EXPECT_EQ("da4huo3er0", readings(one("大伙")));
    EXPECT_EQ("wan2er0", readings(one("玩儿")));
}

TEST_F(RomRuleSentences, FixtureTables) {
    fixture();
    struct {
        const char *in, *out;
    } rows[] = {
        // Pauses after 但 (no rule) and 所以 (first word only), not before 的
        // nor at the end.
        {"但他来了", " `gCu3.1_dan4 `p40  `gRu3.1_ta1 `gVu3.1_lai2 `gUu3.1_le0 `##."},
        {"但的", " `gCu3.1_dan4 `gUa3.1_de0 `##."},
        {"他但", " `gRu3.1_ta1 `gCu3.1_dan4 `##."},
        {"所以他来", " `gCu23.2_suo3yi3 `p40  `gRu3.1_ta1 `gVu3.1_lai2 `##."},
        {"他所以来", " `gRu3.1_ta1 `gCu23.2_suo3yi3 `gVu3.1_lai2 `##."},
        // Two digits before a listed measure word.
        {"12次", " `gMm.2_shi2er4 `gNc3.1_ci4 `##."},
        {"35次", " `gMm.2_san1wu3 `gNc3.1_ci4 `##."},
        {"9次", " `gMm.1_9 `gNc3.1_ci4 `##."},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, one(r.in)) << r.in;
}

}  // namespace
