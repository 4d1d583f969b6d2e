// The rules across word boundaries on a phrase of words built from their
// phones, syllable stress and word stress level, under General American
// and the other dialect: the final flap, the h of a destressed pronoun, the
// three weak-form shapes and the creak.
#include <rules_english/morphology.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>

#include "post_syll_test_util.h"

namespace {

struct PhraseWord {
    const char *letters;
    const char *phones;
    const char *stress;  // one digit per syllable
    int level = 0;       // the word's stress level
    int subcat = 0;
    bool joined = false;       // no gap before it
    bool phraseEnd = false;    // an intonation-phrase boundary after it
    bool pauseBefore = false;  // the pause phone stands in the gap before it
    bool phraseStart = false;  // an intonation-phrase boundary before it, after the pause
};

std::string phraseText(const std::vector<PhraseWord> &ws) {
    std::string t;
    for (size_t i = 0; i < ws.size(); i++)
        t += std::string(i == 0 || ws[i].joined ? "" : " ") + ws[i].letters;
    return t + " .";
}

// The words in the chart, each syllabified and stressed, then the phrase
// rules run over all of them; the phones read back with "|" between
// words and "^" after a phone marked glot.
struct PhraseRig : univ_test::TextRig {
    VarStruct left{}, right{}, wl{}, wr{};

    PhraseRig(const std::vector<PhraseWord> &ws, bool ga) : TextRig(phraseText(ws)) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_english.sval);
        univ::setShort(gl.current_dialect, ga ? gl.dialect_ga.sval : gl.dialect_alt.sval);
        int at0 = 0, prefixes = 0, suffixes = 0;
        for (size_t i = 0; i < ws.size(); i++) {
            const PhraseWord &w = ws[i];
            if (i > 0 && !w.joined) {
                if (w.pauseBefore) insertPause(at0);
                at0++;
            }
            const int from = at0;
            at0 = english_test::insertWord(
                *this, {{"root", w.letters, w.phones}}, from, prefixes, suffixes);
            RObj tok = rxRightOf(rx, at(from), stm::word);
            rulixPutField(stm::word, fld::word::stress_level, TFLDS(tok), w.level);
            if (w.subcat) rulixPutField(stm::word, fld::word::subcat, TFLDS(tok), w.subcat);
            univ::setPtr(rx, wl, at(from));
            univ::setPtr(rx, wr, at(at0));
            univ::setPtr(rx, gl.word_start, at(from));
            univ::setPtr(rx, gl.word_end, at(at0));
            EXPECT_EQ(create_eng_syllables(rx, &wl, &wr), 0) << w.letters;
            english_test::stressSyllables(rx, at(from), at(at0), w.stress, w.letters);
            EXPECT_EQ(copy_stress_to_phones(rx, &wl, &wr), 0) << w.letters;
            if (w.phraseEnd) vdef_proj(rx, at(at0), stm::inton_phr);
            if (w.phraseStart) vdef_proj(rx, at(from), stm::inton_phr);
        }
        univ::setPtr(rx, left, at(0));
        univ::setPtr(rx, right, at(at0));
        univ::setPtr(rx, gl.sentence_start, at(0));
    }
    ~PhraseRig() {
        for (VarStruct *v : {&left,
                             &right,
                             &wl,
                             &wr,
                             &g().word_start,
                             &g().word_end,
                             &g().sentence_start,
                             &g().letter_start,
                             &g().letter_end,
                             &g().root_start,
                             &g().root_end,
                             &g().last_syll_end})
            univ::setPtr(rx, *v, nullptr);
    }
    // The pause phone over the blank after k characters.
    void insertPause(int k) {
        unsigned char bytes[8] = {static_cast<unsigned char>(chartValueIndex(stm::phone, 0, "#"))};
        ASSERT_NE(bytes[0], 0);
        TokenValue tv{bytes, VK_SYM8, 1};
        vdef_proj(rx, at(k), stm::phone);
        vdef_proj(rx, at(k + 1), stm::phone);
        EXPECT_EQ(vins_tok(rx, stm::phone, at(k), at(k + 1), &tv), 1);
    }
    int run() { return eng_phrase_level_rules(rx, &left, &right); }
    std::string phones() {
        std::string out;
        RObj end = univ::ptrOf(right);
        for (RObj o = univ::ptrOf(left); o && o != end; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) {
                if (!out.empty() && rxMember(rx, o, stm::word) && out.back() != '|') out += " |";
                continue;
            }
            std::string name = english_test::phoneLabel(o);
            if (name == "#") continue;
            if (rulixGetField(stm::phone, fld::phone::after, TFLDS(o)) == val::phone_after::glot)
                name += "^";
            out += " " + name;
        }
        return out.empty() ? out : out.substr(1);
    }
    std::string error() { return rx->ccode->rule_error_what ? rx->ccode->rule_error_what : ""; }
};

