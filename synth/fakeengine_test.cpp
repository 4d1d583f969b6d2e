// What later tests rely on of the fake engine module: sentences, samples
// per character and rate, frames cut at due indices, characters processed,
// indices, annotation reports, phonemes, the flags and the switches.
#include <dlfcn.h>
#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ulxmodule.h>

#include "testdata/fakeengine/fakecontrol.h"

namespace {

struct Event {
    char kind;  // s samples, w characters, i index, u user index, a annotation, p phoneme, x word
    long a, b;
};

// Records every callback of one engine in order.
struct Recorder {
    std::vector<Event> events;
    std::vector<int32_t> samples;
    // Index to insert once the engine has reported `at` characters, as the
    // synthesis thread places indices by character position.
    EngineWrapper *engine = nullptr;
    long charsProcessed = 0;
    long insertAt = -1;
    int insertIndex = 0;

    void attach(EngineWrapper *e) {
        engine = e;
        e->setSynthToCallback(
            [](int n, int32_t *s, void *d) {
                Recorder *r = static_cast<Recorder *>(d);
                r->events.push_back({'s', n, s[0]});
                r->samples.insert(r->samples.end(), s, s + n);
            },
            this);
        e->registerWordCallback(
            [](int n, void *d) {
                Recorder *r = static_cast<Recorder *>(d);
                r->events.push_back({'w', n, 0});
                r->charsProcessed += n;
                if (r->charsProcessed == r->insertAt)
                    r->engine->insertSynthesisIndex(r->insertIndex);
            },
            this);
        e->registerIndexCallback(
            [](int i, void *d) {
                static_cast<Recorder *>(d)->events.push_back({'i', i, 0});
            },
            this);
        e->registerUserIndexCallback(
            [](void *d) {
                static_cast<Recorder *>(d)->events.push_back({'u', 0, 0});
            },
            this);
        e->registerAnnoCallback(
            [](int32_t p, int32_t v, void *d) {
                static_cast<Recorder *>(d)->events.push_back({'a', p, v});
            },
            this);
        e->registerPhonemeCallback(
            [](int code, uint32_t offset, void *d) {
                static_cast<Recorder *>(d)->events.push_back({'p', code, long(offset)});
            },
            this);
        e->registerWordIndexCallback(
            [](int v, void *d) {
                static_cast<Recorder *>(d)->events.push_back({'x', v, 0});
            },
            this);
    }
    void clear() {
        events.clear();
        samples.clear();
        charsProcessed = 0;
    }
    long total(char kind) const {
        long n = 0;
        for (const Event &e : events)
            if (e.kind == kind) n += e.a;
        return n;
    }
    std::vector<long> blocks() const {
        std::vector<long> sizes;
        for (const Event &e : events)
            if (e.kind == 's') sizes.push_back(e.a);
        return sizes;
    }
    // Events other than samples, characters and words, each with the number of
    // samples delivered before it.
    std::vector<std::vector<long>> marks() const {
        std::vector<std::vector<long>> out;
        long before = 0;
        for (const Event &e : events) {
            if (e.kind == 's')
                before += e.a;
            else if (e.kind != 'w' && e.kind != 'x')
                out.push_back({e.kind, e.a, e.b, before});
        }
        return out;
    }
};

class FakeEngine : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.ok()) << dlerror();
        EngineGetObjectFn getObject =
            reinterpret_cast<EngineGetObjectFn>(dlsym(fake.handle(), "getObject"));
        ASSERT_NE(getObject, nullptr);
        ASSERT_EQ(getObject(2, &engine), 1);
        ASSERT_EQ(engine->start(), 0);
        rec.attach(engine);
    }
    void TearDown() override {
        if (!engine) return;
        engine->close();
        EXPECT_EQ(engine->release(), 0);
    }
    FakeEngineModule fake;
    EngineWrapper *engine = nullptr;
    Recorder rec;
};

