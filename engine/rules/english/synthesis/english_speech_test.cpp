// English notation words spoken through the public functions of ulx.h (the
// build tree's ulx.ini, the application's buffer at 22050 samples per
// second): the timing heard, located by the English phones' phoneme
// messages, against what the duration rules chose (mandarin_say -e).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "mandarin_say.h"
#include "pinyin_speech.h"

namespace english_speech {

constexpr int kRate = 22050;

double ms(size_t samples) {
    return samples * 1000.0 / kRate;
}

pinyin_speech::Speech say(const std::string &text) {
    pinyin_speech::Speaker speaker(kRate);
    EXPECT_TRUE(speaker.ok());
    pinyin_speech::Speech s = speaker.say(text);
    EXPECT_TRUE(s.spoken) << text;
    EXPECT_EQ(s.status, 0) << text << ": " << s.error;
    return s;
}

// The span (ms) of the n-th phone named name: its message to the next.
double spanOf(const pinyin_speech::Speech &s, const std::string &name, int n = 0) {
    int i = s.find(name, n);
    EXPECT_GE(i, 0) << name << " " << n;
    if (i < 0) return 0;
    auto sp = s.span(static_cast<size_t>(i));
    return ms(sp.second - sp.first);
}

struct Planned {
    std::string first;  // the phone
    int second;         // closure + release + transition, ms
    int closure;
};

// What mandarin_say -e prints for the English phones of a line, in order.
std::vector<Planned> planned(const std::string &line) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, {line}, &out, &err)) << err;
    std::vector<Planned> phones;
    // Units "X(pN)", "X(pN,tN)", "X(pN,bN,tN)" (an underscore before X
    // marks a Chinese phone).
    for (const std::string &l : out)
        for (size_t at = l.find("(p"); at != std::string::npos; at = l.find("(p", at + 1)) {
            if (at == 0 || l[at - 1] == ' ' || (at >= 2 && l[at - 2] == '_')) continue;
            const char name = l[at - 1];
            if (!std::isalpha(static_cast<unsigned char>(name)) && name != '?') continue;
            std::map<char, int> v;
            size_t k = at + 1;
            while (k < l.size() && l[k] != ')') {
                char key = l[k++];
                int n = 0;
                while (k < l.size() && std::isdigit(static_cast<unsigned char>(l[k])))
                    n = n * 10 + (l[k++] - '0');
                v[key] = n;
                if (k < l.size() && l[k] == ',') k++;
            }
            phones.push_back({std::string(1, name), v['p'] + v['b'] + v['t'], v['p']});
        }
    return phones;
}

// From the stop's release to the vowel's start, where voicing begins after
// a voiceless stop (its release and aspirated transition): the time heard
// from the stop's message to the vowel's, less the closure the rules laid.
// (The English phones have no acoustic values yet, so the voicing itself
// cannot be heard: the English words are silent.)
double releaseToVoicing(const std::string &line, const std::string &stop) {
    pinyin_speech::Speech s = say(line);
    std::vector<Planned> plan = planned(line);
    int i = s.find(stop);
    EXPECT_GE(i, 0) << line;
    int closure = -1;
    for (const Planned &p : plan)
        if (p.first == stop) {
            closure = p.closure;
            break;
        }
    EXPECT_GE(closure, 0) << line;
    if (i < 0 || closure < 0) return 0;
    return spanOf(s, stop) - closure;
}

TEST(EnglishSpeech, AspirationIsLongerWordInitiallyThanAfterS) {
    for (const char *stop : {"p", "t", "k"}) {
        std::string alone = std::string("`[") + stop + "1in] `[b1Ed].";
        std::string afterS = std::string("`[s") + stop + "1in] `[b1Ed].";
        double a = releaseToVoicing(alone, stop), b = releaseToVoicing(afterS, stop);
        RecordProperty(std::string(stop) + "_initial_ms", std::to_string(a));
        RecordProperty(std::string(stop) + "_after_s_ms", std::to_string(b));
        EXPECT_GE(a - b, 20) << stop << ": " << a << " ms against " << b << " ms after s";
        EXPECT_GE(a, 50) << stop;
        EXPECT_LE(a, 90) << stop;
    }
}

