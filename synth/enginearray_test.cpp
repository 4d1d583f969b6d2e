// Engine registry: the table over ulx.ini's language sections, its keys,
// and loading engines (the fake engine module stands in for the engine).
#include <ulxsynth/enginearray.h>

#include <dlfcn.h>
#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "testdata/fakeengine/fakecontrol.h"
#include "testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/inifixture.h"

namespace {

// Checks the registry from identifiers up to loaded engines. Each test writes a configuration with
// IniFixture, built from the section helpers, before it constructs an EngineList or EngineArray,
// since the table is sized at construction. The plain tests cover table size, slots, ownership and
// key texts. The FakeEngineRegistry tests load a fake module, steer it with set() and read its
// counters with get() to see how often the factory, start, close and destruction ran.
std::string section(const std::string &name, const std::string &body) {
    return "[" + name + "]\n" + body + "\n";
}

// Further keys for the same section go in more, each ending in a newline.
std::string engineSection(const std::string &name, const std::string &more = "") {
    return section(name, "Path=" + fakeEnginePath() + "\n" + more);
}

// The packed form holds the language from bit 16, the code set from bit 8 and the dialect in the
// low byte: "6.1" is 0x60001, and 0x60801 is the same language and dialect with code set 8.
TEST(LangIdentifier, PacksParsesAndCompares) {
    LangIdentifier a("6.1"), b("11");
    EXPECT_EQ(a.getPackedInt(), 0x60001u);
    EXPECT_EQ(b.getPackedInt(), 0xb0000u);

    LangIdentifier plain(0x60001u), ucs2(0x60801u);
    // equals ignores the code set and codeSetEquals does not. Table slots and section names ignore
    // it too.
    EXPECT_EQ(plain.equals(&ucs2), 1);
    EXPECT_EQ(plain.codeSetEquals(&ucs2), 0);
    EXPECT_EQ(plain.equals(nullptr), 0);
    // The text names the section: language and dialect, no code set.
    EXPECT_STREQ(ucs2.getString(), "6.1");
    EXPECT_STREQ(LangIdentifier(11, 1, 8).getString(), "11.1");

    EXPECT_EQ(isUnicodeCodeSet(kUnicodeCodeSetMask, ucs2.getPackedInt()), 1);
    EXPECT_EQ(isUnicodeCodeSet(kUnicodeCodeSetMask, plain.getPackedInt()), 0);
}

TEST(EngineList, TableFromLanguageSections) {
    // One identifier and the answer rangeCheck has to give for it.
    struct Range {
        uint32_t packed;
        int inRange;
    };
    // The table is a rectangle, so 1.0 is in range in the first case although it has no section.
    // Dialect 2 and language 12 lie just past its edges, and language 0 is outside any table.
    const struct {
        const char *why;
        std::string ini;
        unsigned maxLanguage, dialects;
        std::vector<Range> ranges;
    } cases[] = {
        {"6.0 and 11.1",
         section("LanguageIndependent", "x=1\n") + section("6.0", "a=1\n") +
             section("11.1", "a=1\n"),
         11,
         2,
         {{0x60001, 1},
          {0x60000, 1},
          {0xb0001, 1},
          {0x10000, 1},
          {0xb0002, 0},
          {0xc0000, 0},
          {0x00000, 0},
          {0x00001, 0}}},
        {"only LanguageIndependent",
         section("LanguageIndependent", "x=1\n"),
         0,
         0,
         {{0x60000, 0}, {0x10000, 0}}},
        // A later section without digits reads as 0.0 and changes nothing.
        {"digits first",
         section("6.0", "") + section("Other", ""),
         6,
         1,
         {{0x60000, 1}, {0x60001, 0}}},
        // 256 dialects do not fit the byte the count was once kept in.
        {"dialect 255", section("2.255", ""), 2, 256, {{0x200ff, 1}, {0x100fe, 1}}},
        {"no file at all", "", 0, 0, {{0x60000, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Must be built before the list, whose constructor reads the sections.
        IniFixture ini(c.ini);
        EngineList list;
        EXPECT_EQ(list.getMaxLanguage(), c.maxLanguage);
        EXPECT_EQ(list.getDialects(), c.dialects);
        for (const Range &r : c.ranges) {
            LangIdentifier id(r.packed);
            EXPECT_EQ(list.rangeCheck(&id), r.inRange) << std::hex << r.packed;
            // Null both for an empty slot and for an identifier outside the table.
            EXPECT_EQ(list.getData(&id), nullptr);
        }
    }
}

TEST(EngineList, EntriesAreStoredReplacedAndRemoved) {
    // Highest language 7 and highest dialect 1 make a table of 7 by 2.
    IniFixture ini(section("6.0", "CallbackFlag=300\n") + section("6.1", "") +
                   section("7.0", "CallbackFlag=zz\n"));
    EngineList list;
    // 0x60801 is 6.1 with code set 8; 8.0 is one language past the table.
    LangIdentifier zh(0x60000), tw(0x60801), ja(0x70000), out(0x80000);

    EngineListData *a = new EngineListData;
    ASSERT_EQ(list.setData(&zh, a), 1);
    EXPECT_EQ(list.getData(&zh), a);
    EXPECT_EQ(a->getCallbackFlag(), 0x300u);

    // The code set does not select another entry.
    EngineListData *b = new EngineListData;
    // Stored under code set 8 and found again without one: both identifiers lead to slot 2 * 5 + 1
    // = 11.
    ASSERT_EQ(list.setData(&tw, b), 1);
    LangIdentifier twPlain(0x60001);
    EXPECT_EQ(list.getData(&twPlain), b);
    // Section 6.1 has no CallbackFlag key, which gives the default, unlike the unreadable "zz" of
    // 7.0 further down.
    EXPECT_EQ(b->getCallbackFlag(), kDefaultCallbackFlag);

    // A stack object is possible only because setData refuses it; an accepted entry is deleted by
    // the list and must come from new.
    EngineListData c;
    EXPECT_EQ(list.setData(&out, &c), 0);  // out of range: stays the caller's

    // Replacing an entry destroys the one it replaces (ASan sees a leak
    // otherwise).
    EngineListData *d = new EngineListData;
    ASSERT_EQ(list.setData(&zh, d), 1);
    EXPECT_EQ(list.getData(&zh), d);
    EXPECT_EQ(d->getCallbackFlag(), 0x300u);

    EngineListData *e = new EngineListData;
    ASSERT_EQ(list.setData(&ja, e), 1);
    // The key is there but "zz" has no hexadecimal digit, so all bits are set.
    EXPECT_EQ(e->getCallbackFlag(), 0xffffffffu);

    // Destroys b; the identifier with code set 8 reaches the same slot as before.
    list.removeData(&tw);
    EXPECT_EQ(list.getData(&tw), nullptr);
    list.removeData(&out);  // nothing there: no effect
}

TEST(EngineList, CallbackFlagAndCorporaTexts) {
    // CallbackFlag reads as "%10x" does; the C library's reading of the
    // same texts is the reference.
    const char *flags[] = {"300",
                           "0x33f",
                           "0X33F",
                           "0x3f",
                           "0x",
                           "+ff",
                           "-1",
                           "  12",
                           "12345678901",
                           "0",
                           "0x0000000012",
                           "-0x10",
                           "1 2",
                           "7fffffff",
                           "ffffffffff",
                           "+0x1"};
    // Only texts the C library converts belong in this list, since the conversion count is
    // asserted first. "0x" is among them, so the test rests on a library that reads it as 0.
    for (const char *text : flags) {
        unsigned expected = 0;
        ASSERT_EQ(sscanf(text, "%10x", &expected), 1) << text;
        EXPECT_EQ(EngineList::callbackFlagFromText(text), expected) << text;
    }
    // No digits at all: sscanf would store nothing to compare with, so the expected value is
    // written out.
    for (const char *text : {"zz", "x1", " ", "-", "g0", "\t"})
        EXPECT_EQ(EngineList::callbackFlagFromText(text), 0xffffffffu) << text;
    EXPECT_EQ(EngineList::callbackFlagFromText(nullptr), kDefaultCallbackFlag);

    // Parts after the first unreadable one stay 0, as in "1..2". The 23 nines saturate to 64 one
    // bits, are cut to 0xffffffff, and shifted by 24 leave 0xff000000.
    const struct {
        const char *text;
        uint32_t packed;
    } corpora[] = {
        {"1.2.3.4", 1u << 24 | 2u << 16 | 3u << 8 | 4u},
        {"5.6", 5u << 24 | 6u << 16},
        {"7", 7u << 24},
        {"1..2", 1u << 24},
        {" 1. 2", 1u << 24 | 2u << 16},
        {"1.2.3.4.5", 0x01020304},
        {"abc", 0},
        {".5", 0},
        {"-1.0", 0xffu << 24},  // -1 reads as all bits
        {"99999999999999999999999.0", 0xffu << 24},
        {nullptr, 0},
    };
    for (const auto &c : corpora)
        EXPECT_EQ(EngineList::corporaFromText(c.text), c.packed) << (c.text ? c.text : "null");
}

TEST(EngineArray, ReadsTheKeysOfALanguageSection) {
    IniFixture ini(section("6.0", "Corpora=1.2.3.4\nConcatenative=2.1\n") +
                   section("6.1", "Corpora=5.6\nPath=/nowhere/engine.so\n") + section("11.0", ""));
    EngineArray engines;
    LangIdentifier zh(0x60000), tw(0x60001), ct(0xb0000);
    EXPECT_EQ(engines.getCorporaVersion(&zh), 0x01020304u);
    EXPECT_EQ(engines.getCorporaVersion(&tw), 0x05060000u);
    // The section exists but has no Corpora key, which reads as 0.
    EXPECT_EQ(engines.getCorporaVersion(&ct), 0u);
    EXPECT_STREQ(engines.getConcatenativeVersion(&zh), "2.1");
    // A missing text key gives null, where a missing Corpora gives 0.
    EXPECT_EQ(engines.getConcatenativeVersion(&tw), nullptr);
    EXPECT_STREQ(engines.getLibraryName(&tw), "/nowhere/engine.so");
    EXPECT_EQ(engines.getLibraryName(&zh), nullptr);
    EXPECT_EQ(engines.getLibraryName(nullptr), nullptr);

    // No Path: no record and no engine; the flag answers the default.
    EXPECT_EQ(engines.getEngineData(&zh), nullptr);
    EXPECT_EQ(engines.getEngine(&zh), nullptr);
    EXPECT_EQ(engines.getCallbackFnFlag(&zh), kDefaultCallbackFlag);
    EXPECT_EQ(engines.getEngineData(nullptr), nullptr);

    // A Path naming no module: a record without engine, kept.
    testing::internal::CaptureStdout();
    // Output printed during the load is captured and dropped. Capturing ends before the
    // assertions, so their failure messages still appear.
    EngineData *missing = engines.getEngineData(&tw);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getEngine(), nullptr);
    // The same record comes back, so the failed load is not repeated.
    EXPECT_EQ(engines.getEngineData(&tw), missing);
}

TEST(EngineArray, OnlyLanguageIndependentGivesNothing) {
    // The Path here is not a fallback for languages: without a numbered section there is no table,
    // and getEngineData stops at the range check.
    IniFixture ini(section("LanguageIndependent", "Path=" + fakeEnginePath() + "\n"));
    EngineArray engines;
    // The u suffix matters: a plain 0 would convert to a pointer as well as to an integer, and the
    // class can also be built from text.
    LangIdentifier zh(0x60000), none(0u);
    EXPECT_EQ(engines.getEngineData(&zh), nullptr);
    EXPECT_EQ(engines.getEngineData(&none), nullptr);
    EXPECT_EQ(engines.getCallbackFnFlag(&zh), kDefaultCallbackFlag);
}

// Holds the fake module open for the whole test. As a member it outlives the locals of the test
// body, so counters can still be read after a registry is destroyed. A failed assertion in SetUp
// keeps the body from running.
class FakeEngineRegistry : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fake.ok()) << dlerror(); }
    FakeEngineModule fake;
};

