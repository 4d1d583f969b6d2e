#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <mandarin/engine_calls.h>
#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <rulix/chart.h>
#include <rulix/rulix_start.h>

namespace {

struct Started {
    Rulix_This_Struct *rx = rulix_new();
    Started() { vukwinMainDLL(rx, 0, nullptr); }
    ~Started() { rulix_delete(rx); }
};

VarStruct shortVar(int16_t v) {
    VarStruct s{};
    s.kind = VK_SHORT;
    s.sval = v;
    return s;
}

std::vector<int> nonSequential(Rulix_This_Struct *rx) {
    std::vector<int> out;
    for (int s = 0; s < rx->stream_count; s++)
        if (rxStreamNonseq(rx, s)) out.push_back(s);
    return out;
}

}  // namespace

TEST(EngineCalls, SetNonSequentialTakesAtMostCountStreamsInRange) {
    Started in;
    ASSERT_NE(in.rx, nullptr);
    Rulix_This_Struct *rx = in.rx;
    VarStruct inp = shortVar(stm::inp), phone = shortVar(stm::phone), big = shortVar(10);
    VarStruct token{};
    token.kind = stm::word;  // a token variable names its stream by its kind
    const struct {
        int16_t count;
        std::vector<VarStruct *> args;
        std::vector<int> want;
    } cases[] = {
        {0, {&inp}, {}},
        {-2, {&inp}, {}},
        {3, {&inp, &phone, nullptr, &token}, {stm::inp, stm::phone}},
        {3, {&big, &token, &inp}, {stm::inp, stm::word}},
        {1, {&inp, &phone}, {stm::inp}},
    };
    for (const auto &c : cases) {
        VarStruct count = shortVar(c.count);
        rulixSetNonSequential(rx, 1, std::vector<int>{stm::syllable}.data());
        VarStruct *a[4] = {};
        for (size_t i = 0; i < c.args.size(); i++) a[i] = c.args[i];
        EXPECT_EQ(setNonSequential(rx, &count, a[0], a[1], a[2], a[3]), 0);
        std::vector<int> want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(nonSequential(rx), want) << "count " << c.count;
    }
}

TEST(EngineCalls, CallbacksReachTheHostOnlyWhenRegistered) {
    Started in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    VarStruct v = shortVar(42), kind = shortVar(11);
    EXPECT_EQ(wordIndexCallback(rx, &v), 0);
    EXPECT_EQ(annoCallback(rx, &kind, &v), 0);
    static std::vector<long> seen;
    seen.clear();
    engsynRegisterWordIndexCallback(
        rx, [](int value, void *) { seen.push_back(value); }, nullptr);
    engsynRegisterAnnoCallback(
        rx, [](int32_t k, int32_t value, void *) { seen.push_back(k * 1000 + value); }, nullptr);
    engsynRegisterVoiceCallback(
        rx,
        [](int32_t voice, int16_t *p1, int16_t *, int16_t *, int16_t *, int16_t *p5, void *) {
            *p1 = static_cast<int16_t>(voice);
            *p5 = 77;
        },
        nullptr);
    VarStruct d{};
    d.kind = VK_DOUBLE;
    d.value.d = 7.9;
    EXPECT_EQ(wordIndexCallback(rx, &v), 0);
    EXPECT_EQ(wordIndexCallback(rx, &d), 0);
    EXPECT_EQ(annoCallback(rx, &kind, &v), 0);
    EXPECT_EQ(seen, (std::vector<long>{42, 7, 11042}));
    VarStruct voice = shortVar(3),
              p[5] = {shortVar(0), shortVar(0), shortVar(0), shortVar(0), shortVar(0)};
    EXPECT_EQ(voiceChangeCallback(rx, &voice, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    EXPECT_EQ(p[0].sval, 3);
    EXPECT_EQ(p[4].sval, 77);
    VarStruct code = shortVar(-7);
    EXPECT_EQ(callSetEngsynError(rx, &code), 0);
    EXPECT_EQ(getEngsynError(rx), -7);
}