TEST(EnglishSpeech, AVowelIsLongerBeforeAVoicedConsonant) {
    double d = spanOf(say("`[b1Ed] `[b1Ed]."), "E"), t = spanOf(say("`[b1Et] `[b1Ed]."), "E");
    RecordProperty("before_d_ms", std::to_string(d));
    RecordProperty("before_t_ms", std::to_string(t));
    EXPECT_NEAR(d - t, 85 * 5 / 10.0, 10) << d << " against " << t;
}

TEST(EnglishSpeech, AVowelIsLongerPhraseFinally) {
    pinyin_speech::Speech s = say("`[b1Ed] `[b1Ed].");
    double medial = spanOf(s, "E", 0), final = spanOf(s, "E", 1);
    RecordProperty("medial_ms", std::to_string(medial));
    RecordProperty("final_ms", std::to_string(final));
    EXPECT_NEAR(final - medial, 85 * (25 - 15) / 10.0, 10) << final << " against " << medial;
}

TEST(EnglishSpeech, TheFlapIsShorterThanT) {
    double f = spanOf(say("`[b1EFx] `[b1Ed]."), "F"), t = spanOf(say("`[b1Etx] `[b1Ed]."), "t");
    RecordProperty("flap_ms", std::to_string(f));
    RecordProperty("t_ms", std::to_string(t));
    EXPECT_LT(f, t);
}

// Each phone heard lasts what the rules chose for it (its -e total).
TEST(EnglishSpeech, EveryPhoneLastsItsPlannedTotal) {
    for (const char *line :
         {"`[b1Ed] `[b1Et].", "`[st1Ap] `[gr1in] `[sk1in].", "`[b1EFx] `[T1Ent] `[y1u]."}) {
        pinyin_speech::Speech s = say(line);
        std::vector<Planned> plan = planned(line);
        ASSERT_FALSE(plan.empty()) << line;
        // The English phones' messages, in order, after the leading ones
        // of other phones (none here).
        std::vector<size_t> at;
        for (size_t i = 0; i < s.phones.size(); i++)
            if (s.phones[i].name.size() == 1 && s.phones[i].name != "#") at.push_back(i);
        ASSERT_EQ(at.size(), plan.size()) << line;
        for (size_t k = 0; k + 1 < at.size(); k++) {
            EXPECT_EQ(s.phones[at[k]].name, plan[k].first) << line;
            auto sp = s.span(at[k]);
            EXPECT_NEAR(ms(sp.second - sp.first), plan[k].second, 1.0)
                << line << ": phone " << k << " " << plan[k].first;
        }
    }
}

// Every consonant between vowels and at a word's edges gets a duration,
// and the sentence speaks without a rule error.
TEST(EnglishSpeech, EveryConsonantIsTimed) {
    for (const char *c : {"p", "t", "k", "b", "d", "g", "F", "f", "v", "s", "z", "S",
                          "Z", "T", "D", "n", "m", "G", "?", "w", "y", "l", "r"}) {
        std::string line = std::string("`[") + c + "1A] `[A1" + c + "A] `[A1" + c + "].";
        if (std::string(c) == "G" || std::string(c) == "F" || std::string(c) == "?")
            line = std::string("`[A1") + c + "A] `[A1" + c + "].";
        std::vector<Planned> plan = planned(line);
        int timed = 0;
        for (auto &ph : plan)
            if (ph.first == c) {
                EXPECT_GT(ph.second, 0) << line;
                timed++;
            }
        EXPECT_GE(timed, 2) << line;
        pinyin_speech::Speech s = say(line);
        EXPECT_GT(s.heard, 0u) << line;
    }
}

}  // namespace english_speech
