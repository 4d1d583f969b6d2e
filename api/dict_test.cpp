// The dictionary functions through ulx.h over the fixture ulx.ini (6.0:
// fake engine and fake romanizer), and in a child process for the
// languages of the other groups.
#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <ulx.h>

#include "../synth/testdata/fakeengine/fakecontrol.h"
#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_device = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

std::string text(const void *p) {
    return p ? static_cast<const char *>(p) : "(null)";
}

const std::string kVoices =
    "Voice1=0 50 40 50 0 0 50 80\nVoice2=1 40 70 60 0 10 50 80\nVoice3=1 20 90 70 0 0 60 80\n"
    "Voice4=0 60 30 40 10 0 45 80\nVoice5=0 55 45 55 0 20 55 80\nVoice6=1 45 65 50 0 0 48 80\n"
    "Voice7=1 50 60 30 20 30 40 75\nVoice8=0 65 25 30 30 20 40 75\n";

TEST(Dict, GroupsOfferTheirVolumesAndLanguageOneEditsVolumeZero) {
    fd::TempDir dir;
    const std::string saved = dir / "saved.dic";
    auto v =
        runChild("[1.0]\nPath=" + fakeEngine() + "\n" + kVoices + "\n[8.0]\nPath=" + fakeEngine() +
                     "\nPath_Rom=" + fakeRomanizer() + "\n" + kVoices + "\n",
                 {"dictgroups", saved},
                 true);
    ASSERT_EQ("0", v["status"]);
    // 8.0 (volume 3 only): every other volume is not offered.
    EXPECT_EQ("1", v["b.created"]);
    for (int volume = 0; volume <= 2; ++volume) {
        std::string n = std::to_string(volume);
        EXPECT_EQ("7", v["b.update" + n]) << volume;
        EXPECT_EQ("7", v["b.load" + n]) << volume;
        EXPECT_EQ("7", v["b.lookupA" + n]) << volume;
    }
    EXPECT_EQ("0", v["b.update3"]);
    EXPECT_EQ("6", v["b.load3"]);  // the file does not exist
    EXPECT_EQ("0", v["b.lookupA3"]);
    // 1.0 (volumes 0 to 2).
    EXPECT_EQ("1", v["created"]);
    EXPECT_EQ("7", v["load3"]);
    EXPECT_EQ("7", v["update3"]);
    EXPECT_EQ("1", v["lookup3null"]);
    EXPECT_EQ("6", v["update4"]);
    EXPECT_EQ("0", v["updateabc"]);
    EXPECT_EQ("xyz", v["lookupabc"]);
    EXPECT_EQ("0", v["save0"]);
    EXPECT_EQ("abc\txyz\n", fd::readFile(saved));
    EXPECT_EQ("0", v["first"]);
    EXPECT_EQ("abc", v["firstkey"]);
    EXPECT_EQ("4", v["next"]);
    EXPECT_EQ("1", v["nextnull"]);
    EXPECT_EQ("0", v["remove"]);
    EXPECT_EQ("1", v["removednull"]);
    EXPECT_EQ("0", v["setnull"]);
}

TEST(Dict, EngineVolumesLoadSaveAndWalk) {
    Instance i;
    ASSERT_NE(NULL_ULX_HAND, i.h);
    ULXDictHand d = ulxNewDict(i.h);
    ASSERT_NE(NULL_DICT_HAND, d);
    fd::TempDir dir;
    fd::writeFile(dir / "in.dic", "one\t1\ntwo\t2\n");
    EXPECT_EQ(0, ulxLoadDict(i.h, d, 1, (dir / "in.dic").c_str()));
    EXPECT_EQ(6, ulxLoadDict(i.h, d, 1, (dir / "missing.dic").c_str()));
    EXPECT_EQ("2", text(ulxDictLookup(i.h, d, 1, "two")));
    EXPECT_EQ(nullptr, ulxDictLookup(i.h, d, 0, "two"));  // another volume
    EXPECT_EQ(nullptr, ulxDictLookup(i.h, d, 1, "three"));

    // The walk meets every entry once, then reports the end with nulls.
    std::vector<std::string> seen;
    ULXInputText key = nullptr, translation = nullptr;
    for (ULXDictError e = ulxDictFindFirst(i.h, d, 1, &key, &translation); e == 0;
         e = ulxDictFindNext(i.h, d, 1, &key, &translation))
        seen.push_back(text(key) + "=" + text(translation));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::string>{"one=1", "two=2"}), seen);
    EXPECT_EQ(DictNoEntry, ulxDictFindNext(i.h, d, 1, &key, &translation));
    EXPECT_EQ(nullptr, key);
    EXPECT_EQ(nullptr, translation);

    // A name of 254 bytes is taken, one longer is refused (and nothing
    // written under it).
    std::string name = dir / std::string(254 - dir.path().size() - 1, 'n');
    ASSERT_EQ(254u, name.size());
    EXPECT_EQ(0, ulxSaveDict(i.h, d, 1, name.c_str()));
    EXPECT_EQ(12u, fd::readFile(name).size());  // both entries, in bucket order
    EXPECT_EQ(6, ulxSaveDict(i.h, d, 1, (name + "n").c_str()));
    EXPECT_NE(0, access((name + "n").c_str(), F_OK));
    EXPECT_EQ(6, ulxLoadDict(i.h, d, 1, (name + "n").c_str()));
    EXPECT_EQ(6, ulxLoadDict(i.h, d, 0, nullptr));
    EXPECT_EQ(7, ulxSaveDict(i.h, d, 5, (dir / "x.dic").c_str()));
    EXPECT_EQ(6, ulxUpdateDict(i.h, d, 5, "k", "v"));  // passed on, refused below
    EXPECT_EQ(NULL_DICT_HAND, ulxDeleteDict(i.h, d));
}