TEST_F(FakeEngine, SpeaksSentencesInFramesAndCountsCharacters) {
    // An unfinished sentence waits; its end speaks the whole of it. The
    // separator after "Hello world" counts as a character, as libulx
    // counts it.
    ASSERT_EQ(engine->processSentences("Hello world"), 0);
    EXPECT_TRUE(rec.events.empty());
    ASSERT_EQ(engine->processSentences(" again. Next"), 0);
    const int perChar = kFakeFrameSamples[1] * kFakeFramesPerCharacter;
    EXPECT_EQ(rec.total('s'), 16 * perChar);
    EXPECT_EQ(rec.total('w'), 12 + 8);  // "Next" is still held
    for (long b : rec.blocks()) EXPECT_EQ(b, kFakeFrameSamples[1]);
    ASSERT_EQ(rec.samples.size(), 16u * perChar);
    EXPECT_EQ(rec.samples[0], fakeSample('H', 0));
    EXPECT_EQ(rec.samples[perChar - 1], fakeSample('H', perChar - 1));
    EXPECT_EQ(rec.samples[5 * perChar], fakeSample('w', 0));  // blanks give no samples

    ASSERT_EQ(engine->processRemaining(nullptr), 0);
    EXPECT_EQ(rec.total('s'), 20 * perChar);
    EXPECT_EQ(rec.total('w'), 12 + 8 + 5);

    // Each rate annotation sets the frame and character sizes from there.
    for (int rate = 0; rate < 3; ++rate) {
        SCOPED_TRACE(rate);
        rec.clear();
        std::string annotation = "`esr" + std::to_string(rate);
        ASSERT_EQ(engine->processRemaining(annotation.c_str()), 0);
        ASSERT_EQ(engine->processSentences("ab!"), 0);
        EXPECT_EQ(rec.total('s'), 3 * kFakeFrameSamples[rate] * kFakeFramesPerCharacter);
        for (long b : rec.blocks()) EXPECT_EQ(b, kFakeFrameSamples[rate]);
    }

    // An escape pair is one character and no sentence end; the annotation
    // bytes count as characters but give no samples.
    rec.clear();
    ASSERT_EQ(engine->processRemaining("`esr1"), 0);
    rec.clear();
    ASSERT_EQ(engine->processSentences("a\\.b`vv50 c?"), 0);
    EXPECT_EQ(rec.total('s'), 5 * perChar);
    EXPECT_EQ(rec.total('w'), 12 + 1 - 1);
    EXPECT_EQ(rec.samples[perChar], fakeSample('.', 0));
}