struct PhraseCase {
    const char *what;
    std::vector<PhraseWord> words;
    const char *ga, *other;
};

void runPhraseCases(const std::vector<PhraseCase> &cases) {
    for (const PhraseCase &c : cases)
        for (bool ga : {true, false}) {
            PhraseRig ph(c.words, ga);
            EXPECT_EQ(ph.run(), 0) << c.what;
            EXPECT_EQ(ph.phones(), ga ? c.ga : c.other) << c.what << (ga ? "" : " (other dialect)");
            EXPECT_EQ(ph.error(), "") << c.what;
            char msg[256] = "";
            EXPECT_TRUE(chart_check(ph.rx, msg, sizeof msg)) << c.what << ": " << msg;
        }
}

constexpr int kSubcatHav = val::word_subcat::hav;
constexpr int kSubcatIndef = val::word_subcat::indef;

}  // namespace

// A final t or d after a vowel, r or glide, before a vowel-initial word
// across a gap: flapped in General American only; never across word
// tokens that touch, nor before a consonant or after one.
TEST(EnglishPhraseLevel, FinalFlap) {
    runPhraseCases({
        {"get it", {{"get", "g E t", "1"}, {"it", "I t", "1", -1}}, "g E F+t | I t", "g E t | I t"},
        {"said it",
         {{"said", "s E d", "1"}, {"it", "I t", "1", -1}},
         "s E F+d | I t",
         "s E d | I t"},
        {"part of",
         {{"part", "p a r t", "1"}, {"of", "H v", "0", -2}},
         "p a r F+t | H v",
         "p a r t | H v"},
        {"no gap",
         {{"get", "g E t", "1"}, {"it", "I t", "1", -1, 0, true}},
         "g E t | I t",
         "g E t | I t"},
        {"before a consonant",
         {{"get", "g E t", "1"}, {"me", "m i", "1", -1}},
         "g E t | m i",
         "g E t | m i"},
        {"after a consonant",
         {{"felt", "f E l t", "1"}, {"it", "I t", "1", -1}},
         "f E l t | I t",
         "f E l t | I t"},
    });
}

