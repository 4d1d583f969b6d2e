// The Chinese durations through the whole engine: annotated pinyin read,
// words built, phrased, and each syllable's duration pass seen from a
// stand-in of the pass that records what it laid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mandarin/engine_calls.h>
#include <rules_universal/plugins.h>

#include "driver_test_util.h"
#include "front_support.h"
#include "speech_passes.h"

using univ_test::Rig;

namespace {

struct Stretch {
    int phone;  // the phone's name, or -1 for a stretch between two phones
    int ms;
};
using Syllable = std::vector<Stretch>;

thread_local std::vector<Syllable> *seen = nullptr;

thread_local Syllable *whole = nullptr;

// The lengths along the phone stream from one sync to another.
Syllable stretches(Rulix_This_Struct *rx, RObj from, RObj end) {
    Syllable s;
    for (RObj x = from; x && x != end;) {
        RObj next = rxRightOf(rx, x, stm::phone);
        if (!next) break;
        if (rxIsSync(next)) {
            s.push_back({-1, timeDuration(rx, x, next, stm::Ms)});
            x = next;
            continue;
        }
        RObj right = rxRightOf(rx, next, stm::phone);
        s.push_back({univ::fieldOf(stm::phone, fld::phone::name, next),
                     timeDuration(rx, x, right, stm::Ms)});
        x = right;
    }
    return s;
}

// The pass itself, then what it laid: along the syllable, and along the
// whole chart as it stands.
int recordDurations(Rulix_This_Struct *rx, VarStruct *const *a) {
    int r = plug<&generate_durations>(rx, a);
    if (!seen) return r;
    RuleGlobals &g = *ruleGlobals(rx);
    seen->push_back(stretches(rx, univ::ptrOf(g.syll_start), univ::ptrOf(g.syll_end)));
    *whole = stretches(rx, univ::ptrOf(g.chart_first), nullptr);
    return r;
}

int noSamples(int, int32_t *, void *) {
    return 0;
}

struct Flow : Rig {
    std::vector<Syllable> sylls;
    Syllable chart;
    Flow() : Rig(false) {
        plugins.service[svc::generate_durations] = recordDurations;
        engsynSetSynthToCallback(rx, noSamples, nullptr);
        started = engsynStart(rx) == 0;
    }
    // The text through the remaining-text entry, its syllables recorded.
    int speak(const char *text) {
        seen = &sylls;
        whole = &chart;
        int r = remaining(text);
        seen = nullptr;
        whole = nullptr;
        return r;
    }
    std::string dump() const {
        std::string out;
        for (const Syllable &s : sylls) {
            for (const Stretch &t : s)
                out += std::to_string(t.phone) + ":" + std::to_string(t.ms) + " ";
            out += "| ";
        }
        out += " chart: ";
        for (const Stretch &t : chart)
            out += std::to_string(t.phone) + ":" + std::to_string(t.ms) + " ";
        return out;
    }
    // Each syllable's whole length.
    std::vector<int> lengths() const {
        std::vector<int> out;
        for (const Syllable &s : sylls) {
            int n = 0;
            for (const Stretch &t : s) n += t.ms;
            out.push_back(n);
        }
        return out;
    }
};

int unitOf(const Syllable &s, int phone) {
    for (const Stretch &t : s)
        if (t.phone == phone) return t.ms;
    return -1;
}

}  // namespace

TEST(ChineseDurationsThroughTheEngine, ConsonantUnitAndTransitions) {
    Flow r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.speak("fa1."), 0);
    ASSERT_EQ(r.sylls.size(), 1u);
    EXPECT_EQ(unitOf(r.sylls[0], val::phone_name::u_f), 104) << r.dump();
    // Every phone has its transition after it, a stretch of its own.
    const Syllable &s = r.sylls[0];
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[1].phone, -1);
    EXPECT_GT(s[1].ms, 0);
    EXPECT_GT(unitOf(s, val::phone_name::u_a), 60);
}

TEST(ChineseDurationsThroughTheEngine, TransitionAfterAPauseIsOneMs) {
    Flow r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.speak("ni3hao3, zhong1guo2, ma1."), 0);
    ASSERT_EQ(r.sylls.size(), 5u);
    // The commas' pauses: the stretch after each 1 ms. The pause that ends
    // the sentence has none.
    int pauses = 0;
    for (size_t i = 0; i + 2 < r.chart.size(); i++) {
        if (r.chart[i].phone != val::phone_name::u_hash) continue;
        pauses++;
        EXPECT_EQ(r.chart[i + 1].phone, -1) << i;
        EXPECT_EQ(r.chart[i + 1].ms, 1) << i;
    }
    EXPECT_GE(pauses, 2) << r.dump();
}

TEST(ChineseDurationsThroughTheEngine, AQuestionLengthensItsLastSyllable) {
    Flow statement, question;
    ASSERT_TRUE(statement.started && question.started);
    EXPECT_EQ(statement.speak("hao3."), 0);
    EXPECT_EQ(question.speak("hao3?"), 0);
    ASSERT_EQ(statement.sylls.size(), 1u);
    ASSERT_EQ(question.sylls.size(), 1u);
    const int h = val::phone_name::u_h;
    EXPECT_GT(unitOf(question.sylls[0], h), unitOf(statement.sylls[0], h));
    EXPECT_GT(question.lengths()[0], statement.lengths()[0]) << statement.dump() << question.dump();
}