TEST_F(FakeEngineRegistry, LoadsAndStartsOnce) {
    IniFixture ini(engineSection("6.0", "CallbackFlag=300\n") + engineSection("8.0"));
    EngineArray engines;
    LangIdentifier zh(0x60000), zhUcs2(0x60800), ja(0x80000);

    EngineData *data = engines.getEngineData(&zh);
    ASSERT_NE(data, nullptr);
    EngineWrapper *engine = data->getEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(data->getLibrary(), nullptr);
    EXPECT_EQ(engines.getEngine(&zh), engine);
    EXPECT_EQ(engines.getEngineData(&zhUcs2), data);
    EXPECT_EQ(engines.getCallbackFnFlag(&zh), 0x300u);
    // Three requests so far, one of them with another code set, and a single factory call.
    EXPECT_EQ(fake.get("factoryCalls"), 1);
    EXPECT_EQ(fake.get("starts"), 1);

    // Each language has an engine of its own.
    EngineWrapper *other = engines.getEngine(&ja);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, engine);
    EXPECT_EQ(fake.get("objects"), 2);
    EXPECT_EQ(fake.get("live"), 2);

    // removeEngine closes and releases; the next request loads again.
    engines.removeEngine(&ja);
    EXPECT_EQ(fake.get("destroyedAfterClose"), 1);
    EXPECT_NE(engines.getEngine(&ja), nullptr);
    // One call for 6.0, one for 8.0 and one for 8.0 again after its removal.
    EXPECT_EQ(fake.get("factoryCalls"), 3);
}