// A comma between the words: the boundary after the first word, or after
// the pause that follows it, or the pause alone. Nothing flaps across it
// and no h is dropped; the weak forms keep what the next word decides.
TEST(EnglishPhraseLevel, NoFlapAcrossAPhraseBoundary) {
    const PhraseWord get{"get", "g E t", "1"}, getEnd{"get", "g E t", "1", 0, 0, false, true};
    const PhraseWord go{"go", "g o", "1"}, bed{"bed", "b E d", "1"};
    runPhraseCases({
        {"get, it (boundary after get)",
         {getEnd, {"it", "I t", "1", -1}},
         "g E t | I t",
         "g E t | I t"},
        {"get, it (pause, then the boundary)",
         {get, {"it", "I t", "1", -1, 0, false, false, true, true}},
         "g E t | I^ t",
         "g E t | I^ t"},
        {"get, it (boundary without a pause)",
         {get, {"it", "I t", "1", -1, 0, false, false, false, true}},
         "g E t | I t",
         "g E t | I t"},
        {"said, it (pause only)",
         {{"said", "s E d", "1"}, {"it", "I t", "1", -1, 0, false, false, true}},
         "s E d | I^ t",
         "s E d | I^ t"},
        {"got, him",
         {{"got", "g a t", "1", 0, 0, false, true}, {"him", "h I m", "1", -2}},
         "g a t | h I m",
         "g a t | h I m"},
        {"got, him (pause, then the boundary)",
         {{"got", "g a t", "1"}, {"him", "h I m", "1", -2, 0, false, false, true, true}},
         "g a t | h I m",
         "g a t | h I m"},
        {"might, have",
         {{"might", "m Y t", "1", 0, 0, false, true}, {"have", "h x v", "0", -2, kSubcatHav}},
         "m Y t | h x v",
         "m Y t | h x v"},
        {"go, to bed (boundary)",
         {{"go", "g o", "1", 0, 0, false, true}, {"to", "t X", "0", -2}, bed},
         "g o | t x | b E d",
         "g o | t X | b E d"},
        {"go, to bed (boundary without a pause)",
         {go, {"to", "t X", "0", -2, 0, false, false, false, true}, bed},
         "g o | t x | b E d",
         "g o | t X | b E d"},
        {"go, to bed (pause, then the boundary)",
         {go, {"to", "t X", "0", -2, 0, false, false, true, true}, bed},
         "g o | t x | b E d",
         "g o | t X | b E d"},
    });
}

// Before h the flap needs the h gone: a destressed word of the h-dropping
// set (him), or a form of have at the reduced level; a stressed him, or
// have one level up, keeps its h and the t.
TEST(EnglishPhraseLevel, DestressedHDrops) {
    runPhraseCases({
        {"got him",
         {{"got", "g a t", "1"}, {"him", "h I m", "1", -2}},
         "g a F+t | I m",
         "g a t | h I m"},
        {"let his",
         {{"let", "l E t", "1"}, {"his", "h I z", "1", -1}},
         "l E F+t | I z",
         "l E t | h I z"},
        {"stressed him",
         {{"got", "g a t", "1"}, {"him", "h I m", "1", 0}},
         "g a t | h I m",
         "g a t | h I m"},
        {"might have",
         {{"might", "m Y t", "1"}, {"have", "h x v", "0", -2, kSubcatHav}},
         "m Y F+t | x v",
         "m Y t | h x v"},
        {"might have (not reduced)",
         {{"might", "m Y t", "1"}, {"have", "h x v", "0", -1, kSubcatHav}},
         "m Y t | h x v",
         "m Y t | h x v"},
        {"not in the set",
         {{"get", "g E t", "1"}, {"home", "h o m", "1", -1}},
         "g E t | h o m",
         "g E t | h o m"},
    });
}

