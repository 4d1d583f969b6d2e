// English transition durations on fixture charts, by the classes of the
// two phones around the transition, and the release marks.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/speech.h>

#include "acoustic_test_util.h"

// A namespace of its own: the test sources compile together.
namespace transition_fixture {

using acoustic_test::Span;

// Adds chart building and access to phone fields. at[i] is the sync to the left of phone i, so
// phone i lies between at[i] and at[i + 1].
struct Rig : acoustic_test::Rig {
    // Phones "name[stress]"; no pause first.
    bool chart(const std::string &phones, const std::vector<Span> &spans) {
        // Names and stresses are collected in step, so index i means the same phone in both and in
        // at.
        std::vector<acoustic_test::Phone> timed;
        std::vector<int> stress;
        std::istringstream in(phones);
        std::vector<std::string> names;
        for (std::string w; in >> w;) {
            // A phone name is one character and a stress one digit: "A1" gives A with stress 1.
            // Without a digit the -1 leaves the field as the script loaded it.
            names.push_back(w.substr(0, 1));
            stress.push_back(w.size() > 1 ? w[1] - '0' : -1);
        }
        // A separate loop, run once names is complete: adding to the vector while pointers from
        // c_str() are held could move the strings they point into.
        for (const std::string &n : names) timed.push_back({n.c_str(), 0});
        std::istringstream script(acoustic_test::chartScript(timed, spans));
        std::string kept;
        // Drops the script lines that contain "Ms" and keeps the others unchanged.
        for (std::string line; std::getline(script, line);)
            if (line.find("Ms") == std::string::npos) kept += line + "\n";
        // The stresses can be set only after this, because field() finds its phone through at and
        // the loaded chart.
        if (!loadScript(kept, timed.size())) return false;
        for (size_t i = 0; i < stress.size(); i++)
            if (stress[i] >= 0) field(i, fld::phone::stress, stress[i]);
        // The dialect matters to the expected values: under dialect_alt, n before A1 would give 25
        // and not 30.
        univ::setShort(g().current_dialect, g().dialect_ga.sval);
        return true;
    }
    // Valid only after chart() has succeeded; phone is an index from 0 into the phone string.
    void field(size_t phone, int f, int v) {
        rulixPutField(stm::phone, f, TFLDS(rxRightOf(rx, at[phone], stm::phone)), v);
    }
    // Reads the field that eng_trans_features() writes, for the phone to the right of at[phone].
    int mark(size_t phone) {
        return rulixGetField(
            stm::phone, fld::phone::transition, TFLDS(rxRightOf(rx, at[phone], stm::phone)));
    }
};

Span word(int from, int to) {
    return {"word", from, to, 1};
}
Span syll(int from, int to) {
    return {"syllable", from, to, 1};
}

// One transition and its expected length. L is phone `left` and R is the one after it, so `left`
// can't be the last phone.
struct Case {
    // Used in failure messages, to tell which row of the table failed.
    const char *what;
    const char *phones;
    std::vector<Span> spans;
    int left;  // the transition after this phone
    int ms;
    int glide = -1;  // a phone made an offglide (class glide)
};

TEST(EnglishTransitions, ByClassPair) {
    // Neighbouring cases often differ in one condition, so that a failure points to one row. "u k"
    // in one syllable expects 40, and the same phones split into two syllables expect 20. In "s k
    // A1" left is 1, so L is k, the transition lies at at[2], and the s is there to keep k from
    // being aspirated.
    const Case cases[] = {
        // after a vowel
        {"back vowel, velar of its syllable", "u k", {word(0, 2), syll(0, 2)}, 0, 40},
        {"back vowel, stop of the next syllable",
         "u k",
         {word(0, 2), syll(0, 1), syll(1, 2)},
         0,
         20},
        {"front vowel, stop", "E t", {word(0, 2)}, 0, 25},
        {"vowel, vowel", "u A1", {word(0, 2)}, 0, 65},
        {"front vowel, unstressed vowel", "E A0", {word(0, 2)}, 0, 30},
        {"front vowel, stressed vowel", "E A1", {word(0, 2)}, 0, 65},
        {"lax front vowel, l of the next syllable",
         "E l",
         {word(0, 2), syll(0, 1), syll(1, 2)},
         0,
         45},
        {"tense front vowel, l of its syllable", "i l", {word(0, 2), syll(0, 2)}, 0, 60},
        {"e, l of its syllable", "e l", {word(0, 2), syll(0, 2)}, 0, 80},
        {"A, l", "A l", {word(0, 2), syll(0, 2)}, 0, 55},
        {"schwa, nasal of its syllable", "x n", {word(0, 2), syll(0, 2)}, 0, 18},
        {"a, the w offglide", "a w", {word(0, 2)}, 0, 80, 1},
        {"central vowel, r", "a r", {word(0, 2)}, 0, 30},
        // after a nasal
        {"nasal, stop", "n t", {word(0, 2)}, 0, 4},
        {"nasal, nasal", "n m", {word(0, 2)}, 0, 1},
        {"velar nasal, alveolar", "G t", {word(0, 2)}, 0, 30},
        {"labial nasal, alveolar fricative", "m s", {word(0, 2)}, 0, 30},
        {"nasal, fricative", "n f", {word(0, 2)}, 0, 4},
        {"n, pause", "n #", {word(0, 1)}, 0, 80},
        {"m, pause", "m #", {word(0, 1)}, 0, 50},
        {"n, u", "n u", {word(0, 2)}, 0, 25},
        {"n, other vowel", "n A1", {word(0, 2)}, 0, 30},
        // after a fricative
        {"s, r", "s r", {word(0, 2)}, 0, 1},
        {"S, r", "S r", {word(0, 2)}, 0, 30},
        {"s, pause", "s #", {word(0, 1)}, 0, 40},
        {"s, vowel", "s A", {word(0, 2)}, 0, 20},
        {"fricative, nasal", "f m", {word(0, 2)}, 0, 25},
        {"fricative, stop", "f t", {word(0, 2)}, 0, 1},
        {"fricative, fricative of its place", "f v", {word(0, 2)}, 0, 1},
        {"f, s of the next syllable", "f s", {word(0, 2), syll(0, 1), syll(1, 2)}, 0, 20},
        {"f, T of the next syllable", "f T", {word(0, 2), syll(0, 1), syll(1, 2)}, 0, 35},
        {"S, vowel", "S A", {word(0, 2)}, 0, 30},
        {"f, vowel", "f A", {word(0, 2)}, 0, 40},
        // after a stop
        {"stop, fricative", "t s", {word(0, 2)}, 0, 1},
        {"k, nasal", "k n", {word(0, 2)}, 0, 10},
        {"aspirated k, vowel", "k1 A1", {word(0, 2), syll(0, 2)}, 0, 70},
        {"aspirated unstressed k opening a word", "k A1", {word(0, 2), syll(0, 2)}, 0, 40},
        {"aspirated k, pause", "k #", {word(0, 1), syll(0, 1)}, 0, 80},
        {"aspirated t, vowel", "t1 A1", {word(0, 2), syll(0, 2)}, 0, 70},
        {"aspirated p, vowel", "p1 A1", {word(0, 2), syll(0, 2)}, 0, 50},
        {"k after s: not aspirated", "s k A1", {word(0, 3), syll(0, 3)}, 1, 30},
        {"b, vowel", "b A1", {word(0, 2)}, 0, 25},
        {"d, front vowel", "d E1", {word(0, 2)}, 0, 30},
        {"g, r of its syllable", "g r", {word(0, 2), syll(0, 2)}, 0, 10},
        {"d, pause", "A d #", {word(0, 2)}, 1, 130},
        {"d after l, pause", "l d #", {word(0, 2)}, 1, 40},
        // after a liquid or glide
        {"r, pause", "r #", {word(0, 1)}, 0, 45},
        {"l opening a word, front vowel", "l A1", {word(0, 2)}, 0, 40},
        {"l opening a word, central vowel", "l a", {word(0, 2)}, 0, 30},
        {"w, n of its syllable", "w n", {word(0, 2), syll(0, 2)}, 0, 20},
        {"y, front vowel", "y A", {word(0, 2)}, 0, 50},
        {"y, u", "y u", {word(0, 2)}, 0, 50},
        // others
        {"the pause", "# A", {word(1, 2)}, 0, 1},
        {"an affricate", "C A", {word(0, 2)}, 0, 30},
    };
    for (const Case &c : cases) {
        // A new chart for each case, since the call writes marks and globals that would carry over
        // into the next one.
        Rig r;
        // A chart that fails to load ends the whole test, because at could not be used; a wrong
        // duration is reported and the loop goes on.
        ASSERT_TRUE(r.chart(c.phones, c.spans)) << c.what << r.error;
        // Done after loading and before the call. Without the glide class, a before w in one
        // syllable would get 50 from the central table instead of 80.
        if (c.glide >= 0) r.field(c.glide, fld::phone::class_, val::phone_class::glide);
        RuleGlobals &g = r.g();
        r.ptr(g.seg_start, r.at[c.left]);
        r.ptr(g.seg_end, r.at[c.left + 1]);
        // Starts at the same sync as seg_end: the transition has no extent of its own yet.
        r.ptr(g.next_seg_end, r.at[c.left + 1]);
        // With the sentence's end at the last sync, R always lies before it, so the 60 ms row for
        // a sentence's last vowel can't match in these cases.
        r.ptr(g.sentence_end, r.at.back());
        VarStruct d{};
        // Starts from 0, a length no case expects, so a call that set nothing would fail.
        univ::setShort(d, 0);
        EXPECT_EQ(get_eng_trans_dur(r.rx, &d), 0) << c.what;
        EXPECT_EQ(d.sval, c.ms) << c.what;
    }
}

// A vowel that ends the sentence before the pause: 60 ms, up to the pause;
// the same vowel before a pause inside the sentence falls to its class.
TEST(EnglishTransitions, TheSentencesLastVowel) {
    // Same phones both times; the position of sentence_end is the only difference.
    for (bool atEnd : {true, false}) {
        Rig r;
        ASSERT_TRUE(r.chart("A #", {word(0, 1)})) << r.error;
        RuleGlobals &g = r.g();
        r.ptr(g.seg_start, r.at[0]);
        r.ptr(g.seg_end, r.at[1]);
        r.ptr(g.next_seg_end, r.at[1]);
        // At at[1] no phone lies between the vowel and the sentence's end, so the 60 ms row
        // applies. At at[2] the pause itself lies between them, that row fails, and A ends at the
        // closing 30 of the front table.
        r.ptr(g.sentence_end, r.at[atEnd ? 1 : 2]);
        VarStruct d{};
        univ::setShort(d, 0);
        get_eng_trans_dur(r.rx, &d);
        EXPECT_EQ(d.sval, atEnd ? 60 : 30) << atEnd;
        // Holds in both runs: the pause begins right at the vowel's end, so moving next_seg_end to
        // it lands on the same sync.
        EXPECT_EQ(univ::ptrOf(g.next_seg_end), r.at[1]);
    }
}

// Calls the marking procedure alone, so a wrong mark shows up here directly and not as a wrong
// stop duration. Its rows don't read sentence_end, which is why it isn't set.
TEST(EnglishTransitions, ReleaseMarks) {
    namespace tr = val::phone_transition;
    struct M {
        const char *phones;
        std::vector<Span> spans;
        // tr::undefined as the expected mark means that a row ended the procedure without writing
        // one.
        int left, mark;
    };
    // "s p l" and "s t r" cover the stop that doesn't open its syllable itself but follows an s
    // that does; "p A1" covers the one that does.
    const M cases[] = {
        {"t #", {word(0, 1)}, 0, tr::asp},                // a voiceless stop before the pause
        {"A t s", {word(0, 3)}, 1, tr::undefined},        // two voiceless consonants
        {"A d", {word(0, 2)}, 0, tr::tvoic},              // a vowel before a voiced phone
        {"p A1", {word(0, 2), syll(0, 2)}, 0, tr::asp},   // a stop opening its syllable
        {"s p l", {word(0, 3), syll(0, 3)}, 1, tr::asp},  // s p into l
        {"s t r", {word(0, 3), syll(0, 3)}, 1, tr::asp},  // s t into r
        {"n m", {word(0, 2)}, 0, tr::undefined},          // two nasals
        {"n d", {word(0, 2)}, 0, tr::tvoic},              // a nasal before a voiced stop
    };
    for (const M &c : cases) {
        Rig r;
        ASSERT_TRUE(r.chart(c.phones, c.spans)) << c.phones << r.error;
        RuleGlobals &g = r.g();
        r.ptr(g.seg_start, r.at[c.left]);
        r.ptr(g.seg_end, r.at[c.left + 1]);
        r.ptr(g.next_seg_end, r.at[c.left + 1]);
        eng_trans_features(r.rx);
        // The mark is looked up on L, the phone before the transition, and not on R.
        EXPECT_EQ(r.mark(c.left), c.mark) << c.phones;
    }
}

}  // namespace transition_fixture
