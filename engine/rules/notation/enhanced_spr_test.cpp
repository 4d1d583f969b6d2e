// The enhanced phonetic text: through the module as the host drives a
// concatenative voice (each callback's text read inside the callback).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <mandarin/engsyn.h>
#include <rulix/chart_text.h>

#include "driver_test_util.h"
#include "enhanced_spr_procs.h"
#include "module_test_util.h"
#include "spr_test_util.h"

namespace {

using univ_test::Engine;
using univ_test::Module;

// The text of each callback, read inside it as the host reads it.
struct Espr {
    EngineWrapper *w = nullptr;
    std::vector<std::string> calls;
    static void onPhrase(void *data) {
        auto *self = static_cast<Espr *>(data);
        std::string all;
        char buf[64];
        for (;;) {
            int n = 0;
            if (self->w->readConSprs(buf, sizeof buf - 1, &n) != 0 || n <= 0) break;
            all.append(buf, static_cast<size_t>(n));
        }
        self->calls.push_back(all);
    }
};

struct EsprEngine {
    Module m;
    Engine e{m};
    Espr rec;
    bool started = false;
    EsprEngine() {
        if (!e.w) return;
        rec.w = e.w;
        started = e.w->start() == 0;
        // The link exists once the engine started.
        e.w->registerEnhancedSPRCallback(&Espr::onPhrase, &rec);
        started = started && e.w->processRemaining("`v1 `ts0 `da1 `ty1 `pp1") == 0 &&
                  e.w->processRemaining("`esp2 ") == 0;
    }
    std::vector<std::string> say(const char *text) {
        rec.calls.clear();
        EXPECT_EQ(e.w->processRemaining(text), 0) << text;
        return rec.calls;
    }
};

bool matches(const std::string &s, const char *re) {
    return std::regex_search(s, std::regex(re));
}

// One sentence of one phrase: one callback, the header of the sentence's
// last phrase, per phone its duration, the tone after a syllable's last
// vowel, the pause after the word, the F0 points and the input characters.
TEST(EnhancedSpr, OnePhraseOneCallback) {
    EsprEngine r;
    ASSERT_TRUE(r.started);
    auto calls = r.say("ni3hao3.");
    ASSERT_EQ(calls.size(), 1u);
    const std::string &t = calls[0];
    EXPECT_EQ(t.rfind("{. 1$ <", 0), 0u) << t;
    // Tone sandhi makes the first third tone a second one.
    // Each phone's duration, and the transition after it.
    EXPECT_TRUE(matches(
        t,
        R"(\[\.3 _n\(p\d+,t\d+\) _i2\(p\d+,t\d+\) \.1 _h\(p\d+,t\d+\) _W3\(p\d+,t\d+\) \] w\d+> )"))
        << t;
    EXPECT_TRUE(matches(t, R"(> #\(p[1-9]\d*\) w0 \} )")) << t;
    EXPECT_TRUE(matches(t, R"(\} (\(-?\d+,\d+\))+  % ni3hao3 %$)")) << t;
    // The neutral tone is written as 0.
    calls = r.say("ma1ma0.");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(matches(
        calls[0],
        R"(\[\.1 _m\(p\d+,t\d+\) _a1\(p\d+,t\d+\) \.0 _m\(p\d+,t\d+\) _a0\(p\d+,t\d+\) \])"))
        << calls[0];
}

// Two phrases, two callbacks: the first one's number, the second the
// sentence's last; an affricate of two phones written once; a stop's burst.
TEST(EnhancedSpr, PhrasesAffricatesAndBursts) {
    EsprEngine r;
    ASSERT_TRUE(r.started);
    auto calls = r.say("ni3hao3, zhong1guo2 ren2.");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("{, 1 <", 0), 0u) << calls[0];
    EXPECT_TRUE(matches(calls[0], R"(  % ni3hao3 %$)")) << calls[0];
    EXPECT_EQ(calls[1].rfind("{. 2$ <", 0), 0u) << calls[1];
    EXPECT_TRUE(matches(calls[1], R"(\.3 _DZ\(p\d+,t\d+\) _U1\()")) << calls[1];
    EXPECT_FALSE(matches(calls[1], R"(_Z\()")) << calls[1];
    EXPECT_TRUE(matches(calls[1], R"( _g\(p\d+,b[1-9]\d*,t\d+\) )")) << calls[1];
    EXPECT_TRUE(matches(calls[1], R"(  % zhong1guo2 ren2 %$)")) << calls[1];
}

// ---- fixture charts ------------------------------------------------------
//
// Pieces of input from the chart's left end, each with the phone over it
// (none: an empty phone step), its Ms length, an F0 token over it (-1:
// none) and a stop's burst; spans of pieces [from, to) make the syllables,
// words and phrases. Boundaries b0 (the left end) .. bn after each piece.

