/*
 * Runs the rule-callable functions against a started engine instance, passing arguments in the
 * VarStruct form the rules use. Each test builds its own instance, and those with host callbacks
 * register small recorders and then compare what arrived with the values passed in. Where
 * reporting depends on registration or on placements being wanted, the function is first called
 * without it, so the order of the calls within a test matters. The duration test builds a short
 * stream of tokens in the chart and walks it in both directions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <mandarin/engine_calls.h>
#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <rulix/chart.h>
#include <rulix/chart_access.h>
#include <rulix/rulix_start.h>
#include <rulix/unaligned.h>

namespace {

// An instance that has gone through vukwinMainDLL, so its chart and streams can be used; it is
// deleted at the end of the test.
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
    // Streams come out in ascending order, which is why the expected lists are sorted before the
    // comparison.
    for (int s = 0; s < rx->stream_count; s++)
        if (rxStreamNonseq(rx, s)) out.push_back(s);
    return out;
}

}  // namespace

TEST(EngineCalls, SetNonSequentialTakesAtMostCountStreamsInRange) {
    Started in;
    ASSERT_NE(in.rx, nullptr);
    Rulix_This_Struct *rx = in.rx;
    // 10 stands for a number that names no stream; the cases expect it to be passed over.
    VarStruct inp = shortVar(stm::inp), phone = shortVar(stm::phone), big = shortVar(10);
    VarStruct past = shortVar(stm::kCount), last = shortVar(stm::kCount - 1);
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
        // The last stream is one; the number after it names none.
        {3, {&past, &last, &inp}, {stm::inp, stm::kCount - 1}},
    };
    for (const auto &c : cases) {
        VarStruct count = shortVar(c.count);
        // Syllable is set before each case and is missing from the expected lists, which shows
        // that the call replaces the old set instead of adding to it. The temporary vector lives
        // until the call returns.
        rulixSetNonSequential(rx, 1, std::vector<int>{stm::syllable}.data());
        VarStruct *a[4] = {};
        for (size_t i = 0; i < c.args.size(); i++) a[i] = c.args[i];
        // Four pointers are passed each time, padded with nulls, and count decides how many are
        // read. In the third case the null in third place ends the reading, and in the fifth a
        // count of 1 leaves phone unread.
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
    // With nothing registered the calls must still return 0 to the rules.
    EXPECT_EQ(wordIndexCallback(rx, &v), 0);
    EXPECT_EQ(annoCallback(rx, &kind, &v), 0);
    // A lambda turned into a plain function pointer cannot capture, so the record is static. It is
    // cleared because a static keeps its contents if the test is run again in one process.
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
    // The double reaches the host as 7, cut toward zero, not rounded to 8.
    d.value.d = 7.9;
    EXPECT_EQ(wordIndexCallback(rx, &v), 0);
    EXPECT_EQ(wordIndexCallback(rx, &d), 0);
    EXPECT_EQ(annoCallback(rx, &kind, &v), 0);
    EXPECT_EQ(seen, (std::vector<long>{42, 7, 11042}));
    VarStruct voice = shortVar(3),
              p[5] = {shortVar(0), shortVar(0), shortVar(0), shortVar(0), shortVar(0)};
    EXPECT_EQ(voiceChangeCallback(rx, &voice, &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
    // The host wrote through the pointers into the variables themselves. Checking the first and
    // the fifth shows that the parameters arrive in order.
    EXPECT_EQ(p[0].sval, 3);
    EXPECT_EQ(p[4].sval, 77);
    VarStruct code = shortVar(-7);
    EXPECT_EQ(callSetEngsynError(rx, &code), 0);
    EXPECT_EQ(getEngsynError(rx), -7);
}

namespace {

struct Placed {
    std::vector<std::pair<int32_t, int32_t>> phones;
    // A static member fits the callback's plain function type; the object comes back through the
    // data pointer given at registration.
    static int record(int32_t phoneme, int32_t position, void *self) {
        static_cast<Placed *>(self)->phones.push_back({phoneme, position});
        return 0;
    }
};

// Builds the code the way placePhoneme does, from the name's bytes padded with zeros. The name
// must have at most four bytes, the size of the buffer.
int32_t codeOf(const char *name) {
    char bytes[4] = {};
    std::memcpy(bytes, name, std::strlen(name));
    return rulix::load<int32_t>(bytes);
}

}  // namespace

TEST(EngineCalls, PlacePhonemeReportsNameAndSamplePosition) {
    Started in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    Placed placed;
    engsynRegisterPhonemeCallback(rx, Placed::record, &placed);
    TokenVar phone{};
    phone.var.kind = stm::inp;
    // The token's value goes at the first field's offset in the variable's area, where its printed
    // name is looked up.
    rxTokenVarArea(&phone.var)[vstmtbl[stm::inp].fields[0].offset] = val::inp_name::a;
    VarStruct time = shortVar(150), rate{};
    rate.kind = VK_LONG;
    rate.value.l = 11025;
    // Not wanting placements is no error: the call returns 0 and the registered callback stays
    // silent.
    EXPECT_EQ(placePhoneme(rx, &phone.var, &time, &rate), 0);
    EXPECT_TRUE(placed.phones.empty()) << "placements not wanted";
    engsynWantPhonemeIndices(rx, 1);
    EXPECT_EQ(placePhoneme(rx, &phone.var, &time, &rate), 0);
    EXPECT_EQ(placePhonemeText(rx, &phone.var, &time, &rate), 0);
    ASSERT_EQ(placed.phones.size(), 2u);
    EXPECT_EQ(placed.phones[0].first, codeOf("a"));
    // 150 * 11025 / 1000 is 1653.75, and the division drops the fraction.
    EXPECT_EQ(placed.phones[0].second, 1653);
    // The product is a 32-bit number divided as unsigned.
    VarStruct big = rate;
    big.value.l = 40000000;
    VarStruct hundred = shortVar(100);
    EXPECT_EQ(placePhoneme(rx, &phone.var, &hundred, &big), 0);
    // 100 * 40000000 is 4000000000, too large for a signed 32-bit number; divided as unsigned it
    // gives 4000000.
    EXPECT_EQ(placed.phones.back().second, static_cast<int32_t>(4000000000u / 1000u));
    VarStruct notToken = shortVar(3);
    notToken.kind = VK_SHORT;
    // A short variable's kind is not a stream number, so the call is refused with 1 and the count
    // of placed phonemes stays at 3.
    EXPECT_EQ(placePhoneme(rx, &notToken, &time, &rate), 1);
    EXPECT_EQ(placed.phones.size(), 3u);

    // A name of four letters, the most a code holds, is placed whole; one
    // of five is refused. (Tokens of the streams whose names are that long.)
    int four = -1, five = -1, fourStream = -1, fiveStream = -1;
    for (int st = 0; st < stm::kCount; st++) {
        const FieldDescStruct &f = vstmtbl[st].fields[0];
        // Only streams whose first field has named values can serve, and only those whose value
        // takes at most two bytes in the token.
        if (!f.values || f.width > 2) continue;
        for (int i = 0; i < f.nvalues; i++) {
            size_t n = f.values[i] ? std::strlen(f.values[i]) : 0;
            if (n == 4 && four < 0) four = i, fourStream = st;
            if (n == 5 && five < 0) five = i, fiveStream = st;
        }
    }
    // A four-letter name must exist for the test to mean anything; a five-letter one is optional,
    // and its round is skipped when none was found.
    ASSERT_GE(four, 0) << "no token name of four letters";
    for (auto [v, st] : {std::pair<int, int>{four, fourStream}, {five, fiveStream}}) {
        if (v < 0) continue;
        const FieldDescStruct &f = vstmtbl[st].fields[0];
        TokenVar named{};
        named.var.kind = static_cast<int16_t>(st);
        // Copies the low bytes of the value number, as many as the field is wide, which relies on
        // the low byte coming first in memory.
        std::memcpy(rxTokenVarArea(&named.var) + f.offset, &v, static_cast<size_t>(f.width));
        const size_t before = placed.phones.size();
        EXPECT_EQ(placePhoneme(rx, &named.var, &time, &rate), v == four ? 0 : 1) << f.values[v];
        if (v == four) {
            ASSERT_EQ(placed.phones.size(), before + 1);
            EXPECT_EQ(placed.phones.back().first, codeOf(f.values[v]));
        }
    }
}

TEST(EngineCalls, FloatDurSumsTheTokensOfAStream) {
    Started in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    // Two Ms tokens of 10 and 20 ms between the chart's boundaries.
    RObj right = right_rulix(rx);
    int16_t ten = 10, twenty = 20;
    ASSERT_EQ(ins_tok_named(rx, stm::Ms, &ten, "10", right), 1);
    // The new sync goes between the first token and the right boundary. Without it there would be
    // no separate place for the second token; with it the stream reads left boundary, 10, sync,
    // 20, right boundary.
    ASSERT_NE(vins_sync(rx, stm::Ms, rxLeftOf(rx, right, stm::Ms), right), nullptr);
    ASSERT_EQ(ins_tok_named(rx, stm::Ms, &twenty, "20", right), 1);
    VarStruct from{}, to{}, result{}, ms = shortVar(stm::Ms), inp = shortVar(stm::inp);
    from.kind = to.kind = VK_POINTER;
    from.value.p = reinterpret_cast<uintptr_t>(left_rulix(rx));
    to.value.p = reinterpret_cast<uintptr_t>(right);
    result.kind = VK_DOUBLE;
    EXPECT_EQ(floatDur(rx, &ms, &from, &to, &result), 0);
    // The walk adds 10, steps over the middle sync, adds 20 and stops at the right boundary, which
    // is the end it was given.
    EXPECT_EQ(result.value.d, 30.0);
    EXPECT_EQ(timeDuration(rx, left_rulix(rx), right, stm::Ms), 30);
    // inp holds no integer values.
    EXPECT_EQ(floatDur(rx, &inp, &from, &to, &result), 0);
    EXPECT_EQ(result.value.d, 0.0);
    // Reversed, the walk meets the right boundary first.
    result.value.d = 7;
    EXPECT_EQ(floatDur(rx, &ms, &to, &from, &result), 0);
    EXPECT_EQ(result.value.d, 0.0);
    // 99 is past the last stream, so the call ends at its range check.
    VarStruct bad = shortVar(99);
    result.value.d = 7;
    EXPECT_EQ(floatDur(rx, &bad, &from, &to, &result), 0);
    EXPECT_EQ(result.value.d, 0.0);
}

TEST(EngineCalls, ResetFaceReportsIndexMinus15WhenPlacementsWanted) {
    Started in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    std::vector<int> indices;
    // The synthesizer gets an output callback that does nothing, as only the index reports matter
    // here.
    engsynSetSynthToCallback(
        rx, [](int, int32_t *, void *) { return 0; }, nullptr);
    engsynRegisterIndexCallback(
        rx,
        [](int32_t value, void *data) {
            static_cast<std::vector<int> *>(data)->push_back(value);
            return 0;
        },
        &indices);
    // Without wanted placements no index is inserted and the result is 0, even though the host's
    // callback is registered.
    EXPECT_EQ(resetFace(rx), 0);
    EXPECT_TRUE(indices.empty());
    engsynWantPhonemeIndices(rx, 1);
    // The result is that of insertSynthIndex, which is not 0 for an index that was accepted.
    EXPECT_NE(resetFace(rx), 0);
    EXPECT_EQ(indices, std::vector<int>{-15});
}