TEST(Dict, RomanizerVolumeCarriesThePartOfSpeech) {
    Instance i;
    ASSERT_NE(NULL_ULX_HAND, i.h);
    ULXDictHand d = ulxNewDict(i.h);
    ASSERT_NE(NULL_DICT_HAND, d);
    EXPECT_EQ(0, ulxUpdateDictA(i.h, d, 3, "pear", "PEAR", 7));
    EXPECT_EQ(0, ulxUpdateDictA(i.h, d, 3, "apple", "APPLE", 5));
    EXPECT_EQ(0, ulxUpdateDict(i.h, d, 3, "fig", "FIG"));  // part of speech 0

    const void *translation = nullptr;
    ULXPartOfSpeech pos = -1;
    EXPECT_EQ(0, ulxDictLookupA(i.h, d, 3, "pear", &translation, &pos));
    EXPECT_EQ("PEAR", text(translation));
    EXPECT_EQ(7, pos);
    EXPECT_EQ("APPLE", text(ulxDictLookup(i.h, d, 3, "apple")));
    EXPECT_EQ(DictNoEntry, ulxDictLookupA(i.h, d, 3, "plum", &translation, &pos));
    EXPECT_EQ(nullptr, translation);
    EXPECT_EQ(0, pos);

    // Key order, with each entry's part of speech.
    std::vector<std::string> walk;
    const void *key = nullptr;
    for (ULXDictError e = ulxDictFindFirstA(i.h, d, 3, &key, &translation, &pos); e == 0;
         e = ulxDictFindNextA(i.h, d, 3, &key, &translation, &pos))
        walk.push_back(text(key) + "=" + text(translation) + "/" + std::to_string(pos));
    EXPECT_EQ((std::vector<std::string>{"apple=APPLE/5", "fig=FIG/0", "pear=PEAR/7"}), walk);

    // The engine's volumes leave the part of speech alone.
    EXPECT_EQ(0, ulxUpdateDict(i.h, d, 0, "k", "v"));
    pos = 42;
    EXPECT_EQ(0, ulxDictFindFirstA(i.h, d, 0, &key, &translation, &pos));
    EXPECT_EQ("k", text(key));
    EXPECT_EQ(42, pos);

    // A null translation removes the entry.
    EXPECT_EQ(0, ulxUpdateDictA(i.h, d, 3, "pear", nullptr, 0));
    EXPECT_EQ(nullptr, ulxDictLookup(i.h, d, 3, "pear"));
    ulxDeleteDict(i.h, d);
}

TEST(Dict, LookupInAUcs2LanguageAnswersNull) {
    Instance i(kFixtureLanguage | 0x800);
    ASSERT_NE(NULL_ULX_HAND, i.h);
    ULXDictHand d = ulxNewDict(i.h);
    ASSERT_NE(NULL_DICT_HAND, d);
    const unsigned short key[] = {'a', 'b', 0}, value[] = {'x', 0};
    EXPECT_EQ(0, ulxUpdateDict(i.h, d, 0, key, value));
    EXPECT_EQ(nullptr, ulxDictLookup(i.h, d, 0, key));
    // The other functions work, in 16-bit units.
    const void *translation = nullptr;
    EXPECT_EQ(0, ulxDictLookupA(i.h, d, 0, key, &translation, nullptr));
    ASSERT_NE(nullptr, translation);
    const unsigned short *u = static_cast<const unsigned short *>(translation);
    EXPECT_EQ('x', u[0]);
    EXPECT_EQ(0, u[1]);
    // Not deleted: the instance takes it along (LeakSanitizer).
}