// The inner scope ends the registry's life between the two groups of checks: no engine is closed
// while it lives, all three afterwards.
TEST_F(FakeEngineRegistry, DestroyingTheRegistryClosesThenReleasesEveryEngine) {
    IniFixture ini(engineSection("6.0") + engineSection("6.1") + engineSection("11.0"));
    {
        EngineArray engines;
        for (uint32_t packed : {0x60000u, 0x60001u, 0xb0000u}) {
            LangIdentifier id(packed);
            ASSERT_NE(engines.getEngine(&id), nullptr);
        }
        EXPECT_EQ(fake.get("live"), 3);
        EXPECT_EQ(fake.get("closes"), 0);
    }
    EXPECT_EQ(fake.get("closes"), 3);
    EXPECT_EQ(fake.get("destroyed"), 3);
    // Counts engines destroyed after their close, so it proves the order; the separate totals of
    // closes and destructions would not.
    EXPECT_EQ(fake.get("destroyedAfterClose"), 3);
    EXPECT_EQ(fake.get("live"), 0);
}

TEST_F(FakeEngineRegistry, FailingStartUnloadsAtOnceAndIsNotRetried) {
    IniFixture ini(engineSection("6.0"));
    EngineArray engines;
    LangIdentifier zh(0x60000);
    // Set before the first request, because start runs inside EngineData's constructor.
    fake.set("failStart", 1);

    EngineData *data = engines.getEngineData(&zh);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getEngine(), nullptr);
    // A failed start drops the library as well. The factory that returns no engine, tested below,
    // leaves it loaded.
    EXPECT_EQ(data->getLibrary(), nullptr);
    EXPECT_EQ(fake.get("starts"), 1);
    EXPECT_EQ(fake.get("closes"), 1);
    EXPECT_EQ(fake.get("destroyedAfterClose"), 1);
    EXPECT_EQ(fake.get("live"), 0);

    // Gives up the test's own hold on the module, so that only the registry could keep it loaded.
    // The counters are read before this point.
    fake.unload();