struct Piece {
    std::string inp, phone;
    int ms = 0, f0 = -1, burst = 0;
    bool aspirated = false;  // phone.after h
};
struct Span {
    int from, to, key, extra = 0;  // extra: a syllable's tone, a word's foreign flag
};
struct Fixture {
    std::vector<Piece> pieces;
    std::vector<Span> sylls, words, phrases;
    int userIndex = 0;  // on the char_count token of the whole input
};

struct ChartRig : univ_test::Rig {
    std::vector<std::string> calls;
    std::vector<RObj> b;
    std::string error;
    static void onPhrase(void *data) {
        auto *self = static_cast<ChartRig *>(data);
        char buf[4096];
        int n = 0;
        if (engsynReadConSprs(self->rx, buf, sizeof buf - 1, &n) != 0 || n < 0) n = 0;
        self->calls.emplace_back(buf, static_cast<size_t>(n));
    }
    bool load(const Fixture &f) {
        const int n = static_cast<int>(f.pieces.size());
        auto at = [](int i) { return i == 0 ? std::string("^left") : "b" + std::to_string(i); };
        std::string out = "rulix insert [%inp ";
        for (int i = 0; i < n; i++) {
            for (char c : f.pieces[i].inp) out += spr_test::scriptName(std::string(1, c)) + " ";
            out += "!" + at(i + 1) + " ";
        }
        out += "] ^left...\n";
        auto project = [&](const std::string &st, std::vector<int> syncs) {
            std::sort(syncs.begin(), syncs.end());
            int prev = 0;
            for (int i : syncs) {
                if (i <= prev) continue;
                out += "set ^_" + st + " = " + at(prev) + "\nrulix project " + st + " (.1) " +
                       at(i) + "\n";
                prev = i;
            }
        };
        std::vector<int> all;
        for (int i = 1; i <= n; i++) all.push_back(i);
        for (const char *st : {"phone", "Ms", "F0"}) project(st, all);
        for (int i = 0; i < n; i++) {
            const Piece &pc = f.pieces[i];
            const std::string span = " ] " + at(i) + "..." + at(i + 1) + "\n";
            if (!pc.phone.empty())
                out += "rulix insert [%phone " + spr_test::scriptName(pc.phone) + span;
            if (pc.ms) out += "rulix insert [%Ms " + std::to_string(pc.ms) + span;
            if (pc.f0 >= 0) out += "rulix insert [%F0 " + std::to_string(pc.f0) + span;
        }
        if (n) {
            project("char_count", {n});
            out += "rulix insert [%char_count " + std::to_string(n) + " ] ^left..." + at(n) + "\n";
        }
        // The word and phrase streams also step at the end of the input
        // (H after the last phrase's pause).
        auto spans = [&](const char *st, const std::vector<Span> &v, bool toEnd) {
            std::vector<int> syncs;
            for (const Span &sp : v) syncs.insert(syncs.end(), {sp.from, sp.to});
            if (toEnd && n) syncs.push_back(n);
            project(st, syncs);
            for (const Span &sp : v)
                out += std::string("rulix insert [%") + st + " " + std::to_string(sp.key) + " ] " +
                       at(sp.from) + "..." + at(sp.to) + "\n";
        };
        spans("syllable", f.sylls, false);
        spans("word", f.words, true);
        spans("inton_phr", f.phrases, true);
        if (!loadChartScript(out, error)) return false;
        // The boundaries, and the fields the script does not set.
        b.assign(1, rx->chart->left_boundary);
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::inp); o && (int)b.size() <= n;
             o = rxRightOf(rx, o, stm::inp)) {
            if (!rxIsSync(o)) {
                RObj r = rxRightOf(rx, o, stm::inp);
                // The boundary after the last character of its piece.
                size_t k = b.size() - 1, len = 0;
                for (RObj x = b.back(); x != r; x = rxRightOf(rx, x, stm::inp))
                    if (!rxIsSync(x)) len++;
                if (len == f.pieces[k].inp.size()) b.push_back(r);
            }
        }
        if ((int)b.size() != n + 1) {
            error = "boundaries";
            return false;
        }
        auto tokenAt = [&](int s, int i) { return rxRightOf(rx, b[i], s); };
        for (const Span &sp : f.sylls)
            rulixPutField(stm::syllable,
                          fld::syllable::tone,
                          TFLDS(tokenAt(stm::syllable, sp.from)),
                          sp.extra);
        for (const Span &sp : f.words) {
            RObj w = tokenAt(stm::word, sp.from);
            rulixPutField(stm::word,
                          fld::word::forgn,
                          TFLDS(w),
                          sp.extra ? val::word_forgn::yes : val::word_forgn::not_yes);
            rulixPutField(stm::word, fld::word::stress_level, TFLDS(w), 1);
        }
        for (int i = 0; i < n; i++)
            if (f.pieces[i].aspirated)
                rulixPutField(stm::phone,
                              fld::phone::after,
                              TFLDS(tokenAt(stm::phone, i)),
                              val::phone_after::h);
        for (int i = 0; i < n; i++)
            if (f.pieces[i].burst)
                rulixPutField(stm::phone,
                              fld::phone::duration,
                              TFLDS(tokenAt(stm::phone, i)),
                              f.pieces[i].burst);
        if (n && f.userIndex)
            rulixPutField(stm::char_count,
                          fld::char_count::usr_indx,
                          TFLDS(rxRightOf(rx, b[0], stm::char_count)),
                          f.userIndex);
        RuleGlobals &r = g();
        univ::setPtr(rx, r.chart_start, b[0]);
        univ::setPtr(rx, r.sentence_start, b[0]);
        univ::setPtr(
            rx, r.sentence_last_word_end, f.words.empty() ? nullptr : b[f.words.back().to]);
        univ::setPtr(rx, r.first_input_ptr, b[n]);
        univ::setShort(r.input_end_reached, f.words.empty() ? 1 : 0);
        univ::setShort(r.reported_user_index, 0);
        univ::setShort(r.reported_char_pos, 0);
        engsynRegisterEnhancedSPRCallback(rx, &ChartRig::onPhrase, this);
        return true;
    }
    // print_enhanced_SPR over boundaries [from, to] (-1: the input end).
    int run(int from, int to) {
        VarStruct a{}, z{};
        a.kind = z.kind = VK_POINTER;
        univ::setPtr(rx, a, from < 0 ? univ::ptrOf(g().input_end_ptr) : b[from]);
        univ::setPtr(rx, z, to < 0 ? univ::ptrOf(g().input_end_ptr) : b[to]);
        calls.clear();
        int r = print_enhanced_SPR(rx, &a, &z);
        univ::setPtr(rx, a, nullptr);
        univ::setPtr(rx, z, nullptr);
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
        return r;
    }
};