TEST(Dict, ActiveDictionaries) {
    Instance i;
    ASSERT_NE(NULL_ULX_HAND, i.h);
    ULXDictHand d = ulxNewDict(i.h), e = ulxNewDict(i.h);
    ASSERT_NE(NULL_DICT_HAND, d);
    ASSERT_NE(NULL_DICT_HAND, e);
    EXPECT_NE(d, e);
    EXPECT_EQ(NULL_DICT_HAND, ulxGetDict(i.h));
    EXPECT_EQ(0, ulxSetDict(i.h, d));
    EXPECT_EQ(d, ulxGetDict(i.h));
    EXPECT_EQ(0, ulxSetDict(i.h, e));
    EXPECT_EQ(e, ulxGetDict(i.h));
    EXPECT_EQ(0, ulxSetDict(i.h, NULL_DICT_HAND));
    EXPECT_EQ(NULL_DICT_HAND, ulxGetDict(i.h));
    // Deleting the active one leaves none active.
    EXPECT_EQ(0, ulxSetDict(i.h, d));
    EXPECT_EQ(NULL_DICT_HAND, ulxDeleteDict(i.h, d));
    EXPECT_EQ(NULL_DICT_HAND, ulxGetDict(i.h));
    EXPECT_EQ(NULL_DICT_HAND, ulxDeleteDict(i.h, reinterpret_cast<ULXDictHand>(0x7fff0001)));
    EXPECT_EQ(NULL_DICT_HAND, ulxDeleteDict(NULL_ULX_HAND, e));
    EXPECT_EQ(NULL_DICT_HAND, ulxDeleteDict(i.h, e));
    EXPECT_EQ(6, ulxSetDict(NULL_ULX_HAND, NULL_DICT_HAND));
}

TEST(Dict, NewDictWaitsForTheEndOfSpeech) {
    FakeEngineModule engine;
    ASSERT_TRUE(engine.ok());
    Instance i(kFixtureLanguage, true);
    ASSERT_NE(NULL_ULX_HAND, i.h);
    engine.set("slow", 5);
    ASSERT_TRUE(ulxAddText(i.h, "abcdefgh. "));
    ASSERT_TRUE(ulxSynthesize(i.h));
    EXPECT_EQ(NULL_DICT_HAND, ulxNewDict(i.h));
    EXPECT_NE(0, ulxProgStatus(i.h) & ULX_BUSY);
    char message[ULX_ERROR_MESSAGE_SIZE] = {0};
    ulxErrorMessage(i.h, message);
    EXPECT_STREQ("Synthesis engine is busy.", message);
    ASSERT_TRUE(ulxSynchronize(i.h));
    engine.set("slow", 0);
    ULXDictHand d = ulxNewDict(i.h);
    EXPECT_NE(NULL_DICT_HAND, d);
    ulxDeleteDict(i.h, d);
}

// ulxNewDict and ulxNewFilter send the pending changes and speak what is
// queued under the re-entry flag: what runs meanwhile (here the hand-over
// of a parameter, where callbacks would run) cannot delete, reset or stop
// the instance.
std::atomic<ULXHand> g_settling{NULL_ULX_HAND};
std::atomic<int> g_seen{0};
std::atomic<int> g_insideFlagged{0};
std::atomic<int> g_insideRefused{0};

void whileSettling(int kind, const char *, int32_t, int32_t) {
    ULXHand h = g_settling.load();
    if (kind != 1 || !h) return;
    ++g_seen;
    g_insideFlagged += ulxIsBeingReentered(h) != 0;
    g_insideRefused += ulxStop(h) == 0;
    g_insideRefused += ulxReset(h) == 0;
    ulxDelete(h);
}

TEST(Dict, WhatNewDictAndNewFilterRunIsGuarded) {
    Instance i;
    ASSERT_NE(NULL_ULX_HAND, i.h);
    g_settling = i.h;
    ulxapi::setTextObserver(&whileSettling);
    ASSERT_EQ(0, ulxSetParam(i.h, ulxTextMode, 2));
    ULXDictHand d = ulxNewDict(i.h);
    int seen = g_seen.load();
    ulxSetParam(i.h, ulxTextMode, 0);
    ULXFilterHand f = ulxNewFilter(i.h, 3);
    ulxapi::setTextObserver(nullptr);
    g_settling = NULL_ULX_HAND;
    EXPECT_GT(seen, 0);
    EXPECT_GT(g_seen.load(), seen);  // the filter's turn too
    EXPECT_EQ(g_seen.load(), g_insideFlagged.load());
    EXPECT_EQ(2 * g_seen.load(), g_insideRefused.load());
    EXPECT_NE(0, ulxProgStatus(i.h) & ULX_REENTERED);  // and the instance is still there
    EXPECT_NE(NULL_DICT_HAND, d);
    EXPECT_NE(NULL_FILTER_HAND, f);
    EXPECT_EQ(0, ulxUpdateDict(i.h, d, 0, "k", "v"));
    EXPECT_FALSE(ulxIsBeingReentered(i.h));
    ulxDeleteDict(i.h, d);
}

}  // namespace

