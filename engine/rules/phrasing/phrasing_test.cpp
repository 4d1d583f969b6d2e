// The phrasing rules on pinyin read into the chart and built into words,
// called as the text front end calls them: the last phrase of a major
// phrase by its punctuation, comma and unpunctuated phrases with their
// pauses, nuclear accents, the phrase-final marks.
#include <gtest/gtest.h>

#include "phrasing_test_util.h"

namespace {

using phrasing_test::pauses;
using phrasing_test::phrases;
using phrasing_test::Words;

// "ni3hao3 zhong1guo2" and a mark after it (character 18).
constexpr int kMark = 18;

struct Closing : Words {
    explicit Closing(const std::string &mark = ".") : Words("ni3hao3 zhong1guo2" + mark) {}
    // build_phrases over the mark as the front end calls it.
    int close(int code, int from = kMark, int to = kMark + 1) {
        univ::setShort(g().phrase_break_pending, code);
        range(from, to);
        return build_phrases(rx, &a, &b);
    }
};

TEST(MajorPhrases, LastPhraseByPunctuation) {
    struct Case {
        const char *mark;
        int code;
        const char *phrase;  // name type nuc phr bound bk wind
        const char *pause;
    } cases[] = {
        {".", 13, "1 . H l lb 2 0", "500"},
        {",", 1, "1 , H l lb 1 0", "300"},
        // A semicolon ends the sentence but is no sentence end of speech.
        {";", 12, "1 ; H l lb 1 0", "250"},
        {"?", 14, "1 ? L h hb 2 0", "500"},
        {"??", 15, "1 ?? L h hb 2 7", "500"},
        {"?", 3, "1 ? L h hb 1 0", "300"},
        {"!", 16, "1 ! LHS l lb 2 8", "500"},
        {"!!", 17, "1 !! LHS l lb 2 10", "500"},
        {"!", 4, "1 ! LHS l lb 1 8", "300"},
        {")", 2, "1 , H l lb 1 0", "25"},
        // A forced end and the codes no phrase type claims.
        {".", 11, "1 . H l lb 1 0", "300"},
        {".", 6, "1 . H l lb 1 0", "300"},
    };
    for (const Case &c : cases) {
        Closing r(c.mark);
        EXPECT_EQ(r.close(c.code, kMark, kMark + static_cast<int>(std::strlen(c.mark))), 0)
            << c.code;
        EXPECT_EQ(phrases(r.rx), c.phrase) << c.mark << " " << c.code;
        EXPECT_EQ(pauses(r.rx), c.pause) << c.mark << " " << c.code;
        // The mark is used up; the sentence is cut from the semicolon up.
        EXPECT_EQ(r.g().phrase_break_pending.sval, 0);
        EXPECT_EQ(r.g().sentence_end_found.sval, c.code >= 11 ? 1 : 0) << c.code;
        EXPECT_EQ(r.g().phrase_count.sval, 1);
    }
}

TEST(MajorPhrases, PhraseFinalMarksOverrideThePunctuation) {
    struct Case {
        int mark, code;
        const char *phrase, *pause;
    } cases[] = {
        // Kind 4 comes after the sentence-final values.
        {4, 13, "1 . H l lb 3 0", "750"},
        {1, 13, "1 . H l hb 2 0", "500"},
        {5, 13, "1 . H l hb 2 0", "100"},
        // Kinds 2 and 3 are left by English text; phrasing has Chinese
        // current and still applies them.
        {2, 13, "1 . H h lb 2 0", "500"},
        {3, 1, "1 , L l hb 1 0", "300"},
        // The enumeration comma and the plain Chinese mark.
        {50, 1, "1 dun H l lb 1 0", "100"},
        {51, 13, "1 . H l lb 2 0", "500"},
    };
    for (const Case &c : cases) {
        Closing r(c.code == 13 ? "." : ",");
        univ::setShort(r.g().pfa_kind, c.mark);
        EXPECT_EQ(r.close(c.code), 0);
        EXPECT_EQ(phrases(r.rx), c.phrase) << c.mark;
        EXPECT_EQ(pauses(r.rx), c.pause) << c.mark;
        EXPECT_EQ(r.g().pfa_kind.sval, 0) << c.mark;
    }
}

TEST(MajorPhrases, APendingMarkGoesAtTheNextSentence) {
    Closing r;
    RuleGlobals &g = r.g();
    // After a phrase the reset keeps a mark for the next phrase of the
    // sentence; the sentence set-up's reset drops it.
    ASSERT_EQ(r.close(13), 0);
    univ::setShort(g.pfa_kind, 2);
    rulixPutField(stm::inton_phr, fld::inton_phr::name, rxTokenVarArea(&g.cur_phrase_token.var), 4);
    EXPECT_EQ(reset_phrase_vars(r.rx), 0);
    EXPECT_EQ(g.pfa_kind.sval, 2);
    EXPECT_EQ(g.phrase_count.sval, 4);
    EXPECT_EQ(reset_phrase_vars(r.rx), 0);
    EXPECT_EQ(g.pfa_kind.sval, 0);
    EXPECT_EQ(g.phrase_count.sval, 0);
}

TEST(MajorPhrases, NoWordBeforeTheMarkBuildsNothing) {
    {
        Words r(". ni3hao3");
        univ::setShort(r.g().phrase_break_pending, 13);
        r.range(0, 1);
        EXPECT_EQ(build_phrases(r.rx, &r.a, &r.b), 94);
        EXPECT_EQ(phrases(r.rx), "");
        EXPECT_EQ(r.g().sentence_end_found.sval, 0);
    }
    {
        // A second mark after a phrase: nothing since the last boundary.
        Closing r(". ,");
        ASSERT_EQ(r.close(13), 0);
        EXPECT_EQ(r.close(1, kMark + 2, kMark + 3), 94);
        EXPECT_EQ(phrases(r.rx), "1 . H l lb 2 0");
    }
}

// Inner commas as the punctuation class leaves them: the word boundary
// before each comma a boundary of inton_phr.
struct Commas : Words {
    explicit Commas(const std::string &text) : Words(text) {}
    void innerComma(int word) { EXPECT_TRUE(univ::makePosition(rx, stm::inton_phr, end(word))); }
    int close(int at) {
        univ::setShort(g().phrase_break_pending, g().phr_statement.sval);
        range(at, at + 1);
        return build_phrases(rx, &a, &b);
    }
};

TEST(CommaPhrases, NamesRunInOrderWithTheirPauses) {
    Commas r("ni3hao3, zhong1guo2, ren2min2.");
    r.innerComma(0);
    r.innerComma(1);
    ASSERT_EQ(r.close(29), 0);
    EXPECT_EQ(phrases(r.rx), "1 , H l lb 1 0 | 2 , H l lb 1 0 | 3 . H l lb 2 0");
    EXPECT_EQ(pauses(r.rx), "300 300 500");
    // Each comma phrase's pause stands over its comma.
    auto ph = phrasing_test::tokens(r.rx, stm::phone);
    ASSERT_EQ(ph.size(), 3u);
    EXPECT_TRUE(univ::samePosition(r.rx, rxLeftOf(r.rx, ph[0], stm::phone), r.at(7)));
    EXPECT_TRUE(univ::samePosition(r.rx, rxRightOf(r.rx, ph[0], stm::phone), r.at(8)));
    EXPECT_TRUE(univ::samePosition(r.rx, rxLeftOf(r.rx, ph[1], stm::phone), r.at(19)));
    EXPECT_TRUE(univ::samePosition(r.rx, rxLeftOf(r.rx, ph[2], stm::phone), r.at(29)));
    // The next major phrase starts after the separator that follows.
    EXPECT_EQ(r.g().phrase_count.sval, 3);
}

}  // namespace