// ni3 ok hao3: a foreign word inside a Chinese phrase, and the pause after
// it; F0 points over the phones; a transition step after ni3.
Fixture mixedPhrase() {
    Fixture f;
    f.pieces = {{"n", "_n", 30, 123},
                {"i3", "_i", 40},
                {" ", "", 5},
                {"o", "_o", 50, 125},
                {"k", "_k", 20, -1, 8},
                {" ", "", 0},
                {"h", "_h", 30},
                {"ao3", "_W", 60, 1184},
                {".", "#", 200}};
    f.sylls = {{0, 2, 1, 3}, {3, 5, 1}, {6, 8, 1, 3}};
    f.words = {{0, 2, 1}, {3, 5, 2, 1}, {6, 8, 3}};
    f.phrases = {{0, 8, 1}};
    return f;
}

// A switch of language closes the sub-phrase with the fixed pause and
// hands it over; the sub-phrases are numbered from 1; the foreign word
// carries "+ " and no tones, its phones the English names; a stop's burst apart from its duration,
// a transition after its phone; F0 values in tens of hertz, halves going up, at times from the
// sub-phrase's start.
TEST(EnhancedSprChart, MixedPhraseGivesOneSubPhrasePerLanguage) {
    ChartRig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.load(mixedPhrase())) << r.error;
    EXPECT_EQ(r.run(0, 8), 0);
    const std::vector<std::string> want = {
        "{, 1 <undef,1 [.1 _n(p30) _i3(p40,t5) ] w0>  #(p60,t1) w0 } (0,12) % ni3 %",
        "{, 2 <+ undef,1 [.1 _o(p50) _k(p12,b8) ] w0>  #(p60,t1) w0 } (0,13) % ok %",
        "{, 3 <undef,1 [.1 _h(p30) _W3(p60) ] w0> #(p200) w0 } (30,118)  % hao3 %",
    };
    EXPECT_EQ(r.calls, want);
    EXPECT_EQ(r.g().current_language.sval, r.g().lang_chinese.sval);
}

// An aspirated phone: the step before it is its "h" item, not the
// transition of the phone before.
TEST(EnhancedSprChart, AspirationBeforeAPhone) {
    ChartRig r;
    ASSERT_TRUE(r.started);
    Fixture f = mixedPhrase();
    f.words[1].extra = 0;  // all Chinese: one phrase
    f.pieces[3].aspirated = true;
    ASSERT_TRUE(r.load(f)) << r.error;
    EXPECT_EQ(r.run(0, 8), 0);
    // F0 times from the end of the point before.
    EXPECT_EQ(r.calls,
              std::vector<std::string>{"{. 1$ <undef,1 [.1 _n(p30) _i3(p40) ] w0> "
                                       "<undef,1 [.1 h(p5) _o(p50) _k(p12,b8) ] w0> "
                                       "<undef,1 [.1 _h(p30) _W3(p60) ] w0> #(p200) w0 } "
                                       "(0,12)(45,13)(50,118)  % ni3 ok hao3 %"});
}