namespace {

// Handle-layer dictionary handles are numbers of their instance: whatever
// is not a live one of this instance answers -3 at every member, and a
// dictionary left at ulxDelete2 goes with the instance.
TEST(DictHandles, OnlyLiveNumbersOfTheInstanceAreDictionaries) {
    ULXhand a = nullptr, b = nullptr;
    ASSERT_EQ(0, ulxNew2(&a, kFixtureLanguage));
    ASSERT_EQ(0, ulxNew2(&b, kFixtureLanguage));
    ULXdictHand live = nullptr, deleted = nullptr, other = nullptr, kept = nullptr;
    ASSERT_EQ(0, ulxNewDict2(a, static_cast<ULXint32>(kFixtureLanguage), &live));
    ASSERT_EQ(0, ulxNewDict2(a, static_cast<ULXint32>(kFixtureLanguage), &deleted));
    ASSERT_EQ(0, ulxNewDict2(b, static_cast<ULXint32>(kFixtureLanguage), &other));
    ASSERT_EQ(0, ulxDeleteDict2(a, deleted));
    // A dictionary of an instance deleted with it, then its number used.
    ULXhand c = nullptr;
    ASSERT_EQ(0, ulxNew2(&c, kFixtureLanguage));
    ASSERT_EQ(0, ulxNewDict2(c, static_cast<ULXint32>(kFixtureLanguage), &kept));
    ASSERT_EQ(0, ulxUpdateDict2(c, kept, 0, "k", 1, "v", 1, 0));
    ASSERT_EQ(0, ulxDelete2(c));
    int objectOnStack = 0;
    struct Case {
        const char *what;
        ULXdictHand dict;
    } cases[] = {
        {"deleted", deleted},
        {"made up", reinterpret_cast<ULXdictHand>(static_cast<uintptr_t>(0x7fffffff))},
        {"an address", reinterpret_cast<ULXdictHand>(&objectOnStack)},
        {"beside a live one", reinterpret_cast<ULXdictHand>(reinterpret_cast<uintptr_t>(live) + 8)},
        {"another instance's", other},
        {"kept past its instance", kept},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ULXint32 language = 0;
        ULXinputText found = nullptr;
        ULXinputText key = nullptr;
        ULXint32 size = 0, keySize = 0;
        EXPECT_EQ(-3, ulxActivateDict2(a, k.dict));
        EXPECT_EQ(-3, ulxDeactivateDict2(a, k.dict));
        EXPECT_EQ(-3, ulxGetDictLanguage2(a, k.dict, &language));
        EXPECT_EQ(-3, ulxLoadDictVolume2(a, k.dict, 0, const_cast<char *>("/nonexistent")));
        EXPECT_EQ(-3, ulxUpdateDict2(a, k.dict, 0, "k", 1, "v", 1, 0));
        EXPECT_EQ(-3, ulxLookupDict2(a, k.dict, 0, "k", 1, &found, &size, 0));
        EXPECT_EQ(-3, ulxFindFirstDictEntry2(a, k.dict, 0, &key, &keySize, &found, &size, 0));
        EXPECT_EQ(-3, ulxDeleteDict2(a, k.dict));
    }
    // The live ones still work, each with its own instance only.
    EXPECT_EQ(0, ulxActivateDict2(a, live));
    ULXdictHand active = nullptr;
    EXPECT_EQ(0, ulxGetActiveDict2(a, static_cast<ULXint32>(kFixtureLanguage), &active));
    EXPECT_EQ(live, active);
    EXPECT_EQ(0, ulxUpdateDict2(b, other, 0, "k", 1, "v", 1, 0));
    EXPECT_EQ(0, ulxDeleteDict2(a, live));
    EXPECT_EQ(-3, ulxDeleteDict2(a, live));
    // Left to the instances (ASan sees whether they go with them).
    ULXdictHand left = nullptr;
    ASSERT_EQ(0, ulxNewDict2(a, static_cast<ULXint32>(kFixtureLanguage), &left));
    EXPECT_EQ(0, ulxDelete2(a));
    EXPECT_EQ(0, ulxDelete2(b));
}

}  // namespace