namespace {

using phrasing_test::pauses;
using phrasing_test::phrases;
using phrasing_test::Words;
namespace C = val::word_category;
namespace S = val::word_subcat;

// A pause phone over inp characters [i, j) as the pause annotation leaves
// it (manner AP).
void annotationPause(Words &r, int i, int j, int ms) {
    RObj x = r.at(i), y = r.at(j);
    ASSERT_TRUE(univ::makePosition(r.rx, stm::phone, x) && univ::makePosition(r.rx, stm::phone, y));
    int16_t name = val::phone_name::u_hash;
    unsigned char key = static_cast<unsigned char>(name);
    TokenValue tv{&key, vstmtbl[stm::phone].fields[0].kind, 1};
    ASSERT_EQ(vins_tok(r.rx, stm::phone, x, y, &tv), 1);
    RObj t = rxRightOf(r.rx, x, stm::phone);
    rulixPutField(
        stm::phone, fld::phone::manner_of_artic, TFLDS(t), val::phone_manner_of_artic::AP);
    rulixPutField(stm::phone, fld::phone::duration, TFLDS(t), ms);
}

TEST(PhrasePauses, AnAnnotationPauseOnTheMarkTakesThePhrasePausesPlace) {
    Words r("ni3hao3 zhong1guo2.");
    annotationPause(r, 18, 19, 200);
    univ::setShort(r.g().phrase_break_pending, 13);
    r.range(18, 19);
    ASSERT_EQ(build_phrases(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(pauses(r.rx), "200AP");
    EXPECT_EQ(r.g().phrase_pause.sval, r.g().pause_phrase.sval);
    // One further left (before the last word) does not count.
    Words s("ni3hao3 zhong1guo2.");
    annotationPause(s, 7, 8, 200);
    univ::setShort(s.g().phrase_break_pending, 13);
    s.range(18, 19);
    ASSERT_EQ(build_phrases(s.rx, &s.a, &s.b), 0);
    EXPECT_EQ(pauses(s.rx), "200AP 500");
}

TEST(PhrasePauses, NoPendingPauseAndTheShorterPauseBeforeAPhrase) {
    Words r("ni3hao3, zhong1guo2.");
    RuleGlobals &g = r.g();
    univ::setShort(g.phrase_pause, 0);
    r.range(7, 8);
    EXPECT_EQ(insert_phrase_pause(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(pauses(r.rx), "");
    EXPECT_EQ(g.phrase_pause.sval, 0);
    // A phrase pause before the phrase that starts at the second word takes
    // the new length; an annotation's pause would not.
    univ::setShort(g.phrase_pause, 300);
    EXPECT_EQ(insert_phrase_pause(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(g.phrase_pause.sval, g.pause_phrase.sval);
    VarStruct at = r.ptr(r.start(1)), ms = Words::num(100);
    ASSERT_TRUE(univ::makePosition(r.rx, stm::phone, r.start(1)));
    EXPECT_EQ(adjust_prev_phr_pause(r.rx, &at, &ms), 0);
    EXPECT_EQ(pauses(r.rx), "100");
    univ::setPtr(r.rx, at, nullptr);
}

// Stress and accents of one phrase over all words of the text.
struct Accents : Words {
    Accents(const std::string &text, const std::vector<int> &stress, int nuc,
            int type = val::inton_phr_type::u_dot)
        : Words(text) {
        for (size_t i = 0; i < stress.size(); i++) {
            field(static_cast<int>(i), fld::word::stress_level, stress[i]);
            field(static_cast<int>(i), fld::word::acc_valu, val::word_acc_valu::undefined);
        }
        EXPECT_TRUE(phrase(0, static_cast<int>(words.size()) - 1, nuc, type));
    }
    void run() {
        VarStruct s = ptr(start(0)), e = ptr(end(static_cast<int>(words.size()) - 1));
        EXPECT_EQ(adjust_words_in_phrase(rx, &s, &e), 0);
        univ::setPtr(rx, s, nullptr);
        univ::setPtr(rx, e, nullptr);
    }
    std::vector<int> stresses() {
        std::vector<int> out;
        for (size_t i = 0; i < words.size(); i++)
            out.push_back(static_cast<int16_t>(get(static_cast<int>(i), fld::word::stress_level)));
        return out;
    }
    std::string accents() {
        std::string out;
        for (RObj w : words)
            out += (out.empty() ? "" : " ") +
                   phrasing_test::valueName(stm::word, fld::word::acc_valu, w);
        return out;
    }
    std::string tone() {
        return phrasing_test::valueName(stm::inton_phr,
                                        fld::inton_phr::nuc_tone,
                                        phrasing_test::tokens(rx, stm::inton_phr).at(0));
    }
};

TEST(NuclearAccents, OneWordPhrases) {
    namespace NT = val::inton_phr_nuc_tone;
    struct Case {
        int nuc, stress, after;
    } cases[] = {{NT::none, -1, 0},
                 {NT::none, 1, 1},
                 {NT::none, 0, 0},
                 {NT::noneZero, 2, 0},
                 {NT::noneZero, -2, 0}};
    for (const Case &c : cases) {
        Accents r("ni3hao3", {c.stress}, c.nuc);
        r.run();
        EXPECT_EQ(r.stresses(), std::vector<int>{c.after}) << c.nuc << " " << c.stress;
        EXPECT_EQ(r.accents(), "undefined") << "no nucleus, no accent";
    }
}

TEST(NuclearAccents, TheNucleusAndTheWordsAroundIt) {
    namespace NT = val::inton_phr_nuc_tone;
    namespace T = val::inton_phr_type;
    {
        // The last word carries the accent; an H phrase gives h.
        Accents r("ni3 hao3 ma1", {1, 1, 1}, NT::H);
        r.run();
        EXPECT_EQ(r.stresses(), (std::vector<int>{1, 1, 2}));
        EXPECT_EQ(r.accents(), "undefined undefined h");
    }
    {
        // A yes-no question: a weak word right before the nucleus loses its
        // stress; a strong one keeps it.
        Accents r("ni3 hao3 ma1", {1, 1, 1}, NT::L, T::u_qm);
        r.run();
        EXPECT_EQ(r.stresses(), (std::vector<int>{1, 0, 2}));
        Accents s("ni3 hao3", {2, 3}, NT::L, T::u_qm);
        s.run();
        EXPECT_EQ(s.stresses(), (std::vector<int>{2, 3}));
    }
    {
        // A prominent word is the nucleus; after it only the user's stress
        // stays (and its accent).
        Accents r("ni3 hao3 ma1", {3, 1, 1}, NT::H);
        r.field(1, fld::word::annot, val::word_annot::str);
        r.field(1, fld::word::acc_valu, val::word_acc_valu::l);
        r.run();
        EXPECT_EQ(r.stresses(), (std::vector<int>{3, 1, 0}));
        EXPECT_EQ(r.accents(), "h l undefined");
    }
    {
        // Every word stressed or accented by the user at 0 or 1: no word
        // can be the nucleus.
        Accents r("ni3 hao3", {1, 0}, NT::H);
        r.field(0, fld::word::annot, val::word_annot::str);
        r.field(1, fld::word::annot, val::word_annot::acc);
        r.run();
        EXPECT_EQ(r.tone(), "none");
        EXPECT_EQ(r.stresses(), (std::vector<int>{1, 0}));
    }
    {
        // A nucleus accented by the user keeps its accent.
        Accents r("ni3 hao3", {1, 2}, NT::H);
        r.field(1, fld::word::annot, val::word_annot::acc);
        r.field(1, fld::word::acc_valu, val::word_acc_valu::hls);
        r.run();
        EXPECT_EQ(phrasing_test::valueName(stm::word, fld::word::acc_valu, r.words[1]), "hls");
    }
    {
        // Well above a plain nucleus: the word before it loses its stress,
        // the weak words before that are demoted, the first word excepted.
        Accents r("a1 ba1 ca1 da1", {1, 1, 1, 4}, NT::H);
        r.run();
        EXPECT_EQ(r.stresses(), (std::vector<int>{1, 0, 0, 4}));
        Accents s("a1 ba1 ca1 da1", {1, 2, 1, 4}, NT::H);
        s.run();
        EXPECT_EQ(s.stresses(), (std::vector<int>{1, 2, 0, 4}));
    }
}

}  // namespace

namespace {

// The whole text front end with words built: at each sentence's printout
// the phrases and pauses of its chart are kept.
std::vector<std::string> *&seen() {
    static thread_local std::vector<std::string> *s = nullptr;
    return s;
}
int keepPhrases(Rulix_This_Struct *rx, VarStruct *const *) {
    if (seen()) seen()->push_back(phrasing_test::phrases(rx) + " / " + phrasing_test::pauses(rx));
    return 0;
}

struct Flow : univ_test::Rig {
    std::vector<std::string> sentences;
    Flow() : Rig(false) {
        plugins.service[svc::build_words] = plug<&build_words>;
        plugins.service[svc::print_spr] = keepPhrases;
        started = engsynStart(rx) == 0;
        RuleGlobals &gl = g();
        univ::setShort(gl.output_mode, gl.rule_no.sval);
        univ::setShort(gl.print_spr_switch, 1);
        seen() = &sentences;
    }
    ~Flow() { seen() = nullptr; }
    // The remaining-text entry until the link is used up.
    int speak(const char *text) {
        int r = remaining(text);
        for (int round = 0; round < 16 && dynaBufLength(rx->link->main_link->input) > 0; round++)
            r |= remaining(nullptr);
        return r;
    }
    // What the engine wrote to the host's output link.
    std::string output() {
        std::string out;
        char buf[256];
        int n = 0;
        while (ulxLinkDataToULX(rx->link->main_link, buf, sizeof buf - 1, &n) == 1 && n > 0)
            out.append(buf, static_cast<size_t>(n));
        return out;
    }
};

TEST(PhrasingFlow, SentencesThroughTheFrontEnd) {
    Flow r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.speak("ni3hao3, zhong1guo2. ni3hao3."), 0);
    EXPECT_EQ(r.sentences,
              (std::vector<std::string>{"1 , H l lb 1 0 | 2 . H l lb 2 0 / 300 500",
                                        "1 . H l lb 2 0 / 500"}));
}

TEST(PhrasingFlow, AMarkLeftFromEnglishTextDoesNotStopInnerCommas) {
    // A phrase-final mark still pending when the sentence starts goes, so
    // the comma stays an inner comma with the plain comma values.
    Flow r;
    univ::setShort(r.g().pfa_kind, 2);
    EXPECT_EQ(r.remaining("ni3hao3, zhong1guo2."), 0);
    EXPECT_EQ(r.sentences, (std::vector<std::string>{"1 , H l lb 1 0 | 2 . H l lb 2 0 / 300 500"}));
    EXPECT_EQ(r.g().pfa_kind.sval, 0);
}

TEST(PhrasingFlow, NormalisedTextPrintout) {
    Flow r;
    univ::setShort(r.g().print_text_level, 3);
    EXPECT_EQ(r.remaining("ni3hao3, zhong1guo2."), 0);
    EXPECT_EQ(r.output(), "ni3hao3,zhong1guo2.  ");
}

TEST(WordCategories, OnlyForeignWordsAndLanguageAfterThePass) {
    Words r("ni3hao3 hello world");
    RuleGlobals &g = r.g();
    r.field(1, fld::word::forgn, val::word_forgn::yes);
    r.field(2, fld::word::forgn, val::word_forgn::yes);
    r.field(2, fld::word::category, val::word_category::noun);
    univ::setShort(g.spr_input_word, 5);
    univ::setPtr(r.rx, g.word_scan_start, r.start(0));
    univ::setPtr(r.rx, g.major_phrase_end, r.end(2));
    EXPECT_EQ(mark_word_categories(r.rx), 0);
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
    EXPECT_EQ(g.gcat_pass.sval, 0);
    EXPECT_EQ(g.gcat_code.sval, 2);
    // The given category stays; the other foreign word gets the English
    // rules' (hello: a noun of the word-class sets).
    EXPECT_EQ(r.get(2, fld::word::category), val::word_category::noun);
    EXPECT_EQ(r.get(1, fld::word::category), val::word_category::noun);
    EXPECT_EQ(g.spr_input_word.sval, 0);
    univ::setPtr(r.rx, g.word_scan_start, nullptr);
    univ::setPtr(r.rx, g.major_phrase_end, nullptr);
}

}  // namespace
namespace {

// Each text after the first is read again: the sentence cut at the input
// end leaves the input end in place for the next call.
TEST(PhrasingFlow, EveryCallReadsItsText) {
    Flow r;
    ASSERT_TRUE(r.started);
    for (int i = 0; i < 3; i++) EXPECT_EQ(r.speak("ni3hao3."), 0) << i;
    EXPECT_EQ(r.sentences, std::vector<std::string>(3, "1 . H l lb 2 0 / 500"));
}

}  // namespace