// The three shapes of a destressed function word, and a word at level 0
// or more left as it is.
TEST(EnglishPhraseLevel, WeakFormShapes) {
    runPhraseCases({
        // and: its d goes inside a phrase, in every dialect.
        {"bread and butter",
         {{"bread", "b r E d", "1"}, {"and", "X n d", "0", -1}, {"butter", "b H t R", "10"}},
         "b r E F+d | X n | b H t R",
         "b r E d | X n | b H t R"},
        {"and at the start",
         {{"and", "X n d", "0", -1}, {"so", "s o", "1"}},
         "X^ n d | s o",
         "X^ n d | s o"},
        {"and at a phrase end",
         {{"bread", "b r E d", "1"}, {"and", "X n d", "0", -1, 0, false, true}, {"so", "s o", "1"}},
         "b r E F+d | X n d | s o",
         "b r E d | X n d | s o"},
        {"and stressed",
         {{"so", "s o", "1"}, {"and", "X n d", "1", 0}, {"so", "s o", "1"}},
         "s o | X n d | s o",
         "s o | X n d | s o"},
        // the: i before a vowel; the schwa before a consonant (GA only).
        {"the end",
         {{"so", "s o", "1"}, {"the", "D X", "0", -2}, {"end", "E n d", "1"}},
         "s o | D i | E n d",
         "s o | D i | E n d"},
        {"the man",
         {{"so", "s o", "1"}, {"the", "D X", "0", -2}, {"man", "m A n", "1"}},
         "s o | D x | m A n",
         "s o | D X | m A n"},
        {"the at a phrase end",
         {{"so", "s o", "1"}, {"the", "D X", "0", -2, 0, false, true}, {"man", "m A n", "1"}},
         "s o | D X | m A n",
         "s o | D X | m A n"},
        // to: the schwa before a consonant, and its t flapped after a
        // stressed vowel; kept before a/an and an unstressed syllable.
        {"go to bed",
         {{"go", "g o", "1"}, {"to", "t X", "0", -2}, {"bed", "b E d", "1"}},
         "g o | F+t x | b E d",
         "g o | t X | b E d"},
        {"went to bed",
         {{"went", "w E n t", "1"}, {"to", "t X", "0", -2}, {"bed", "b E d", "1"}},
         "w E n t | t x | b E d",
         "w E n t | t X | b E d"},
        {"to an end",
         {{"went", "w E n t", "1"}, {"to", "t X", "0", -2}, {"an", "x n", "0", -2, kSubcatIndef}},
         "w E n t | t X | x n",
         "w E n t | t X | x n"},
        {"to attend",
         {{"went", "w E n t", "1"}, {"to", "t X", "0", -2}, {"attend", "x t E n d", "01"}},
         "w E n t | t X | x t E n d",
         "w E n t | t X | x t E n d"},
        {"to it",
         {{"went", "w E n t", "1"}, {"to", "t X", "0", -2}, {"it", "I t", "1", -1}},
         "w E n t | t x | I t",
         "w E n t | t X | I t"},
        {"into",
         {{"went", "w E n t", "1"}, {"into", "I n t X", "00", -2}, {"bed", "b E d", "1"}},
         "w E n t | I n t x | b E d",
         "w E n t | I n t X | b E d"},
        {"to at a phrase end",
         {{"go", "g o", "1"}, {"to", "t X", "0", -2, 0, false, true}, {"bed", "b E d", "1"}},
         "g o | t X | b E d",
         "g o | t X | b E d"},
    });
}

// A vowel-initial word gets a glottal onset after the same vowel, after a
// pause, at the sentence's start, and stressed after a reduced vowel when
// it is not destressed.
TEST(EnglishPhraseLevel, Creak) {
    runPhraseCases({
        {"see eels", {{"see", "s i", "1"}, {"eels", "i l z", "1"}}, "s i | i^ l z", "s i | i^ l z"},
        {"at the start",
         {{"eels", "i l z", "1"}, {"go", "g o", "1"}},
         "i^ l z | g o",
         "i^ l z | g o"},
        {"after a pause",
         {{"go", "g o", "1"}, {"eels", "i l z", "1", 0, 0, false, false, true}},
         "g o | i^ l z",
         "g o | i^ l z"},
        {"after a reduced vowel",
         {{"sofa", "s o f x", "10"}, {"apple", "A p x l", "10"}},
         "s o f x | A^ p x l",
         "s o f x | A^ p x l"},
        {"destressed after a reduced vowel",
         {{"sofa", "s o f x", "10"}, {"apple", "A p x l", "10", -1}},
         "s o f x | A p x l",
         "s o f x | A p x l"},
        {"another vowel",
         {{"go", "g o", "1"}, {"eels", "i l z", "1"}},
         "g o | i l z",
         "g o | i l z"},
    });
}