#ifdef ULX_PLAIN_BUILD
    // Nothing holds the module any more (sanitizer runtimes may pin it).
    EXPECT_EQ(dlopen(fakeEnginePath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
#endif
    // The record stays; no second load is tried.
    EXPECT_EQ(engines.getEngineData(&zh), data);
    EXPECT_EQ(engines.getEngine(&zh), nullptr);
#ifdef ULX_PLAIN_BUILD
    // RTLD_NOLOAD returns a handle only for a module already loaded, so a retry by the two
    // requests above would show here.
    EXPECT_EQ(dlopen(fakeEnginePath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
#endif
}

TEST_F(FakeEngineRegistry, FactoryWithoutEngineKeepsTheModule) {
    IniFixture ini(engineSection("6.0"));
    EngineArray engines;
    LangIdentifier zh(0x60000);
    fake.set("noEngine", 1);

    EngineData *data = engines.getEngineData(&zh);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getEngine(), nullptr);
    // EngineData's constructor returns before start when the factory leaves the pointer null, and
    // keeps the library until the record is destroyed.
    EXPECT_NE(data->getLibrary(), nullptr);
    EXPECT_EQ(fake.get("factoryCalls"), 1);
    EXPECT_EQ(fake.get("starts"), 0);
    EXPECT_EQ(engines.getEngineData(&zh), data);
    // Still one call: the stored record answers the second request.
    EXPECT_EQ(fake.get("factoryCalls"), 1);
}

// A filter named as the engine (Path=ssmlfilter.so): its getObject, of
// another type, is never called as the engine's; there is no engine.
TEST(EngineArray, FilterNamedAsTheEngineIsNoEngine) {
    FakeFilterModule filter;
    IniFixture ini(section("6.0", "Path=" + fakeFilterPath() + "\n"));
    EngineArray engines;
    LangIdentifier zh(0x60000);
    EngineData *data = engines.getEngineData(&zh);
    // Either no record or a record without engine will do; what counts is that the filter's
    // factory was not called.
    EXPECT_TRUE(data == nullptr || data->getEngine() == nullptr);
    EXPECT_EQ(0, filter.get("factoryCalls"));
}

TEST_F(FakeEngineRegistry, FactoryAnswersOnlyInterfacesOneAndTwo) {
    EngineGetObjectFn getObject =
        reinterpret_cast<EngineGetObjectFn>(dlsym(fake.handle(), "getObject"));
    ASSERT_NE(getObject, nullptr);
    for (unsigned long id : {0ul, 3ul, 7ul}) {
        // Starts as a non-null pointer that is no engine, so the null check below proves that the
        // factory clears it when it refuses an interface.
        EngineWrapper *engine = reinterpret_cast<EngineWrapper *>(&id);
        EXPECT_EQ(getObject(id, &engine), 0) << id;
        EXPECT_EQ(engine, nullptr) << id;
    }
    for (unsigned long id : {1ul, 2ul}) {
        EngineWrapper *engine = nullptr;
        ASSERT_EQ(getObject(id, &engine), 1) << id;
        ASSERT_NE(engine, nullptr);
        void *same = nullptr;
        // queryInterface hands out a second reference to the same object, hence two releases: the
        // first leaves 1, the second 0 and destroys the engine.
        EXPECT_EQ(engine->queryInterface(2, &same), 1);
        EXPECT_EQ(same, engine);
        EXPECT_EQ(engine->release(), 1);
        EXPECT_EQ(engine->release(), 0);
    }
    EXPECT_EQ(fake.get("live"), 0);
}

}  // namespace