// A chart without words: each pause run in the empty-phrase items; the
// pending user index after them, and one callback. A pause that no phone
// sync follows (no transition is made without words) ends the walk where
// the run ends, and the next run is still found.
TEST(EnhancedSprChart, ChartWithoutWords) {
    {
        ChartRig r;
        ASSERT_TRUE(r.started);
        Fixture f;
        f.pieces = {{"`p500", "#", 500}};
        f.userIndex = 1;
        ASSERT_TRUE(r.load(f)) << r.error;
        EXPECT_EQ(r.run(-1, -1), 0);
        EXPECT_EQ(r.calls, std::vector<std::string>{"{. 0 #(p500) w0 } (0,0) % % ui "});
    }
    ChartRig r;
    ASSERT_TRUE(r.started);
    Fixture f;
    f.pieces = {{"`p300", "#", 300}, {"x", "_a", 40}, {"`p20", "#", 20}};
    ASSERT_TRUE(r.load(f)) << r.error;
    // The phone after the first run follows it directly.
    ASSERT_TRUE(rxIsSync(r.b[1]));
    EXPECT_FALSE(rxIsSync(rxRightOf(r.rx, r.b[1], stm::phone)));
    EXPECT_EQ(r.run(-1, -1), 0);
    // No user index: nothing is handed over yet.
    EXPECT_TRUE(r.calls.empty());
    char buf[256];
    int n = 0;
    ASSERT_EQ(engsynReadConSprs(r.rx, buf, sizeof buf - 1, &n), 0);
    // (set_end_of_pause_trans takes T over a phone that follows directly.)
    EXPECT_TRUE(matches(
        std::string(buf, n),
        R"(^\{\. 0 #\(p300(,t\d+)?\) w0 \} \(0,0\) % % \{\. 0 #\(p20\) w0 \} \(0,0\) % % $)"))
        << std::string(buf, n);
}

// The two print procedures no rule calls: what each leaves in the output
// of the notation, read as the host reads it.
TEST(EnhancedSprChart, UncalledPrintProcedures) {
    const struct {
        const char *what;
        int from, to;
        int (*print)(ChartRig &, VarStruct *, VarStruct *);
        const char *expected;
    } rows[] = {
        // One word as in a phrase, and no "ui " though a user index waits;
        // the pause after the sentence's last word.
        {"print_word",
         0,
         2,
         [](ChartRig &r, VarStruct *w, VarStruct *x) { return print_word(r.rx, w, x); },
         "<undef,1 [.1 _n(p30) _i3(p40,t5) ] w0> "},
        {"print_word, the foreign word",
         3,
         5,
         [](ChartRig &r, VarStruct *w, VarStruct *x) {
             univ::setShort(r.g().current_language, r.g().lang_english.sval);
             return print_word(r.rx, w, x);
         },
         "<+ undef,1 [.1 _o(p50) _k(p12,b8) ] w0> "},
        {"print_word, the sentence's last word",
         6,
         8,
         [](ChartRig &r, VarStruct *w, VarStruct *x) { return print_word(r.rx, w, x); },
         "<undef,1 [.1 _h(p30) _W3(p60) ] w0> #(p200) w0 "},
        // The word index, no user index, a blank.
        {"print_all_indices",
         0,
         0,
         [](ChartRig &r, VarStruct *p, VarStruct *) { return print_all_indices(r.rx, p); },
         "w0 "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ChartRig r;
        ASSERT_TRUE(r.started);
        Fixture f = mixedPhrase();
        f.userIndex = 1;
        ASSERT_TRUE(r.load(f)) << r.error;
        VarStruct a{}, z{};
        a.kind = z.kind = VK_POINTER;
        univ::setPtr(r.rx, a, r.b[row.from]);
        univ::setPtr(r.rx, z, r.b[row.to]);
        EXPECT_EQ(row.print(r, &a, &z), 0);
        univ::setPtr(r.rx, a, nullptr);
        univ::setPtr(r.rx, z, nullptr);
        char buf[1024];
        int n = 0;
        ASSERT_EQ(engsynReadConSprs(r.rx, buf, sizeof buf - 1, &n), 0);
        EXPECT_EQ(std::string(buf, n), row.expected);
        EXPECT_TRUE(r.calls.empty());
    }
}

}  // namespace