TEST_F(FakeEngine, ReportsIndicesAnnotationsAndPhonemes) {
    const int perChar = kFakeFrameSamples[1] * kFakeFramesPerCharacter;
    // An index placed when two characters were processed comes after
    // their samples; a delayed index cuts the frame at its offset.
    rec.insertAt = 2;
    rec.insertIndex = 9;
    ASSERT_EQ(engine->insertDelayedSynthesisIndex(8, 30), 0);
    ASSERT_EQ(engine->processSentences("abc."), 0);
    std::vector<long> blocks = rec.blocks();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], 30);
    EXPECT_EQ(blocks[1], kFakeFrameSamples[1] - 30);
    EXPECT_EQ(blocks[2], kFakeFrameSamples[1]);
    std::vector<std::vector<long>> expected = {{'i', 8, 0, 30}, {'i', 9, 0, 2 * perChar}};
    EXPECT_EQ(rec.marks(), expected);

    // A delayed index beyond the speech waits for processRemaining; an
    // index behind it waits its turn.
    rec.clear();
    rec.insertAt = -1;
    ASSERT_EQ(engine->insertDelayedSynthesisIndex(4, 100000), 0);
    ASSERT_EQ(engine->insertSynthesisIndex(5), 0);
    ASSERT_EQ(engine->processSentences("d."), 0);
    EXPECT_TRUE(rec.marks().empty());
    ASSERT_EQ(engine->processRemaining(nullptr), 0);
    expected = {{'i', 4, 0, 2 * perChar}, {'i', 5, 0, 2 * perChar}};
    EXPECT_EQ(rec.marks(), expected);

    // Parameter annotations come back as (parameter, value); output
    // annotations are taken silently; user indices fire where they stand.
    rec.clear();
    ASSERT_EQ(engine->processRemaining("`v1 `ts0 `da1 `ty1 `pp1 `espr0 `esp1 `nor"), 0);
    ASSERT_EQ(engine->processSentences("x`vs200 y`ui z`vg1 `vsfast ."), 0);
    expected = {{'a', 16, 1, 0},
                {'a', 0, 0, 0},
                {'a', 3, 1, 0},
                {'a', 1, 1, 0},
                {'a', 13, 1, 0},
                {'a', 11, 200, perChar},
                {'u', 0, 0, 2 * perChar},
                {'a', 5, 1, 3 * perChar}};
    EXPECT_EQ(rec.marks(), expected);
    EXPECT_EQ(rec.total('s'), 4 * perChar);

    // Wanted phonemes: each character with its offset, ahead of its audio.
    rec.clear();
    engine->wantPhonemeIndices(1);
    ASSERT_EQ(engine->processSentences("ab."), 0);
    engine->wantPhonemeIndices(0);
    expected = {{'p', 'a', 0, 0}, {'p', 'b', perChar, 0}, {'p', '.', 2 * perChar, 0}};
    EXPECT_EQ(rec.marks(), expected);

    // Word indices: the characters passed before each word since the
    // last restart.
    ASSERT_EQ(engine->flush(0), 0);
    rec.clear();
    ASSERT_EQ(engine->processSentences("ab  cd."), 0);
    std::vector<long> words;
    for (const Event &e : rec.events)
        if (e.kind == 'x') words.push_back(e.a);
    EXPECT_EQ(words, (std::vector<long>{0, 4}));

    // Phoneme text output: no samples, the characters to read instead.
    rec.clear();
    ASSERT_EQ(engine->processRemaining("`espr1 `esp0"), 0);
    ASSERT_EQ(engine->processSentences("ni hao."), 0);
    EXPECT_EQ(rec.total('s'), 0);
    char text[5];
    int count = -1;
    ASSERT_EQ(engine->readPhonemes(text, 4, &count), 0);
    EXPECT_EQ(std::string(text, count), "niha");
    ASSERT_EQ(engine->readPhonemes(text, 4, &count), 0);
    EXPECT_EQ(std::string(text, count), "o.");
    ASSERT_EQ(engine->readPhonemes(text, 4, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(FakeEngine, FailedAndAbortedFlagsAndSwitches) {
    // A failing call latches: later status calls answer 1 without effect
    // until a flush.
    fake.set("failProcess", 1);
    EXPECT_EQ(engine->processSentences("ab."), 1);
    fake.set("failProcess", 0);
    EXPECT_EQ(engine->processSentences("ab."), 1);
    int count = -1;
    char text[4];
    EXPECT_EQ(engine->readPhonemes(text, 4, &count), 1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(rec.total('s'), 0);
    EXPECT_EQ(engine->flush(0), 0);
    EXPECT_EQ(engine->processSentences("ab."), 0);
    EXPECT_GT(rec.total('s'), 0);

    // Aborted: status calls answer 0 and nothing is spoken.
    rec.clear();
    EXPECT_EQ(engine->flush(1), 0);
    EXPECT_EQ(engine->processSentences("ab."), 0);
    EXPECT_EQ(engine->processRemaining(nullptr), 0);
    EXPECT_EQ(rec.total('s'), 0);
    EXPECT_EQ(engine->flush(0), 0);
    EXPECT_EQ(engine->processSentences("ab."), 0);
    EXPECT_GT(rec.total('s'), 0);

    // A refused annotation fails the call that meets it.
    fake.set("refuse", "vs");
    EXPECT_EQ(engine->processRemaining("`vs150"), 1);
    EXPECT_EQ(engine->flush(0), 0);
    fake.set("refuse", "");
    EXPECT_EQ(engine->processRemaining("`vs150"), 0);

    // Re-entering the engine from one of its callbacks is refused, and
    // the refusal latches.
    struct Reenter {
        EngineWrapper *engine;
        int answer = -1;
    } re{engine};
    engine->registerWordCallback(
        [](int, void *d) {
            Reenter *r = static_cast<Reenter *>(d);
            if (r->answer < 0) r->answer = r->engine->processSentences("x.");
        },
        &re);
    EXPECT_EQ(engine->processSentences("q."), 0);
    EXPECT_EQ(re.answer, 1);
    EXPECT_EQ(engine->processSentences("q."), 1);
    EXPECT_EQ(engine->flush(0), 0);

    EXPECT_EQ(fake.get("restarts"), 4);
    EXPECT_EQ(fake.get("nonsense"), -1);
}

}  // namespace
